// The style registry: its defaults, de-duplication by key and count limits.
#include <gtest/gtest.h>

#include <cstdio>

#include "convert/style/style_encode.h"
#include "convert/style_test_util.h"

namespace vantorel {
namespace {

using styletest::Ids;
using styletest::Styles;

// Each test starts with its own Styles object, builds candidate records with its helpers and hands
// them to the add calls, or gives plain values to the For calls. The pointer that comes back shows
// whether a record was registered or an earlier one was found, so the tests compare pointers first
// and then IDs and list sizes. IDs count up from 1 in list order, and entity and table filters
// share one list and one numbering.
TEST(StyleRegistry, FreshRegistryHoldsTheFiveDefaults) {
  Styles s;
  ASSERT_EQ(s.mgr.mFontStyles.size(), 1u);
  ASSERT_EQ(s.mgr.mSymbolFontStyles.size(), 1u);
  ASSERT_EQ(s.mgr.mLineFillStyles.size(), 1u);
  ASSERT_EQ(s.mgr.mEntityFilterStyles.size(), 2u);

  const DMObject* font = s.mgr.mFontStyles[0];
  EXPECT_EQ(font->ID, 1);
  EXPECT_EQ(font->RawProperty("color"), "000000");
  EXPECT_EQ(font->RawProperty("font"), "Arial,8,N");

  const DMObject* symbolFont = s.mgr.mSymbolFontStyles[0];
  EXPECT_EQ(symbolFont->ID, 1);
  ASSERT_EQ(symbolFont->ChildNodes("fontStyles").size(), 19u);
  for (const DMObject* slot : symbolFont->ChildNodes("fontStyles")) EXPECT_EQ(slot, font);

  const DMObject* lineFill = s.mgr.mLineFillStyles[0];
  EXPECT_EQ(lineFill->ID, 1);
  // The key joins line colour, fill colour, 00, end colour and 1 without separators. The limit
  // test below reaches this same default with dash type 1 and gradient mode 0.
  EXPECT_EQ(s.mgr.lineFillStyleUQ.count("000000FFFFFF00FFFFFF1"), 1u);

  const DMObject* entity = s.mgr.mEntityFilterStyles[0];
  const DMObject* table = s.mgr.mEntityFilterStyles[1];
  EXPECT_EQ(entity->Name, "EntityFilterStyle");
  EXPECT_EQ(entity->ID, 1);
  EXPECT_EQ(entity->IntChildNode("attributesColumns"), (std::vector<int64_t>{0, 4, 61, 62}));
  EXPECT_EQ(table->Name, "TableFilterStyle");
  EXPECT_EQ(table->ID, 2);
  EXPECT_EQ(table->IntChildNode("columnsColumns"), (std::vector<int64_t>{0, 5, 61, 62}));
  EXPECT_EQ(table->IntProperty("displayName", 0), 1);
  EXPECT_FALSE(table->HasProperty("noColumn"));
}

TEST(StyleRegistry, EqualStylesAreFoundByKeyAndNumbersAreStable) {
  Styles s;
  DMObject* same = s.font("000000", "Arial,8,N");
  EXPECT_EQ(s.mgr.addFontStyle(same), s.mgr.mFontStyles[0]);
  EXPECT_EQ(same->ID, 0);  // the passed record was not kept
  EXPECT_EQ(s.mgr.mFontStyles.size(), 1u);

  // An empty colour and font key like the defaults they fall back on.
  EXPECT_EQ(s.mgr.addFontStyle(s.font("", "")), s.mgr.mFontStyles[0]);

  DMObject* red = s.mgr.addFontStyle(s.font("FF0000", "Arial,8,N"));
  DMObject* blue = s.mgr.addFontStyle(s.font("0000FF", "Arial,8,N"));
  EXPECT_EQ(Ids({red, blue}), (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(s.mgr.addFontStyle(s.font("FF0000", "Arial,8,N")), red);
  EXPECT_EQ(s.mgr.fontStyleFor("0000FF", "Arial,8,N"), blue);
  EXPECT_EQ(Ids(s.mgr.mFontStyles), (std::vector<int64_t>{1, 2, 3}));
}

TEST(StyleRegistry, EntityAndTableFiltersWithTheSameKeyStayApart) {
  Styles s;
  // Both keys are "00" "00" "01": no flag, columns 0 and 1.
  DMObject* entity = s.mgr.addEntityFilterStyle(s.filter("EntityFilterStyle", {0, 1}));
  DMObject* table = s.mgr.addTableFilterStyle(s.filter("TableFilterStyle", {0, 1}));
  // With equal keys, only the kind of filter can keep the two records apart.
  EXPECT_EQ(encodeAStyleKey(*entity), encodeAStyleKey(*table));
  EXPECT_NE(entity, table);
  EXPECT_EQ(Ids({entity, table}), (std::vector<int64_t>{3, 4}));
  EXPECT_EQ(s.mgr.addTableFilterStyle(s.filter("TableFilterStyle", {0, 1})), table);
}

TEST(StyleRegistry, FullListsRefuseNewStylesAndHandBackTheLast) {
  Styles s;
  // The default plus 254 new styles makes 255. End colours run from 000001 to 0000FE, so none
  // repeats the default's FFFFFF and every call adds a record.
  for (int i = 1; i < 255; ++i) {
    char end[8];
    std::snprintf(end, sizeof end, "%06X", i);
    s.mgr.addLineFillStyle(s.lineFill("000000", "FFFFFF", 1, 0, end));
  }
  ASSERT_EQ(s.mgr.mLineFillStyles.size(), 255u);
  DMObject* last = s.mgr.mLineFillStyles.back();
  EXPECT_EQ(s.mgr.addLineFillStyle(s.lineFill("123456", "FFFFFF", 1, 0, "FFFFFF")), last);
  EXPECT_EQ(s.mgr.lineFillStyleFor("654321", "FFFFFF", 1, 0, "FFFFFF"), last);
  EXPECT_EQ(s.count("WARNING: lineFillStyle number is too big"), 2u);
  EXPECT_EQ(s.mgr.mLineFillStyles.size(), 255u);
  // An already registered style is still found.
  EXPECT_EQ(s.mgr.lineFillStyleFor("000000", "FFFFFF", 1, 0, "FFFFFF"), s.mgr.mLineFillStyles[0]);
}

TEST(StyleRegistry, FilterKindsShareOneLimit) {
  Styles s;
  // Two defaults, then 252 more entity filters and 1 table filter: 255 in all.
  for (int64_t i = 0; i < 252; ++i) s.mgr.addEntityFilterStyle(s.filter("EntityFilterStyle", {i}));
  s.mgr.addTableFilterStyle(s.filter("TableFilterStyle", {7, 7, 7}));
  ASSERT_EQ(s.mgr.mEntityFilterStyles.size(), 255u);
  DMObject* last = s.mgr.mEntityFilterStyles.back();
  EXPECT_EQ(last->ID, 255);
  // Column list 9 is registered but 9, 9 is not, so this is a new key and meets the limit.
  EXPECT_EQ(s.mgr.addEntityFilterStyle(s.filter("EntityFilterStyle", {9, 9})), last);
  EXPECT_EQ(s.mgr.addTableFilterStyle(s.filter("TableFilterStyle", {9, 9})), last);
  EXPECT_EQ(s.count("WARNING: entityFilterStyle number is too big"), 2u);
}

TEST(StyleRegistry, FontAndSymbolFontLimitsHaveTheirOwnMessages) {
  Styles s;
  // The default font leaves room for 254 of these 260 names; the other 6 each log one warning.
  for (int i = 0; i < 260; ++i) s.mgr.fontStyleFor("000000", "Font" + std::to_string(i));
  EXPECT_EQ(s.mgr.mFontStyles.size(), 255u);
  EXPECT_EQ(s.count("WARNING, fontStyles number too big"), 6u);

  std::array<DMObject*, 19> slots;
  slots.fill(s.mgr.mFontStyles[0]);
  for (int i = 0; i < 4100; ++i) {
    // Changing one slot per step gives a combination not used before: step 0 puts font 1 in slot
    // 0, step 18 puts it in slot 18, and step 19 starts again at slot 0 with font 2. The highest
    // index used is 1 + 4099 / 19 = 216, within the 255 fonts registered above.
    slots[static_cast<size_t>(i % 19)] = s.mgr.mFontStyles[static_cast<size_t>(1 + i / 19)];
    s.mgr.symbolFontStyleFor(slots);
  }
  // The default and 4094 new combinations fill the list, so 6 of the 4100 calls are refused.
  EXPECT_EQ(s.mgr.mSymbolFontStyles.size(), 4095u);
  EXPECT_EQ(s.mgr.mSymbolFontStyles.back()->ID, 4095);
  EXPECT_EQ(s.count("WARING: symbolFontStyles number too big"), 6u);
}

}  // namespace
}  // namespace vantorel
