// vantorel-convert MODEL_FILE: converts one PowerDesigner XML model offline
// and prints its encoded paragraphs as a JSON array of strings, exactly the
// texts the server stores; with --search, the search records the server
// keeps for it instead. Diagnostic lines go to standard error.
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "convert/convert.h"
#include "store/model_json.h"

namespace {

int usage() {
  std::fputs(
      "usage: vantorel-convert [--quiet] [--search] MODEL_FILE\n"
      "  Prints the encoded paragraphs of MODEL_FILE as a JSON array on standard output;\n"
      "  with --search, its search records (entities and tables) as stored by the server.\n"
      "  Diagnostic lines of the conversion go to standard error; --quiet drops them.\n",
      stderr);
  return 2;
}

// The search records in the form of the stored data file's SearchData.
std::string searchRecordsJson(std::vector<vantorel::EntityData> records) {
  vantorel::DMModelData data;
  data.SearchData = std::move(records);
  auto stored = vantorel::OrderedJson::parse(vantorel::ModelDataToJson(&data));
  return vantorel::DumpJson(stored["SearchData"]);
}

void printToStderr(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace

int main(int argc, char** argv) {
  bool quiet = false, search = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quiet") == 0 || std::strcmp(argv[i], "-q") == 0)
      quiet = true;
    else if (std::strcmp(argv[i], "--search") == 0)
      search = true;
    else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
      return usage();
    else if (!path)
      path = argv[i];
    else
      return usage();
  }
  if (!path) return usage();

  try {
    vantorel::ConvertOptions options;
    if (quiet)
      options.onLine = [](std::string_view) {};
    else
      options.onLine = printToStderr;
    vantorel::ConvertResult out = vantorel::ConvertFile(path, options);
    if (!out.ok()) {
      std::cerr << "vantorel-convert: " << path << ": " << out.reason << '\n';
      return 1;
    }
    if (search)
      std::cout << searchRecordsJson(std::move(out.searchRecords)) << '\n';
    else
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
