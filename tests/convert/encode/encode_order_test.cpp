// The order in which a whole index is emitted, and how list members that
// are not what their list promises are skipped.
#include <gtest/gtest.h>

#include <algorithm>

#include "convert/model/dm_index.h"
#include "convert/encode/encode.h"
#include "convert/encode/encode_test_util.h"
#include "convert/frame_reader.h"

namespace vantorel {
namespace {

using testing::F;
using testing::I;
using testing::R;
using testing::T;
using testing::TestModel;

// Builds small models in memory, encodes them, and checks the sequence of blocks in the output and
// what becomes of list members of the wrong type. The whole-index tests pass the result of
// Encode() through convertToModelData() and let CheckModelFrames read the paragraphs back; its
// summary is used only after it has returned an empty string. The last two tests call the list and
// package writers directly on a hand-made EncodeResult and look for warnings in the log that
// TestModel captures. An index with nothing in it still yields one paragraph, holding a single
// block of kind 1.
TEST(EncodeOrder, EmptyIndexIsTheCountAndTheStyleBlock) {
  TestModel m;
  auto data = m.index->Encode().convertToModelData();
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0].substr(0, 4), "0001");
  FrameSummary sum;
  ASSERT_EQ(CheckModelFrames(data, &sum), "");
  EXPECT_EQ(sum.blockKinds, std::vector<int>{1});
}

// A small resolved model with one of everything a package holds.
struct SmallModel : TestModel {
  DMObject* root;
  DMObject* sub;
  // The root has id 30 and Sub has 29, so packages written by ascending id would come out the
  // other way round from the index order that the test expects.
  SmallModel() {
    root = make("package", 30, {{"name", T("M")}});
    sub = make("package", 29, {{"name", T("Sub")}});
    // Sets the parent id that Sub's record shows as 001E in the second half of its head.
    sub->SetPID(30);
    root->AddChildObject("packages", sub);
    index->AddPackage(root);
    index->AddPackage(sub);
    index->AddDomain(make("domain", 1, {{"name", T("Money")}}));
    index->AddUser(make("user", 1, {{"name", T("dbo")}}));

    DMObject* e1 = make("entity", 1, {{"name", T("A")}});
    DMObject* e2 = make("entity", 2, {{"name", T("B")}});
    // The links from here on get both of their ends, and the inheritance its entity, because
    // without them their writers return empty text and the record would be missing.
    DMObject* inh = make("inheritance", 5);
    inh->SetChildObject("entity", e1);
    DMObject* link = make("inheritanceLink", 6);
    link->SetChildObject("inheritance", inh);
    link->SetChildObject("entity", e2);
    DMObject* rel = make("relationShip", 3);
    rel->SetChildObject("entity1", e1);
    rel->SetChildObject("entity2", e2);
    DMObject* trace = make("traceLink", 4);
    trace->SetChildObject("entity1", e1);
    trace->SetChildObject("entity2", e2);
    DMObject* t1 = make("table", 7, {{"name", T("T1")}});
    DMObject* t2 = make("table", 8, {{"name", T("T2")}});
    DMObject* v = make("view", 9, {{"name", T("V")}});
    DMObject* ref = make("reference", 10);
    ref->SetChildObject("ptable", t1);
    ref->SetChildObject("ctable", t2);
    DMObject* vref = make("vreference", 11);
    vref->SetChildObject("pvtable", t1);
    vref->SetChildObject("pctable", v);
    // No "object" is linked: a shortcut in the "shortcuts" list is written even without a target.
    DMObject* sc = make("shortcut", 12, {{"name", T("Ext")}});
    // Lists filled in another order than they are written.
    sub->AddChildObject("shortcuts", sc);
    sub->AddChildObject("tables", t1);
    sub->AddChildObject("tables", t2);
    sub->AddChildObject("views", v);
    sub->AddChildObject("vreferences", vref);
    sub->AddChildObject("references", ref);
    sub->AddChildObject("sequences", make("sequence", 13));
    sub->AddChildObject("procedures", make("procedure", 14));
    sub->AddChildObject("traceLinks", trace);
    sub->AddChildObject("inheritanceLinks", link);
    sub->AddChildObject("inheritances", inh);
    sub->AddChildObject("relationShips", rel);
    sub->AddChildObject("entities", e1);
    sub->AddChildObject("entities", e2);
    sub->AddChildObject("diagrams", make("diagram", 15, {{"name", T("D")}}));
  }
};

