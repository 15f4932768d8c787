#include "store_shutdown.h"

#include "conversion_pool.h"
#include "model_mgr.h"
#include "user_mgr.h"

namespace vantorel {

void ShutdownStore() {
  // Conversions feed the model writer, so they stop first.
  GetConversionPool().Shutdown();
  GetMgr().Shutdown();
  GetUserMgr().Shutdown();
}

}  // namespace vantorel
