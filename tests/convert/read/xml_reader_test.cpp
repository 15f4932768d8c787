/*
 * Feeds small XML documents and fixture files to the model reader and checks what comes out: the
 * object tree, the error text and the lines it logged. Most tests wrap a fragment in a model
 * element with LoadBody, make sure the error is empty, and then look at the root, at objects found
 * by their Id, or at the logged lines. The error has to be looked at first, because a failed load
 * leaves no root to read from. A few tests skip the loading helpers and call findModelElement or
 * BuildObjectTree on a document they parsed themselves.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "convert/read/xml_model_builder.h"
#include "convert/load_helpers.h"

namespace vantorel {
namespace {

using test::LoadBody;
using test::LoadFile;
using test::LoadFixture;
using test::LoadXml;
using test::ModelXml;

// Says that no suitable Model entry was found. The tests compare it with the reader's text, so the
// two must stay the same.
const char* const kNoModel = "没有找到合适的Model入口";

// In the "near" case the model directly under r wins although "deep" opens earlier in the text. In
// the last case "first" wins although it lies one level deeper than "second", because all of a is
// searched before b.
TEST(FindModelElement, MatchesTheTagInAnyCaseButOnlyWithTheObjectPrefix) {
  struct Case {
    const char* doc;
    const char* wantCid;  // nullptr: no model element
  } cases[] = {
      {"<r><o:Model Id='m'/></r>", "m"},
      {"<r><O:MODEL Id='m'/></r>", "m"},
      {"<r><o:model Id='m'/></r>", "m"},
      {"<r><x:Model Id='m'/></r>", nullptr},
      {"<r><Model Id='m'/></r>", nullptr},
      {"<o:Model Id='top'/>", "top"},
      // All children of a node are looked at before any is searched...
      {"<r><a><b><o:Model Id='deep'/></b></a><o:Model Id='near'/></r>", "near"},
      // ...and the search descends in document order, not level by level.
      {"<r><a><x><o:Model Id='first'/></x></a><b><o:Model Id='second'/></b></r>", "first"},
  };
  for (const auto& c : cases) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(c.doc)) << c.doc;
    pugi::xml_node found = findModelElement(doc);
    if (!c.wantCid) {
      EXPECT_FALSE(found) << c.doc;
    } else {
      ASSERT_TRUE(found) << c.doc;
      EXPECT_STREQ(found.attribute("Id").value(), c.wantCid) << c.doc;
    }
  }
}

// Only the start of each message is compared, which leaves the exact column open where it isn't
// spelled out. Columns count from 1: in <r attr=1/> the unquoted 1 is the ninth character.
TEST(ReadModelFile, ReportsFilesItCannotUse) {
  struct Case {
    std::string xml;
    std::string errorStart;
  } cases[] = {
      {"", "No document element"},
      {"<r><o:Model Id='m'></r>", "Start-end tags mismatch (line 1, column "},
      {"<r>\n<o:Model Id='m'>\n<a:Name>x</a:Nam>\n</o:Model></r>",
       "Start-end tags mismatch (line 3, column "},
      {"<r attr=1/>", "Error parsing element attribute (line 1, column 9)"},
      {"<r><x:Model Id='m'/></r>", kNoModel},
  };
  for (const auto& c : cases) {
    auto r = LoadXml(c.xml);
    EXPECT_EQ(r->error.substr(0, c.errorStart.size()), c.errorStart) << c.xml << " -> " << r->error;
    // A failed load leaves neither a root nor an index, so no half-built model can be used by
    // mistake.
    EXPECT_EQ(r->root(), nullptr);
    EXPECT_EQ(r->model.index, nullptr);
  }

  auto missing = LoadFixture("load/no-such-file.xml", false);
  EXPECT_NE(missing->error.find("no-such-file.xml"), std::string::npos) << missing->error;
  EXPECT_NE(missing->error.find("No such file"), std::string::npos) << missing->error;
}

// The model element becomes a package like any nested one and is found by both its Id and its
// ObjectID. It has a name and no other object takes a number before it, so its ID is 1.
TEST(ReadModelFile, RootIsAPackageHoldingTheModelTexts) {
  auto r = LoadBody("<a:ObjectID>OID-1</a:ObjectID><a:Name>Shop</a:Name><a:Code>SHOP</a:Code>");
  ASSERT_EQ(r->error, "");
  ASSERT_NE(r->root(), nullptr);
  EXPECT_EQ(r->root()->Name, "package");
  EXPECT_EQ(r->root()->OwnerIndex, &r->index());
  EXPECT_EQ(r->root()->RawProperty("name"), "Shop");
  EXPECT_EQ(r->root()->RawProperty("cid"), "o1");
  EXPECT_EQ(r->byCid("o1"), r->root());
  EXPECT_EQ(r->index().GetObjectByObjID("OID-1"), r->root());
  EXPECT_EQ(r->root()->ID, 1);
  EXPECT_TRUE(r->lines->empty());
}

TEST(ReaderTags, AreMatchedInAnyLetterCase) {
  auto r = LoadBody(
      "<A:NAME>n</A:NAME><a:cOdE>c</a:cOdE>"
      "<C:eNtItIeS><O:ENTITY Id='e1'><a:name>E</a:name></O:ENTITY>"
      "<o:entity Id='e2'/></C:eNtItIeS>"
      "<c:Key.Columns><o:Column Ref='x'/></c:Key.Columns>");
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(r->root()->RawProperty("name"), "n");
  EXPECT_EQ(r->root()->RawProperty("code"), "c");
  auto entities = r->root()->ChildListCopy("entities");
  ASSERT_EQ(entities.size(), 2u);
  // The object's Name is the reader's own spelling, whatever case the tag was written in.
  EXPECT_EQ(entities[0]->Name, "entity");
  EXPECT_EQ(entities[0]->RawProperty("name"), "E");
  // c:Key.Columns fills a list of its own, "_columns", which keeps references to columns apart
  // from the columns a table defines.
  EXPECT_EQ(r->root()->ChildListCopy("_columns").size(), 1u);
  EXPECT_TRUE(r->lines->empty());
}

// Each spelling is recognised once and known again by its first sixteen
// bytes, so spellings alike in those (or differing only after them, or in
// length around them) must still be told apart.
TEST(ReaderTags, SpellingsAlikeInTheirFirstBytesStayApart) {
  // The tags of 17, 18 and 19 bytes all begin with "a:ModificationDa", which is exactly sixteen
  // bytes, so the first bytes alone can't decide which one was met.
  auto r = LoadBody(
      "<a:ModificationDat>1</a:ModificationDat>"      // 17 bytes, unknown
      "<a:ModificationDate>5</a:ModificationDate>"    // 18, known
      "<a:ModificationDateX>2</a:ModificationDateX>"  // 19, unknown
      "<a:CreationDateAB>3</a:CreationDateAB>"        // 16, unknown
      "<a:CreationDateA>4</a:CreationDateA>"          // 15, unknown
      "<a:CreationDate>6</a:CreationDate>"            // 14, known
      "<a:MODIFICATIONDATE>7</a:MODIFICATIONDATE>"    // another spelling of a known one
      "<a:ModificationDat>8</a:ModificationDat>"      // met again
      "<c:Entities><o:Entity Id='e1'/></c:Entities>"
      "<c:EntitiesX><o:Entity Id='e2'/></c:EntitiesX>");  // unknown
  ASSERT_EQ(r->error, "");
  // Unknown tags are reported at each occurrence, which is why ModificationDat appears twice. The
  // order is that of the document.
  EXPECT_EQ(*r->lines,
            (std::vector<std::string>{"NOT A: ModificationDat", "NOT A: ModificationDateX",
                                      "NOT A: CreationDateAB", "NOT A: CreationDateA",
                                      "NOT A: ModificationDat", "NOT C EntitiesX"}));
  // The spelling in capitals comes after the usual one and feeds the same property, so its 7
  // replaces the 5.
  EXPECT_EQ(r->root()->RawProperty("modificationDate"), "7");
  EXPECT_EQ(r->root()->RawProperty("createDate"), "6");
  EXPECT_EQ(r->root()->ChildListCopy("entities").size(), 1u);
}

// Three outcomes are told apart: unknown tags are dropped with a line, some known ones such as
// a:History or c:DBMS are dropped silently, and tags with other prefixes or none are passed over
// without a line. An unknown member of a collection costs only itself: e1 and e2 around b1 are
// both kept.
TEST(ReaderTags, UnknownOnesAreDroppedWithTheirLines) {
  struct Case {
    const char* body;
    std::vector<std::string> lines;
  } cases[] = {
      {"<a:Foo>1</a:Foo>", {"NOT A: Foo"}},
      {"<a:History>h</a:History><a:Version>1</a:Version>", {}},
      {"<c:Bars><o:Entity Id='e1'/></c:Bars>", {"NOT C Bars"}},
      {"<c:DBMS><o:Shortcut Id='s1'/></c:DBMS><c:LinkedObject><o:Table Id='t1'/></c:LinkedObject>",
       {}},
      {"<c:Entities><o:Entity Id='e1'/><o:Blob Id='b1'/><o:Entity Id='e2'/></c:Entities>",
       {"WHY? o:Blob"}},
      {"<o:Entity Id='x' Ref='y'/>", {"奇怪的O:  <o:Entity Id=\"x\" Ref=\"y\">"}},
      // Other prefixes, no prefix, and non-object members of a collection.
      {"<ab:Name>q</ab:Name><Name>q</Name><x:Code>q</x:Code>"
       "<c:Entities><a:Name>q</a:Name>text<Entity Id='e3'/></c:Entities>",
       {}},
  };
  for (const auto& c : cases) {
    auto r = LoadBody(c.body);
    ASSERT_EQ(r->error, "") << c.body;
    EXPECT_EQ(*r->lines, c.lines) << c.body;
    // Neither <Name> nor <ab:Name> may be taken for a:Name, so the root stays without a name.
    EXPECT_EQ(r->root()->RawProperty("name"), "") << c.body;
  }
  // Objects not taken into a list are not in the lookups either.
  auto r = LoadBody("<c:Bars><o:Entity Id='e1'/></c:Bars><o:Entity Id='x'/>"
                    "<c:Entities><o:Blob Id='b1'/><o:Entity Id='e2'/></c:Entities>");
  EXPECT_EQ(r->byCid("e1"), nullptr);
  EXPECT_EQ(r->byCid("x"), nullptr);
  EXPECT_EQ(r->byCid("b1"), nullptr);
  ASSERT_NE(r->byCid("e2"), nullptr);
  // The list holds the very object that the lookup returns, not a copy of it.
  EXPECT_EQ(r->root()->ChildListCopy("entities"), std::vector<DMObject*>{r->byCid("e2")});
}

// Logical and physical diagrams share the list "diagrams". Collecting them tag by tag would give
// d1, d3, d2, but the order has to be that of the document. A shortcut stays in the list of its
// collection and is told from an entity by its Name.
TEST(ReaderCollections, KeepDocumentOrderAcrossTagsFeedingOneList) {
  auto r = LoadBody(
      "<c:Entities><o:Entity Id='e1'/><o:Shortcut Id='s1'/></c:Entities>"
      "<c:LogicalDiagrams><o:LogicalDiagram Id='d1'/></c:LogicalDiagrams>"
      "<c:PhysicalDiagrams><o:PhysicalDiagram Id='d2'/></c:PhysicalDiagrams>"
      "<c:LogicalDiagrams><o:LogicalDiagram Id='d3'/></c:LogicalDiagrams>");
  ASSERT_EQ(r->error, "");
  auto entities = r->root()->ChildListCopy("entities");
  ASSERT_EQ(entities.size(), 2u);
  EXPECT_EQ(entities[0]->Name, "entity");
  EXPECT_EQ(entities[1]->Name, "shortcut");
  auto diagrams = r->root()->ChildListCopy("diagrams");
  ASSERT_EQ(diagrams.size(), 3u);
  EXPECT_EQ(diagrams[0]->RawProperty("cid"), "d1");
  EXPECT_EQ(diagrams[1]->RawProperty("cid"), "d2");
  EXPECT_EQ(diagrams[2]->RawProperty("cid"), "d3");
  // An empty collection makes no list.
  auto empty = LoadBody("<c:Tables></c:Tables>");
  EXPECT_FALSE(empty->root()->HasChildList("tables"));
}

TEST(ReaderObjects, ReferenceStubsCarryOnlyTheirRefAndStayOutOfTheLookups) {
  auto r = LoadBody(
      "<c:Tables><o:Table Id='t1'><a:ObjectID>T1</a:ObjectID><a:Code>T</a:Code></o:Table>"
      "</c:Tables><c:PrimaryKey><o:Table Ref='t1'/></c:PrimaryKey>");
  ASSERT_EQ(r->error, "");
  auto stubs = r->root()->ChildListCopy("_primaryKey");
  ASSERT_EQ(stubs.size(), 1u);
  DMObject* stub = stubs[0];
  EXPECT_EQ(stub->Name, "table");
  EXPECT_EQ(stub->RawProperty("ref"), "t1");
  EXPECT_FALSE(stub->HasProperty("cid"));
  EXPECT_EQ(stub->Properties.size(), 1u);
  EXPECT_EQ(stub->ID, 0);
  EXPECT_NE(r->byCid("t1"), stub);
  EXPECT_EQ(r->index().CIDIndex.size(), 2u);  // the model and the table
}

// An object is numbered when its end tag is reached, so children come before their parents.
// Entities, tables, packages and diagrams draw on one counter: e1 gets 1, t1 2, e2 3, p2 4, d1 5
// and the root 6. Attributes and columns each have a counter of their own that runs on across
// packages, so c1 is 1 although a1 already is, and a3 in the nested package is 2.
TEST(ReaderObjects, IdsAreHandedOutInCompletionOrder) {
  auto r = LoadBody(
      "<a:Name>Model</a:Name>"
      "<c:Entities>"
      "  <o:Entity Id='e1'><a:Code>E1</a:Code>"
      "    <c:Attributes><o:EntityAttribute Id='a1'><a:Name>x</a:Name></o:EntityAttribute>"
      "    <o:EntityAttribute Id='a2'><a:Code></a:Code></o:EntityAttribute></c:Attributes>"
      "  </o:Entity>"
      "</c:Entities>"
      "<c:Packages><o:Package Id='p2'><a:Name>Sub</a:Name>"
      "  <c:Tables><o:Table Id='t1'><a:Name>T</a:Name>"
      "    <c:Columns><o:Column Id='c1'><a:Name>c</a:Name></o:Column></c:Columns>"
      "  </o:Table></c:Tables>"
      "  <c:Entities><o:Entity Id='e2'><a:Name>E2</a:Name>"
      "    <c:Attributes><o:EntityAttribute Id='a3'><a:Name>y</a:Name></o:EntityAttribute>"
      "    </c:Attributes></o:Entity></c:Entities>"
      "</o:Package></c:Packages>"
      "<c:PhysicalDiagrams><o:PhysicalDiagram Id='d1'><a:Name>D</a:Name>"
      "  <c:Symbols><o:TableSymbol Id='s1'/><o:TableSymbol Id='s2'><a:Name>n</a:Name></o:TableSymbol>"
      "  </c:Symbols></o:PhysicalDiagram></c:PhysicalDiagrams>");
  ASSERT_EQ(r->error, "");
  // An ID of 0 means the object was never numbered, for want of a name or code. That differs from
  // -1, which a named object of a type without a counter gets.
  struct Want {
    const char* cid;
    int64_t id;
  } wants[] = {
      {"e1", 1}, {"a1", 1}, {"a2", 0},  // empty code and no name: never numbered
      {"t1", 2}, {"c1", 1}, {"e2", 3},  {"a3", 2}, {"p2", 4},
      {"s1", 0}, {"s2", -1},            // a named symbol has no counter
      {"d1", 5}, {"o1", 6},             // the root completes last
  };
  for (const auto& w : wants) {
    ASSERT_NE(r->byCid(w.cid), nullptr) << w.cid;
    EXPECT_EQ(r->byCid(w.cid)->ID, w.id) << w.cid;
  }
}

// The column ends before the table around it, so it is entered under t1 first and the table
// doesn't replace it, though its start tag came earlier. Nothing is logged about the clash.
TEST(ReaderObjects, DuplicateIdsKeepTheObjectCompletedFirst) {
  auto r = LoadBody(
      "<c:Tables><o:Table Id='t1'><a:Name>outer</a:Name>"
      "<c:Columns><o:Column Id='t1'><a:Name>inner</a:Name></o:Column></c:Columns>"
      "</o:Table></c:Tables>");
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(r->byCid("t1")->Name, "column");
  EXPECT_TRUE(r->lines->empty());
}

// The text is kept as written and its number goes beside it under a second name, which need not
// resemble the tag: DashStyle becomes "dashType". The whole text must be a decimal integer, with
// an optional sign, that fits 64 bits. Spaces, fractions and trailing letters give 0, and so does
// overflow, with no clamping or wrapping: 99999999999999999999 wrapped to 64 bits would be
// 7766279631452241919. Leading zeros don't count towards the size.
TEST(ReaderAttributes, IntegerTextsAreAlsoStoredAsNumbers) {
  struct Case {
    const char* tag;
    const char* text;
    const char* textName;
    const char* intName;
    int64_t want;
  } cases[] = {
      {"Length", "20", "_length", "length", 20},
      {"Length", "abc", "_length", "length", 0},
      {"Length", "", "_length", "length", 0},
      {"Length", " 20", "_length", "length", 0},
      {"Length", "20 ", "_length", "length", 0},
      {"Length", "2.5", "_length", "length", 0},
      {"Precision", "-3", "_precision", "precision", -3},
      {"Precision", "+7", "_precision", "precision", 7},
      {"Precision", "-", "_precision", "precision", 0},
      {"Mandatory", "1", "_mandatory", "mandatory", 1},
      {"Column.Mandatory", "1", "_mandatory", "mandatory", 1},
      {"DashStyle", "3", "_dashStyle", "dashType", 3},
      {"SymbolType", "12", "_symbolType", "ftype", 12},
      {"FillColor", "16777215", "_fillColor", "fillColor", 16777215},
      {"RowGrowthRate", "9223372036854775807", "_rowGrowthRate", "rowGrowthRate",
       9223372036854775807LL},
      {"RowGrowthRate", "9223372036854775808", "_rowGrowthRate", "rowGrowthRate", 0},
      {"Generated", "-9223372036854775808", "_generate", "generate", INT64_MIN},
      {"Generated", "-9223372036854775809", "_generate", "generate", 0},
      {"Generated", "18446744073709551616", "_generate", "generate", 0},
      {"Generated", "99999999999999999999", "_generate", "generate", 0},
      {"Generated", "-000000000000000000000042", "_generate", "generate", -42},
      {"Generated", "12345678901234567890x", "_generate", "generate", 0},
  };
  for (const auto& c : cases) {
    std::string body = std::string("<a:") + c.tag + ">" + c.text + "</a:" + c.tag + ">";
    auto r = LoadBody(body);
    ASSERT_EQ(r->error, "") << body;
    EXPECT_EQ(r->root()->RawProperty(c.textName), c.text) << body;
    // The default of -99 tells a stored 0 from a number that was not stored at all.
    EXPECT_EQ(r->root()->IntProperty(c.intName, -99), c.want) << body;
  }
  // Names outside the list stay texts only.
  auto r = LoadBody("<a:Cardinality>1</a:Cardinality>");
  EXPECT_FALSE(r->root()->HasProperty("cardinality"));
}

// Character data and CDATA that follow each other directly are joined into one text. The first
// comment, processing instruction or child element ends it, so "x<!--c-->w" gives "x", and text
// that begins with a comment gives nothing. Whitespace is kept even when there is nothing else,
// while line ends all become \n, as XML requires.
TEST(ReaderAttributes, TextIsTheCharacterDataRightAfterTheStartTag) {
  struct Case {
    const char* inner;  // the content of an a:Comment element
    std::string want;
  } cases[] = {
      {"plain", "plain"},
      {"  ", "  "},
      {"\n\t", "\n\t"},
      {"", ""},
      {"x<![CDATA[<y>&]]>z", "x<y>&z"},
      {"<![CDATA[a]]>  <![CDATA[b]]>", "a  b"},
      {"  <![CDATA[y]]>", "  y"},
      {"x<!--c-->w", "x"},
      {"<!--c-->w", ""},
      {"  <!--c-->w", "  "},
      {"x<?pi?>w", "x"},
      {"x<b>inner</b>w", "x"},
      {"a\r\nb\rc\n", "a\nb\nc\n"},
      {"&lt;&amp;&gt;&#x5BA2;&#25143;", "<&>客户"},
  };
  for (const auto& c : cases) {
    std::string body = std::string("<a:Comment>") + c.inner + "</a:Comment>";
    auto r = LoadBody(body);
    ASSERT_EQ(r->error, "") << body;
    // Checked apart from the value, because an empty text alone wouldn't show whether the property
    // was stored.
    ASSERT_TRUE(r->root()->HasProperty("comment")) << body;
    EXPECT_EQ(r->root()->RawProperty("comment"), c.want) << body;
  }
  auto selfClosed = LoadBody("<a:Comment/>");
  EXPECT_TRUE(selfClosed->root()->HasProperty("comment"));
}

TEST(ReaderAttributes, TextsOfSeveralTokensSurviveInAFile) {
  auto r = LoadFixture("load/text_tokens.xml", false);
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(r->root()->RawProperty("name"), "  <model>  x");
  // Text made only of whitespace must survive; a parse without pugixml's option for it would drop
  // these spaces.
  EXPECT_EQ(r->root()->RawProperty("code"), "   ");
  EXPECT_EQ(r->root()->RawProperty("comment"), "\n  kept as written  \n");
  EXPECT_EQ(r->byCid("t1")->RawProperty("name"), "plain");
  EXPECT_EQ(r->byCid("t1")->RawProperty("comment"), "   ");
}

// a:Text and a:Procedure.Text both feed "text". Each order is tried, so that neither tag can win
// by its kind rather than its place.
TEST(ReaderAttributes, TheLastOfSeveralTagsForOneNameWins) {
  auto r = LoadBody(
      "<c:Procedures><o:Procedure Id='p1'><a:Text>first</a:Text>"
      "<a:Procedure.Text>second</a:Procedure.Text></o:Procedure>"
      "<o:Procedure Id='p2'><a:Procedure.Text>first</a:Procedure.Text>"
      "<a:Text>second</a:Text></o:Procedure></c:Procedures>");
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(r->byCid("p1")->RawProperty("text"), "second");
  EXPECT_EQ(r->byCid("p2")->RawProperty("text"), "second");

  // The same tag again, after members that use the same names, and an
  // integer twin: one entry per name, the last text, its number beside it.
  r = LoadBody(
      "<c:Tables><o:Table Id='t1'><a:Name>first</a:Name><a:Length>1</a:Length>"
      "<c:Columns><o:Column Id='c1'><a:Name>col</a:Name><a:Length>5</a:Length></o:Column>"
      "</c:Columns><a:Name>second</a:Name><a:Length>2</a:Length></o:Table></c:Tables>");
  ASSERT_EQ(r->error, "");
  const DMObject* t = r->byCid("t1");
  EXPECT_EQ(t->RawProperty("name"), "second");
  EXPECT_EQ(t->RawProperty("_length"), "2");
  EXPECT_EQ(t->IntProperty("length", -1), 2);
  EXPECT_EQ(r->byCid("c1")->RawProperty("name"), "col");
  EXPECT_EQ(r->byCid("c1")->IntProperty("length", -1), 5);
  // Counts the entries by name: a repeated tag has to overwrite its earlier entry, since lookups
  // by name alone wouldn't reveal a second one left in the list.
  std::map<std::string_view, int> entries;
  for (const auto& e : t->Properties) ++entries[e.name()];
  for (const auto& [name, n] : entries) EXPECT_EQ(n, 1) << name;
}

// Each of the four kinds of member gets a "table" link back to its owner. The pointers are
// compared, so the link must lead to the same object that the lookup by Id returns.
TEST(ReaderObjects, TablesAreLinkedToTheirMembersAsSoonAsTheyAreComplete) {
  auto r = LoadBody(
      "<c:Tables><o:Table Id='t1'>"
      "<c:Columns><o:Column Id='c1'/></c:Columns><c:Keys><o:Key Id='k1'/></c:Keys>"
      "<c:Indexes><o:Index Id='i1'/></c:Indexes><c:Triggers><o:Trigger Id='g1'/></c:Triggers>"
      "</o:Table></c:Tables>");
  ASSERT_EQ(r->error, "");
  for (const char* cid : {"c1", "k1", "i1", "g1"})
    EXPECT_EQ(r->byCid(cid)->OneChildNode("table"), r->byCid("t1")) << cid;
}

// There are two ways to be refused. An element without the object prefix sets an error, while an
// unknown object tag returns null with an empty one, so a caller has to test the pointer and not
// only the text.
TEST(BuildObjectTree, RefusesAnElementThatIsNotAnObject) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string("<a:Name>x</a:Name>"));
  auto index = NewDMIndex(Log::Null());
  std::string err;
  EXPECT_EQ(BuildObjectTree(doc.first_child(), *index, err), nullptr);
  EXPECT_EQ(err, "need O");

  // Loading again discards the earlier tree, so the element is fetched anew. The error string
  // still holds "need O" from the call before, which means the empty text below also shows that
  // the call clears it.
  ASSERT_TRUE(doc.load_string("<o:Unheard Id='u'/>"));
  EXPECT_EQ(BuildObjectTree(doc.first_child(), *index, err), nullptr);
  EXPECT_EQ(err, "");
}

// Packages nested `levels` deep below the model.
std::string nestedPackages(int levels) {
  // The closing tags are the same at each level, so they can be appended in any order. Two levels
  // give p0 around p1, each with a name.
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += "<c:Packages><o:Package Id='p" + std::to_string(i) + "'><a:Name>p</a:Name>";
    close += "</o:Package></c:Packages>";
  }
  return open + close;
}

TEST(ReaderLimits, RefusesObjectsNestedBeyondTheLimitInsteadOfExhaustingTheStack) {
  // The model counts towards the limit: kMaxObjectDepth - 1 packages inside it reach the limit
  // exactly, and one more is refused below.
  auto ok = LoadBody(nestedPackages(kMaxObjectDepth - 1));  // plus the model itself
  ASSERT_EQ(ok->error, "");
  EXPECT_EQ(ok->index().CIDIndex.size(), static_cast<size_t>(kMaxObjectDepth));
  // Resolving must manage the deepest tree that the reader accepts, or the limit would be too high
  // for the steps after reading.
  std::string resolveErr = ResolveObject(ok->root());
  EXPECT_EQ(resolveErr, "");
  EXPECT_EQ(ok->index().AllPackages.size(), static_cast<size_t>(kMaxObjectDepth));

  // The first count is the smallest one refused. The second is so deep that a reader which
  // descended the whole way before checking would risk running out of stack.
  for (int levels : {kMaxObjectDepth, 100000}) {
    auto deep = LoadBody(nestedPackages(levels));
    EXPECT_NE(deep->error.find("嵌套过深"), std::string::npos) << levels << ": " << deep->error;
    EXPECT_EQ(deep->root(), nullptr);
  }
}

// The depth limit applies to objects, not to plain elements. The chains stand where the search for
// the model, the reading of a text and the skipping of an unknown tag each have to get past them,
// and a step that recursed once per level could exhaust the stack.
TEST(ReaderLimits, DeepNestingOutsideObjectsIsHarmless) {
  const int levels = 200000;
  std::string wrap, unwrap;
  for (int i = 0; i < levels; ++i) {
    wrap += "<x>";
    unwrap += "</x>";
  }
  // Deep plain elements before the model, and deep ones inside an attribute.
  auto r = LoadXml("<r>" + wrap + unwrap + "<w><o:Model Id='m'><a:Name>n" + wrap + unwrap +
                   "</a:Name><a:Foo>" + wrap + unwrap + "</a:Foo></o:Model></w></r>");
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(r->root()->RawProperty("name"), "n");
  // Without a model the search has to go through the whole chain before it can report that there
  // is none.
  auto none = LoadXml("<r>" + wrap + unwrap + "</r>");
  EXPECT_EQ(none->error, kNoModel);
}

TEST(ReaderEncodings, FilesInOtherEncodingsArriveAsUtf8) {
  struct Case {
    const char* file;
    std::string name;
  } cases[] = {
      {"load/encoding_gb2312.xml", "客户模型镕"},  // labelled GB2312, holds a GBK character
      {"load/encoding_gbk.xml", "订单"},
      {"load/encoding_gb18030.xml", "订单\xF0\xA0\x80\x80"},
      {"load/encoding_latin1.xml", "Café Größe"},
      {"load/encoding_utf16le_bom.xml", "客户 Ω"},
      {"load/encoding_utf16be.xml", "客户 Ω"},
      // Undecodable bytes become replacement characters, the rest survives.
      {"load/encoding_gbk_broken.xml", "订\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    auto r = LoadFixture(c.file, false);
    ASSERT_EQ(r->error, "") << c.file;
    EXPECT_EQ(r->root()->RawProperty("name"), c.name) << c.file;
    // The plain ASCII code has to arrive intact too, even next to a name with broken bytes.
    EXPECT_EQ(r->root()->RawProperty("code"), "T1") << c.file;
  }
  auto unknown = LoadFixture("load/encoding_unknown.xml", false);
  // An encoding the reader doesn't support fails the load, with its label in the message, instead
  // of being read as something else.
  EXPECT_EQ(unknown->error, "不支持的文件编码: X-KLINGON");
}

TEST(ReaderEncodings, BytesThatAreNotUtf8AreReplacedWhenStored) {
  auto r = LoadFixture("load/invalid_utf8.xml", false);
  ASSERT_EQ(r->error, "");
  const std::string r1 = "\xEF\xBF\xBD";
  // Replacement works byte by byte where no sequence can be formed, so the run of four marks at
  // the end stands for four bad bytes.
  EXPECT_EQ(r->root()->RawProperty("name"), "caf" + r1 + " " + r1 + " x " + r1 + r1 + r1 + r1);

  // Attribute values take another path than element text, so a bad byte in the Id is tried
  // separately.
  auto attr = LoadXml(ModelXml("", "Id=\"o\xFF\""));
  ASSERT_EQ(attr->error, "");
  EXPECT_EQ(attr->root()->RawProperty("cid"), "o" + r1);

  // A character reference that the parser turns into bytes that are not
  // UTF-8 (a surrogate, a number beyond Unicode) is replaced like any
  // other such bytes; the rest decode as written, in the same file.
  struct Ref {
    // The number of marks follows from the bytes: U+D800 would take three in UTF-8 and so leaves
    // three marks, while 1114112, one past the last code point, takes four and leaves four.
    std::string text, stored;
  } refs[] = {
      {"it&#39;s &#x1F600;", "it's \xF0\x9F\x98\x80"},
      {"a&#xD800;b", "a" + r1 + r1 + r1 + "b"},
      {"&#39;&#1114112;", "'" + r1 + r1 + r1 + r1},
  };
  for (const auto& c : refs) {
    auto m = LoadXml(ModelXml("<a:Name>" + c.text + "</a:Name><a:Code>&#39;</a:Code>"));
    ASSERT_EQ(m->error, "") << c.text;
    EXPECT_EQ(m->root()->RawProperty("name"), c.stored) << c.text;
    EXPECT_EQ(m->root()->RawProperty("code"), "'") << c.text;
  }

  // A UTF-8 byte-order mark is not part of the document.
  auto bom = LoadXml("\xEF\xBB\xBF" + ModelXml("<a:Name>n</a:Name>"));
  ASSERT_EQ(bom->error, "");
  EXPECT_EQ(bom->root()->RawProperty("name"), "n");
}

// A file is read, and its bytes checked, in pieces of 256 KiB: bytes that
// are not UTF-8 must be found wherever they fall against a seam.
TEST(ReaderEncodings, LargeFilesAreCheckedAcrossTheSeamsTheyAreReadAt) {
  // Has to equal the size of the pieces the reader works in. With another value the test would
  // still pass but no longer put anything across a seam.
  constexpr size_t kPiece = 256 * 1024;
  const std::string r1 = "\xEF\xBF\xBD";
  struct Case {
    std::string bad, stored;
  } cases[] = {
      {"&#xD800;", r1 + r1 + r1},
      {"\xE5\xAE" "x", r1 + "x"},  // a sequence cut short
  };
  // The process id keeps test processes that run at the same time from writing to each other's
  // file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("vantorel-seams-" + std::to_string(::getpid()) + ".xml");
  for (const auto& c : cases) {
    // With 1, the byte E5 ends one piece and AE starts the next. With 8, the whole reference
    // &#xD800; lies just before the seam, and its end falls exactly on it.
    for (size_t before : {1, 2, 4, 8}) {  // bytes of it before the seam
      const std::string marker = "@@";
      std::string xml = ModelXml("<a:Comment>" + marker + "</a:Comment><a:Name>n</a:Name>");
      const size_t at = xml.find(marker);
      // The bad bytes begin at offset at + filler.size(), which is kPiece - before. For 2 that is
      // 262142, leaving two bytes in the first piece.
      const std::string filler(kPiece - before - at, 'f');
      xml.replace(at, marker.size(), filler + c.bad + "end");
      // The stream is a temporary that is closed at the end of this statement, so the file is
      // complete before it is loaded.
      std::ofstream(path, std::ios::binary) << xml;
      auto r = LoadFile(path.string(), false);
      ASSERT_EQ(r->error, "");
      // The filler is cut off first, so a failure doesn't print a quarter of a megabyte of it.
      EXPECT_EQ(r->root()->RawProperty("comment").substr(filler.size()), c.stored + "end")
          << before;
    }
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace vantorel
