// Every real model file loads and resolves, and the converter finds exactly
// the objects that a plain walk over the same XML counts.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <regex>

#include "convert/model/utf8.h"
#include "convert/load_helpers.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;

// The extension is lowered before the comparison, so "X.PDM" is taken as well. If the directory
// can't be opened, the error code form of the iterator gives an empty range instead of throwing.
// An iterator's order is unspecified, hence the sort, which keeps the order of files the same from
// run to run.
std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(VANTOREL_CORPUS_DIR, ec)) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (ext == ".pdm" || ext == ".ldm" || ext == ".cdm") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Both counting functions fill this, and the defaulted comparison sets all the fields against each
// other at once. A new field therefore needs a rule in countInXml, a sum in countInTree and a
// place in operator<<, or the two sides will differ or print incompletely.
struct Counts {
  int64_t entities = 0, attributes = 0, tables = 0, columns = 0, keys = 0, references = 0,
          views = 0;
  bool operator==(const Counts&) const = default;
};

// gtest prints both sides with this when a comparison fails, so the message shows which kind of
// object is off.
std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << "entities " << c.entities << ", attributes " << c.attributes << ", tables "
            << c.tables << ", columns " << c.columns << ", keys " << c.keys << ", references "
            << c.references << ", views " << c.views;
}

// Definitions (elements with an Id) by element and collection name, counted
// straight from the document.
Counts countInXml(const pugi::xml_document& doc) {
  Counts c;
  // An element counts when its own name, its parent's and, if given, its grandparent's all match.
  // A column under c:Columns of an o:Table counts, but one under c:Columns of any other element
  // does not.
  struct Rule {
    const char* element;
    const char* collection;
    const char* owner;  // nullptr: any
    int64_t Counts::*field;
  } rules[] = {
      {"o:Entity", "c:Entities", nullptr, &Counts::entities},
      {"o:EntityAttribute", "c:Attributes", "o:Entity", &Counts::attributes},
      {"o:Table", "c:Tables", nullptr, &Counts::tables},
      {"o:Column", "c:Columns", "o:Table", &Counts::columns},
      {"o:Key", "c:Keys", "o:Table", &Counts::keys},
      {"o:Reference", "c:References", nullptr, &Counts::references},
      {"o:View", "c:Views", nullptr, &Counts::views},
  };
  struct Walker : pugi::xml_tree_walker {
    Counts* c;
    const Rule* begin;
    const Rule* end;
    bool for_each(pugi::xml_node& n) override {
      // Elements without an Id are skipped: references to an object carry a Ref instead and would
      // count it twice. Returning true only moves on to the next node, while false would end the
      // whole walk.
      if (n.type() != pugi::node_element || !n.attribute("Id")) return true;
      for (const Rule* r = begin; r != end; ++r)
        if (std::strcmp(n.name(), r->element) == 0 &&
            std::strcmp(n.parent().name(), r->collection) == 0 &&
            (!r->owner || std::strcmp(n.parent().parent().name(), r->owner) == 0))
          ++(c->*(r->field));
      return true;
    }
  } walker;
  walker.c = &c;
  walker.begin = std::begin(rules);
  walker.end = std::end(rules);
  // pugixml's traverse is not a const member, though this walker changes nothing in the document.
  const_cast<pugi::xml_document&>(doc).traverse(walker);
  return c;
}

// The same numbers from the converted tree: every package's lists.
Counts countInTree(DMObject* root) {
  Counts c;
  // A list can hold more than its main type, such as shortcuts among the entities. Filtering by
  // Name leaves out what the XML rules leave out too.
  auto members = [](DMObject* o, const char* list, const char* type) {
    std::vector<DMObject*> r;
    for (DMObject* m : o->ChildNodes(list))
      if (m->Name == type) r.push_back(m);
    return r;
  };
  // Packages still to be visited, the root being one itself. They come off in no particular order,
  // which is fine for sums.
  std::vector<DMObject*> packages{root};
  while (!packages.empty()) {
    DMObject* p = packages.back();
    packages.pop_back();
    for (DMObject* sub : members(p, "packages", "package")) packages.push_back(sub);
    for (DMObject* e : members(p, "entities", "entity")) {
      ++c.entities;
      c.attributes += static_cast<int64_t>(members(e, "attributes", "attribute").size());
    }
    for (DMObject* t : members(p, "tables", "table")) {
      ++c.tables;
      c.columns += static_cast<int64_t>(members(t, "columns", "column").size());
      c.keys += static_cast<int64_t>(members(t, "keys", "key").size());
    }
    c.references += static_cast<int64_t>(members(p, "references", "reference").size());
    c.views += static_cast<int64_t>(members(p, "views", "view").size());
  }
  return c;
}

// The notation the model's options name, read with a pattern of its own.
int64_t notationOf(const pugi::xml_document& doc) {
  // A model without options text counts as notation 0, the same as one whose text names no
  // notation.
  pugi::xpath_node opt = doc.select_node("//o:Model/a:ModelOptionsText");
  if (!opt) return 0;
  std::string text = opt.node().child_value();
  std::smatch m;
  // The digits must be followed by a newline, so "Notation=3" at the very end of the text gives 0.
  if (std::regex_search(text, m, std::regex("Notation=([0-9]+)\n"))) return std::stoll(m[1]);
  return 0;
}

TEST(Corpus, EveryModelLoadsResolvesAndKeepsItsObjects) {
  if (!fs::is_directory(VANTOREL_CORPUS_DIR)) GTEST_SKIP() << "no corpus at " VANTOREL_CORPUS_DIR;
  auto files = corpusFiles();
  if (files.empty()) GTEST_SKIP() << "no model files in " VANTOREL_CORPUS_DIR;

  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    auto r = test::LoadFile(file.string());
    ASSERT_EQ(r->error, "");

    // The file is parsed a second time here, apart from the loader, so that the expected counts
    // don't depend on the code under test.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.c_str()));
    // For a notation above 2 resolving has to stop with a message about the notation; for the rest
    // it must succeed without one.
    if (notationOf(doc) > 2) {
      EXPECT_NE(r->resolveError.find("Notation Entity/Relationship or Relational"),
                std::string::npos);
    } else {
      EXPECT_EQ(r->resolveError, "");
    }

    // Compared even when resolving was refused, since the objects are built before that.
    Counts tree = countInTree(r->root());
    EXPECT_EQ(tree, countInXml(doc));

    if (r->resolveError.empty()) {
      int64_t entities = 0, tables = 0, references = 0, views = 0;
      for (DMObject* p : r->index().AllPackages) {
        // The default of -1 makes a missing count visible: two packages, one with 5 entities and
        // one without the property, sum to 4 and not to 5.
        entities += p->IntProperty("entityCount", -1);
        tables += p->IntProperty("tableCount", -1);
        references += p->IntProperty("referenceCount", -1);
        views += p->IntProperty("viewCount", -1);
      }
      EXPECT_EQ(entities, tree.entities);
      EXPECT_EQ(tables, tree.tables);
      EXPECT_EQ(references, tree.references);
      EXPECT_EQ(views, tree.views);
    }

    r->index().CIDIndex.ForEach([](std::string_view cid, const DMObject* o) {
      for (const auto& e : o->Properties)
        if (const auto* s = std::get_if<Text>(&e.value)) {
          EXPECT_TRUE(IsValidUtf8(s->view)) << cid << " " << e.name();
        }
    });
  }
}

}  // namespace
}  // namespace vantorel
