#include "system_commands.h"

#include "query_escape.h"

namespace vantorel {

CommandReply SystemCommand(UserMgr& mgr, const SystemRequest& req) {
  CommandReply reply;
  if (req.command == "set") {
    if (req.passwd.empty() || mgr.HasSystemInited()) return {503, {}, {}};
    if (auto err = mgr.DoSystemInit(req.passwd); !err.empty()) {
      reply.body = "{\"result\":1,\"message\":\"" + err + "\"}";
      return reply;
    }
    reply.body = "{\"result\":0}";
    return reply;
  }
  if (req.command == "check") {
    reply.body = mgr.CheckSystemPasswd(req.passwd) ? "{\"result\":0}" : "{\"result\":1}";
    return reply;
  }
  if (req.command == "login") {
    if (req.user.empty() || req.email.empty() || !mgr.CheckSystemPasswd(req.passwd)) return {500, {}, {}};
    User user;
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
