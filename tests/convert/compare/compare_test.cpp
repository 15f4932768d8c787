// The comparison of two versions of a model: fixture models edited the way
// a user edits a model between two saves, and the changes each edit must
// give, no more and no fewer, in their order.
#include "convert/compare/compare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "convert/load_helpers.h"

namespace vantorel {
namespace {

using Edit = std::pair<std::string, std::string>;

// The text with each edit's first text replaced by its second; each first
// text must occur exactly once, so that a fixture change cannot quietly
// leave a case comparing a model with itself.
std::string edited(std::string text, const std::vector<Edit>& edits) {
  // Edits run in order on the text as changed so far. The case that moves a table relies on this:
  // it cuts the block out first, then pastes it elsewhere. The other way round the block would
  // occur twice and fail the check below.
  for (const auto& [from, to] : edits) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "not in the fixture: " << from;
    // EXPECT_NE only records the failure, and replace at npos would throw, so the edit is skipped
    // and the remaining ones are still tried.
    if (at == std::string::npos) continue;
    // Searching from at + 1 also finds a second occurrence that overlaps the first.
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << "twice in the fixture: " << from;
    text.replace(at, from.size(), to);
  }
  return text;
}

// One line per change: "changed column SALES/CUSTOMER/REGION length: 20 -> 40, ...".
std::vector<std::string> described(const CompareResult& r) {
  std::vector<std::string> lines;
  for (const ObjectChange& c : r.changes) {
    std::string line = std::string(ChangeTypeName(c.change)) + " " + c.kind + " ";
    // The model itself contributes no path text, which leaves two spaces in its line: "changed
    // model  name: Shop -> Store".
    for (size_t i = 0; i < c.path.size(); ++i) line += (i ? "/" : "") + c.path[i];
    // An object without listed properties ends at its path, as in "added table NOTE". Since whole
    // lines are compared, the cases also check that added and removed objects list none.
    for (size_t i = 0; i < c.properties.size(); ++i)
      line += (i ? ", " : " ") + c.properties[i].name + ": " + c.properties[i].oldValue + " -> " +
              c.properties[i].newValue;
    lines.push_back(line);
  }
  return lines;
}

// The second member is a path to read from and stays empty here, because the text itself is
// passed. The names old.xml and new.xml are what an error message can use to tell the sides apart.
CompareResult compareTexts(const std::string& older, const std::string& newer) {
  return CompareModelSources({"old.xml", "", older}, {"new.xml", "", newer});
}

// One edit scenario: `edits` turn the fixture into the newer version, and `changes` are the
// expected lines of described() in their exact order. An empty `changes` means the two versions
// must count as the same.
struct Case {
  const char* name;
  std::vector<Edit> edits;
  std::vector<std::string> changes;
};

// Each case edits a fresh copy of the fixture, so cases do not build on each other and can be
// reordered. A wrong list of changes fails its case and the loop goes on; a version that does not
// load ends the whole run, because ASSERT_TRUE returns from this function.
void runCases(const char* fixture, const std::vector<Case>& cases) {
  const std::string base = test::FileBytes(test::FixturePath(fixture));
  // Stops early on a missing or empty fixture; otherwise each edit of each case would report its
  // text as not found.
  ASSERT_FALSE(base.empty()) << fixture;
  for (const Case& c : cases) {
    // Puts the case name on each failure below, including those raised inside edited().
    SCOPED_TRACE(c.name);
    CompareResult r = compareTexts(base, edited(base, c.edits));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(described(r), c.changes);
    // same() has to agree with the list: true for no changes, false as soon as there is one.
    EXPECT_EQ(r.same(), c.changes.empty());
  }
}

// Blocks of the physical fixture that cases remove or move, as written there.
const std::string kStatusColumn =
    "<o:Column Id=\"c3\"><a:ObjectID>5D1C0000-0000-4000-8000-000000000103</a:ObjectID>\n"
    "<a:Name>Status</a:Name><a:Code>STATUS</a:Code>"
    "<a:DataType>char(1)</a:DataType><a:Length>1</a:Length>\n"
    "<a:DefaultValue>A</a:DefaultValue>"
    "<a:ListOfValues>A&#9;active&#10;C&#9;closed</a:ListOfValues></o:Column>\n";
// Has to match the fixture byte for byte, final newline included, or edited() does not find it.
// The ObjectID travels with the block, so a move shows as one changed package and not as a removal
// and an addition.
const std::string kHistoryTable =
    "<o:Table Id=\"t3\"><a:ObjectID>5D1C0000-0000-4000-8000-000000000500</a:ObjectID>"
    "<a:Name>History</a:Name><a:Code>HISTORY</a:Code></o:Table>\n";
// The symbol points at its table by Ref and has no code of its own here; the change is reported
// under the table's code, as SALES/SALES_DIAGRAM/ORDERS.
const std::string kOrdersSymbol =
    "<o:TableSymbol Id=\"s2\"><a:ObjectID>5D1C0000-0000-4000-8000-000000000402</a:ObjectID>\n"
    "<a:Rect>((8000,0), (12000,3000))</a:Rect>"
    "<c:Object><o:Table Ref=\"t2\"/></c:Object></o:TableSymbol>\n";

// The cases pin how objects of the two versions are paired. With an ObjectID the pair survives a
// rename: REGION becoming AREA is one changed column, listed under its new code. Without one the
// code decides, so renaming "Audit log" while its code stays AUDIT_LOG is a change of name. Each
// old object pairs once: one WHAT column before and two after give one added column. An added
// table stands for its columns too, hence the single line for NOTE. Paths leave out the model,
// while a package value includes it: ARCHIVE/HISTORY is in SHOP/ARCHIVE.
TEST(Compare, PhysicalModelEdits) {
  // Expected lines follow the comparison's order, not that of the edits: the trigger is edited
  // before the procedure but listed after it, and the model comes first although its edit is last.
  // One edit can change two objects: adding c2 to the key changes the key's columns and makes
  // REGION primary. Values appear decoded: &lt;&gt; comes out as <>, and a list of values written
  // as A, &#9;, active, &#10;, C, &#9;, closed comes out as "A=active; C=closed".
  runCases(
      "compare/pdm_base.xml",
      {
          {"the same file", {}, {}},
          {"a column added",
           {{"<!-- customer columns -->",
             "<o:Column Id=\"c9\"><a:ObjectID>5D1C0000-0000-4000-8000-000000000109</a:ObjectID>"
             "<a:Name>Mail</a:Name><a:Code>MAIL</a:Code></o:Column>"}},
           {"added column SALES/CUSTOMER/MAIL"}},
          {"a column removed", {{kStatusColumn, ""}}, {"removed column SALES/CUSTOMER/STATUS"}},
          {"a column renamed keeps its ObjectID, and the index on it is unchanged",
           {{"<a:Name>Region</a:Name><a:Code>REGION</a:Code>",
             "<a:Name>Area</a:Name><a:Code>AREA</a:Code>"}},
           {"changed column SALES/CUSTOMER/AREA name: Region -> Area, code: REGION -> AREA"}},
          {"a column retyped",
           {{"<a:DataType>varchar(20)</a:DataType><a:Length>20</a:Length>",
             "<a:DataType>varchar(40)</a:DataType><a:Length>40</a:Length>"}},
           {"changed column SALES/CUSTOMER/REGION dataType: varchar(20) -> varchar(40), "
            "length: 20 -> 40"}},
          {"a column's default, list of values and mandatory flag",
           {{"<a:DefaultValue>A</a:DefaultValue>"
             "<a:ListOfValues>A&#9;active&#10;C&#9;closed</a:ListOfValues>",
             "<a:Column.Mandatory>1</a:Column.Mandatory><a:DefaultValue>C</a:DefaultValue>"
             "<a:ListOfValues>A&#9;active&#10;C&#9;closed&#10;X&#9;gone</a:ListOfValues>"}},
           {"changed column SALES/CUSTOMER/STATUS mandatory: false -> true, defaultValue: A -> C, "
            "listOfValues: A=active; C=closed -> A=active; C=closed; X=gone"}},
          {"a table moved to another package",
           {{kHistoryTable, ""}, {"<!-- model tables -->", kHistoryTable}},
           {"changed table HISTORY package: SHOP/ARCHIVE -> SHOP"}},
          {"a table removed", {{kHistoryTable, ""}}, {"removed table ARCHIVE/HISTORY"}},
          {"a table added with its columns is one change",
           {{"<!-- model tables -->",
             "<o:Table Id=\"t9\"><a:Name>Note</a:Name><a:Code>NOTE</a:Code><c:Columns>"
             "<o:Column Id=\"n1\"><a:Name>Text</a:Name><a:Code>TEXT</a:Code></o:Column>"
             "</c:Columns></o:Table>"}},
           {"added table NOTE"}},
          {"a key's columns changed, which makes a column primary",
           {{"<c:Key.Columns><o:Column Ref=\"c1\"/></c:Key.Columns>",
             "<c:Key.Columns><o:Column Ref=\"c1\"/><o:Column Ref=\"c2\"/></c:Key.Columns>"}},
           {"changed key SALES/CUSTOMER/PK_CUSTOMER columns: ID -> ID, REGION",
            "changed column SALES/CUSTOMER/REGION primary: false -> true"}},
          {"an index's columns changed",
           {{"<c:Column><o:Column Ref=\"c2\"/></c:Column>",
             "<c:Column><o:Column Ref=\"c3\"/></c:Column>"}},
           {"changed index SALES/CUSTOMER/IX_REGION columns: REGION -> STATUS"}},
          {"a reference's cardinality changed",
           {{"<a:Cardinality>0..*</a:Cardinality>", "<a:Cardinality>1..*</a:Cardinality>"}},
           {"changed reference SALES/FK_ORDERS_CUSTOMER cardinality: 0..* -> 1..*"}},
          {"a reference's join and child table changed",
           {{"<c:Object2><o:Column Ref=\"d2\"/></c:Object2>",
             "<c:Object2><o:Column Ref=\"c2\"/></c:Object2>"},
            {"<c:ChildTable><o:Table Ref=\"t2\"/></c:ChildTable>",
             "<c:ChildTable><o:Table Ref=\"t1\"/></c:ChildTable>"}},
           {"changed reference SALES/FK_ORDERS_CUSTOMER childTable: ORDERS -> CUSTOMER, "
            "joins: ID=CUSTOMER_ID -> ID=REGION"}},
          {"view SQL changed",
           {{"where STATUS = 'A'", "where STATUS &lt;&gt; 'C'"}},
           {"changed view V_ACTIVE sql: select * from CUSTOMER where STATUS = 'A' -> "
            "select * from CUSTOMER where STATUS <> 'C'"}},
          {"trigger and procedure text changed",
           {{"new.changed := now();", "new.changed := current_timestamp;"},
            {"delete from AUDIT_LOG", "truncate AUDIT_LOG"}},
           {"changed procedure PURGE text: delete from AUDIT_LOG -> truncate AUDIT_LOG",
            "changed trigger SALES/CUSTOMER/TR_STAMP text: begin\n  new.changed := now();\nend -> "
            "begin\n  new.changed := current_timestamp;\nend"}},
          {"objects without ObjectID matched by code",
           {{"<a:Name>Audit log</a:Name>", "<a:Name>Audit trail</a:Name>"},
            {"<a:Code>WHAT</a:Code><a:DataType>text</a:DataType>",
             "<a:Code>WHAT</a:Code><a:DataType>varchar(200)</a:DataType>"},
            {"<o:Column Id=\"e1\"><a:Name>At</a:Name><a:Code>AT</a:Code>"
             "<a:DataType>timestamp</a:DataType></o:Column>\n",
             ""}},
           {"changed table AUDIT_LOG name: Audit log -> Audit trail", "removed column AUDIT_LOG/AT",
            "changed column AUDIT_LOG/WHAT dataType: text -> varchar(200)"}},
          {"a second column of the same code, without ObjectID, is one more column",
           {{"<a:Code>WHAT</a:Code><a:DataType>text</a:DataType></o:Column>",
             "<a:Code>WHAT</a:Code><a:DataType>text</a:DataType></o:Column>"
             "<o:Column Id=\"e3\"><a:Name>What</a:Name><a:Code>WHAT</a:Code></o:Column>"}},
           {"added column AUDIT_LOG/WHAT"}},
          {"sequence, domain and model",
           {{"<a:Name>order numbers</a:Name>", "<a:Name>order ids</a:Name>"},
            {"<a:Precision>2</a:Precision>", "<a:Precision>4</a:Precision>"},
            {"<a:Name>Shop</a:Name>", "<a:Name>Store</a:Name>"}},
           {"changed model  name: Shop -> Store", "changed domain MONEY precision: 2 -> 4",
            "changed sequence SEQ_ORDER name: order numbers -> order ids"}},
          {"symbols added and removed, diagram renamed",
           {{kOrdersSymbol, ""},
            {"<!-- diagram symbols -->",
             "<o:TableSymbol Id=\"s9\"><a:Rect>((0,9000), (4000,12000))</a:Rect>"
             "<c:Object><o:Table Ref=\"t3\"/></c:Object></o:TableSymbol>"},
            {"<a:Name>Sales</a:Name><a:Code>SALES_DIAGRAM</a:Code>",
             "<a:Name>Sales overview</a:Name><a:Code>SALES_DIAGRAM</a:Code>"}},
           {"changed diagram SALES/SALES_DIAGRAM name: Sales -> Sales overview",
            "added symbol SALES/SALES_DIAGRAM/HISTORY",
            "removed symbol SALES/SALES_DIAGRAM/ORDERS"}},
      });
}

TEST(Compare, LogicalModelEdits) {
  // A relationship's two role cardinalities form one value, so editing only the second gives "0,n
  // / 1,1 -> 0,n / 0,1". In the inheritance case the parent is edited first, yet the entity's line
  // comes first. The parent is shown by code: Ref e1 to e2 reads GUEST -> STAY.
  runCases(
      "compare/ldm_base.xml",
      {
          {"the same file", {}, {}},
          {"an attribute retyped and made optional",
           {{"<a:DataType>I</a:DataType>"
             "<a:LogicalAttribute.Mandatory>1</a:LogicalAttribute.Mandatory>",
             "<a:DataType>LI</a:DataType>"}},
           {"changed attribute GUEST/NUMBER dataType: Integer -> Long integer, "
            "mandatory: true -> false"}},
          {"an identifier's attributes changed, which makes an attribute primary",
           {{"<c:Identifier.Attributes><o:EntityAttribute Ref=\"a1\"/></c:Identifier.Attributes>",
             "<c:Identifier.Attributes>"
             "<o:EntityAttribute Ref=\"a1\"/><o:EntityAttribute Ref=\"a2\"/>"
             "</c:Identifier.Attributes>"}},
           {"changed identifier GUEST/ID_GUEST attributes: NUMBER -> NUMBER, NAME",
            "changed attribute GUEST/NAME primary: false -> true"}},
          {"a relationship's cardinality changed",
           {{"<a:Entity2ToEntity1RoleCardinality>1,1</a:Entity2ToEntity1RoleCardinality>",
             "<a:Entity2ToEntity1RoleCardinality>0,1</a:Entity2ToEntity1RoleCardinality>"}},
           {"changed relationship STAYS cardinality: 0,n / 1,1 -> 0,n / 0,1"}},
          {"an inheritance's parent changed, an entity renamed",
           {{"<c:ParentEntity><o:Entity Ref=\"e1\"/></c:ParentEntity>",
             "<c:ParentEntity><o:Entity Ref=\"e2\"/></c:ParentEntity>"},
            {"<a:Name>Regular guest</a:Name><a:Code>REGULAR</a:Code>",
             "<a:Name>Frequent guest</a:Name><a:Code>FREQUENT</a:Code>"}},
           {"changed entity FREQUENT name: Regular guest -> Frequent guest, code: REGULAR -> "
            "FREQUENT",
            "changed inheritance GUEST_KINDS parent: GUEST -> STAY"}},
          {"a symbol added",
           {{"<!-- diagram symbols -->",
             "<o:EntitySymbol Id=\"s2\"><a:Rect>((8000,0), (12000,3000))</a:Rect>"
             "<c:Object><o:Entity Ref=\"e2\"/></c:Object></o:EntitySymbol>"}},
           {"added symbol GUESTS/STAY"}},
      });
}

// Covers a failure on either side: first a newer text that is no model, then an older file that
// does not exist. Both times the error text and errorFile must name the side that failed, by the
// name given for it.
TEST(Compare, ReportsAVersionItCannotLoad) {
  const std::string base = test::FileBytes(test::FixturePath("compare/pdm_base.xml"));
  CompareResult r = compareTexts(base, "not a model");
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("new.xml"), std::string::npos) << r.error;
  EXPECT_EQ(r.errorFile, "new.xml");
  // A failed comparison must not leave a partial list that could pass for a real result.
  EXPECT_TRUE(r.changes.empty());
  // Here the sources carry paths and no text, so the files are read from disk. The error uses the
  // given name gone.pdm, not the path no-such-file.pdm.
  r = CompareModelSources({"gone.pdm", test::FixturePath("compare/no-such-file.pdm"), {}},
                          {"base.pdm", test::FixturePath("compare/pdm_base.xml"), {}});
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("gone.pdm"), std::string::npos) << r.error;
  EXPECT_EQ(r.errorFile, "gone.pdm");
}

