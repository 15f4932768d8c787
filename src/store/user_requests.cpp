/*
 * Turns posted commands and login cookies into calls on the user registry, and its answers into
 * statuses, bodies and cookies. A login creates a user and sends its ID and key as the two cookies
 * that the filter later reads back and checks. The system password has to be set first, since the
 * filter turns requests away until then.
 */
#include "user_requests.h"

#include <charconv>

#include "query_escape.h"

namespace vantorel {

// from_chars takes no leading '+', so one is dropped first. The whole text must be consumed and
// fit: "+42" gives 42, while "12a" or an overflowing number gives 0.
int64_t ParseDecimalOrZero(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return 0;
  return v;
}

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

LoginDecision LoginFilter(UserMgr& mgr, std::string_view useridCookie, std::string_view userkeyCookie) {
  LoginDecision d;
  int64_t id = ParseDecimalOrZero(useridCookie);
  if (!mgr.HasSystemInited()) {
    d.status = 400;
    return d;
  }
  if (id == 0) {
    d.status = 403;
    return d;
  }
  UserCheck check = mgr.CheckUser(id, std::string(userkeyCookie));
  if (!check.valid) {
    d.status = 403;
    return d;
  }
  // After a renewal the presented key stops working, so the new one has to go out with this reply.
  if (check.renewed) d.cookies.emplace_back("userkey", check.key);
  d.userId = check.id;
  d.userName = check.name;
  return d;
}

}  // namespace vantorel
