/*
 * Turns a posted form into one SystemRequest, runs it, and sends back the cookies, status and body
 * of the reply. Logout is answered before any of that. A check or login must first get an
 * admission for the client's address, which is held while the command runs and then told the
 * outcome, so the order is admit, run, report, answer.
 */
#include "server/system_controller.h"

#include <optional>
#include <string>

#include "common/log.h"
#include "server/cookies.h"
#include "server/form_values.h"
#include "server/login_throttle.h"
#include "server/reply.h"
#include "server/request_info.h"
#include "store/system_commands.h"

namespace vantorel {

namespace {

// Messages follow the reader's first language: the client names the
// language it shows in Accept-Language, and browsers list theirs by preference.
bool prefersChinese(const std::string& acceptLanguage) {
  size_t start = acceptLanguage.find_first_not_of(" \t");
  // Needs two characters from start on, so the indexing below stays in range: "z" alone stops
  // here.
  if (start == std::string::npos || acceptLanguage.size() < start + 2) return false;
  // Setting bit 0x20 folds ASCII case, so "ZH-tw" matches. Only the first entry counts:
  // "zh;q=0.5,en" is true, "en,zh" is false.
  return (acceptLanguage[start] | 0x20) == 'z' && (acceptLanguage[start + 1] | 0x20) == 'h' &&
         (acceptLanguage.size() == start + 2 || acceptLanguage[start + 2] == '-' || acceptLanguage[start + 2] == ',' ||
          acceptLanguage[start + 2] == ';');
}

std::string refusedMessage(int seconds, bool chinese) {
  const std::string n = std::to_string(seconds);
  if (chinese) return "{\"result\":1,\"message\":\"此地址输错系统密码的次数太多，请 " + n + " 秒后再试\"}";
  return "{\"result\":1,\"message\":\"Too many wrong system passwords from this address: try again in " + n +
         " s.\"}";
}

}  // namespace

void SController::Post(Context& c) {
  // Leaving needs no password: the browser only forgets its own cookies.
  if (FormValue(c.req, "command") == "logout") {
    ExpireCookie(c.res, "userid");
    ExpireCookie(c.res, "userkey");
    return WriteText(c.res, "{\"result\":0}");
  }
  SystemRequest req{FormValue(c.req, "command"), FormValue(c.req, "passwd"), FormValue(c.req, "user"),
                    FormValue(c.req, "email"), FormValue(c.req, "code"),
                    prefersChinese(c.req.get_header_value("Accept-Language"))};
  // The two commands that check the system password pass the throttle first.
  std::optional<LoginThrottle::Admission> admission;
  if (req.command == "check" || req.command == "login") {
    admission.emplace(SystemLoginThrottle().Admit(ClientAddress(c.req)));
    using Outcome = LoginThrottle::Admission::Outcome;
    if (admission->outcome() != Outcome::Go) {
      // Set before the branch, so both the 503 and the 429 carry the wait. Either return leaves
      // the command unrun.
      c.res.set_header("Retry-After", std::to_string(admission->retryAfter()));
      if (admission->outcome() == Outcome::Busy) return WriteStatus(c.res, 503);
      return WriteText(c.res, refusedMessage(admission->retryAfter(), req.chinese), 429);
    }
  }
  CommandReply reply = SystemCommand(GetUserMgr(), req);
  // Other commands have no admission, and an attempt that never reached the password comparison is
  // not reported as right or wrong. A nonzero result is the refusal time to log.
  if (admission && reply.passwordChecked)
    if (int seconds = admission->Done(reply.passwordRight))
      Log::Stdout()(LogTimestamp(), "login refused: too many wrong system passwords from", ClientAddress(c.req),
                    "for", seconds, "s");
  // Cookies go out before the status is looked at, so a reply other than 200 carries them too.
  for (const auto& [name, value] : reply.cookies) SetCookie(c.res, name, value);
  if (reply.status != 200) return WriteStatus(c.res, reply.status);
  WriteText(c.res, std::move(reply.body));
}

}  // namespace vantorel
