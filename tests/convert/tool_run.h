// Running one of the command-line tools built beside the tests, as a user
// runs it from a shell.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace vantorel::test {

struct ToolRun {
  std::string out;  // what it wrote to standard output
  int status = -1;  // its exit status; -1 when it did not exit
};

inline std::string ToolPath(std::string_view tool) {
  return std::string(VANTOREL_BINARY_DIR) + "/tools/" + std::string(tool);
}

inline bool ToolBuilt(std::string_view tool) { return std::filesystem::exists(ToolPath(tool)); }

// The arguments go through the shell, so they may redirect standard error.
inline ToolRun RunTool(std::string_view tool, const std::string& args) {
  const std::string cmd = ToolPath(tool) + " " + args;
  ToolRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int raw = pclose(p);
  r.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

}  // namespace vantorel::test
