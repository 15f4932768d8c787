// The HTTP face of a running server: the page and its fallback, pictures,
// the no-cache headers, content types and 405 answers.
#include <gtest/gtest.h>

#include "server/server_process.h"

namespace vantorel {
namespace {

using testing::ServerProcess;

// One server process answers the whole suite: it is started before the first test and deleted
// after the last. State that a test leaves behind in the server is therefore visible to the tests
// that run later.
class Http : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new ServerProcess();
    ASSERT_TRUE(server_->Start()) << server_->Stdout() << server_->Stderr();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  // Each call asks for a new client, so settings made on a client in one test do not carry over to
  // these requests.
  static httplib::Result get(const std::string& path) { return server_->Client().Get(path.c_str()); }

  static ServerProcess* server_;
};
ServerProcess* Http::server_ = nullptr;

// The result is tested before it is dereferenced, so a request that got no answer at all counts as
// not being the page instead of crashing.
bool isPage(const httplib::Result& res) {
  return res && res->status == 200 && res->get_header_value("Content-Type") == "text/html; charset=utf-8" &&
         res->body.find("<title>Vantorel</title>") != std::string::npos;
}

// The result is dereferenced without a test, so callers must first assert that an answer arrived.
bool hasNoCacheHeaders(const httplib::Result& res) {
  return res->get_header_value("Cache-Control") == "no-cache, no-store, must-revalidate" &&
         res->get_header_value("Pragma") == "no-cache" && res->get_header_value("Expires") == "0";
}

TEST_F(Http, ThePageAnswersItsOwnPathsAndEveryUnknownOne) {
  // An unknown path gets the page with status 200 rather than a 404, even with a picture's
  // extension as in /foo.png. The path /jq.js/more shows that a known file name does not match as
  // a prefix.
  for (const char* path : {"/", "/index.html", "/index.htm", "/nothing/here", "/foo.png",
                           "/Index.html", "/jq.js/more"}) {
    SCOPED_TRACE(path);
    auto res = get(path);
    ASSERT_TRUE(res);
    EXPECT_TRUE(isPage(res)) << res->status << " " << res->get_header_value("Content-Type");
    EXPECT_FALSE(res->has_header("Cache-Control"));
  }
}

TEST_F(Http, StaticPicturesComeWithTheNoCacheHeaders) {
  auto res = get("/static/img/plus.gif");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "image/gif");
  EXPECT_TRUE(res->body.starts_with("GIF89a"));
  EXPECT_TRUE(hasNoCacheHeaders(res));

  // The body falls back to the page but the no-cache headers stay, so below /static/img they do
  // not depend on whether the picture exists. The fallback for /nothing/here comes without
  // Cache-Control.
  auto missing = get("/static/img/missing.gif");
  ASSERT_TRUE(missing);
  EXPECT_TRUE(isPage(missing));
  EXPECT_TRUE(hasNoCacheHeaders(missing));
}

TEST_F(Http, ContentTypesFollowTheBytes) {
  // An extension does not decide the type: nolines_minus.gif is sent as plain text. As the
  // fallback page would be text/html, each expected type also proves that the path found its own
  // entry, including the one whose name holds a percent-encoded UTF-8 character.
  struct Case {
    const char* path;
    const char* type;
  } cases[] = {
      {"/jq.js", "text/plain; charset=utf-8"},
      {"/dm.js", "text/plain; charset=utf-8"},
      {"/apple-touch-icon.png", "image/png"},
      {"/apple-touch-icon114%C3%97114-precomposed.png", "image/png"},
      {"/static/img/link.jpeg", "image/jpeg"},
      {"/static/img/loading.gif", "image/gif"},
      {"/static/img/nolines_minus.gif", "text/plain; charset=utf-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto res = get(c.path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), c.type);
  }
}

TEST_F(Http, TheJsonPseudoPicture) {
  auto res = get("/static/img/nolines_plus.gif");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, R"({"error":"Document not found"})");
  // The quoted key takes 7 bytes, the quoted text 20 and the braces and colon 3, which makes 30. A
  // trailing newline would break this.
  EXPECT_EQ(res->body.size(), 30u);
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");
}

