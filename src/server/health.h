// GET /healthz, for proxies and the service manager: "ok" once the
// registries are loaded and while the data folders take new files.
#pragma once

#include <string>

#include "server/controller.h"

namespace vantorel {

// Called once the registries have loaded the data under `root`.
void SetHealthReady(const std::string& root);

// The reason the server is not healthy, empty when it is.
std::string HealthProblem();

class HealthController : public Controller {
 public:
  void Get(Context& c) override;
};

}  // namespace vantorel
