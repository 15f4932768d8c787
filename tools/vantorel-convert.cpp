// vantorel-convert MODEL_FILE: converts one PowerDesigner XML model offline
// and prints its encoded paragraphs as a JSON array of strings, exactly the
// texts the server stores. Diagnostic lines go to standard error.
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "convert/log.h"
#include "convert/pipeline.h"

namespace {

int usage() {
  std::fputs(
      "usage: vantorel-convert [--quiet] MODEL_FILE\n"
      "  Prints the encoded paragraphs of MODEL_FILE as a JSON array on standard output.\n"
      "  Diagnostic lines of the conversion go to standard error; --quiet drops them.\n",
      stderr);
  return 2;
}

vantorel::Log stderrLog() {
  return vantorel::Log([](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  });
}

}  // namespace

int main(int argc, char** argv) {
  bool quiet = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quiet") == 0 || std::strcmp(argv[i], "-q") == 0)
      quiet = true;
    else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
      return usage();
    else if (!path)
      path = argv[i];
    else
      return usage();
  }
  if (!path) return usage();

  try {
    vantorel::ConvertOutput out;
    std::string err =
        vantorel::ConvertModel(path, out, quiet ? vantorel::Log::Null() : stderrLog());
    if (!err.empty()) {
      std::cerr << "vantorel-convert: " << path << ": " << err << '\n';
      return 1;
    }
    std::cout << nlohmann::json(out.paragraphs).dump() << '\n';
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "vantorel-convert: cannot write the result\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "vantorel-convert: " << path << ": " << e.what() << '\n';
    return 1;
  }
  return 0;
}
