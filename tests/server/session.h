// A logged-in browser for process tests: it sets the system password when
// nobody has, registers a user and sends the user's cookies with every
// request; it uploads model files and follows their conversion the way the
// web client does.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/server_process.h"

namespace vantorel::testing {

inline std::string FixturePath(const std::string& relative) {
  return std::string(VANTOREL_FIXTURES_DIR) + "/" + relative;
}
inline std::string Fixture(const std::string& relative) { return ReadWholeFile(FixturePath(relative)); }

// A corpus model's path, or empty when the corpus is not there.
inline std::string CorpusModel(const std::string& name) {
  std::string path = std::string(VANTOREL_CORPUS_DIR) + "/" + name;
  return std::filesystem::exists(path) ? path : std::string();
}

// The "name=value" parts of a reply's Set-Cookie headers.
inline std::vector<std::string> SetCookies(const httplib::Result& res) {
  std::vector<std::string> out;
  for (size_t i = 0; i < res->get_header_value_count("Set-Cookie"); ++i) {
    std::string v = res->get_header_value("Set-Cookie", i);
    out.push_back(v.substr(0, v.find(';')));
  }
  return out;
}

// Sends `request` as it is on a new connection and returns everything that
// comes back until the server closes it or stays silent for `quiet`. For
// what httplib's client cannot show as sent: it decodes %XX in header values.
inline std::string RawExchange(int port, const std::string& request,
                               std::chrono::milliseconds quiet = std::chrono::seconds(5)) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  timeval tv{static_cast<time_t>(quiet.count() / 1000), static_cast<suseconds_t>(quiet.count() % 1000 * 1000)};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return answer;
}

struct Conversion {
  nlohmann::json last;            // the poll that saw progress 100
  std::vector<int> progressSeen;  // of the polls before it (state 1)
};

class Session {
 public:
  // Registers `user` on `srv`, setting the system password first if needed.
  explicit Session(const ServerProcess& srv, const std::string& user = "tester", const std::string& passwd = "pw")
      : srv_(srv) {
    auto cli = srv.Client();
    cli.Post("/s", httplib::Params{{"command", "set"}, {"passwd", passwd}, {"code", srv.SetupCode()}});
    auto res = cli.Post("/s", httplib::Params{{"command", "login"}, {"passwd", passwd}, {"user", user}, {"email", "t@example.org"}});
    if (!res || res->status != 200 || res->body != R"({"result":0})") {
      ADD_FAILURE() << "login failed: " << (res ? res->body : httplib::to_string(res.error()));
      return;
    }
    std::string joined;
    for (const auto& c : SetCookies(res)) joined += (joined.empty() ? "" : "; ") + c;
    cookies_ = joined;
  }

  // A session that goes on with cookies it already has (a second tab, or
  // the same browser after a restart of the server).
  static Session Resume(const ServerProcess& srv, std::string cookies) { return Session(srv, Cookies{std::move(cookies)}); }

  const std::string& cookies() const { return cookies_; }

  httplib::Client Client() const {
    auto cli = srv_.Client();
    cli.set_default_headers({{"Cookie", cookies_}});
    return cli;
  }

  httplib::Result Get(const std::string& path) const { return Client().Get(path.c_str()); }
  httplib::Result Post(const std::string& path, const httplib::Params& form) const {
    return Client().Post(path.c_str(), form);
  }
  // The body of a GET that must answer 200.
  std::string Text(const std::string& path) const {
    auto res = Get(path);
    if (!res) return "<" + httplib::to_string(res.error()) + ">";
    EXPECT_EQ(res->status, 200) << path;
    return res->body;
  }
  nlohmann::json Json(const std::string& path) const { return nlohmann::json::parse(Text(path)); }

