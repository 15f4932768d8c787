#include "server/system_controller.h"

#include "server/cookies.h"
#include "server/form_values.h"
#include "server/reply.h"
#include "store/system_commands.h"

namespace vantorel {

namespace {

// Messages follow the reader's first language: the client names the
// language it shows in Accept-Language, and browsers list theirs by preference.
bool prefersChinese(const std::string& acceptLanguage) {
  size_t start = acceptLanguage.find_first_not_of(" \t");
  if (start == std::string::npos || acceptLanguage.size() < start + 2) return false;
  return (acceptLanguage[start] | 0x20) == 'z' && (acceptLanguage[start + 1] | 0x20) == 'h' &&
         (acceptLanguage.size() == start + 2 || acceptLanguage[start + 2] == '-' || acceptLanguage[start + 2] == ',' ||
          acceptLanguage[start + 2] == ';');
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
  CommandReply reply = SystemCommand(GetUserMgr(), req);
  for (const auto& [name, value] : reply.cookies) SetCookie(c.res, name, value);
  if (reply.status != 200) return WriteStatus(c.res, reply.status);
  WriteText(c.res, std::move(reply.body));
}

}  // namespace vantorel
