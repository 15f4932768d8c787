#include "server/health.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "server/reply.h"

namespace vantorel {

namespace {

std::mutex readyMutex;
std::string readyRoot;  // empty until the registries are loaded

// Writability is tried, not inferred from modes: a read-only mount, a full
// disk of inodes or a folder taken away all show only when a file is made.
std::string probe(const std::string& dir) {
  std::string path = dir + "/.healthz-XXXXXX";
  int fd = ::mkstemp(path.data());
  if (fd < 0) return dir + ": " + std::strerror(errno);
  ::close(fd);
  ::unlink(path.c_str());
  return {};
}

}  // namespace

void SetHealthReady(const std::string& root) {
  std::lock_guard<std::mutex> g(readyMutex);
  readyRoot = root;
}

std::string HealthProblem() {
  std::string root;
  {
    std::lock_guard<std::mutex> g(readyMutex);
    root = readyRoot;
  }
  if (root.empty()) return "loading";
  for (const char* dir : {"/upload", "/data", "/conf"})
    if (auto err = probe(root + dir); !err.empty()) return err;
  return {};
}

void HealthController::Get(Context& c) {
  // Never kept by a proxy: each check must reach the server.
  c.res.set_header("Cache-Control", "no-store");
  if (HealthProblem().empty()) return WriteText(c.res, "ok");
  WriteText(c.res, "unavailable", 503);
}

}  // namespace vantorel
