// Route matching, filter stages and the answers of the route table, in process.
#include <gtest/gtest.h>

#include "server/reply.h"
#include "server/router.h"
#include "server/routers.h"

namespace vantorel {
namespace {

// Calls the router directly with a hand-made request, so no socket or server thread is involved.
httplib::Response serve(const Router& router, const std::string& method, const std::string& path) {
  httplib::Request req;
  req.method = method;
  req.path = path;
  httplib::Response res;
  router.Serve(req, res);
  return res;
}

// Answers GET with the name it was given, so the body of a response tells which route was chosen.
class Named : public Controller {
 public:
  explicit Named(std::string name) : name_(std::move(name)) {}
  void Get(Context& c) override { WriteBody(c.res, name_); }

 private:
  std::string name_;
};

TEST(Router, PatternMatching) {
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  } cases[] = {
      {"/g", "/g", true},
      {"/g", "/g/", false},
      {"/g", "/G", false},  // case matters
      {"/static/img/*", "/static/img/a.gif", true},
      {"/static/img/*", "/static/img/a/b/c", true},
      {"/static/img/*", "/static/imgx", false},
      {"/static/*", "/static/img/plus.gif", true},
      {"/static/*", "/static", false},
      {"/static/*", "/static\\img\\plus.gif", false},
      {"/*.png", "/", true},  // whatever follows the star is not compared
      {"/*.png", "/a/b.txt", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Router::Matches(c.pattern, c.path), c.matches) << c.pattern << " " << c.path;
}

TEST(Router, ExactRoutesWinOverStarRoutes) {
  Router r;
  r.Handle("/*", std::make_shared<Named>("any"));  // registered first on purpose
  r.Handle("/a/*", std::make_shared<Named>("below-a"));
  r.Handle("/a/b", std::make_shared<Named>("exact"));
  EXPECT_EQ(serve(r, "GET", "/a/b").body, "exact");
  EXPECT_EQ(serve(r, "GET", "/a/c").body, "below-a");
  EXPECT_EQ(serve(r, "GET", "/c").body, "any");
}

TEST(Router, FiltersRunInStageOrderAndMayEndTheRequest) {
  Router r;
  std::string trace;
  r.Handle("/x", std::make_shared<Named>("handler"));
  // The comma expression records the stage and then returns true, which lets the request go on.
  // This filter is registered before the BeforeStatic one, so the trace "static router " shows
  // that the stage sets the order, not the registration.
  r.InsertFilter("/x", FilterStage::BeforeRouter, [&](Context&) { return trace += "router ", true; });
  r.InsertFilter("/*", FilterStage::BeforeStatic, [&](Context&) { return trace += "static ", true; });
  EXPECT_EQ(serve(r, "GET", "/x").body, "handler");
  EXPECT_EQ(trace, "static router ");

  r.InsertFilter("/x", FilterStage::BeforeStatic, [](Context& c) {
    WriteStatus(c.res, 403);
    return false;
  });
  // The filters hold trace by reference and it still contains the first request's entries.
  trace.clear();
  auto res = serve(r, "GET", "/x");
  EXPECT_EQ(res.status, 403);
  EXPECT_EQ(res.body, "");
  EXPECT_EQ(trace, "static ");
}

TEST(Router, UnroutedPathsGetTheNotFoundPage) {
  Router r;
  r.Handle("/only", std::make_shared<Named>("only"));
  // The handler given here supplies both the 404 and its text for a path that no pattern matches.
  r.SetNotFound(page_not_found);
  auto res = serve(r, "GET", "/other");
  EXPECT_EQ(res.status, 404);
  EXPECT_EQ(res.body, "页面找不到");
}

TEST(Router, TheTableSendsEachPathToItsHandler) {
  Router r;
  InstallRoutes(r);
  // GET /s and any method the asset handler lacks: 405. /s is not behind
  // the login filter; the other endpoints are stubs for now.
  struct Case {
    const char* method;
    const char* path;
    int status;
  } cases[] = {
      {"GET", "/", 200},           {"GET", "/anything", 200}, {"POST", "/", 405},
      {"GET", "/s", 405},          {"DELETE", "/s", 405},     {"CONNECT", "/jq.js", 405},
      {"GET", "/static/img/x", 200},
  };
  for (const auto& c : cases) {
    auto res = serve(r, c.method, c.path);
    EXPECT_EQ(res.status, c.status) << c.method << " " << c.path;
    // Every 405 carries the same text. For the 200 answers only the status is checked.
    if (c.status == 405) {
      EXPECT_EQ(res.body, "Method Not Allowed\n");
    }
  }
}

}  // namespace
}  // namespace vantorel
