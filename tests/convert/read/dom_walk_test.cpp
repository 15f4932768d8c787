// The builder reads pugixml's node records directly where their layout is
// known; the library's accessors must give the very same objects.
#include <gtest/gtest.h>

#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "convert/read/dom_access.h"
#include "convert/read/xml_model_builder.h"
#include "convert/load_helpers.h"

namespace vantorel {
namespace {

// Every object of the tree below o printed in order, with the lines the
// build said first.
void printTree(const DMObject& o) {
  o.Print();
  for (const auto& e : o.ChildObjects)
    if (const auto* members = std::get_if<ObjectList>(&e.value))
      for (const DMObject* m : *members)
        if (m) printTree(*m);
}

struct Built {
  std::vector<std::string> lines;
  std::string err;
  bool incomplete = false;
};

Built buildWith(const std::string& xml, DomWalk walk) {
  Built b;
  pugi::xml_document doc;
  // The reader's exact parse: whitespace and both kinds of character data.
  const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_embed_pcdata |
                           pugi::parse_comments | pugi::parse_pi;
  EXPECT_TRUE(doc.load_string(xml.c_str(), options));
  auto index = NewDMIndex(Log([&](std::string_view l) { b.lines.emplace_back(l); }));
  pugi::xml_node model = findModelElement(doc);
  EXPECT_TRUE(model);
  DMObject* root = BuildObjectTree(model, *index, b.err, &b.incomplete, walk);
  if (root) printTree(*root);
  return b;
}

TEST(DomWalk, RecordLayoutOfThisPugixmlIsKnown) {
  // Were this to fail, the builder would still be right, only slower.
  EXPECT_TRUE(RecordDom::LayoutMatches());
}

TEST(DomWalk, RecordsAndAccessorsBuildTheSameObjects) {
  std::vector<std::string> documents;
  for (const char* fixture :
       {"load/pdm_rules.xml", "load/ldm_rules.xml", "load/package_rules.xml",
        "load/text_tokens.xml", "diagram/pdm_diagram.xml", "encode/small.pdm"}) {
    std::ifstream in(test::FixturePath(fixture), std::ios::binary);
    ASSERT_TRUE(in) << fixture;
    std::ostringstream text;
    text << in.rdbuf();
    documents.push_back(text.str());
  }
  // Texts split by CDATA and comments, whitespace-only texts, empty and
  // repeated attributes, an object where an attribute belongs, unknown
  // tags of each kind.
  documents.push_back(
      test::ModelXml("<a:Name>a<![CDATA[b]]>c<!--x-->d</a:Name><a:Code>  </a:Code><a:Comment/>"
                     "<a:Name>again</a:Name><o:Table Id=\"stray\"/><a:Unheard>u</a:Unheard>"
                     "<c:Unheard><o:Table Id=\"t0\"/></c:Unheard>"
                     "<c:Tables><o:Table Id=\"t1\" Id=\"t1b\" Other=\"\"><a:Name>T</a:Name>"
                     "<c:Columns><o:Column Id=\"c1\"><a:Name>C</a:Name></o:Column>"
                     "<o:Unheard Id=\"x\"/>text<a:Name>not an object</a:Name></c:Columns></o:Table>"
                     "<o:Shortcut Ref=\"t1\" Ref=\"t2\"/></c:Tables>"));
  for (const std::string& xml : documents) {
    Built records = buildWith(xml, DomWalk::kRecords);
    Built accessors = buildWith(xml, DomWalk::kAccessors);
    EXPECT_GT(records.lines.size(), 2u);
    EXPECT_EQ(records.lines, accessors.lines) << xml.substr(0, 200);
    EXPECT_EQ(records.err, accessors.err);
    EXPECT_EQ(records.incomplete, accessors.incomplete);
  }
}

}  // namespace
}  // namespace vantorel
