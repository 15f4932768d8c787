// The model endpoints at /g.
#pragma once

#include "server/controller.h"

namespace vantorel {

class GController : public Controller {
 public:
  void Get(Context& c) override;
  void Post(Context& c) override;
};

}  // namespace vantorel
