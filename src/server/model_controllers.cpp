#include "server/model_controllers.h"

#include "server/reply.h"

namespace vantorel {

// Not served yet: the model endpoints come with the model registry.
void GController::Get(Context& c) { WriteStatus(c.res, 503); }
void GController::Post(Context& c) { WriteStatus(c.res, 503); }

}  // namespace vantorel
