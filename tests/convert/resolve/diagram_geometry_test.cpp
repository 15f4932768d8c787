// Symbol rectangles and point lists into scaled 16-bit coordinates.
#include <gtest/gtest.h>

#include "convert/resolve/diagram_geometry.h"
#include "convert/style_test_util.h"

namespace vantorel {
namespace {

using styletest::Styles;

// Builds and resolves a symbol from nothing but a cid and a rectangle text. Warnings name the
// symbol by its cid, which is why the expected messages below end in "o9".
DMObject* SymbolWithRect(Styles& s, std::string rect) {
  DMObject* sym = s.index->NewDMObject("EntitySymbol");
  sym->SetText("cid", std::string("o9"));
  sym->SetText("_rect", std::move(rect));
  resolveSymbol(*sym);
  return sym;
}

// Each coordinate is scaled as (v * 11 + 799) / 800 and truncated before any subtraction. For x,
// -7426 * 11 + 799 = -80887, and dividing by 800 gives -101. For y the larger file value, 7037,
// scales to 97 and is negated afterwards; negating first would give -95. The width is -27 - (-101)
// = 74 and the height 97 - 56 = 41.
TEST(SymbolGeometry, RectangleExample) {
  Styles s;
  DMObject* sym = SymbolWithRect(s, "((-7426,4037), (-2074,7037))");
  const DMObject* rect = sym->OneChildNode("rect");
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(sym->IntProperty("rd", 0), 1);
  EXPECT_EQ(rect->IntProperty("x", 0), -101);
  EXPECT_EQ(rect->IntProperty("y", 0), -97);
  EXPECT_EQ(rect->IntProperty("w", 0), 74);
  EXPECT_EQ(rect->IntProperty("h", 0), 41);
  // 101 is 0x65 and 97 is 0x61; both values are negative, so the top bit is set as well.
  EXPECT_EQ(rect->RawProperty("encodeX"), "8065");
  EXPECT_EQ(rect->RawProperty("encodeY"), "8061");
  EXPECT_TRUE(s.lines->empty());
}

// Only a strictly larger second x counts as rightward, while an equal y counts as upward. That
// puts equal corners in 2, and a level line from (1,5) to (2,5) in 1.
TEST(SymbolGeometry, DirectionQuadrants) {
  struct Case {
    const char* rect;
    int64_t rd;
  } cases[] = {
      {"((0,0), (8000,8000))", 1},
      {"((8000,0), (0,8000))", 2},    // second corner left of the first
      {"((8000,8000), (0,0))", 3},    // left of and below
      {"((0,8000), (8000,0))", 4},    // only the y values swapped
      {"((0,0), (0,0))", 2},          // equal corners
  };
  for (const auto& c : cases) {
    Styles s;
    EXPECT_EQ(SymbolWithRect(s, c.rect)->IntProperty("rd", 0), c.rd) << c.rect;
  }
  EXPECT_EQ(directionQuadrant(1, 5, 2, 5), 1);
  EXPECT_EQ(directionQuadrant(1, 6, 2, 5), 4);
}

// The four hex digits hold a magnitude of at most 7FFF below a sign bit. y is encoded after
// negation: file y -150 scales to -1 and is written as 0001. The range messages show the scaled
// value before negation, so file y 2400000 is reported as 33000 yet encodes as FFFF.
TEST(SymbolGeometry, SignAndMagnitudeAndItsLimits) {
  struct Case {
    const char* rect;
    const char *encodeX, *encodeY;
    int64_t x;
    const char* message;
  } cases[] = {
      // 0 is written with the sign bit; 1 without.
      {"((0,-150), (800,-150))", "8000", "0001", 0, nullptr},
      {"((1,0), (800,0))", "0001", "8000", 1, nullptr},
      // 2383000 scales to 32767; one more file unit does not change that.
      {"((2383000,0), (2383100,0))", "7FFF", "8000", 32767, nullptr},
      {"((2400000,0), (2400100,0))", "7FFF", "8000", 33000, "sx too large:  33000 o9"},
      {"((-2400000,0), (0,0))", "FFFF", "8000", -32999, "sx too small:  -32999 o9"},
      {"((0,2400000), (0,0))", "8000", "FFFF", 0, "ey too large:  33000 o9"},
      {"((0,-2400000), (0,-2400800))", "8000", "7FFF", 0, "ey too small:  -32999 o9"},
  };
  for (const auto& c : cases) {
    Styles s;
    DMObject* sym = SymbolWithRect(s, c.rect);
    const DMObject* rect = sym->OneChildNode("rect");
    EXPECT_EQ(rect->RawProperty("encodeX"), c.encodeX) << c.rect;
    EXPECT_EQ(rect->RawProperty("encodeY"), c.encodeY) << c.rect;
    EXPECT_EQ(rect->IntProperty("x", 0), c.x) << c.rect;  // the unlimited value
    if (c.message)
      EXPECT_EQ(s.count(c.message), 1u) << c.rect;
    else
      EXPECT_TRUE(s.lines->empty()) << c.rect;
  }
  EXPECT_EQ(signMagnitude16(32767), "7FFF");
  EXPECT_EQ(signMagnitude16(-32767), "FFFF");
}

TEST(SymbolGeometry, MalformedRectanglesGiveZerosAndWarnings) {
  Styles s;
  DMObject* sym = SymbolWithRect(s, "");
  // An empty text gives the null warning on top of the six error lines, and the rect child is
  // still created, with zero encoded as 8000.
  EXPECT_EQ(s.count("WARNING: symbol._rect is null : o9"), 1u);
  EXPECT_EQ(s.count("WARNING: symbol._rect error o9"), 6u);
  EXPECT_EQ(sym->OneChildNode("rect")->RawProperty("encodeX"), "8000");

  // Blanks inside a number make it no number; the rest still reads.
  RectCorners c = parseRectText("((12, 7), (1600,800))");
  EXPECT_EQ(c.x1, 12);
  EXPECT_EQ(c.y1, 0);
  EXPECT_EQ(c.x2, 1600);
  EXPECT_EQ(c.y2, 800);
  // A field that is present but is no number reads as 0 without counting as missing.
  EXPECT_EQ(c.missing, 0);

  c = parseRectText("((5,6)");
  EXPECT_EQ(c.x1, 5);
  EXPECT_EQ(c.y1, 6);
  EXPECT_EQ(c.missing, 3);

  // Short and long texts read alike, including a last field that runs to
  // the end (and so carries the trailing blanks).
  for (size_t zeros : {0, 200}) {
    std::string lead(zeros, '0');
    c = parseRectText("((" + lead + "12," + lead + "7), (" + lead + "1600," + lead + "800");
    EXPECT_EQ(c.x1, 12) << zeros;
    EXPECT_EQ(c.y1, 7) << zeros;
    EXPECT_EQ(c.x2, 1600) << zeros;
    // Without a closing parenthesis the last field is not accepted: 800 reads as 0 and counts as
    // missing, whatever the length of the text.
    EXPECT_EQ(c.y2, 0) << zeros;
    EXPECT_EQ(c.missing, 1) << zeros;
  }

  // Huge file coordinates scale without overflow, rounding toward zero for
  // negative ones too.
  auto wide = [](int64_t v, int64_t bias) {
    // The product needs 128 bits, since INT64_MAX * 11 does not fit in 64, although the quotient
    // does. For v = -73 and bias 799 the sum is -803 + 799 = -4, which truncates to 0.
    return static_cast<int64_t>((static_cast<__int128>(v) * 11 + bias) / 800);
  };
  // Values around 2^58 can still be multiplied by 11 in 64 bits, unlike the two extremes at the
  // end of the list.
  constexpr int64_t kEdge = int64_t{1} << 58;
  for (int64_t v : {int64_t{0}, int64_t{-1}, int64_t{-73}, int64_t{72}, int64_t{-5400},
                    int64_t{1600}, kEdge - 1, kEdge, -kEdge + 1, -kEdge, INT64_MAX, INT64_MIN}) {
    EXPECT_EQ(scaleRectCoord(v), wide(v, 799)) << v;
    EXPECT_EQ(scalePointCoord(v), wide(v, 400)) << v;
  }
}

// Rectangles and point lists read the same whether spelt as files usually
// spell them or otherwise: signs, blanks, leading zeros, long numbers.
TEST(SymbolGeometry, RectanglesReadAlikeHoweverSpelt) {
  // The six numbers of want stand for x1, y1, between, x2, y2 and missing, in that order. A number
  // too large for int64 reads as 0 and is not counted as missing, while a text that stops after
  // its last comma counts one.
  struct Case {
    std::string text;
    RectCorners want;
  } cases[] = {
      {"((-5400,3525), (5400,-3525))", {-5400, 3525, 0, 5400, -3525, 0}},
      {"((+5400,3525), (5400,-3525))", {5400, 3525, 0, 5400, -3525, 0}},
      {"((1,2),(3,4))", {1, 2, 0, 3, 4, 0}},
      {"((1,2), (3,4))trailing", {1, 2, 0, 3, 4, 0}},
      {"((-0,0), (00012,7))", {0, 0, 0, 12, 7, 0}},
      {"((123456789012345678,1), (1234567890123456789,2))",
       {123456789012345678, 1, 0, 1234567890123456789, 2, 0}},
      {"((12345678901234567890,1), (3,4))", {0, 1, 0, 3, 4, 0}},  // beyond any int64
      {"((1,2), (3,", {1, 2, 0, 3, 0, 1}},
  };
  for (const auto& c : cases) {
    RectCorners r = parseRectText(c.text);
    EXPECT_EQ(std::vector<int64_t>({r.x1, r.y1, r.between, r.x2, r.y2, r.missing}),
              std::vector<int64_t>(
                  {c.want.x1, c.want.y1, c.want.between, c.want.x2, c.want.y2, c.want.missing}))
        << c.text;
  }
  // Points are rounded with 400 instead of 799. 800 gives 9200 / 800 = 11 after truncation, but
  // -800 gives -8400 / 800, cut to -10 and then negated to 10, so opposite inputs do not end up
  // with equal magnitudes.
  struct Points {
    std::string text;
    std::vector<int64_t> want;
  } lists[] = {
      {"((800,-800), (1600,0))", {11, 10, 22, 0}},
      {"((800,-800),(1600,0))", {11, 10, 22, 0}},
      {"((+800,-800), (1600,0))", {11, 10, 22, 0}},
      {"((800,-800), (1600,0)) ", {11, 10, 22, 0}},
      {"((800,-800), (1600,0), (", {11, 10, 22, 0}},
  };
  for (const auto& c : lists) {
    // Points are added to what the list holds.
    std::vector<int64_t> points{99}, want{99};
    want.insert(want.end(), c.want.begin(), c.want.end());
    EXPECT_TRUE(parsePointList(c.text, points)) << c.text;
    EXPECT_EQ(points, want) << c.text;
  }
}

// 11881048 is 0xB54A58; the result spells its bytes from the lowest up, 58, 4A, B5.
TEST(SymbolGeometry, LineColourFromTheFile) {
  Styles s;
  DMObject* sym = s.index->NewDMObject("LinkSymbol");
  sym->SetText("_lineColor", std::string("11881048"));
  sym->SetText("_rect", std::string("((0,0), (1,1))"));
  resolveSymbol(*sym);
  EXPECT_EQ(sym->RawProperty("lineColor"), "584AB5");
}

// A text opening with two parentheses stores the property even when no whole point follows, so
// "((5" leaves an empty list and "(1,2)" leaves none. In the second case x is (-20563 * 11 + 400)
// / 800 = -282.
TEST(SymbolGeometry, PointLists) {
  struct Case {
    const char* text;
    bool stored;
    std::vector<int64_t> points;
  } cases[] = {
      {"((0,0), (800,-800))", true, {0, 0, 11, 10}},
      {"((-20563,31955),(-20563,25490))", true, {-282, -439, -282, -350}},
      {"((1,2), (3", true, {0, 0}},  // a point without y is left out
      {"((5", true, {}},
      {"(1,2)", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    Styles s;
    DMObject* sym = s.index->NewDMObject("LinkSymbol");
    sym->SetText("_listOfPoints", std::string(c.text));
    doListOfPoints(*sym);
    // An absent list and an empty one both read back as no points, so the presence check is what
    // tells them apart.
    EXPECT_EQ(sym->HasProperty("listOfPoints"), c.stored) << c.text;
    const IntArray points = sym->IntArrayProperty("listOfPoints");
    EXPECT_EQ(std::vector<int64_t>(points.begin(), points.end()), c.points) << c.text;
  }
}

}  // namespace
}  // namespace vantorel
