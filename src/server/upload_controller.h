// Uploads of model files (POST) and downloads of stored uploads (GET) at /upload.
#pragma once

#include "server/controller.h"

namespace vantorel {

class UploadController : public Controller {
 public:
  void Get(Context& c) override;
  void Post(Context& c) override;
};

}  // namespace vantorel
