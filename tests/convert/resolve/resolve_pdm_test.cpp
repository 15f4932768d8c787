/*
 * Checks how a resolved physical model is tied together, from tables with their columns, keys and
 * triggers to references, views and view references. Most tests share a fixture that resolves one
 * file and looks objects up by cid, and they compare links by pointer. Keys and joins mark the
 * columns they use, so a column's flags depend on objects elsewhere in the model. The last test
 * feeds generated text through the same loading path to check how long comments and trigger texts
 * are cut.
 */
#include <gtest/gtest.h>

#include "convert/model/utf8.h"
#include "convert/load_helpers.h"

namespace vantorel {
namespace {

using test::LoadFixture;
using test::ResolveBody;

// Resolves the rules file for every test; at() and r come from the base class.
class PhysicalModel : public test::ResolvedModelTest {
 protected:
  PhysicalModel() : ResolvedModelTest("load/pdm_rules.xml") {}
};

TEST_F(PhysicalModel, TableResolvesItsMembersAndPrimaryKey) {
  DMObject* t1 = at("t1");
  for (const char* cid : {"c1", "c2", "c3", "k1", "k2", "i1", "g1"})
    EXPECT_EQ(at(cid)->OneChildNode("table"), t1) << cid;

  EXPECT_EQ(at("k1")->IntProperty("isPrimary", 0), 1);
  EXPECT_FALSE(at("k2")->HasProperty("isPrimary"));
  // k1 is the primary key, so its columns c1 and c2 carry the flag. c1 also belongs to k2, but c3
  // belongs only to k2 and stays unflagged.
  EXPECT_EQ(at("k1")->ChildListCopy("columns"), (std::vector<DMObject*>{at("c1"), at("c2")}));
  // A key keeps the columns it finds, in order, and reports the others.
  EXPECT_EQ(at("k2")->ChildListCopy("columns"), (std::vector<DMObject*>{at("c3"), at("c1")}));
  EXPECT_EQ(at("c1")->IntProperty("primaryKey", 0), 1);
  EXPECT_EQ(at("c2")->IntProperty("primaryKey", 0), 1);
  EXPECT_FALSE(at("c3")->HasProperty("primaryKey"));

  EXPECT_EQ(at("i1")->OneChildNode("user"), at("u1"));
  EXPECT_EQ(at("g1")->OneChildNode("user"), at("u1"));
  EXPECT_EQ(at("g1")->RawProperty("text"), "begin end");
  EXPECT_EQ(at("pr1")->OneChildNode("user"), at("u1"));
  // Table procedures are looked up by the entry's own id; a reference
  // entry carries none.
  EXPECT_FALSE(t1->HasChildList("procedures"));
}

TEST_F(PhysicalModel, ColumnsGetDomainSequenceValuesAndType) {
  EXPECT_EQ(at("c1")->OneChildNode("sequence"), at("seq1"));
  // Unlike an attribute in the logical model, which has no dataType when its type is missing, a
  // column has the property in either case.
  EXPECT_EQ(at("c1")->RawProperty("dataType"), "int4");
  EXPECT_EQ(at("c2")->RawProperty("dataType"), "Variable characters(20)");
  DMObject* c3 = at("c3");
  EXPECT_EQ(c3->OneChildNode("domain"), at("dom1"));
  const auto* values = std::get_if<std::vector<TextPair>>(c3->FindProperty("listOfValues"));
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(*values, (std::vector<TextPair>{{"Y", "yes"}, {"N", "no"}}));
  // Always written, empty without a type.
  ASSERT_TRUE(c3->HasProperty("dataType"));
  EXPECT_EQ(c3->RawProperty("dataType"), "");
}

// r1 is complete; r2 has no parent key and an empty cardinality, which falls back to 3. The key's
// name is stored beside the link, so without a key there is no name either.
TEST_F(PhysicalModel, ReferencesResolveTablesKeyAndJoins) {
  DMObject* r1 = at("r1");
  EXPECT_EQ(r1->IntProperty("cardinality", -1), 1);
  EXPECT_EQ(r1->OneChildNode("ptable"), at("t1"));
  EXPECT_EQ(r1->OneChildNode("ctable"), at("t2"));
  EXPECT_EQ(r1->OneChildNode("parentKey"), at("k1"));
  EXPECT_EQ(r1->RawProperty("parentKeyName"), "pk");

  DMObject* rj1 = at("rj1");
  EXPECT_EQ(rj1->OneChildNode("column1"), at("c1"));
  EXPECT_EQ(rj1->RawProperty("columncode1"), "ID");
  EXPECT_EQ(rj1->OneChildNode("column2"), at("d2"));
  EXPECT_EQ(rj1->RawProperty("columncode2"), "CUSTOMER_ID");
  // Only the child end of a join is flagged: d2 becomes a foreign key column while c1, the parent
  // end, does not. In rj2 the child end d3 is flagged although the parent end is missing.
  EXPECT_EQ(at("d2")->IntProperty("foreignKey", 0), 1);
  EXPECT_FALSE(at("c1")->HasProperty("foreignKey"));
  EXPECT_EQ(at("rj2")->OneChildNode("column2"), at("d3"));
  EXPECT_EQ(at("d3")->IntProperty("foreignKey", 0), 1);

  // Parent and child may also come as Object1 and Object2.
  DMObject* r2 = at("r2");
  EXPECT_EQ(r2->IntProperty("cardinality", -1), 3);
  EXPECT_EQ(r2->OneChildNode("ptable"), at("t2"));
  EXPECT_EQ(r2->OneChildNode("ctable"), at("t1"));
  EXPECT_EQ(r2->OneChildNode("parentKey"), nullptr);
  EXPECT_FALSE(r2->HasProperty("parentKeyName"));

  // The missing first end of rj2 is followed by a dump of that join, so one problem takes four
  // lines. The cardinality line for r2 comes after it, and the unknown column of k2 before both.
  EXPECT_EQ(*r->lines, (std::vector<std::string>{
                           "WARNING: column not found: nope",
                           "WARNING, no  _object1 rj2",
                           "==DMOBJECT: referenceJoin",
                           "==== cid : rj2",
                           "++++ _object2 : 1",
                           "unknown cardinality :  ",
                       }));
}

// Every view has an sql property, empty for v2, so readers need not test for its presence. Joins
// of a view reference link columns and copy their codes as table joins do, but d1 at the child end
// is not marked as a foreign key.
TEST_F(PhysicalModel, ViewsAndViewReferences) {
  struct Case {
    const char* cid;
    const char* sql;
  } cases[] = {{"v1", "select * from CUSTOMER"}, {"v2", ""}, {"v3", "select 1"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(at(c.cid)->HasProperty("sql")) << c.cid;
    EXPECT_EQ(at(c.cid)->RawProperty("sql"), c.sql) << c.cid;
  }
  EXPECT_EQ(at("v1")->OneChildNode("owner"), at("u1"));

  DMObject* vr1 = at("vr1");
  EXPECT_EQ(vr1->OneChildNode("pvtable"), at("v1"));
  EXPECT_EQ(vr1->OneChildNode("pctable"), at("t2"));
  DMObject* vj1 = at("vj1");
  EXPECT_EQ(vj1->OneChildNode("column1"), at("c2"));
  EXPECT_EQ(vj1->RawProperty("columncode1"), "REGION");
  EXPECT_EQ(vj1->OneChildNode("column2"), at("d1"));
  EXPECT_EQ(vj1->RawProperty("columncode2"), "ID");
  EXPECT_FALSE(at("d1")->HasProperty("foreignKey"));
}

// A table with one column comment and one trigger text.
std::string longTexts(const std::string& comment, const std::string& trigger) {
  return "<c:Tables><o:Table Id='t'><a:Name>T</a:Name>"
         "<c:Columns><o:Column Id='c'><a:Comment>" + comment + "</a:Comment></o:Column></c:Columns>"
         "<c:Triggers><o:Trigger Id='g'><a:Text>" + trigger + "</a:Text></o:Trigger></c:Triggers>"
         "</o:Table></c:Tables>";
}

// Limits count bytes. A comment is cut at 28000, its own limit, and gets three dots. A trigger
// text may be 10240 long, but once over that it is cut at 10230 and gets six dots, so 10241 bytes
// shrink to 10236. The cut moves back to a character boundary: after 27999 letters a three-byte
// character would end at 28002 and is dropped, while after 27997 it ends exactly at 28000 and
// stays.
TEST(LongTexts, AreCutOnCharacterBoundaries) {
  const std::string han = "客";  // three bytes
  struct Case {
    const char* what;
    std::string comment, trigger;
    std::string wantComment, wantTrigger;
  } cases[] = {
      {"at the limits", std::string(28000, 'c'), std::string(10240, 't'), std::string(28000, 'c'),
       std::string(10240, 't')},
      {"one byte over", std::string(28001, 'c'), std::string(10241, 't'),
       std::string(28000, 'c') + "...", std::string(10230, 't') + "......"},
      // A character straddling the cut is dropped whole instead of split.
      {"character on the cut", std::string(27999, 'c') + han + "x",
       std::string(10229, 't') + han + std::string(20, 't'), std::string(27999, 'c') + "...",
       std::string(10229, 't') + "......"},
      {"character ending on the cut", std::string(27997, 'c') + han + "x",
       std::string(10227, 't') + han + std::string(20, 't'), std::string(27997, 'c') + han + "...",
       std::string(10227, 't') + han + "......"},
  };
  for (const auto& c : cases) {
    auto r = ResolveBody(longTexts(c.comment, c.trigger));
    ASSERT_EQ(r->error, "") << c.what;
    EXPECT_EQ(r->byCid("c")->RawProperty("comment"), c.wantComment) << c.what;
    EXPECT_EQ(r->byCid("g")->RawProperty("text"), c.wantTrigger) << c.what;
    // Checks the encoding apart from the content, since half a character left at the cut would
    // make the stored text invalid UTF-8.
    EXPECT_TRUE(IsValidUtf8(r->byCid("c")->RawProperty("comment"))) << c.what;
    EXPECT_TRUE(IsValidUtf8(r->byCid("g")->RawProperty("text"))) << c.what;
  }
}

}  // namespace
}  // namespace vantorel