// Pins the whole report as text, including the indentation and the closing count line, so a change
// of layout has to be made here too.
TEST(Compare, TextReportShowsEachChangeAndACount) {
  const std::string base = test::FileBytes(test::FixturePath("compare/pdm_base.xml"));
  EXPECT_EQ(CompareText(compareTexts(base, base)), "no changes\n");
  // Three edits for three forms of output: a removed object, a value of several lines and a value
  // of one line. Only REGION's code is edited, so its name is not reported.
  CompareResult r =
      compareTexts(base, edited(base, {{kHistoryTable, ""},
                                       {"new.changed := now();", "null;"},
                                       {"<a:Code>REGION</a:Code>", "<a:Code>AREA</a:Code>"}}));
  // A short value stays on one line in quotes. The trigger text spans lines, so the old text is
  // printed whole with '-' and then the new one with '+', including the begin and end lines that
  // did not change. The last line adds up: 0 added + 1 removed + 2 changed = 3.
  EXPECT_EQ(CompareText(r),
            "removed table ARCHIVE/HISTORY\n"
            "changed column SALES/CUSTOMER/AREA\n"
            "    code: \"REGION\" -> \"AREA\"\n"
            "changed trigger SALES/CUSTOMER/TR_STAMP\n"
            "    text:\n"
            "      - begin\n"
            "      -   new.changed := now();\n"
            "      - end\n"
            "      + begin\n"
            "      +   null;\n"
            "      + end\n"
            "3 changes: 0 added, 1 removed, 2 changed\n");
}

// Every real model compared with itself: keys that depend on anything but
// the file's content, or a property read differently twice, show here.
TEST(Compare, EachCorpusFileEqualsItself) {
  namespace fs = std::filesystem;
  // The corpus is optional: without the directory the test is skipped and does not fail.
  if (!fs::is_directory(VANTOREL_CORPUS_DIR))
    GTEST_SKIP() << "no corpus at " << VANTOREL_CORPUS_DIR;
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(VANTOREL_CORPUS_DIR)) {
    const std::string ext = entry.path().extension().string();
    // Markdown notes lie beside the models and are not compared.
    if (ext == ".md") continue;
    const std::string path = entry.path().string();
    CompareResult r = CompareModelSources({path, path, {}}, {path, path, {}});
    if (!r.ok()) continue;  // files the converter refuses are refused here too
    EXPECT_TRUE(r.same()) << path << "\n" << CompareText(r);
    ++compared;
  }
  // Refused files are passed over above, so without this check a corpus in which each file is
  // refused would pass with nothing compared.
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace vantorel
