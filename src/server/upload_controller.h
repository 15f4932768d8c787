// Uploads of model files (POST) and downloads of stored uploads (GET) at /upload.
#pragma once

#include <cstdint>

#include "server/controller.h"

namespace vantorel {

class UploadController : public Controller {
 public:
  void Get(Context& c) override;
  void Post(Context& c) override;
};

// The largest file an upload may carry; kMaxUploadBytes unless set (tests).
void SetMaxUploadBytes(int64_t bytes);
int64_t MaxUploadBytes();

}  // namespace vantorel
