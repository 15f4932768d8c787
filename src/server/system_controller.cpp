#include "server/system_controller.h"

#include "server/reply.h"

namespace vantorel {

// Not served yet: the commands come with the user registry.
void SController::Post(Context& c) { WriteStatus(c.res, 503); }

}  // namespace vantorel
