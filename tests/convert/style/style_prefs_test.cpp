// Display preferences into filter styles, flags, default pairs, fonts and
// pens; colour conversions.
#include <gtest/gtest.h>

#include "convert/style/style_colors.h"
#include "convert/style/style_prefs.h"
#include "convert/style_test_util.h"

namespace vantorel {
namespace {

using styletest::Ids;
using styletest::Styles;

// Entity filters keep their column codes under another child name than table filters. Views use
// the table kind, so the type name decides and not the preference that was asked for.
std::vector<int64_t> Columns(const DMObject* filter) {
  return filter->IntChildNode(filter->Name == "EntityFilterStyle" ? "attributesColumns"
                                                                  : "columnsColumns");
}

TEST(DisplayPreferences, EmptyTextGivesTheDefaults) {
  Styles s;
  // Pointer equality: with no preferences the entity gets the filter the registry was built with,
  // not an equal copy.
  EXPECT_EQ(s.mgr.getEntityFilterStyle(""), s.mgr.mEntityFilterStyles[0]);

  const DMObject* table = s.mgr.getTableFilterStyle("");
  EXPECT_EQ(table->IntProperty("displayName", 0), 1);
  EXPECT_EQ(table->IntProperty("noColumn", 0), 1);
  EXPECT_FALSE(table->HasProperty("stereotype"));
  // Code 0 is present without any preference asking for it.
  EXPECT_EQ(Columns(table), (std::vector<int64_t>{0}));

  const DMObject* view = s.mgr.getViewFilterStyle("");
  EXPECT_EQ(view->Name, "TableFilterStyle");
  EXPECT_EQ(view->IntProperty("displayName", 0), 1);
  EXPECT_EQ(view->IntProperty("ownerDisplayName", 0), 1);
  EXPECT_FALSE(view->HasProperty("noColumn"));
  EXPECT_EQ(Columns(view), (std::vector<int64_t>{0, 1}));
  // A fresh registry already holds filters 1 and 2, one for entities and one for tables. Both
  // kinds share one numbering, so these two get 3 and 4.
  EXPECT_EQ(Ids({table, view}), (std::vector<int64_t>{3, 4}));

  // Packages, shortcuts and procedures get no style object. Their preferences are packed into one
  // number, and 0 means that nothing is switched on.
  EXPECT_EQ(s.mgr.getPackageFilterStyle(""), 0);
  EXPECT_EQ(s.mgr.getShortcutFilterStyle(""), 0);
  EXPECT_EQ(s.mgr.getProcedureFilterStyle(""), 0);

  // Slot 0 holds the default pair. The other 16 belong to symbol kinds and stay null until the
  // text has a section for them, so callers must expect null.
  std::vector<DMObject*> pairs = s.mgr.getDefaultFCLFStyle("");
  ASSERT_EQ(pairs.size(), 17u);
  ASSERT_NE(pairs[0], nullptr);
  EXPECT_EQ(pairs[0]->OneChildNode("symbolFontStyle"), s.mgr.mSymbolFontStyles[0]);
  EXPECT_EQ(pairs[0]->OneChildNode("lineFillStyle"), s.mgr.mLineFillStyles[0]);
  for (size_t i = 1; i < pairs.size(); ++i) EXPECT_EQ(pairs[i], nullptr) << i;
}

// The short key is read when the long one is missing or empty. A long key set to No wins over a
// short key set to Yes, and any value other than the exact text Yes counts as off.
TEST(DisplayPreferences, OnlyAnExactYesSwitchesOnAndLongKeysComeFirst) {
  struct Case {
    const char* text;
    bool on;
  } cases[] = {
      {"Entity.Attributes=Yes\nEnttAttr=No\n", true},
      {"Entity.Attributes=\nEnttAttr=Yes\n", true},   // empty long value: the short key counts
      {"Entity.Attributes=No\nEnttAttr=Yes\n", false},
      {"EnttAttr=Yes\n", true},
      {"EnttAttr=Yes\r\n", false},  // the carriage return is part of the value
      {"EnttAttr=yes\n", false},
      {"EnttAttr=Yes \n", false},
      {"XEnttAttr=Yes\n", true},    // keys are plain substrings
      {"Comment=x\n", false},
  };
  for (const auto& c : cases) {
    Styles s;
    const DMObject* f = s.mgr.getEntityFilterStyle(c.text);
    // Switched-off flags are left unset instead of stored as 0, so the fallback 0 stands for both.
    EXPECT_EQ(f->IntProperty("attributes", 0) == 1, c.on) << c.text;
  }
}

TEST(DisplayPreferences, FilterFlagsAndOlderColumnSettings) {
  Styles s;
  const DMObject* entity = s.mgr.getEntityFilterStyle(
      "EnttStrn=Yes\nEntity.Identifiers=Yes\nEnttCmmt=Yes\nEnttDttp=Yes\nEnttMand=Yes\n"
      "EnttKeyI=Yes\nEnttDomn=No\nPentStrn=Yes\n");
  EXPECT_EQ(entity->IntProperty("stereotype", 0), 1);
  EXPECT_EQ(entity->IntProperty("identifiers", 0), 1);
  EXPECT_EQ(entity->IntProperty("comment", 0), 1);
  EXPECT_FALSE(entity->HasProperty("attributes"));
  // Code 0 comes first, then one code for each of the data type, mandatory, key and stereotype
  // settings. EnttDomn=No adds nothing. The order is the reader's own: the text names the data
  // type first, yet 61 precedes 4.
  EXPECT_EQ(Columns(entity), (std::vector<int64_t>{0, 61, 4, 62, 2}));

  const DMObject* table = s.mgr.getTableFilterStyle(
      "Table.DisplayName=No\nTablOwnr=Yes\nTable.Columns=Yes\nTablCmmt=Yes\nColnDttp=Yes\n"
      "ColnKey=Yes\nColnStrn=Yes\n");
  EXPECT_FALSE(table->HasProperty("displayName"));
  EXPECT_EQ(table->IntProperty("ownerDisplayName", 0), 1);
  // noColumn is the reverse of Table.Columns: set when the key is missing, as in the defaults
  // test, and left out once the columns are shown.
  EXPECT_FALSE(table->HasProperty("noColumn"));
  EXPECT_EQ(table->IntProperty("comment", 0), 1);
  EXPECT_EQ(Columns(table), (std::vector<int64_t>{0, 5, 61, 2}));

  const DMObject* view = s.mgr.getViewFilterStyle("View.OwnerDisplayName=No\nViewOwnr=Yes\n");
  // Owner display is on by default for views, so an explicit No has to remove it, and the short
  // key must not bring it back.
  EXPECT_FALSE(view->HasProperty("ownerDisplayName"));

  // The result is a sum of flag values: two settings give 1 + 2 = 3. The next call gives 0 because
  // the long key's No outranks the short key's Yes.
  EXPECT_EQ(s.mgr.getPackageFilterStyle("PckgStrn=Yes\nPackage.Comment=Yes\n"), 3);
  EXPECT_EQ(s.mgr.getPackageFilterStyle("Package.Stereotype=No\nPckgStrn=Yes\n"), 0);
  EXPECT_EQ(s.mgr.getShortcutFilterStyle(
                "Shortcut IntFullPath=Yes\nShortcut ExtLastPackage=Yes\nShortcut ExtIncludeModl=Yes\n"),
            1 + 8 + 16);
  EXPECT_EQ(s.mgr.getProcedureFilterStyle("Procedure.DisplayName=Yes\nProcedure.Comment=Yes\n"),
            2 + 8);
}

// The raw strings hold a backslash followed by a letter, not real line ends; that is how entries
// are separated inside a layout. A column is shown if its entry says Yes in any case, or if the
// columns text names it. The same name can have another code in the other collection: DATATYPE is
// 5 among columns, while 5 does not occur among the attribute codes here.
TEST(DisplayPreferences, SymbolLayoutColumns) {
  struct Case {
    const char* name;
    LayoutCollection collection;
    std::string layout, columns;
    int64_t displayName;
    std::vector<int64_t> codes;
  } cases[] = {
      {"layout only", LayoutCollection::Attributes,
       R"(<StandardCollection Name="Attributes" Collection="Attributes" Columns="Name No\r\nCode Yes" Filters="")",
       "", 0, {1}},
      {"shown by the columns text", LayoutCollection::Attributes,
       R"(<StandardCollection Name="Attributes" Collection="Attributes" Columns="Name No\r\nCode Yes" Filters="")",
       "NAME", 0, {0, 1}},
      {"second key form, table codes", LayoutCollection::Columns,
       R"(<StandardCollection Collection="Columns" Name="Columns" Columns="DataType Yes\r\nKeyIndicator No\r\nNullStatus yes" />)",
       "KEYINDICATOR", 0, {5, 61, 62}},
      {"display name stands for the index's choice", LayoutCollection::Columns,
       R"(<StandardCollection Name="Columns" Collection="Columns" Columns="DisplayName Yes" />)", "",
       1, {1}},
      {"entry without a value ends the list", LayoutCollection::Attributes,
       R"(<StandardCollection Name="Attributes" Collection="Attributes" Columns="Code Yes\r\nName " />)",
       "NAME", 0, {1}},
      {"no layout: name, then every mention in table order", LayoutCollection::Attributes, "",
       "STEREOTYPE DOMAINORDATATYPE IDENTIFIERINDICATOR", 0, {0, 2, 4, 16, 61, 63}},
      {"no layout: a repeated code is appended once", LayoutCollection::Columns, "",
       "CODE DISPLAYNAME NULLSTATUS", 1, {0, 1, 62}},
  };
  for (const auto& c : cases) {
    Styles s;
    DMObject* f = s.index->NewDMObject("TableFilterStyle");
    // The sixth case shows the path without a layout: code 0 is put first and each known name
    // found inside the columns text adds its code, so one long word can match several names. In
    // the last case DISPLAYNAME stands for code 1, which CODE has already added.
    readSymbolLayout(*f, "columnsColumns", c.layout, c.columns, "", c.collection, c.displayName,
                     s.index->log);
    EXPECT_EQ(Columns(f), c.codes) << c.name;
    EXPECT_TRUE(s.lines->empty()) << c.name;
  }
}

TEST(DisplayPreferences, LayoutFromTheWholeTextAndUnknownNames) {
  Styles s;
  // The layout key holds no collection, so the list is found in the whole
  // text; "Foo" is shown but has no code.
  std::string text =
      "Entity.Attributes._Columns=Stereotype IdentifierIndicator\n"
      "Entity_SymbolLayout=<Form>[CRLF]</Form>\n"
      R"(X=<StandardCollection Collection="Attributes" Name="Attributes" Columns="Stereotype No\r\nDisplayName Yes\r\nFoo Yes\r\nIdentifierIndicator No" Mandatory="No" />)"
      "\n";
  const DMObject* f = s.mgr.getEntityFilterStyle(text);
  // The order follows the layout: Stereotype says No but the columns text names it, which gives 2;
  // DisplayName stands for the name, 0; IdentifierIndicator is again shown by the columns text,
  // 61. Foo adds no code but is reported in upper case.
  EXPECT_EQ(Columns(f), (std::vector<int64_t>{2, 0, 61}));
  EXPECT_EQ(s.count("STYLE WARNING: column no define:  FOO"), 1u);
}

// A pen has five numbers: the dash type first and red, green and blue last. Pen=3 1 0 128 255
// gives dash 3 and colour 0080FF. A dash type of 0 or 7 becomes 1 while the colour is kept. With
// fewer than five numbers both fall back.
TEST(DisplayPreferences, SectionPens) {
  struct Case {
    const char* section;
    std::string lineColor;
    int64_t dashType;
    const char* message;
  } cases[] = {
      {"Pen=1 0 0 0 0\n", "000000", 1, nullptr},
      {"Pen=3 1 0 128 255\n", "0080FF", 3, nullptr},
      {"Pen=7 0 255 0 0\n", "FF0000", 1, nullptr},  // style out of range
      {"Pen=0 0 0 0 255\n", "0000FF", 1, nullptr},
      {"Pen=2 1 0\n", "000000", 1, "STYLE WARNING: Pen= value not right, set o 1 and 000000: 2 1 0"},
      {"Brush color=1 1 1\n", "000000", 1, "STYLE WARNING: Pen= no value, set to 1 and 000000"},
  };
  for (const auto& c : cases) {
    Styles s;
    const DMObject* lf = s.mgr._getDefaultLFStyle(c.section, "K");
    EXPECT_EQ(lf->RawProperty("lineColor"), c.lineColor) << c.section;
    EXPECT_EQ(lf->IntProperty("dashType", 0), c.dashType) << c.section;
    // A message is expected just where the line is missing or too short; the cases without one
    // make no claim about the log.
    if (c.message) {
      EXPECT_EQ(s.count(c.message), 1u) << c.section;
    }
  }
}

TEST(DisplayPreferences, SectionBrushes) {
  Styles s;
  const DMObject* lf = s.mgr._getDefaultLFStyle(
      "Brush color=255 255 255\nBrush gradient mode=65\nBrush gradient color=192 192 192\n"
      "Pen=1 0 0 0 0\n",
      "K");
  EXPECT_EQ(lf->RawProperty("fillColor"), "FFFFFF");
  // The mode is stored as read, 65. It is translated for output when the style key is built.
  EXPECT_EQ(lf->IntProperty("gradientFillMode", 0), 65);
  EXPECT_EQ(lf->RawProperty("gradientEndColor"), "C0C0C0");
  // A complete section must not log anything, so a warning here would mean that a good value was
  // rejected.
  EXPECT_TRUE(s.lines->empty());

  const DMObject* bad = s.mgr._getDefaultLFStyle(
      "Brush color=white\nBrush gradient mode=x\nPen=1 0 0 0 0\n", "DisplayPreferences\\Symbol\\TABL");
  // Unreadable brush values do not reject the section: the fill becomes eeeeee, the mode 0 and the
  // missing gradient colour eeeeee as well. Both messages end with the section name, which is
  // passed in for that purpose.
  EXPECT_EQ(bad->RawProperty("fillColor"), "eeeeee");
  EXPECT_EQ(bad->IntProperty("gradientFillMode", -1), 0);
  EXPECT_EQ(bad->RawProperty("gradientEndColor"), "eeeeee");
  EXPECT_EQ(s.count("WARNING Brush color= format error in section  DisplayPreferences\\Symbol\\TABL"), 1u);
  EXPECT_EQ(s.count("STYLE WARNING Brush gradient color= format error in section  "
                    "DisplayPreferences\\Symbol\\TABL"),
            1u);
}

TEST(DisplayPreferences, SectionFonts) {
  Styles s;
  const DMObject* sfs = s.mgr._getDefaultFCStyle(
      "STRNFont=Arial,8,U\nSTRNFont color=0, 0, 255\n"
      "LABLFont=Tahoma,9,N\nLABLFont color=1 2 3\n"
      "CENTERFont=Tahoma,9,N\nCENTERFont color=bad\n"
      "SOURCEFont=Tahoma,9,N\n");  // no colour: the default font
  const auto& fonts = sfs->ChildNodes("fontStyles");
  // The list has one entry for each of the 19 symbol font slots, so a slot without settings holds
  // the default font and not null.
  ASSERT_EQ(fonts.size(), 19u);
  // Font colours may be written with commas, as here, or with blanks, as for LABL.
  EXPECT_EQ(fonts[0]->RawProperty("color"), "0000FF");
  EXPECT_EQ(fonts[0]->RawProperty("font"), "Arial,8,U");
  EXPECT_EQ(fonts[6]->RawProperty("color"), "010203");
  // An unreadable colour keeps the section's font and sets the colour to 111111. A missing colour,
  // as for SOURCE below, drops the font as well and uses the default.
  EXPECT_EQ(fonts[7]->RawProperty("color"), "111111");
  EXPECT_EQ(fonts[8], s.mgr.mFontStyles[0]);
  EXPECT_EQ(fonts[1], s.mgr.mFontStyles[0]);
  EXPECT_EQ(s.count("STYLE WARNING: Font color not right, set to 111111: bad"), 1u);
}

TEST(DisplayPreferences, DefaultPairsBySection) {
  Styles s;
  // REFR comes first in the text but TABL is visited first, so it is
  // numbered first; the text after the next "DisplayP" is not its section.
  std::string text =
      "[DisplayPreferences\\Symbol\\REFR]\nBrush color=1 1 1\nPen=1 0 0 0 1\n"
      "[DisplayPreferences\\Symbol\\TABL]\nBrush color=2 2 2\nBrush gradient color=2 2 2\n"
      "[DisplayPreferences\\Symbol\\LDMLINH]\nBrush color=3 3 3\nBrush gradient color=3 3 3\nPen=2 0 0 0 0\n"
      "[DisplayPreferences\\Symbol\\LDMPCKG]\nBrush color=4 4 4\nBrush gradient color=4 4 4\nPen=1 0 0 0 0\n"
      "[DisplayPreferences\\Symbol\\PDMPCKG]\nBrush color=5 5 5\nBrush gradient color=5 5 5\nPen=1 0 0 0 0\n";
  std::vector<DMObject*> pairs = s.mgr.getDefaultFCLFStyle(text);
  auto lf = [&](size_t i) { return pairs[i]->OneChildNode("lineFillStyle"); };
  ASSERT_TRUE(pairs[12] && pairs[13] && pairs[6] && pairs[3]);
  // Both package sections fill slot 3, and the later visit replaces the earlier one. The style
  // made for LDMPCKG keeps number 2 in the registry, which is why the numbers below start at 3.
  EXPECT_EQ(lf(3)->RawProperty("fillColor"), "050505");  // PDMPCKG after LDMPCKG
  EXPECT_EQ(lf(12)->RawProperty("fillColor"), "020202");
  EXPECT_EQ(lf(12)->RawProperty("lineColor"), "000000");  // no Pen= in the TABL section
  EXPECT_EQ(lf(13)->RawProperty("fillColor"), "010101");
  // The sections are cut apart correctly: red and green are 0 and blue is 1, taken from the REFR
  // pen and not from a later section.
  EXPECT_EQ(lf(13)->RawProperty("lineColor"), "000001");
  // Visit order: LDMPCKG (2), PDMPCKG (3), LDMLINH (4), TABL (5), REFR (6).
  EXPECT_EQ(Ids({lf(3), lf(6), lf(12), lf(13)}), (std::vector<int64_t>{3, 4, 5, 6}));
  // One section serves two slots here, and both hold the same pair object.
  EXPECT_EQ(pairs[7], pairs[6]);
  EXPECT_EQ(lf(0), s.mgr.mLineFillStyles[0]);
  // Slots without a section stay null; the default pair is not copied into them.
  for (size_t i : {1, 2, 4, 5, 8, 9, 10, 11, 14, 15, 16}) EXPECT_EQ(pairs[i], nullptr) << i;

  // A second diagram with the same preferences reuses every style.
  size_t before = s.mgr.mLineFillStyles.size();
  std::vector<DMObject*> again = s.mgr.getDefaultFCLFStyle(text);
  // The list must not grow, because style numbers are positions the output refers to and the
  // number of line styles is limited.
  EXPECT_EQ(s.mgr.mLineFillStyles.size(), before);
  // The lambda reads the first result, so this compares the styles of both runs by pointer.
  EXPECT_EQ(again[13]->OneChildNode("lineFillStyle"), lf(13));
  EXPECT_EQ(again[13]->OneChildNode("symbolFontStyle"), pairs[13]->OneChildNode("symbolFontStyle"));
}

TEST(DisplayPreferences, SymbolFontListsMatchKeysAsSubstrings) {
  Styles s;
  const DMObject* def = s.mgr.mSymbolFontStyles[0];
  // Each line is a key, a decimal colour with red in the lowest byte, and a font. 255 therefore
  // reads as FF0000 and 16711680 as 0000FF. The last line needs no line feed.
  const DMObject* sfs = s.mgr.getSymbolFontStyle2(
      "OWNERDISPNAME 255 Arial,10,B\nDISPNAME 0 Tahoma,8,N\nTablePkColumns 16711680 Arial,9,N\n"
      "LABL nofont",
      def);
  const auto& fonts = sfs->ChildNodes("fontStyles");
  ASSERT_EQ(fonts.size(), 19u);
  // "DISPNAME " first occurs inside the OWNERDISPNAME line.
  EXPECT_EQ(fonts[1]->RawProperty("color"), "FF0000");
  EXPECT_EQ(fonts[1]->RawProperty("font"), "Arial,10,B");
  // Both slots end up with the one font record, since equal colour and font share a style.
  EXPECT_EQ(fonts[11], fonts[1]);
  // "Columns " first occurs inside "TablePkColumns ".
  EXPECT_EQ(fonts[12]->RawProperty("color"), "0000FF");
  EXPECT_EQ(fonts[13], fonts[12]);
  // A line with no usable colour and font leaves its slot at the default font, and so does a slot
  // whose key does not occur.
  EXPECT_EQ(fonts[6], s.mgr.mFontStyles[0]);
  EXPECT_EQ(fonts[0], s.mgr.mFontStyles[0]);
  EXPECT_EQ(s.count("STYLE WARNING: fontstr format wrong: nofont"), 1u);

  // An empty font list is the default style itself.
  EXPECT_EQ(s.mgr.getSymbolFontStyle2("", def), def);

  // Asked again, a list gives the same record, and a faulty line is
  // reported every time.
  EXPECT_EQ(s.mgr.getSymbolFontStyle2("DISPNAME 0 Tahoma,8,N", def),
            s.mgr.getSymbolFontStyle2("DISPNAME 0 Tahoma,8,N", def));
  // Slots the list does not name depend on the style passed in, so the same text with another
  // default must not return the earlier record.
  EXPECT_NE(s.mgr.getSymbolFontStyle2("DISPNAME 0 Tahoma,8,N", sfs),
            s.mgr.getSymbolFontStyle2("DISPNAME 0 Tahoma,8,N", def));
  s.mgr.getSymbolFontStyle2("LABL nofont", def);
  s.mgr.getSymbolFontStyle2("LABL nofont", def);
  // One report comes from the long list above and one from each of the two calls here. Reusing a
  // result must not swallow its warning.
  EXPECT_EQ(s.count("STYLE WARNING: fontstr format wrong: nofont"), 3u);
}

TEST(DisplayPreferences, SymbolLineAndFill) {
  Styles s;
  // Without a gradient end colour the mode 65 is dropped and stored as 0, and the end colour
  // becomes FEFEFE.
  const DMObject* plain = s.mgr.getLineFillStyle2("255", "16777215", 2, 65, "");
  EXPECT_EQ(plain->RawProperty("lineColor"), "FF0000");
  EXPECT_EQ(plain->RawProperty("fillColor"), "FFFFFF");
  EXPECT_EQ(plain->IntProperty("gradientFillMode", -1), 0);
  EXPECT_EQ(plain->RawProperty("gradientEndColor"), "FEFEFE");
  EXPECT_EQ(plain->IntProperty("dashType", 0), 2);

  const DMObject* gradient = s.mgr.getLineFillStyle2("0", "0", 1, 65, "16711680");
  EXPECT_EQ(gradient->IntProperty("gradientFillMode", -1), 65);
  // Decimal colours keep red in the lowest byte: 16711680 has just its third byte set, which is
  // blue.
  EXPECT_EQ(gradient->RawProperty("gradientEndColor"), "0000FF");

  // Asked again, the same colours give the same record; colours whose
  // digits only split differently are other colours.
  EXPECT_EQ(s.mgr.getLineFillStyle2("255", "16777215", 2, 65, ""), plain);
  // Written one after the other, 255 and 16777215 give the same digits as 2551 and 6777215, so a
  // lookup key that merely joins them would confuse the two. 2551 is 9 * 256 + 247, hence F70900.
  const DMObject* split = s.mgr.getLineFillStyle2("2551", "6777215", 2, 65, "");
  EXPECT_NE(split, plain);
  EXPECT_EQ(split->RawProperty("lineColor"), "F70900");
  // End colour, mode and dash type are each changed alone here, so all three have to take part in
  // the lookup.
  EXPECT_NE(s.mgr.getLineFillStyle2("0", "0", 1, 65, "1671168"), gradient);
  EXPECT_NE(s.mgr.getLineFillStyle2("0", "0", 1, 64, "16711680"), gradient);
  EXPECT_NE(s.mgr.getLineFillStyle2("0", "0", 3, 65, "16711680"), gradient);

  // A mode the client does not know is reported on every ask.
  s.mgr.getLineFillStyle2("0", "0", 1, 7, "255");
  s.mgr.getLineFillStyle2("0", "0", 1, 7, "255");
  // The second call asks for the same colours, yet it has to log again.
  EXPECT_EQ(s.count("STYLE WARNING: unknown gradientmode, return 0, mode is : 7"), 2u);

  // So is a full list, however often the same colours are asked for.
  for (int i = 0; s.mgr.mLineFillStyles.size() < kMaxLineFillStyles; ++i)
    s.mgr.getLineFillStyle2(std::to_string(i), "1", 1, 0, "");
  // Filling the list up to the limit is still allowed; the warning starts with the first request
  // for a new style after that.
  EXPECT_EQ(s.count("WARNING: lineFillStyle number is too big"), 0u);
  s.mgr.getLineFillStyle2("99999", "2", 1, 0, "");
  s.mgr.getLineFillStyle2("99999", "2", 1, 0, "");
  // The second request is the same as the first but is reported too, so callers cannot rely on one
  // warning per colour.
  EXPECT_EQ(s.count("WARNING: lineFillStyle number is too big"), 2u);
}

// The converters share one signature, so a function pointer in each row selects the one to test.
// The two RGB readers differ in the separator they accept, blanks or commas, and give an empty
// text for fewer than three parts. The decimal reader gives 000000 when the text is no number.
TEST(ColourConversions, Table) {
  struct Case {
    std::string (*fn)(std::string_view);
    const char* in;
    const char* out;
  } cases[] = {
      {_convertRGBStrTo16Color, "255 255 255", "FFFFFF"},
      {_convertRGBStrTo16Color, "0 128 255", "0080FF"},
      {_convertRGBStrTo16Color, "1 2 3 4", "010203"},
      {_convertRGBStrTo16Color, "x 2 3", "000203"},   // a part that is no number is 0
      {_convertRGBStrTo16Color, "0 256 0", "010000"},  // spills into the next colour
      {_convertRGBStrTo16Color, "255 255", ""},
      {_convertRGBStrTo16Color, "0, 128, 255", "0000FF"},  // "0," and "128," are no numbers
      {_convertRGBStrTo16Color1, "0, 128, 255", "0080FF"},
      {_convertRGBStrTo16Color1, "0 128 255", ""},
      {convertBGRTo16Color, "255", "FF0000"},
      {convertBGRTo16Color, "16711680", "0000FF"},
      {convertBGRTo16Color, "11881048", "584AB5"},
      {convertBGRTo16Color, "", "000000"},
      {convertBGRTo16Color, "red", "000000"},
      {convertToBGR, "FF0000", "255"},
      {convertToBGR, "0000FF", "16711680"},
      {convertToBGR, "000000", "0"},
  };
  // Three rows check the way back as well: 255 becomes FF0000 and FF0000 becomes 255. For 11881048
  // the bytes from low to high are 58, 4A and B5, which is the order of the digits in the result.
  for (const auto& c : cases) EXPECT_EQ(c.fn(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vantorel
