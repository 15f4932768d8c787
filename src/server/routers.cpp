/*
 * Fills the router's table with controllers and filters by path pattern. The router runs the
 * filters before it looks up a route, so /g and /upload reach their controllers only once
 * LoginFilter returns true.
 */
#include "server/routers.h"

#include "server/filters.h"
#include "server/main_controller.h"
#include "server/model_controllers.h"
#include "server/reply.h"
#include "server/system_controller.h"
#include "server/upload_controller.h"

namespace vantorel {

void page_not_found(Context& c) { WriteBody(c.res, "页面找不到", 404); }

void InstallRoutes(Router& router) {
  auto assets = std::make_shared<MainController>();
  router.Handle("/", assets);
  router.Handle("/index.html", assets);
  router.Handle("/index.htm", assets);
  router.Handle("/*.png", assets);  // takes every path: the page is the fallback
  router.Handle("/static/img/*", assets);
  router.Handle("/jq.js", assets);
  router.Handle("/dm.js", assets);
  router.Handle("/g", std::make_shared<GController>());
  router.Handle("/s", std::make_shared<SController>());
  router.Handle("/upload", std::make_shared<UploadController>());

  router.InsertFilter("/static/*", FilterStage::BeforeStatic, NoCacheFilter);
  // RegistryQuestions is called once, here, and both filters below hold copies of the result.
  auto login = [users = RegistryQuestions()](Context& c) { return LoginFilter(c, users); };
  router.InsertFilter("/g", FilterStage::BeforeRouter, login);
  router.InsertFilter("/upload", FilterStage::BeforeRouter, login);

  router.SetNotFound(page_not_found);
}

}  // namespace vantorel
