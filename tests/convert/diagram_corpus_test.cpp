// Every real model converts, and its diagram blocks, merged by diagram id,
// hold one symbol per convertible symbol of the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <unordered_map>

#include "convert/encode/encode.h"
#include "convert/frame_reader.h"
#include "convert/diagram_test_util.h"
#include "convert/load_helpers.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;

std::string LocalUpper(const char* tag) {
  std::string_view t(tag);
  size_t colon = t.find(':');
  std::string s(colon == std::string_view::npos ? t : t.substr(colon + 1));
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

const std::set<std::string> kBoxTags = {"ENTITYSYMBOL", "PACKAGESYMBOL", "INHERITANCESYMBOL",
                                        "PROCEDURESYMBOL", "VIEWSYMBOL", "TABLESYMBOL",
                                        "DIAGRAMSYMBOL"};
const std::set<std::string> kOtherTags = {
    "RELATIONSHIPSYMBOL", "EXTENDEDDEPENDENCYSYMBOL", "INHERITANCEROOTLINKSYMBOL",
    "INHERITANCELINKSYMBOL", "TEXTSYMBOL", "RECTANGLESYMBOL", "ELLIPSESYMBOL",
    "ROUNDRECTANGLESYMBOL", "PREDEFINEDSYMBOL", "POLYLINESYMBOL", "ARCSYMBOL", "POLYGONSYMBOL",
    "REFERENCESYMBOL", "VIEWREFERENCESYMBOL", "LINKSYMBOL", "NOTELINKSYMBOL", "NOTESYMBOL"};

// Symbol counts of the file's logical and physical diagrams, read straight
// from the XML: lines and free symbols always count; a box counts when the
// object it shows is defined with a name or a code (so it is numbered).
std::multiset<size_t> ExpectedSymbolCounts(const fs::path& file) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_file(file.c_str()));
  std::unordered_map<std::string, pugi::xml_node> byId;
  for (pugi::xpath_node n : doc.select_nodes("//*[@Id]"))
    byId.emplace(n.node().attribute("Id").value(), n.node());
  auto named = [](pugi::xml_node o) {
    for (pugi::xml_node c : o.children())
      if ((LocalUpper(c.name()) == "NAME" || LocalUpper(c.name()) == "CODE") && *c.child_value())
        return true;
    return false;
  };
  std::multiset<size_t> counts;
  for (auto& [id, node] : byId) {
    std::string tag = LocalUpper(node.name());
    if (tag != "PHYSICALDIAGRAM" && tag != "LOGICALDIAGRAM") continue;
    size_t n = 0;
    for (pugi::xml_node coll : node.children()) {
      if (LocalUpper(coll.name()) != "SYMBOLS") continue;
      for (pugi::xml_node sym : coll.children()) {
        std::string st = LocalUpper(sym.name());
        if (kOtherTags.count(st)) {
          ++n;
        } else if (kBoxTags.count(st)) {
          for (pugi::xml_node c : sym.children()) {
            if (LocalUpper(c.name()) != "OBJECT") continue;
            auto ref = byId.find(c.first_child().attribute("Ref").value());
            if (ref != byId.end() && named(ref->second)) ++n;
            break;
          }
        }
      }
    }
    counts.insert(n);
  }
  return counts;
}

TEST(DiagramCorpus, EveryModelConvertsWithOneSymbolPerConvertibleSymbol) {
  fs::path dir(VANTOREL_CORPUS_DIR);
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (ext != ".ldm" && ext != ".pdm" && ext != ".cdm") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    auto r = std::make_unique<test::Loaded>();
    r->error = ReadModelFile(entry.path().string(), r->model, r->log());
    ASSERT_EQ(r->error, "");
    // A model in a notation the viewer cannot show is refused with a message
    // for the user; there is nothing to encode then.
    std::string refusal = ResolveObject(r->model.root);
    if (!refusal.empty()) {
      EXPECT_NE(refusal.find("Notation"), std::string::npos) << refusal;
      continue;
    }
    std::vector<std::string> data;
    ASSERT_NO_THROW(data = r->index().Encode().convertToModelData());
    ASSERT_EQ(CheckModelFrames(data), "");

    auto diagrams = diagramtest::DecodeDiagrams(data);
    std::multiset<size_t> encoded;
    for (const auto& [id, d] : diagrams) {
      EXPECT_EQ(d.endMarks, 1) << "diagram " << id;
      EXPECT_TRUE(d.endMarkLast) << "diagram " << id;
      encoded.insert(d.symbols().size());
      for (const auto& f : d.symbols()) {
        if (f.type == 15 || f.type == 4 || f.type == 5 || f.type == 6 || f.type == 7 ||
            f.type == 13 || f.type == 16)
          continue;
        EXPECT_EQ(f.value.size(), 33u) << "box of type " << f.type;
      }
    }
    EXPECT_EQ(encoded, ExpectedSymbolCounts(entry.path()));
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace vantorel
