// Starting inputs the fuzzers cannot find on their own:
//   fuzz_seeds frames OUT_DIR MODEL_FILE...  each model's paragraphs,
//       NUL-separated (models that fail to convert are skipped);
//   fuzz_seeds zlib OUT_DIR FILE...          each file as a stored file
//       (zlib stream).
// Each input is written to OUT_DIR under its own file name.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "convert/pipeline.h"
#include "fuzz_checks.h"
#include "store/stored_file.h"

namespace {

std::string readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc < 3 || (mode != "frames" && mode != "zlib")) {
    std::fputs("usage: fuzz_seeds frames|zlib OUT_DIR FILE...\n", stderr);
    return 2;
  }
  std::filesystem::path out = argv[2];
  std::filesystem::create_directories(out);
  for (int i = 3; i < argc; ++i) {
    std::string seed;
    if (mode == "zlib") {
      seed = vantorel::compressData(readFile(argv[i]));
    } else {
      try {
        vantorel::ConvertOutput conv;
        if (!vantorel::ConvertModel(argv[i], conv, vantorel::Log::Null()).empty()) continue;
        seed = vantorel::fuzz::JoinParagraphs(conv.paragraphs);
      } catch (const std::exception&) {
        continue;
      }
    }
    std::ofstream(out / std::filesystem::path(argv[i]).filename(), std::ios::binary) << seed;
  }
  return 0;
}
