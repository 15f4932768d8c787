// The asset handler: the page, the scripts and the pictures of the web client.
#pragma once

#include "server/controller.h"

namespace vantorel {

class AssetController : public Controller {
 public:
  // The embedded file named by the path, or the page for every other path.
  void Get(Context& c) override;
};

}  // namespace vantorel