  // Posts a file the way the client does: file, fileid, modelname, version.
  httplib::Result UploadRaw(const std::string& fileName, const std::string& content, const std::string& modelName,
                            const std::string& version, int64_t fileid = 0) const {
    httplib::MultipartFormDataItems items = {{"file", content, fileName, "application/octet-stream"},
                                             {"fileid", std::to_string(fileid), "", ""},
                                             {"modelname", modelName, "", ""},
                                             {"version", version, "", ""}};
    return Client().Post("/upload", items);
  }
  // The upload's JSON reply.
  nlohmann::json Upload(const std::string& fileName, const std::string& content, const std::string& modelName,
                        const std::string& version, int64_t fileid = 0) const {
    auto res = UploadRaw(fileName, content, modelName, version, fileid);
    if (!res || res->status != 200) {
      ADD_FAILURE() << "upload failed: " << (res ? std::to_string(res->status) : httplib::to_string(res.error()));
      return nlohmann::json::object();
    }
    return nlohmann::json::parse(res->body);
  }

  // Polls the progress every 20 ms until it reaches 100.
  Conversion Follow(int64_t fileid, int64_t dealseq,
                    std::chrono::seconds limit = std::chrono::seconds(120)) const {
    Conversion c;
    auto until = std::chrono::steady_clock::now() + limit;
    std::string path = "/g?fileid=" + std::to_string(fileid) + "&dealseq=" + std::to_string(dealseq);
    while (std::chrono::steady_clock::now() < until) {
      auto j = Json(path);
      if (j.value("progress", -1) == 100) {
        c.last = j;
        return c;
      }
      c.progressSeen.push_back(j.value("progress", -1));
      if (j.value("state", -1) != 1) {
        c.last = j;  // the record has gone (or was never there)
        return c;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "conversion did not end";
    return c;
  }

  // Uploads and waits for the end; the model id.
  int64_t UploadAndWait(const std::string& fileName, const std::string& content, const std::string& modelName,
                        const std::string& version, int64_t fileid = 0, int expectedState = 3) const {
    auto reply = Upload(fileName, content, modelName, version, fileid);
    EXPECT_EQ(reply.value("result", -9), 0) << reply.dump();
    int64_t id = reply.value("fileid", int64_t{0});
    auto conv = Follow(id, reply.value("dealseq", int64_t{0}));
    EXPECT_EQ(conv.last.value("state", -1), expectedState) << conv.last.dump();
    return id;
  }

  int64_t VerSeq(int64_t fileid) const {
    return Json("/g?fileid=" + std::to_string(fileid)).value("verseq", int64_t{-1});
  }

  // Every paragraph of the model's current version, as the client fetches them.
  std::vector<std::string> Paragraphs(int64_t fileid) const {
    int64_t verseq = VerSeq(fileid);
    return ParagraphsAt("/g?fileid=" + std::to_string(fileid) + "&verseq=" + std::to_string(verseq) + "&seq=");
  }
  // Every paragraph of the version of the model's upload record `hist`.
  std::vector<std::string> OldParagraphs(int64_t fileid, int64_t hist) const {
    return ParagraphsAt("/g?fileid=" + std::to_string(fileid) + "&hist=" + std::to_string(hist) + "&seq=");
  }
  // Paragraph 0 at `base` + "0", then as many more as it counts.
  std::vector<std::string> ParagraphsAt(const std::string& base) const {
    std::vector<std::string> out{Text(base + "0")};
    if (out[0].size() < 4) {
      ADD_FAILURE() << "paragraph 0 too short: " << out[0];
      return out;
    }
    long count = std::stol(out[0].substr(0, 4), nullptr, 16);
    for (long i = 1; i < count; ++i) out.push_back(Text(base + std::to_string(i)));
    return out;
  }

 private:
  struct Cookies {
    std::string value;
  };
  Session(const ServerProcess& srv, Cookies cookies) : srv_(srv), cookies_(std::move(cookies.value)) {}

  const ServerProcess& srv_;
  std::string cookies_;
};

}  // namespace vantorel::testing
