// The diagram step: style references, symbol kinds and numbering, links,
// per-symbol styles, free shapes and texts.
#include <gtest/gtest.h>

#include <span>

#include "convert/resolve/resolve_diagram.h"
#include "convert/style/style_mgr.h"
#include "convert/load_helpers.h"

namespace vantorel {
namespace {

using test::LoadFixture;
using test::ResolveBody;

// Copies the array into a vector, so that EXPECT_EQ can compare it with a literal list and print
// both on a mismatch.
std::vector<int64_t> Ints(IntArray a) { return {a.begin(), a.end()}; }

// Keeps the list's order, so comparing the result checks sorting as well as membership. Entries
// are dereferenced unchecked: a list with null slots, such as defaultFCLFStyle, must not be
// passed.
std::vector<std::string> Cids(std::span<DMObject* const> l) {
  std::vector<std::string> r;
  for (auto* o : l) r.emplace_back(o->RawProperty("cid"));
  return r;
}

// Gives -1 for a missing link, so a lost style shows as a mismatch instead of a crash. The object
// itself must not be null.
int64_t StyleId(const DMObject* o, std::string_view link) {
  const DMObject* s = o->OneChildNode(link);
  return s ? s->ID : -1;
}

class DiagramFixture : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests may use r and diagram
  // without checking them.
  void SetUp() override {
    r = LoadFixture("diagram/pdm_diagram.xml");
    ASSERT_EQ(r->error, "");
    ASSERT_EQ(r->resolveError, "");
    diagram = r->byCid("o20");
    ASSERT_NE(diagram, nullptr);
  }
  // Gives nullptr for an unknown Id, and the tests dereference the result directly, so ask only
  // for Ids the fixture defines.
  DMObject* sym(const char* cid) { return r->byCid(cid); }

