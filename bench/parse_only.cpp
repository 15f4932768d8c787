// parse_only MODEL_FILE: parses the file with pugixml's default options and
// does nothing else. The baseline for the whole converter process:
//
//   hyperfine -N 'build/bench/parse_only m.pdm' 'build/tools/vantorel-convert --quiet m.pdm'
#include <pugixml.hpp>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: parse_only MODEL_FILE\n", stderr);
    return 2;
  }
  pugi::xml_document doc;
  pugi::xml_parse_result r = doc.load_file(argv[1]);
  if (!r) {
    std::fprintf(stderr, "%s: %s\n", argv[1], r.description());
    return 1;
  }
  return 0;
}
