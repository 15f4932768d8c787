// The system commands at /s: set the system password, check it, register.
#pragma once

#include "server/controller.h"

namespace vantorel {

class SController : public Controller {
 public:
  void Post(Context& c) override;
};

}  // namespace vantorel
