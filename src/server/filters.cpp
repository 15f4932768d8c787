/*
 * Runs checks and header changes around a request, returning true to let it go on and false once
 * an answer is written. LoginFilter reads the identity from cookies and puts its questions to the
 * supplied callbacks, which RegistryQuestions binds to the process's registry.
 */
#include "server/filters.h"

#include <charconv>

#include "server/cookies.h"
#include "server/reply.h"

namespace vantorel {

namespace {

// A missing or malformed id counts as 0, which belongs to nobody.
int64_t parseUserId(const std::string& text) {
  int64_t id = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  // The whole text must be a number: "12x" gives 0, as do an empty cookie and an overflowing
  // value.
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return id;
}

}  // namespace

bool NoCacheFilter(Context& c) {
  c.res.set_header("Cache-Control", "no-cache, no-store, must-revalidate");
  c.res.set_header("Pragma", "no-cache");
  c.res.set_header("Expires", "0");
  return true;
}

UserQuestions RegistryQuestions() {
  return {[] { return GetUserMgr().IsSystemInitialized(); },
          [](int64_t id, const std::string& key) { return GetUserMgr().CheckUser(id, key); }};
}

bool LoginFilter(Context& c, const UserQuestions& users) {
  int64_t id = parseUserId(GetCookie(c.req, "userid"));
  std::string key = GetCookie(c.req, "userkey");
  if (!users.systemPasswordSet()) {
    WriteStatus(c.res, 400);
    return false;
  }
  UserCheck check = users.checkUser(id, key);
  // Id 0 is refused whatever the check answered, since it also stands for unreadable ids.
  if (id == 0 || !check.valid) {
    WriteStatus(c.res, 403);
    return false;
  }
  if (check.renewed) SetCookie(c.res, "userkey", check.key);
  return true;
}

}  // namespace vantorel
