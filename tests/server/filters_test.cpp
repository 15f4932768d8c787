// The login filter against a stand-in user registry, and the cookie form.
#include <gtest/gtest.h>

#include <regex>

#include "server/cookies.h"
#include "server/filters.h"

namespace vantorel {
namespace {

// The lambdas from questions() capture this, so the object must outlive them. In filter() it does,
// because the caller owns it for the whole call.
struct FakeUsers {
  bool inited = true;
  int64_t validId = 7;
  std::string validKey = "k7";
  bool renew = false;
  int64_t askedId = -1;

  UserQuestions questions() {
    return {[this] { return inited; },
            [this](int64_t id, const std::string& key) {
              askedId = id;
              UserCheck check;
              check.valid = id == validId && key == validKey;
              // A renewal needs a valid pair first. With renew set and a wrong key, renewed stays
              // false and the old key is returned.
              check.renewed = check.valid && renew;
              check.key = check.renewed ? "fresh" : validKey;
              return check;
            }};
  }
};

struct Outcome {
  bool goesOn;
  int status;
  std::vector<std::string> cookies;
};

Outcome filter(FakeUsers& users, const std::string& cookieHeader) {
  httplib::Request req;
  req.method = "GET";
  req.path = "/g";
  // An empty string means no Cookie header at all, which is how the rows with "" stand for a
  // request without cookies.
  if (!cookieHeader.empty()) req.headers.emplace("Cookie", cookieHeader);
  httplib::Response res;
  Context c{req, res};
  bool goesOn = LoginFilter(c, users.questions());
  std::vector<std::string> cookies;
  // A response may carry several Set-Cookie headers, so the whole range is collected instead of
  // one value.
  auto range = res.headers.equal_range("Set-Cookie");
  for (auto it = range.first; it != range.second; ++it) cookies.push_back(it->second);
  return {goesOn, res.status, cookies};
}

TEST(LoginFilter, AnswersBeforeTheHandler) {
  struct Case {
    const char* cookies;
    bool inited;
    bool goesOn;
    // -1 is the status a fresh httplib::Response starts with, so it shows that the filter let the
    // request through without setting one.
    int status;
  } cases[] = {
      {"userid=7; userkey=k7", false, false, 400},  // no system password yet
      {"", true, false, 403},
      {"userkey=k7", true, false, 403},
      {"userid=7", true, false, 403},
      {"userid=7; userkey=wrong", true, false, 403},
      {"userid=7x; userkey=k7", true, false, 403},  // malformed id counts as 0
      {"userid=8; userkey=k7", true, false, 403},
      {"userid=7; userkey=k7", true, true, -1},
      {"other=1;userid=7 ; userkey=\"k7\"", true, true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cookies);
    FakeUsers users;
    users.inited = c.inited;
    Outcome o = filter(users, c.cookies);
    EXPECT_EQ(o.goesOn, c.goesOn);
    EXPECT_EQ(o.status, c.status);
    EXPECT_TRUE(o.cookies.empty());
  }
}

// With no cookies the fake would accept id 0 and the empty key, so the 403 can only come from the
// filter's own check.
TEST(LoginFilter, IdZeroIsRefusedEvenWhenTheRegistryAccepts) {
  FakeUsers users;
  users.validId = 0;
  users.validKey = "";
  Outcome o = filter(users, "");
  EXPECT_FALSE(o.goesOn);
  EXPECT_EQ(o.status, 403);
}

TEST(LoginFilter, ARenewedKeyIsSentBack) {
  FakeUsers users;
  users.renew = true;
  Outcome o = filter(users, "userid=7; userkey=k7");
  EXPECT_TRUE(o.goesOn);
  ASSERT_EQ(o.cookies.size(), 1u);
  // Only the start is compared, because the expiry date depends on the clock at the time of the
  // run.
  EXPECT_TRUE(o.cookies[0].starts_with("userkey=fresh; Expires=")) << o.cookies[0];
}

TEST(Cookies, TheCookieForm) {
  // 2026-12-15 06:28:27 UTC is a Tuesday; a year later is a Wednesday.
  auto now = std::chrono::system_clock::from_time_t(1797316107);
  // Max-Age is 365 * 24 * 3600 = 31536000 seconds. No 29 February lies between the two dates, so
  // the expiry falls on the same day and time one year on.
  EXPECT_EQ(CookieHeaderValue("userid", "12", now),
            "userid=12; Expires=Wed, 15 Dec 2027 06:28:27 UTC; Max-Age=31536000; Path=/; HttpOnly; SameSite=Lax");
}

TEST(Cookies, SetCookieExpiresAYearFromNow) {
  httplib::Response res;
  SetCookie(res, "userid", "1");
  SetCookie(res, "userkey", "abc");
  auto range = res.headers.equal_range("Set-Cookie");
  // A second SetCookie has to add a header beside the first, not replace it.
  ASSERT_EQ(std::distance(range.first, range.second), 2);
  std::regex form(R"(userid=1; Expires=(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d\d:\d\d:\d\d UTC; Max-Age=31536000; Path=/; HttpOnly; SameSite=Lax)");
  EXPECT_TRUE(std::regex_match(range.first->second, form)) << range.first->second;
}

TEST(Cookies, ReadingCookies) {
  httplib::Request req;
  req.headers.emplace("Cookie", "a=1; userid=42;userkey=\"abc\"; empty=");
  EXPECT_EQ(GetCookie(req, "userid"), "42");
  EXPECT_EQ(GetCookie(req, "userkey"), "abc");
  EXPECT_EQ(GetCookie(req, "empty"), "");
  // "user" is the beginning of both userid and userkey, so this fails if names are matched by
  // prefix.
  EXPECT_EQ(GetCookie(req, "user"), "");
  EXPECT_EQ(GetCookie(req, "missing"), "");
}

}  // namespace
}  // namespace vantorel
