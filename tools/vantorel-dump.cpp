// vantorel-dump MODEL_FILE: loads and resolves one model file and prints
// what the converter made of it: objects per type, every package with its
// counts, and how many diagnostic lines of each kind the load produced.
// With --lines the diagnostic lines themselves are printed too.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "convert/model/dm_index.h"
#include "convert/resolve/resolve.h"
#include "convert/read/xml_reader.h"

using namespace vantorel;

namespace {

// The fixed beginnings of the converter's diagnostic lines; the rest of a
// line names the objects concerned.
constexpr std::string_view kKinds[] = {
    "NOT A:",
    "NOT C",
    "WHY?",
    "奇怪的O:",
    "ERROR: doAfterLoaded func not found:",
    "WARNING: shortcut has no object, cid is:",
    "WARNING, traceLink cant found entity1",
    "WARNING, traceLink cant found entity2",
    "WARNING, traceLink no entity1",
    "WARNING, traceLink no entity2",
    "WARNING, not found object, cid and ref is",
    "WARNING, ref is nil",
    "WARNING: column not found:",
    "WARNING: listofvalue white line?",
    "unknown cardinality :",
    "==DMOBJECT:",
    "====",
    "++++",
    "---",
};

std::string kindOf(std::string_view line) {
  // "WARNING, no" names the missing list, which is the useful part.
  constexpr std::string_view kNoList = "WARNING, no  ";
  if (line.substr(0, kNoList.size()) == kNoList) {
    std::string_view rest = line.substr(kNoList.size());
    return std::string(kNoList) + std::string(rest.substr(0, rest.find(' ')));
  }
  for (std::string_view k : kKinds)
    if (line.substr(0, k.size()) == k) return std::string(k);
  // Another step's line: its fixed text mostly ends with a colon, or else
  // is followed by ids, which carry digits.
  if (size_t colon = line.rfind(": "); colon != std::string_view::npos)
    return std::string(line.substr(0, colon + 1));
  std::string_view kind = line;
  while (!kind.empty()) {
    size_t blank = kind.rfind(' ');
    if (blank == std::string_view::npos) break;
    std::string_view last = kind.substr(blank + 1);
    if (last.find_first_of("0123456789") == std::string_view::npos) break;
    kind = kind.substr(0, blank);
  }
  return std::string(kind);
}

constexpr const char* kCounts[] = {
    "entityCount",   "relationCount",  "inheritanceCount", "traceLinkCount", "inheritLinkCount",
    "domainCount",   "sequenceCount",  "userCount",        "viewCount",      "tableCount",
    "referenceCount", "vreferenceCount", "procedureCount",
};

int usage() {
  std::fprintf(stderr, "usage: vantorel-dump [--lines] MODEL_FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool echo = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--lines") == 0)
      echo = true;
    else if (!path)
      path = argv[i];
    else
      return usage();
  }
  if (!path) return usage();

  std::map<std::string, int64_t> kinds;
  int64_t lines = 0;
  Log log([&](std::string_view line) {
    ++lines;
    ++kinds[kindOf(line)];
    if (echo) std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
  });

  LoadedModel model;
  if (std::string err = ReadModelFile(path, model, log); !err.empty()) {
    std::fprintf(stderr, "load failed: %s\n", err.c_str());
    return 1;
  }
  std::string resolveErr = ResolveObject(model.root);

  std::map<std::string, int64_t> types;
  model.index->CIDIndex.ForEach(
      [&](std::string_view, const DMObject* o) { ++types[std::string(o->Name)]; });
  std::printf("objects: %zu made, %zu with an id\n", model.index->ObjectCount(),
              model.index->CIDIndex.size());
  for (const auto& [name, n] : types) std::printf("  %-26s %lld\n", name.c_str(), static_cast<long long>(n));

  std::printf("packages: %zu\n", model.index->AllPackages.size());
  for (const DMObject* p : model.index->AllPackages) {
    std::printf("  package ID %lld code \"%s\" name \"%s\"\n", static_cast<long long>(p->ID),
                std::string(p->RawProperty("code")).c_str(),
                std::string(p->RawProperty("name")).c_str());
    for (const char* c : kCounts)
      std::printf("    %-18s %lld\n", c, static_cast<long long>(p->IntProperty(c, 0)));
  }
  std::printf("domains: %zu  users: %zu  displayName: %lld\n", model.index->AllDomains.size(),
              model.index->AllUsers.size(), static_cast<long long>(model.index->DisplayName));

  std::printf("diagnostic lines: %lld\n", static_cast<long long>(lines));
  for (const auto& [kind, n] : kinds)
    std::printf("  %-42s %lld\n", kind.c_str(), static_cast<long long>(n));

  if (!resolveErr.empty()) {
    std::fprintf(stderr, "resolve failed: %s\n", resolveErr.c_str());
    return 1;
  }
  return 0;
}
