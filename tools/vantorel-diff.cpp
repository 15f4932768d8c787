// vantorel-diff [--json] OLD_FILE NEW_FILE: compares two versions of a model
// file object by object and prints what was added, removed or changed, as a
// readable report or, with --json, as one JSON document. Like diff, it exits
// with 0 when the models are the same, 1 when they differ and 2 on an error,
// so that it can be run on a model file changed in version control.
#include <cstdio>
#include <cstring>
#include <string>

#include "convert/compare/compare.h"
#include "convert/compare/compare_json.h"

using namespace vantorel;

namespace {

constexpr int kSame = 0, kDifferent = 1, kTrouble = 2;

int usage() {
  std::fprintf(stderr, "usage: vantorel-diff [--json] OLD_FILE NEW_FILE\n");
  return kTrouble;
}

}  // namespace

int main(int argc, char** argv) {
  bool json = false;
  const char* paths[2] = {nullptr, nullptr};
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--json") == 0)
      json = true;
    else if (count < 2 && argv[i][0] != '\0' && (argv[i][0] != '-' || argv[i][1] == '\0'))
      paths[count++] = argv[i];
    else
      return usage();
  }
  if (count != 2) return usage();

  CompareResult result = CompareModelSources({paths[0], paths[0], {}}, {paths[1], paths[1], {}});
  if (!result.ok()) {
    std::fprintf(stderr, "vantorel-diff: %s: %s\n", result.errorFile.c_str(), result.error.c_str());
    return kTrouble;
  }
  std::string out = json ? CompareJson(result) + "\n" : CompareText(result);
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (std::fflush(stdout) != 0) return kTrouble;
  return result.same() ? kSame : kDifferent;
}