TEST_F(Http, BackslashesFindTheSameEntry) {
  auto plain = get("/static/img/plus.gif");
  // The doubled backslashes are C++ escapes for single ones; the second path has them
  // percent-encoded as %5C.
  for (const char* path : {"/static\\img\\plus.gif", "/static%5Cimg%5Cplus.gif"}) {
    SCOPED_TRACE(path);
    auto res = get(path);
    ASSERT_TRUE(res && plain);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, plain->body);
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/gif");
  }
}

TEST_F(Http, UnimplementedMethodsAnswer405) {
  struct Case {
    const char* method;
    const char* path;
  } cases[] = {
      {"POST", "/"},         {"PUT", "/jq.js"},       {"DELETE", "/index.html"}, {"PATCH", "/static/img/plus.gif"},
      {"OPTIONS", "/x/y"},   {"HEAD", "/"},           {"TRACE", "/"},            {"GET", "/s"},
      {"PUT", "/s"},
  };
  // The refusal depends on method and path together: GET works for the page but is refused on /s,
  // and PUT is refused on a known file as well as on /s.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    httplib::Request req;
    req.method = c.method;
    req.path = c.path;
    if (req.method != "GET" && req.method != "HEAD" && req.method != "TRACE") req.body = "";
    auto res = server_->Client().send(req);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 405);
    // An answer to HEAD carries no body, so there only the status can be compared.
    if (req.method != "HEAD") {
      EXPECT_EQ(res->body, "Method Not Allowed\n");
    }
  }
}

TEST_F(Http, TheLoginFilterGuardsTheModelEndpoints) {
  // Without cookies no request reaches the handlers of /g and /upload.
  for (const char* path : {"/g", "/upload"}) {
    SCOPED_TRACE(path);
    auto res = get(path);
    ASSERT_TRUE(res);
    EXPECT_TRUE(res->status == 400 || res->status == 403) << res->status;
    EXPECT_EQ(res->body, "");
  }
}

// Brotli at httplib's setting takes tens of milliseconds per paragraph; a
// browser that accepts it must still get gzip (or plain) answers.
TEST_F(Http, AnswersAreNeverBrotli) {
  struct Case {
    const char* accepts;
    const char* encoding;
  } cases[] = {
      {"gzip, deflate, br", "gzip"}, {"br", ""},           {"br;q=1.0, gzip;q=0.8", "gzip"},
      {"BR,gzip", "gzip"},           {"deflate", ""},      {"", ""},
  };
  // A missing header reads as an empty string, so an empty encoding means a plain answer. With
  // "br;q=1.0, gzip;q=0.8" the client prefers Brotli and must still get gzip.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accepts);
    httplib::Client client = server_->Client();
    // With decompression off the client hands over the body as received, so the result does not
    // depend on the decoders it was built with.
    client.set_decompress(false);
    auto res = client.Get("/", {{"Accept-Encoding", c.accepts}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Encoding"), c.encoding);
  }
}

TEST_F(Http, ManyRequestsOnOneConnection) {
  auto cli = server_->Client();
  // Without keep-alive the client would open a new connection for each request and the loop would
  // test something else.
  cli.set_keep_alive(true);
  for (int i = 0; i < 50; ++i) {
    auto res = cli.Get("/static/img/page.gif");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
  }
}

TEST_F(Http, IdleConnectionsDoNotStarveOthers) {
  // More silent connections than a small worker pool has threads.
  std::vector<int> idle;
  for (int i = 0; i < 24; ++i) {
    // The sockets connect but send nothing, so a server thread that blocks on reading a request
    // from one of them would stay occupied.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(server_->port()));
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    idle.push_back(fd);
  }
  auto cli = server_->Client();
  // A starved request then fails after one second without data instead of holding up the test.
  cli.set_read_timeout(std::chrono::seconds(1));
  auto res = cli.Get("/");
  // The sockets are closed before the assertion, which returns from the test when it fails.
  for (int fd : idle) ::close(fd);
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
}

}  // namespace
}  // namespace vantorel
