#include "server/system_controller.h"

#include "server/cookies.h"
#include "server/form_values.h"
#include "server/reply.h"
#include "store/system_commands.h"

namespace vantorel {

void SController::Post(Context& c) {
  SystemRequest req{FormValue(c.req, "command"), FormValue(c.req, "passwd"), FormValue(c.req, "user"),
                    FormValue(c.req, "email")};
  CommandReply reply = SystemCommand(GetUserMgr(), req);
  for (const auto& [name, value] : reply.cookies) SetCookie(c.res, name, value);
  if (reply.status != 200) return WriteStatus(c.res, reply.status);
  WriteText(c.res, std::move(reply.body));
}

}  // namespace vantorel
