#include "server/asset_controller.h"

#include "server/assets.h"
#include "server/reply.h"

namespace vantorel {

void AssetController::Get(Context& c) {
  std::string bytes;
  std::string err = Asset("resource" + c.req.path, bytes);
  // The client keeps its own routes in the address bar: unknown paths get the page.
  if (!err.empty()) err = Asset("resource/index.html", bytes);
  WriteBody(c.res, err.empty() ? std::move(bytes) : std::move(err));
}

}  // namespace vantorel