  // Holds the loaded model; diagram and the pointers sym returns belong to that model and must not
  // be used after r is reset.
  std::unique_ptr<test::Loaded> r;
  DMObject* diagram = nullptr;
};

TEST_F(DiagramFixture, DiagramStylesComeFromItsPreferences) {
  EXPECT_EQ(StyleId(diagram, "entityFilterStyle"), 3);
  EXPECT_EQ(StyleId(diagram, "tableFilterStyle"), 4);
  EXPECT_EQ(StyleId(diagram, "viewFilterStyle"), 5);
  // These three are plain integers on the diagram, not links to style objects. The fallback of -1
  // keeps an unset property from passing for the expected 0.
  EXPECT_EQ(diagram->IntProperty("packageFilterStyle", -1), 0);
  EXPECT_EQ(diagram->IntProperty("shortcutFilterStyle", -1), 2 + 8);
  EXPECT_EQ(diagram->IntProperty("procedureFilterStyle", -1), 2 + 8);
  EXPECT_EQ(diagram->OneChildNode("tableFilterStyle")->IntChildNode("columnsColumns"),
            (std::vector<int64_t>{2, 0, 5, 61}));

  const auto& pairs = diagram->ChildNodes("defaultFCLFStyle");
  // Fatal on purpose: the lines below index up to entry 15, which a shorter list would not have.
  ASSERT_EQ(pairs.size(), 17u);
  // Visited as Free Symbol, TABL, REFR whatever the order in the text.
  EXPECT_EQ(StyleId(pairs[15], "lineFillStyle"), 2);
  // Numbers are given out in the order of the visit: entry 15 got 2, so 12 gets 3 and 13 gets 4. A
  // walk by entry number would have given 12 the 2.
  EXPECT_EQ(StyleId(pairs[12], "lineFillStyle"), 3);
  EXPECT_EQ(StyleId(pairs[13], "lineFillStyle"), 4);
  EXPECT_EQ(StyleId(pairs[15], "symbolFontStyle"), 2);
  EXPECT_EQ(StyleId(pairs[12], "symbolFontStyle"), 3);
  // Entry 13 shares font style 1 with entry 0 instead of getting a number of its own.
  EXPECT_EQ(StyleId(pairs[13], "symbolFontStyle"), 1);
  EXPECT_EQ(StyleId(pairs[0], "symbolFontStyle"), 1);
  // An entry without styles stays as a null slot, so the entries after it keep their index.
  EXPECT_EQ(pairs[11], nullptr);
}

TEST_F(DiagramFixture, SymbolsAreSortedAndNumbered) {
  EXPECT_EQ(Cids(diagram->ChildNodes("entitySymbols")),
            (std::vector<std::string>{"o21", "o23", "o29", "o30"}));
  // Free texts, shapes and lines (o24 to o28) are kept with the links, not with the boxes.
  EXPECT_EQ(Cids(diagram->ChildNodes("linkSymbols")),
            (std::vector<std::string>{"o22", "o24", "o25", "o26", "o27", "o28"}));
  struct Expect {
    const char* cid;
    const char* kind;
    // The id counts within the symbol's own list, so o21 and o22 both have 1. An ftype of -1
    // equals the fallback passed below, as for boxes and plain links.
    int64_t id, type, ftype;
  } expects[] = {
      {"o21", "EntitySymbol", 1, 12, -1},   {"o22", "LinkSymbol", 1, 13, -1},
      {"o23", "EntitySymbol", 2, 12, -1},   {"o24", "FPRegionSymbol", 2, 15, 1},
      {"o25", "FPRegionSymbol", 3, 15, 2},  {"o26", "FPRegionSymbol", 4, 15, 5},   // shape 20
      {"o27", "FPRegionSymbol", 5, 15, 22},  // a note is shape 38
      {"o28", "FPLineSymbol", 6, 15, 129},  {"o29", "EntitySymbol", 3, 11, -1},
      {"o30", "EntitySymbol", 4, 9, -1},
  };
  for (const auto& e : expects) {
    DMObject* s = sym(e.cid);
    // The step rewrites Name to the converted kind; a symbol it cannot convert keeps its old one.
    EXPECT_EQ(s->Name, e.kind) << e.cid;
    EXPECT_EQ(s->ID, e.id) << e.cid;
    EXPECT_EQ(s->IntProperty("type", -1), e.type) << e.cid;
    EXPECT_EQ(s->IntProperty("ftype", -1), e.ftype) << e.cid;
    EXPECT_EQ(s->OneChildNode("diagram"), diagram) << e.cid;
    EXPECT_NE(s->OneChildNode("rect"), nullptr) << e.cid;
  }
}

TEST_F(DiagramFixture, BoxesAndLinesAreLinked) {
  EXPECT_EQ(sym("o21")->OneChildNode("object"), r->byCid("o10"));
  EXPECT_EQ(sym("o29")->OneChildNode("object"), r->byCid("o13"));
  DMObject* line = sym("o22");
  EXPECT_EQ(line->OneChildNode("sourceSymbol"), sym("o23"));
  EXPECT_EQ(line->OneChildNode("destinationSymbol"), sym("o21"));
  EXPECT_EQ(line->OneChildNode("object"), r->byCid("o12"));
  // The points lie flat in one list: 0, 0, 11, 10 is two points of two numbers each.
  EXPECT_EQ(Ints(line->IntArrayProperty("listOfPoints")), (std::vector<int64_t>{0, 0, 11, 10}));
  EXPECT_EQ(line->RawProperty("lineColor"), "FF0000");
  EXPECT_EQ(line->IntProperty("dashType", -1), 2);  // from the REFR pen
  // A link carries its colour and dash type itself, while a box gets them through a linked
  // line/fill style.
  EXPECT_EQ(line->OneChildNode("lineFillStyle"), nullptr);
  EXPECT_EQ(StyleId(line, "fontStyle"), 1);
  // The step reports nothing on this well-formed diagram.
  for (const auto& l : *r->lines) EXPECT_EQ(l.find("WARNING"), std::string::npos) << l;
}

TEST_F(DiagramFixture, SymbolStyles) {
  DMObject* box = sym("o21");
  const DMObject* fonts = box->OneChildNode("fontStyle");
  // The diagram's default pairs already use font styles 1 to 3, so this box's own fonts become
  // number 4.
  EXPECT_EQ(fonts->ID, 4);
  EXPECT_EQ(fonts->ChildNodes("fontStyles")[1]->RawProperty("color"), "FF0000");
  EXPECT_EQ(fonts->ChildNodes("fontStyles")[1]->RawProperty("font"), "Arial,10,B");
  const DMObject* lf = box->OneChildNode("lineFillStyle");
  EXPECT_EQ(lf->RawProperty("_encodeKey"), "0080C0B2D6FC54FFFFFF1");
  // Without a font list a box takes its type's default fonts.
  EXPECT_EQ(StyleId(sym("o23"), "fontStyle"), 3);
  EXPECT_EQ(sym("o23")->OneChildNode("lineFillStyle")->RawProperty("_encodeKey"),
            "000000B2D6FC00FEFEFE1");

  DMObject* text = sym("o24");
  EXPECT_EQ(text->IntProperty("dashType", -1), 7);  // the file's own
  const DMObject* freeText = text->OneChildNode("fontStyle")->ChildNodes("fontStyles")[18];
  EXPECT_EQ(freeText->RawProperty("color"), "008000");  // the section's colour, round trip
  EXPECT_EQ(freeText->RawProperty("font"), "Tahoma,12,B");
  EXPECT_EQ(text->OneChildNode("lineFillStyle")->RawProperty("_encodeKey"),
            "000000FFFFFF00000000" "7");
  // Without its own dash style a free symbol takes the Free Symbol pen's.
  EXPECT_EQ(sym("o25")->IntProperty("dashType", -1), 3);
  // Compares pointers: the symbol must share the diagram's default style object, not hold an equal
  // copy.
  EXPECT_EQ(sym("o25")->OneChildNode("fontStyle"),
            diagram->ChildNodes("defaultFCLFStyle")[15]->OneChildNode("symbolFontStyle"));
  EXPECT_EQ(sym("o28")->IntProperty("dashType", -1), 3);
}

TEST_F(DiagramFixture, FreeTexts) {
  EXPECT_EQ(sym("o24")->RawProperty("text"), "price &lt; cost");
  EXPECT_EQ(sym("o27")->RawProperty("text"), "note");
  EXPECT_EQ(Ints(sym("o28")->IntArrayProperty("listOfPoints")),
            (std::vector<int64_t>{0, 0, 22, -22}));
  EXPECT_EQ(sym("o28")->IntProperty("rd", 0), 1);
}

TEST(FreeRegions, ShapeTranslation) {
  // A number without counterpart gives 0, in a gap (31, 43) as well as beyond the last one
  // translated here (79, 1000). Shape 20 giving 5 agrees with the ftype of o26 above.
  const std::pair<int64_t, int64_t> cases[] = {
      {19, 37}, {20, 5}, {30, 15}, {31, 0}, {43, 0}, {52, 18}, {78, 36}, {79, 0}, {1000, 0},
  };
  for (auto [in, out] : cases) EXPECT_EQ(freeShapeNumber(in), out) << in;
}

TEST(FreeRegions, TextsAreEscapedAndCut) {
  // The limit is 1800 characters, not bytes: han1800 takes 5400 bytes and stays whole, while
  // han1801 is one character over and loses its last.
  std::string han1800, han1801;
  for (int i = 0; i < 1800; ++i) han1800 += "汉";
  han1801 = han1800 + "字";
  // Length is counted after escaping: 1795 letters and two "<" of four characters each make 1803,
  // so the cut at 1800 keeps five characters of the escaped part. The literal with \xFF is split
  // because the "b" after it is a hex digit and would join the escape.
  struct Case {
    std::string in, out;
    bool cut;
  } cases[] = {
      {"a<b>c", "a&lt;b&gt;c", false},
      // Rich text is read first, then escaped and cut as any other.
      {"{\\rtf1 x<y\\par}", "x&lt;y", false},
      {"{\\rtf1 x", "sorry,not support RTF format", false},
      {"{\\rtf1 " + han1801 + "}", han1800 + "......", true},
      {han1800, han1800, false},
      {han1801, han1800 + "......", true},
      {std::string(1795, 'x') + "<<", std::string(1795, 'x') + "&lt;&......", true},
      {"bad\xFF" "byte", "bad\xEF\xBF\xBD" "byte", false},
  };
  for (const auto& c : cases) {
    // Reset for each case, so a cut reported for one text cannot carry over to the next.
    bool cut = false;
    EXPECT_EQ(freeRegionText(c.in, &cut), c.out) << c.in.substr(0, 20);
    EXPECT_EQ(cut, c.cut) << c.in.substr(0, 20);
  }
}

TEST(FreeRegions, LongTextWarnsOnce) {
  std::string body = "<c:PhysicalDiagrams><o:PhysicalDiagram Id=\"d1\"><a:Name>D</a:Name><c:Symbols>"
                     "<o:TextSymbol Id=\"t1\"><a:Rect>((0,0), (10,10))</a:Rect><a:Text>";
  for (int i = 0; i < 1801; ++i) body += "字";
  body += "</a:Text></o:TextSymbol></c:Symbols></o:PhysicalDiagram></c:PhysicalDiagrams>";
  auto r = ResolveBody(body);
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(r->linesStartingWith("WARNING: text is too long: t1").size(), 1u);
  // size() counts bytes: 1800 characters of 3 bytes plus the six dots make 5406.
  EXPECT_EQ(r->byCid("t1")->RawProperty("text").size(), 1800 * 3 + 6u);
}

TEST(DiagramStep, MissingPreferencesAndLinksAreReported) {
  // s1 names no object at all, while s2 refers to an Id that nothing defines; the two take
  // different paths to their warnings.
  auto r = ResolveBody(
      "<c:PhysicalDiagrams><o:PhysicalDiagram Id=\"d1\"><a:Name>D</a:Name><c:Symbols>"
      "<o:TableSymbol Id=\"s1\"><a:Rect>((0,0), (10,10))</a:Rect></o:TableSymbol>"
      "<o:ReferenceSymbol Id=\"s2\"><a:Rect>((0,0), (10,10))</a:Rect>"
      "<c:Object><o:Reference Ref=\"gone\"/></c:Object></o:ReferenceSymbol>"
      "</c:Symbols></o:PhysicalDiagram></c:PhysicalDiagrams>");
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(r->linesStartingWith("WARNING: displayReference is null, diagram: d1").size(), 1u);
  EXPECT_EQ(r->linesStartingWith("WARNING, no  _object s1").size(), 1u);
  EXPECT_EQ(r->linesStartingWith("WARNING, no  _sourceSymbol s2").size(), 1u);
  // The dangling reference is reported twice: here for the Ref that finds nothing, and next for
  // the link left without an object.
  EXPECT_EQ(r->linesStartingWith("WARNING, not found object, cid and ref is s2 gone").size(), 1u);
  EXPECT_EQ(r->linesStartingWith("WARNING, linkSymbole type: 13 no _object s2").size(), 1u);
  DMObject* d = r->byCid("d1");
  // Empty preferences: the defaults, and only entry 0 of the pairs.
  EXPECT_EQ(StyleId(d, "entityFilterStyle"), 1);
  EXPECT_EQ(r->byCid("s1")->OneChildNode("object"), nullptr);
  EXPECT_EQ(StyleId(r->byCid("s1"), "fontStyle"), 1);
  EXPECT_EQ(StyleId(r->byCid("s1"), "lineFillStyle"), 2);  // black on black: the file gave no colours
  // The odd fallback of -9 tells a missing property from a stored -1.
  EXPECT_EQ(r->byCid("s2")->IntProperty("dashType", -9), 1);  // from line/fill style 1
}

TEST(DiagramStep, SymbolsOfOtherTypesAreLeftAlone) {
  // An almost empty model supplies an index whose log is captured; the symbols are then built by
  // hand and the step is called directly, without the rest of the walk.
  auto m = test::LoadBody("<a:Name>M</a:Name>");
  DMIndex& index = m->index();
  // It gets no cid, so the first expected line ends right after "diagram: ".
  DMObject* diagram = index.NewDMObject("diagram");
  DMObject* box = index.NewDMObject("entitySymbol");
  box->SetText("cid", std::string("b1"));
  DMObject* odd = index.NewDMObject("associationSymbol");
  odd->SetText("cid", std::string("x1"));
  diagram->AddChildObject("_symbols", box);
  diagram->AddChildObject("_symbols", odd);
  // Drops what loading wrote, since the whole list of lines is compared below.
  m->lines->clear();
  resolveDiagram(diagram);
  EXPECT_EQ(odd->Name, "associationSymbol");
  EXPECT_EQ(odd->OneChildNode("diagram"), diagram);
  // The box is numbered although it has neither a rect nor an object.
  EXPECT_EQ(box->ID, 1);
  // Every symbol's kind is told before any symbol's resolution, although
  // the box comes first.
  std::vector<std::string> want = {
      "WARNING: displayReference is null, diagram: ", "WARNING, symbol can not convert: x1",
      "WARNING: symbol._rect is null : b1"};
  // The missing rect yields the same error six times, between the "is null" line and the missing
  // object's.
  want.insert(want.end(), 6, "WARNING: symbol._rect error b1");
  want.push_back("WARNING, no  _object b1");
  // The odd symbol is reported a second time, in its turn after the box.
  want.push_back("ERROR:diagram doAfterLoad ,unknow: associationSymbol x1");
  EXPECT_EQ(*m->lines, want);
}

// A failure in the middle of the symbols keeps the lines of the symbols
// before it and leaves the printer as it was.
TEST(DiagramStep, LinesBeforeAFailureSurviveIt) {
  auto m = test::LoadBody("<a:Name>M</a:Name>");
  DMIndex& index = m->index();
  DMObject* diagram = index.NewDMObject("diagram");
  DMObject* box = index.NewDMObject("entitySymbol");
  box->SetText("cid", std::string("b1"));
  DMObject* broken = index.NewDMObject("entitySymbol");
  // A text where the step reads an integer makes the accessor throw WrongKind. The symbol is added
  // second, so the box has written its lines by then.
  broken->SetText("dashType", std::string("not a number"));
  diagram->AddChildObject("_symbols", box);
  diagram->AddChildObject("_symbols", broken);
  m->lines->clear();
  EXPECT_THROW(resolveDiagram(diagram), WrongKind);
  EXPECT_EQ(m->linesStartingWith("WARNING, no  _object b1").size(), 1u);
  // The new line must reach the sink at once and come last; a printer still holding lines back
  // after the exception would fail this.
  index.log("after");
  EXPECT_EQ(m->lines->back(), "after");
}

}  // namespace
}  // namespace vantorel