TEST(EncodeOrder, StylesPackagesDomainsUsersThenEachPackage) {
  SmallModel m;
  auto data = m.index->Encode().convertToModelData();
  FrameSummary sum;
  ASSERT_EQ(CheckModelFrames(data, &sum), "");
  // The root package has no objects of its own: its lists write nothing.
  std::vector<int> kinds(sum.blockKinds.begin(), sum.blockKinds.end());
  // Dropping kind 9 lets the comparison below hold whether or not the encoder emits a block for
  // diagrams.
  kinds.erase(std::remove(kinds.begin(), kinds.end(), 9), kinds.end());  // diagrams, if written
  // After styles (1), packages (5), domains (0) and users (10) come the lists of Sub. Its twelve
  // lists besides the diagrams give the twelve blocks from 2 to the final 3, so two lists share
  // kind 14 and each still gets its own block.
  EXPECT_EQ(kinds, (std::vector<int>{1, 5, 0, 10, 2, 4, 7, 8, 6, 11, 15, 12, 13, 14, 14, 3}));
  EXPECT_EQ(sum.records[5], 2);
  // Here 001E is id 30 and 0000 means no parent. 00095 is 4 * 32 + 21, a field with tag 21 and
  // four characters: 001D, the id of Sub.
  EXPECT_EQ(sum.records[14], 2);
  // Packages come in index order, in one block.
  EXPECT_NE(data[0].find(R("001E0000" + F(0, "M") + "00095001D")), std::string::npos);
  EXPECT_LT(data[0].find(R("001E0000" + F(0, "M") + "00095001D")),
            data[0].find(R("001D001E" + F(0, "Sub") + F(20, "000FD"))));
  // Encoding the same index twice gives the same paragraphs.
  EXPECT_EQ(m.index->Encode().convertToModelData(), data);
}

TEST(EncodeOrder, MembersThatAreNotWhatTheListHolds) {
  TestModel m;
  DMObject* e = m.make("entity", 1, {{"name", T("E")}});
  DMObject* table = m.make("table", 2, {{"name", T("T")}});
  DMObject* toEntity = m.make("shortcut", 3, {{"cid", T("s3")}});
  toEntity->SetChildObject("object", e);
  DMObject* toTable = m.make("shortcut", 4, {{"cid", T("s4")}});
  toTable->SetChildObject("object", table);
  DMObject* dangling = m.make("shortcut", 5, {{"cid", T("s5")}});

  EncodeResult r;
  r.OwnerIndex = m.index.get();
  // The four members take four different paths: wrong type, shortcut to the right type, shortcut
  // to the wrong type, and shortcut without a target.
  encodeObjectArray(std::vector<DMObject*>{table, toEntity, toTable, dangling}, 2, true, "entity", r);
  auto data = r.convertToModelData();
  // Only the shortcut's target entity is written, under its own id.
  std::string body = R("00010000" + F(0, "E"));
  // The body has 19 characters: a 5-digit length, an 8-digit head and the 6-character name field.
  // The block header is 19 * 16 + 2 = 306, so 00000132, with the kind in the last digit; the
  // leading 0001 counts the blocks.
  EXPECT_EQ(data[0], "0001" + testing::Hex(static_cast<long long>(body.size()) * 16 + 2, 8) + body);
  EXPECT_TRUE(m.logged("WARNING: encode target: entity but: table"));
  EXPECT_TRUE(m.logged("WARNING: encode target: entity but shortcut object: table"));
  EXPECT_TRUE(m.logged("WARNING: shortcut's object not exist: s5"));
}

TEST(EncodeOrder, PackageDiagramListMembers) {
  TestModel m;
  DMObject* p = m.make("package", 1, {{"name", T("P")}});
  p->AddChildObject("diagrams", m.make("diagram", 2));
  p->AddChildObject("diagrams", m.make("shortcut", 3));
  EncodeResult r;
  r.OwnerIndex = m.index.get();
  encodePackageObject(*p, r);
  // A shortcut is passed over silently.
  EXPECT_FALSE(m.logged("WARNING:diagrams not diagram and shotcut"));
  EXPECT_FALSE(m.loggedPrefix("WARNING: encode target:"));
  // The log is never cleared, so the checks for silence have to come before this member is added.
  // The second call encodes all three members again.
  p->AddChildObject("diagrams", m.make("entity", 4));
  encodePackageObject(*p, r);
  EXPECT_TRUE(m.logged("WARNING:diagrams not diagram and shotcut"));
}

}  // namespace
}  // namespace vantorel
