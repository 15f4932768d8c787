// The route table on an httplib server in this process: the exact routes
// ahead of the catch-all, the filters ahead of every answer, 405 for the
// methods no handler implements, and the not-found page.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "server/assets.h"
#include "server/reply.h"
#include "server/routes.h"

namespace vantorel {
namespace {

class Routes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new httplib::Server();
    // A route added ahead of the table, with a 404 of its own.
    server_->Get("/own-404", [](const httplib::Request&, httplib::Response& res) { WriteBody(res, "own", 404); });
    InstallRoutes(*server_);
    server_->set_pre_routing_handler(AnswerUnroutedMethod);
    port_ = server_->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = new std::thread([] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  static void TearDownTestSuite() {
    server_->stop();
    thread_->join();
    delete thread_;
    delete server_;
  }

  static httplib::Result send(const std::string& method, const std::string& path, const std::string& body = "") {
    httplib::Request req;
    req.method = method;
    req.path = path;
    if (!body.empty()) req.set_header("Content-Type", "text/plain");
    req.body = body;
    return client().send(req);
  }
  static httplib::Client client() { return httplib::Client("127.0.0.1", port_); }

  static httplib::Server* server_;
  static std::thread* thread_;
  static int port_;
};
httplib::Server* Routes::server_ = nullptr;
std::thread* Routes::thread_ = nullptr;
int Routes::port_ = 0;

std::string asset(const std::string& name) {
  std::string bytes;
  EXPECT_EQ(Asset(name, bytes), "");
  return bytes;
}

std::string page() { return asset("resource/index.html"); }

TEST_F(Routes, EachRequestGetsItsAnswer) {
  const std::string notAllowed = "Method Not Allowed\n";
  struct Case {
    const char* method;
    const char* path;
    int status;
    std::string body;
    bool noCache = false;
  } cases[] = {
      // The catch-all takes what no exact route names; the exact routes win.
      {"GET", "/", 200, page()},
      {"GET", "/g/", 200, page()},
      {"GET", "/S", 200, page()},
      {"GET", "/favicon.ico", 200, asset("resource/favicon.ico")},
      {"GET", "/s", 405, notAllowed},
      {"POST", "/", 405, notAllowed},
      // The login filter answers ahead of the handler and ahead of 405:
      // no system password is set in this process.
      {"GET", "/g", 400, ""},
      {"PUT", "/g", 400, ""},
      {"TRACE", "/upload", 400, ""},
      {"DELETE", "/s", 405, notAllowed},
      // The no-cache filter covers the answers of every method below /static/.
      {"GET", "/static/img/missing.gif", 200, page(), true},
      {"OPTIONS", "/static/img/plus.gif", 405, notAllowed, true},
      {"HEAD", "/static/x", 405, "", true},
      {"PATCH", "/static", 405, notAllowed, false},
      // Every route's path begins with a slash: other targets get the
      // not-found page, whatever the method. A handler's own 404 keeps its body.
      {"OPTIONS", "*", 404, "页面找不到"},
      {"TRACE", "*", 404, "页面找不到"},
      {"GET", "/own-404", 404, "own"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    auto res = send(c.method, c.path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    EXPECT_EQ(res->body, c.body);
    EXPECT_EQ(res->get_header_value("Cache-Control"), c.noCache ? "no-cache, no-store, must-revalidate" : "");
  }
}

TEST_F(Routes, AnUploadRefusedByTheLoginFilterLeavesTheConnectionUsable) {
  auto cli = client();
  cli.set_keep_alive(true);
  for (int i = 0; i < 3; ++i) {
    auto refused = cli.Post("/upload", std::string(100000, 'x'), "multipart/form-data; boundary=b");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    auto next = cli.Get("/");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200);
  }
}

}  // namespace
}  // namespace vantorel
