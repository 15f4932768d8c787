// Diagram blocks: default styles, fixed-width symbols, sub-fields,
// continuation over paragraphs and what does not fit.
#include <gtest/gtest.h>

#include <cstdio>

#include "convert/encode/encode.h"
#include "convert/encode/encode_diagram.h"
#include "convert/frame_reader.h"
#include "convert/diagram_test_util.h"
#include "convert/load_helpers.h"
#include "convert/style_test_util.h"

namespace vantorel {
namespace {

using diagramtest::DecodeDiagrams;
using diagramtest::ToUtf8;
using styletest::Styles;

// Checks the text of diagram blocks in two ways. The fixture test converts a whole model and reads
// it back with DecodeDiagrams; the others build a HandDiagram and encode single symbols with
// encodeDiagramObject_Symbol or the whole diagram with encodeDiagramObject. Expected strings are
// split at the borders of their fixed-width parts, with Hex filling in numbers known at run time.
// A box needs a numbered object and a rectangle before it is encoded, and warnings are counted
// through the shared Styles.
std::string Hex(int64_t v, int width) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%0*llX", width, static_cast<long long>(v));
  return buf;
}

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

TEST(DiagramBlocks, FixtureDiagramSymbolByFixedWidths) {
  auto r = test::LoadFixture("diagram/pdm_diagram.xml");
  ASSERT_EQ(r->resolveError, "");
  std::vector<std::string> data = r->index().Encode().convertToModelData();
  ASSERT_EQ(CheckModelFrames(data), "");
  auto diagrams = DecodeDiagrams(data);
  const DMObject* diagram = r->byCid("o20");
  ASSERT_EQ(diagrams.count(diagram->ID), 1u);
  const auto& d = diagrams[diagram->ID];
  EXPECT_EQ(d.blocks, 1);
  EXPECT_EQ(d.endMarks, 1);
  EXPECT_TRUE(d.endMarkLast);

  auto id = [&](const char* cid) { return Hex(r->byCid(cid)->ID, 4); };
  struct Expect {
    int type;
    std::string text;
  } expects[] = {
      {10, "0304050A" "00101" + Repeat("00000", 11) + "00303" "00104" "00000" "00202" "00000"},
      {0, "Main"},
      {1, "MAIN"},
      // Boxes: id, object, x, y, w, h, flags, clone, option, fonts, line/fill.
      {12, "0001" + id("o10") + "8065" "8061" "04A" "029" "0" "0000" "04" "04" "05"},
      {12, "0002" + id("o11") + "001C" "001A" "060" "037" "0" "0000" "04" "03" "06"},
      {11, "0003" + id("o13") + "800A" "800B" "015" "015" "0" "0000" "05" "01" "0A"},
      {9, "0004" + id("o14") + "800A" "800B" "015" "015" "0" "0000" "0A" "01" "0A"},
      // Line: id, fonts, source, destination, object, dash, then sub-fields
      // corner style, arrow style, line colour, points.
      {13, "0001" "001" "0002" "0001" + id("o12") + "2" "00101" "00118" "0063FF0000" "0102" "00000000000B000A"},
      // Free regions: shape, id, x, y, w, h, dash, fonts, line/fill, text.
      {15, "01" "0002" "8000" "807C" "0037" "000E" "7" "05" "07" "000F" "price &lt; cost"},
      {15, "02" "0003" "806D" "005F" "00DB" "000E" "3" "02" "08" "0000"},
      {15, "05" "0004" "0002" "800D" "000B" "000B" "3" "02" "09" "0000"},
      {15, "16" "0005" "0002" "800D" "000B" "000B" "3" "02" "09" "0004" "note"},
      // Free line: shape, id, x, y, w, h, dash, direction, fonts, centre
      // text, points.
      {15, "81" "0006" "8000" "8016" "0016" "0016" "3" "1" "02" "0041flow" "0104" "0000000000168016"},
      {14, ""},
  };
  ASSERT_EQ(d.fields.size(), std::size(expects));
  for (size_t i = 0; i < d.fields.size(); ++i) {
    EXPECT_EQ(d.fields[i].type, expects[i].type) << i;
    EXPECT_EQ(ToUtf8(d.fields[i].value), expects[i].text) << i;
  }
}

// A diagram built by hand: styles from empty preferences, symbols added by
// the test.
struct HandDiagram {
  // Supplies the index that creates the objects, the manager with the numbered styles and the log
  // that count searches. The diagram and its symbols come from this index.
  Styles s;
  DMObject* diagram;

