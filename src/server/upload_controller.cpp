#include "server/upload_controller.h"

#include "server/reply.h"

namespace vantorel {

// Not served yet: uploads come with the conversion pipeline.
void UploadController::Get(Context& c) { WriteStatus(c.res, 503); }
void UploadController::Post(Context& c) { WriteStatus(c.res, 503); }

}  // namespace vantorel
