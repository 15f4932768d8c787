/*
 * Answers the system commands: the command selects a branch that reads or changes the user
 * registry and fills one CommandReply. "set" stores the first system password against a setup
 * code, "check" tests that password, and "login" tests it and then creates a user whose id and key
 * leave as cookies. Refusals without a message carry status 503 or 500; failures with a text for
 * the user go out as 200 with result 1.
 */
#include "system_commands.h"

#include "query_escape.h"

namespace vantorel {

namespace {

// Said when "set" comes without the right setup code; both tell where the
// code is, since whoever sees this has to go and read it.
std::string setupCodeMessage(bool missing, bool chinese) {
  if (chinese)
    return missing ? "请输入设置码：服务器启动时输出了它，它也保存在数据目录的 conf/setup-code 文件中"
                   : "设置码不正确：请输入服务器最近一次启动时输出的设置码，它也保存在数据目录的 conf/setup-code 文件中";
  return missing ? "Enter the setup code: the server printed it when it started, and it is kept in the file "
                   "conf/setup-code in the server's data folder."
                 : "Wrong setup code: enter the code the server printed at its latest start, also kept in the file "
                   "conf/setup-code in the server's data folder.";
}

}  // namespace

CommandReply SystemCommand(UserMgr& mgr, const SystemRequest& req) {
  CommandReply reply;
  if (req.command == "set") {
    if (req.passwd.empty() || mgr.IsSystemInitialized()) return {503, {}, {}};
    // Tested before DoSystemInit, so a wrong code costs no slow password hash. Two requests may
    // both get past this point; DoSystemInit looks again under its lock and gives the later one an
    // error text.
    if (!mgr.CheckSetupCode(req.code)) {
      reply.body = "{\"result\":1,\"message\":\"" + setupCodeMessage(req.code.empty(), req.chinese) + "\"}";
      return reply;
    }
    if (auto err = mgr.DoSystemInit(req.passwd); !err.empty()) {
      reply.body = "{\"result\":1,\"message\":\"" + err + "\"}";
      return reply;
    }
    reply.body = "{\"result\":0}";
    return reply;
  }
  if (req.command == "check") {
    reply.passwordChecked = mgr.IsSystemInitialized();  // before "set" there is nothing to guess
    reply.passwordRight = mgr.CheckSystemPasswd(req.passwd);
    reply.body = reply.passwordRight ? "{\"result\":0}" : "{\"result\":1}";
    return reply;
  }
  if (req.command == "login") {
    if (req.user.empty() || req.email.empty()) return {500, {}, {}};
    reply.passwordChecked = mgr.IsSystemInitialized();
    reply.passwordRight = mgr.CheckSystemPasswd(req.passwd);
    // The flags go along with the 500, so a wrong password (checked, not right) differs from
    // missing fields (not checked).
    if (!reply.passwordRight) return {500, {}, {}, reply.passwordChecked, false};
    User user;
    // A name already registered yields the error text, not that user's key. The false asks for no
    // admin rights, yet NewUser grants them to the first user.
    if (auto err = mgr.NewUser(QueryEscape(req.user), QueryEscape(req.email), false, user); !err.empty()) {
      reply.body = "{\"result\":1, \"message\":\"" + err + "\"}";
      return reply;
    }
    reply.cookies.emplace_back("userid", std::to_string(user.ID));
    reply.cookies.emplace_back("userkey", user.Key);
    reply.body = "{\"result\":0}";
    return reply;
  }
  return {503, {}, {}};
}

}  // namespace vantorel