  HandDiagram() {
    diagram = s.index->NewDMObject("diagram");
    diagram->SetID(7);
    diagram->SetText("cid", std::string("d7"));
    diagram->SetChildObject("entityFilterStyle", s.mgr.getEntityFilterStyle(""));
    diagram->SetChildObject("tableFilterStyle", s.mgr.getTableFilterStyle(""));
    diagram->SetChildObject("viewFilterStyle", s.mgr.getViewFilterStyle(""));
    // Set as a plain number, while the entity, table and view filters are linked objects written
    // by their ID.
    diagram->SetProperty("shortcutFilterStyle", s.mgr.getShortcutFilterStyle(""));
    diagram->SetChildList("defaultFCLFStyle", s.mgr.getDefaultFCLFStyle(""));
  }
  DMObject* rect(int64_t w, int64_t h) {
    DMObject* r = s.index->NewDMObject("rect");
    r->SetProperty("w", w);
    r->SetProperty("h", h);
    // Coordinates are ready-made hex text and appear unchanged in the symbol. Width and height are
    // numbers that the encoder formats itself, with three digits in a box and four in a free
    // symbol.
    r->SetText("encodeX", std::string("8001"));
    r->SetText("encodeY", std::string("0002"));
    return r;
  }
  // Links both ways: the symbol reaches the diagram for the filter numbers in its option digits,
  // and the diagram's list is where encodeDiagramObject finds the symbol. The cid, such as s3 for
  // id 3, is what the log messages name.
  DMObject* symbol(std::string_view kind, int64_t id, int64_t type, std::string_view list) {
    DMObject* sym = s.index->NewDMObject(kind);
    sym->SetID(id);
    sym->SetProperty("type", type);
    sym->SetText("cid", "s" + std::to_string(id));
    sym->SetChildObject("diagram", diagram);
    diagram->AddChildObject(list, sym);
    return sym;
  }
  std::vector<std::string> encode() {
    EncodeResult r;
    r.OwnerIndex = s.index.get();
    encodeDiagramObject(*diagram, r);
    return r.convertToModelData();
  }
};

TEST(DiagramBlocks, EmptyDiagramWithDefaultStyles) {
  HandDiagram h;
  std::vector<std::string> data = h.encode();
  ASSERT_EQ(data.size(), 1u);
  std::string styles = "01" "03" "04" "00" "00101" + Repeat("00000", 16);
  // The style field has 93 characters: four filters of two digits and seventeen entries of five.
  // Its head is 93 * 32 + 10 = 2986, or 0BAA. The two texts are written even when empty, as 0000
  // and 0001, and 000E is the end mark. That makes a body of 113 characters and a block head of
  // 113 * 16 + 9, or 00000719.
  std::string body = "0007" + Hex(93 * 32 + 10, 4) + styles + "0000" "0001" "000E";
  EXPECT_EQ(data[0], "0001" + Hex(static_cast<int64_t>(body.size()) * 16 + 9, 8) + body);
  EXPECT_TRUE(h.s.lines->empty());
}

TEST(DiagramBlocks, MissingFilterLinksAndPairs) {
  Styles s;
  DMObject* d = s.index->NewDMObject("diagram");
  d->SetText("cid", std::string("d1"));
  d->SetProperty("shortcutFilterStyle", int64_t{17});
  // Missing links fall back to 1, 2 and 2, each with a warning, and 17 is 11 in hex. Without a
  // defaultFCLFStyle list the text ends after these eight digits.
  EXPECT_EQ(encodeDiagramObject_DefaultStyle(*d), "01" "02" "02" "11");
  EXPECT_EQ(s.count("WARNING: diagram no filterStyle: entityFilterStyle d1"), 1u);
  EXPECT_EQ(s.count("WARNING: diagram no filterStyle: tableFilterStyle d1"), 1u);
  EXPECT_EQ(s.count("WARNING: diagram no filterStyle: viewFilterStyle d1"), 1u);
}

TEST(DiagramBlocks, BoxSymbols) {
  HandDiagram h;
  DMObject* table = h.s.index->NewDMObject("table");
  table->SetID(0x2A);
  DMObject* box = h.symbol("EntitySymbol", 3, 12, "entitySymbols");
  box->SetChildObject("object", table);
  // Three hex digits hold at most 4095. The width of 5000 is cut to FFF with a warning; the height
  // is exactly at the limit and passes without one.
  DMObject* r = h.rect(5000, 4095);
  box->SetChildObject("rect", r);
  // The clone digits carry the ID of the linked symbol, so a box linked to itself shows its own
  // 0003.
  box->SetChildObject("cloneSymbol", box);
  box->SetChildObject("lineFillStyle", h.s.mgr.mLineFillStyles[0]);
  EncodedRecord rec = encodeDiagramObject_Symbol(*box);
  EXPECT_EQ(rec.text, "0003" "002A" "8001" "0002" "FFF" "FFF" "0" "0003" "03" "01" "01");
  EXPECT_EQ(rec.length, 33);
  EXPECT_EQ(r->IntProperty("w", 0), 4095);  // the rectangle itself is limited
  EXPECT_EQ(h.s.count("WARNING:symbol width too big s3"), 1u);
  EXPECT_EQ(h.s.count("WARNING:symbol height too big s3"), 0u);

  // The option digits follow the symbol type.
  h.diagram->SetProperty("packageFilterStyle", int64_t{3});
  h.diagram->SetProperty("procedureFilterStyle", int64_t{12});
  // Types 2, 12 and 11 show the entity, table and view filters 1, 3 and 4 from HandDiagram. Types
  // 3 and 9 show the package and procedure numbers set just above, 12 being 0C. Types 8 and 17
  // give 01 here.
  const std::pair<int64_t, std::string> options[] = {
      {2, "01"}, {12, "03"}, {11, "04"}, {3, "03"}, {9, "0C"}, {8, "01"}, {17, "01"}};
  for (const auto& [type, option] : options) {
    box->SetProperty("type", type);
    // The option starts at 27, after id, object, x and y of four digits each, w and h of three,
    // one flag digit and four clone digits.
    EXPECT_EQ(encodeDiagramObject_Symbol(*box).text.substr(27, 2), option) << type;
  }

  // Without an object (or one never numbered) the box is left out.
  DMObject* lonely = h.symbol("EntitySymbol", 4, 12, "entitySymbols");
  lonely->SetChildObject("rect", h.rect(1, 1));
  EXPECT_TRUE(encodeDiagramObject_Symbol(*lonely).empty());
  lonely->SetChildObject("object", h.s.index->NewDMObject("table"));
  EXPECT_TRUE(encodeDiagramObject_Symbol(*lonely).empty());
  // The two messages differ in the object they print: <nil> for no link, &table for a linked table
  // without a number.
  EXPECT_EQ(h.s.count("WARNING: symbol has no object s4 <nil> &rect"), 1u);
  EXPECT_EQ(h.s.count("WARNING: symbol has no object s4 &table &rect"), 1u);
}

TEST(DiagramBlocks, LineSymbols) {
  HandDiagram h;
  DMObject* line = h.symbol("LinkSymbol", 1, 13, "linkSymbols");
  // No links, no dash type, no texts.
  EXPECT_EQ(encodeDiagramObject_Symbol(*line).text, "0001" "000" "0000" "0000" "0000" "1" "0000" "0001" "0003");
  // A negative dash type is written as 1, the same digit as a missing one.
  line->SetProperty("dashType", int64_t{-3});
  EXPECT_EQ(encodeDiagramObject_Symbol(*line).text.substr(19, 1), "1");
  // Each value is a sign bit and a 15-bit magnitude, not two's complement: -5 is 8005. Magnitudes
  // are limited to 32767, so 40000 becomes 7FFF and -40000 becomes FFFF. The sub-field head is
  // length * 16 + type, here 20 * 16 + 2 = 0142.
  line->SetIntArray("listOfPoints", std::vector<int64_t>{-5, 40000, 0, -40000, 32767});
  // Skips the 20 fixed characters and three empty sub-fields of four digits each.
  EXPECT_EQ(encodeDiagramObject_Symbol(*line).text.substr(32),
            "0142" "8005" "7FFF" "0000" "FFFF" "7FFF");
}

TEST(DiagramBlocks, FreeSymbols) {
  HandDiagram h;
  DMObject* region = h.symbol("FPRegionSymbol", 2, 15, "linkSymbols");
  region->SetChildObject("rect", h.rect(300, 20));
  EXPECT_EQ(encodeDiagramObject_Symbol(*region).text,
            "00" "0002" "8001" "0002" "012C" "0014" "0" "01" "01" "0000");
  region->SetText("text", std::string("注释"));
  // The four digits before a region's text are its plain length, with no type mixed in. They count
  // characters, as does the record: 27 + 4 + 2 = 33, although the UTF-8 text takes 37 bytes.
  EncodedRecord withText = encodeDiagramObject_Symbol(*region);
  EXPECT_EQ(withText.text.substr(27), "0002注释");
  EXPECT_EQ(withText.length, 33);

  DMObject* polyline = h.symbol("FPLineSymbol", 3, 15, "linkSymbols");
  // 129 is 81 in hex, the shape digits of a free line. Its texts are sub-fields with length * 16 +
  // type, so one character of destination text, type 2, gives 0012.
  polyline->SetProperty("ftype", int64_t{129});
  polyline->SetProperty("rd", int64_t{3});
  polyline->SetChildObject("rect", h.rect(1, 2));
  polyline->SetText("destText", std::string("n"));
  EXPECT_EQ(encodeDiagramObject_Symbol(*polyline).text,
            "81" "0003" "8001" "0002" "0001" "0002" "0" "3" "01" "0012n");

  DMObject* noRect = h.symbol("FPRegionSymbol", 4, 15, "linkSymbols");
  EXPECT_TRUE(encodeDiagramObject_Symbol(*noRect).empty());
  EXPECT_EQ(h.s.count("WARNING: fpregionSymbol, rect is null s4"), 1u);
  // Type 15 is shared by regions and free lines, which are told apart by the object's name. An
  // unknown name logs an error and yields an empty record, so the symbol is left out.
  DMObject* odd = h.symbol("polylineSymbol", 5, 15, "linkSymbols");
  EXPECT_TRUE(encodeDiagramObject_Symbol(*odd).empty());
  EXPECT_EQ(h.s.count("ERROR: unknown symbol.Name: polylineSymbol s5"), 1u);
}

TEST(DiagramBlocks, LargeDiagramContinuesOverParagraphs) {
  HandDiagram h;
  DMObject* table = h.s.index->NewDMObject("table");
  table->SetID(1);
  const int kBoxes = 3000;  // 37 characters each: about 111000 characters
  for (int i = 1; i <= kBoxes; ++i) {
    DMObject* box = h.symbol("EntitySymbol", i, 12, "entitySymbols");
    box->SetChildObject("object", table);
    box->SetChildObject("rect", h.rect(10, 10));
  }
  EncodeResult r;
  r.OwnerIndex = h.s.index.get();
  // With its 8-digit head the filler uses 40008 of the 40960 characters, so the diagram reaches
  // the limit within its first few dozen boxes and has to continue.
  r.addResult(40000, 0, {std::string(40000, 'x')});  // the paragraph is nearly full already
  encodeDiagramObject(*h.diagram, r);
  // The filler block is no record list, so read only the diagram frames.
  std::vector<std::string> data = r.convertToModelData();
  ASSERT_GE(data.size(), 4u);
  // Removing the filler with its head, but keeping the paragraph count, puts the diagram block
  // first in every paragraph. The id check in the loop below reads at that position.
  data[0] = data[0].substr(0, 4) + data[0].substr(4 + 8 + 40000);

  auto diagrams = DecodeDiagrams(data);
  ASSERT_EQ(diagrams.size(), 1u);
  const auto& d = diagrams.at(7);
  EXPECT_EQ(d.blocks, static_cast<int>(data.size()));  // one block per paragraph
  EXPECT_EQ(d.endMarks, 1);
  EXPECT_TRUE(d.endMarkLast);
  EXPECT_EQ(d.symbols().size(), static_cast<size_t>(kBoxes));
  EXPECT_EQ(d.fields[0].type, 10);  // default styles once, first
  for (size_t p = 0; p < data.size(); ++p) {
    size_t start = p == 0 ? 4 : 0;
    EXPECT_EQ(data[p].substr(start + 8, 4), "0007") << p;  // every piece names its diagram
    // Closed paragraphs are full; none overshoots by more than one symbol.
    if (p > 0 && p + 1 < data.size()) {
      // The first paragraph was shortened above and the last may end early, so the limit is
      // checked just for those between. The margin of 37 is a box of 33 characters with its
      // 4-digit field head.
      EXPECT_GE(data[p].size(), 40960u) << p;
      EXPECT_LT(data[p].size(), 40960u + 37) << p;
    }
  }
}

TEST(DiagramBlocks, WhatDoesNotFitFailsTheConversion) {
  HandDiagram h;
  DMObject* line = h.symbol("LinkSymbol", 1, 13, "linkSymbols");
  // 600 values of four digits are 2400 characters. A field head of four hex digits holds length *
  // 32 + type, which leaves 2047 characters at most for a symbol.
  line->SetIntArray("listOfPoints", std::vector<int64_t>(600, 1));
  EncodeResult r;
  r.OwnerIndex = h.s.index.get();
  try {
    encodeDiagramObject(*h.diagram, r);
    FAIL() << "a point list of 600 values fitted";
  } catch (const ModelTooLarge& e) {
    // rfind with position 0 can match at the start alone, so this tests the prefix.
    EXPECT_EQ(std::string(e.what()).rfind("model too large:", 0), 0u) << e.what();
  }

  // A symbol font style number above 255 has no room in a box.
  HandDiagram h2;
  DMObject* box = h2.symbol("EntitySymbol", 1, 12, "entitySymbols");
  DMObject* table = h2.s.index->NewDMObject("table");
  table->SetID(1);
  box->SetChildObject("object", table);
  box->SetChildObject("rect", h2.rect(1, 1));
  DMObject* fonts = h2.s.index->NewDMObject("SymbolFontStyle");
  // 256 needs three digits where the box has two, and a third would shift everything after it. The
  // encoder throws and does not cut the number.
  fonts->SetID(256);
  box->SetChildObject("fontStyle", fonts);
  EXPECT_THROW(encodeDiagramObject_Symbol(*box), ModelTooLarge);

  // So does a diagram's table filter above 255, which the message names.
  box->SetChildObject("fontStyle", h2.s.mgr.mSymbolFontStyles[0]);
  // The font style restored above fits, so the throw can come from the option digits alone, which
  // a type 12 box takes from this filter.
  DMObject* filter = h2.s.index->NewDMObject("TableFilterStyle");
  filter->SetID(256);
  h2.diagram->SetChildObject("tableFilterStyle", filter);
  try {
    encodeDiagramObject_Symbol(*box);
    FAIL() << "a table filter numbered 256 fitted";
  } catch (const ModelTooLarge& e) {
    EXPECT_NE(std::string(e.what()).find("tableFilterStyle number"), std::string::npos) << e.what();
  }

  // A free line whose texts outgrow the symbol field.
  HandDiagram h3;
  DMObject* poly = h3.symbol("FPLineSymbol", 1, 15, "linkSymbols");
  poly->SetProperty("ftype", int64_t{129});
  poly->SetChildObject("rect", h3.rect(1, 1));
  // 2100 characters would still fit a sub-field, whose head allows 4095, but not the surrounding
  // symbol field with its limit of 2047.
  poly->SetText("sourceText", std::string(2100, 'a'));
  // The result of the first case refers to the index of h and may hold part of that diagram, so
  // this case starts with a fresh one.
  r = EncodeResult{};
  r.OwnerIndex = h3.s.index.get();
  EXPECT_THROW(encodeDiagramObject(*h3.diagram, r), ModelTooLarge);
}

}  // namespace
}  // namespace vantorel
