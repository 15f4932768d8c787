/*
 * Checks how a resolved logical model is tied together: cids in the loaded text become direct
 * links between entities, identifiers, attributes, relationships and inheritances. The first test
 * calls the cardinality conversion on its own; the others go through a fixture that resolves one
 * file and looks objects up by cid. Key flags on attributes follow from the identifiers and joins
 * that use them, so several expectations depend on each other. The file holds broken references on
 * purpose, and the last test compares the complete log, which makes the order of resolution part
 * of what is checked.
 */
#include <gtest/gtest.h>

#include "convert/resolve/resolve_ldm.h"
#include "convert/load_helpers.h"

namespace vantorel {
namespace {

using test::LoadFixture;

// Only the eight exact spellings are known. Mixed notation, an upper-case N or a leading blank all
// fall back to 3, the same value as "1,n", so the log line is the only sign that the text was not
// understood.
TEST(ConvertCardinality, MapsBothNotationsAndReportsTheRest) {
  struct Case {
    const char* text;
    int64_t want;
    bool reported;
  } cases[] = {
      {"0,1", 0, false}, {"0..1", 0, false}, {"0,n", 1, false}, {"0..*", 1, false},
      {"1,1", 2, false}, {"1..1", 2, false}, {"1,n", 3, false}, {"1..*", 3, false},
      {"", 3, true},     {"0..n", 3, true},  {"1,N", 3, true},  {" 0,1", 3, true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    // The line arrives as a view, so it is copied into a string that outlives the call.
    Log log([&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(convertCardinality(c.text, log), c.want) << c.text;
    if (c.reported)
      EXPECT_EQ(lines, std::vector<std::string>{std::string("unknown cardinality :  ") + c.text});
    else
      EXPECT_TRUE(lines.empty()) << c.text;
  }
}

// Names the model to load; the base class does the resolving and supplies at() and r.
class LogicalModel : public test::ResolvedModelTest {
 protected:
  LogicalModel() : ResolvedModelTest("load/ldm_rules.xml") {}
};

TEST_F(LogicalModel, EntityLinksItsMembersAndMarksThePrimaryIdentifier) {
  DMObject* e1 = at("e1");
  for (const char* cid : {"id1", "id2", "a1", "a2", "a3", "a4"}) {
    EXPECT_EQ(at(cid)->OneChildNode("entity"), e1) << cid;
    // Besides the link to its entity, each member stores the entity's ID as its PID, and the two
    // have to agree.
    EXPECT_EQ(at(cid)->PID, e1->ID) << cid;
  }
  EXPECT_EQ(e1->OneChildNode("primaryIdentifier"), at("id2"));
  EXPECT_EQ(at("id2")->IntProperty("isPrimary", 0), 1);
  EXPECT_FALSE(at("id1")->HasProperty("isPrimary"));

  EXPECT_EQ(at("id1")->ChildListCopy("attrs"), std::vector<DMObject*>{at("a1")});
  EXPECT_EQ(at("id2")->ChildListCopy("attrs"), (std::vector<DMObject*>{at("a2"), at("a3")}));
  // An identifier keeps the attributes it can find, silently.
  EXPECT_EQ(at("id3")->ChildListCopy("attrs"), std::vector<DMObject*>{at("b1")});

  // a2 and a3 are primary because identifier id2 lists them, and b1 and b2 are foreign because
  // they are the second ends of joins j1 and j2. a2 is the first end of j1 and gets no foreign
  // flag from that.
  struct Flags {
    const char* cid;
    bool primaryKey, foreignKey, inherited;
  } flags[] = {
      {"a1", false, false, false}, {"a2", true, false, false}, {"a3", true, false, true},
      {"a4", false, false, false}, {"b1", false, true, false}, {"b2", false, true, false},
  };
  for (const auto& f : flags) {
    // Flags are either 1 or absent, never 0.
    EXPECT_EQ(at(f.cid)->IntProperty("primaryKey", 0), f.primaryKey ? 1 : 0) << f.cid;
    EXPECT_EQ(at(f.cid)->IntProperty("foreignKey", 0), f.foreignKey ? 1 : 0) << f.cid;
    EXPECT_EQ(at(f.cid)->IntProperty("inherited", 0), f.inherited ? 1 : 0) << f.cid;
    // IntProperty with a default of 0 cannot tell an absent flag from a stored 0, so presence is
    // checked separately.
    EXPECT_EQ(at(f.cid)->HasProperty("primaryKey"), f.primaryKey) << f.cid;
  }
}

TEST_F(LogicalModel, AttributeGetsDomainValuesAndReadableType) {
  DMObject* a1 = at("a1");
  EXPECT_EQ(a1->OneChildNode("domain"), at("dom1"));
  EXPECT_EQ(a1->RawProperty("dataType"), "Integer");
  // Gives null both when the property is absent and when it holds another type, so the assertion
  // below covers both cases.
  const auto* values = std::get_if<std::vector<TextPair>>(a1->FindProperty("listOfValues"));
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(*values, (std::vector<TextPair>{{"1", "One"}, {"2", "Two"}}));
  EXPECT_EQ(at("a2")->RawProperty("dataType"), "Variable characters(50)");
  EXPECT_FALSE(at("a4")->HasProperty("dataType"));
  EXPECT_FALSE(at("a4")->HasProperty("listOfValues"));
  EXPECT_EQ(at("a4")->OneChildNode("domain"), nullptr);
}

// The first relationship is complete and the second lacks both entities. Joins keep the
// attribute's name beside the link, so the name is present only when that end was found.
TEST_F(LogicalModel, RelationshipsResolveEndsJoinsAndCardinalities) {
  DMObject* r1 = at("r1");
  EXPECT_EQ(r1->OneChildNode("entity1"), at("e1"));
  EXPECT_EQ(r1->OneChildNode("entity2"), at("e2"));
  EXPECT_EQ(r1->OneChildNode("parentIdentifier"), at("id2"));
  EXPECT_EQ(r1->IntProperty("cardinality1", -1), 1);
  EXPECT_EQ(r1->IntProperty("cardinality2", -1), 2);

  DMObject* j1 = at("j1");
  EXPECT_EQ(j1->OneChildNode("attr1"), at("a2"));
  EXPECT_EQ(j1->RawProperty("attrname1"), "region");
  EXPECT_EQ(j1->OneChildNode("attr2"), at("b1"));
  EXPECT_EQ(j1->RawProperty("attrname2"), "customer region");

  DMObject* r2 = at("r2");
  EXPECT_EQ(r2->OneChildNode("entity1"), nullptr);
  // Both ends have an empty cardinality, which falls back to 3 and accounts for the two "unknown
  // cardinality" lines in the log.
  EXPECT_EQ(r2->IntProperty("cardinality1", -1), 3);
  EXPECT_EQ(r2->IntProperty("cardinality2", -1), 3);
  // The join's second end is resolved and flagged although the first is missing.
  DMObject* j2 = at("j2");
  EXPECT_FALSE(j2->HasProperty("attrname1"));
  EXPECT_EQ(j2->OneChildNode("attr2"), at("b2"));

  EXPECT_EQ(at("inh1")->OneChildNode("entity"), at("e1"));
  EXPECT_EQ(at("il1")->OneChildNode("inheritance"), at("inh1"));
  EXPECT_EQ(at("il1")->OneChildNode("entity"), at("e2"));
  EXPECT_EQ(at("inh2")->OneChildNode("entity"), nullptr);

  // The order matters: the ends of r2 are reported first, then its join j2, then the
  // cardinalities, and the inheritance comes last.
  EXPECT_EQ(*r->lines, (std::vector<std::string>{
                           "WARNING, no  _object1 r2",
                           "WARNING, no  _object2 r2",
                           "WARNING, no  _object1 j2",
                           "unknown cardinality :  ",
                           "unknown cardinality :  ",
                           "WARNING, no  _parentEntity inh2",
                       }));
}

}  // namespace
}  // namespace vantorel
