/*
 * Runs the resolve step over fixture files and small inline bodies, then checks the object tree,
 * the index lists and the log lines it leaves behind. The load helpers return one result holding
 * the tree, the index, the log and two error strings, one for loading and one for resolving;
 * objects are looked up in it by their cid. The later tests narrow down to single parts: model
 * options, the default diagram, reference stubs and the step run while loading. The last test
 * converts the same fixtures on several threads and compares the outcome with a serial run.
 */
#include <gtest/gtest.h>

#include <thread>

#include "convert/load_helpers.h"

namespace vantorel {
namespace {

using test::LoadBody;
using test::LoadFixture;
using test::ResolveBody;

// Compared as a whole with resolveError, so a change of wording, spelling or spacing in the
// converter's message has to be made here too.
const char* const kNotationRefusal =
    "请使用powerdesinger修改文件设置:Tools->Model Option->Model Settings->Notation "
    "Entity/Relationship or Relational";

// These names must be set on a package even when the count is zero; the test checks their presence
// apart from their values.
constexpr const char* kCountNames[] = {
    "entityCount", "relationCount",  "inheritanceCount", "traceLinkCount", "inheritLinkCount",
    "domainCount", "sequenceCount",  "userCount",        "viewCount",      "tableCount",
    "referenceCount", "vreferenceCount", "procedureCount",
};

// The lines of the steps tested here; diagrams have their own.
std::vector<std::string> problemLines(const test::Loaded& r) {
  // Keeps the log order, so callers can compare the result with a fixed list. The rfind call with
  // position 0 is a prefix test. Other lines starting with "WARNING: " are dropped unless
  // "shortcut " follows.
  std::vector<std::string> out;
  for (const auto& l : *r.lines)
    for (std::string_view p : {"WARNING, ", "WARNING: shortcut ", "ERROR: doAfterLoaded "})
      if (l.rfind(p, 0) == 0) out.push_back(l);
  return out;
}

TEST(PackageStep, ResolvesAndCountsEveryPackageOfTheModel) {
  auto r = LoadFixture("load/package_rules.xml");
  ASSERT_EQ(r->error, "");
  ASSERT_EQ(r->resolveError, "");
  DMIndex& index = r->index();
  DMObject* m = r->byCid("m");
  DMObject* p1 = r->byCid("p1");

  // The vectors compare pointers in order, so the model has to be registered before its
  // sub-package.
  EXPECT_EQ(index.AllPackages, (std::vector<DMObject*>{m, p1}));
  EXPECT_EQ(index.AllDomains, (std::vector<DMObject*>{r->byCid("dom1"), r->byCid("dom2"),
                                                      r->byCid("dom3")}));
  EXPECT_EQ(index.AllUsers, (std::vector<DMObject*>{r->byCid("u2"), r->byCid("u1")}));

  struct Count {
    const char* name;
    int64_t model, sub;
  } counts[] = {
      {"entityCount", 2, 0},  // the shortcut among the entities is not counted there
      {"tableCount", 0, 2},   // nor the one among the tables
      {"traceLinkCount", 2, 0}, {"domainCount", 2, 1}, {"sequenceCount", 2, 0},
      {"userCount", 1, 1},      {"viewCount", 1, 0},   {"relationCount", 0, 0},
  };
  // The fallback of -1 tells a count that was not written from one that is 0: relationCount must
  // be stored as 0 on both packages.
  for (const auto& c : counts) {
    EXPECT_EQ(m->IntProperty(c.name, -1), c.model) << c.name;
    EXPECT_EQ(p1->IntProperty(c.name, -1), c.sub) << c.name;
  }
  for (const char* name : kCountNames) {
    EXPECT_TRUE(m->HasProperty(name)) << name;
    EXPECT_TRUE(p1->HasProperty(name)) << name;
  }

  EXPECT_EQ(m->OneChildNode("defaultDiagram"), r->byCid("d1"));
  // PID is the ID of the package that holds the object. An unresolved object has PID 0, so the
  // check below that the model's ID is not 0 keeps these comparisons from passing by accident.
  EXPECT_EQ(r->byCid("e1")->PID, m->ID);
  EXPECT_EQ(r->byCid("t1")->PID, p1->ID);
  EXPECT_EQ(r->byCid("sc2")->PID, m->ID);
  EXPECT_NE(m->ID, 0);

  // Shortcuts move to the package's own list and are resolved from there once.
  EXPECT_EQ(m->ChildListCopy("shortcuts"),
            (std::vector<DMObject*>{r->byCid("sc1"), r->byCid("sc2")}));
  // The shortcut is still an element of this list: three children here, while entityCount above is
  // 2. Code that walks the list has to expect it.
  EXPECT_EQ(m->ChildListCopy("entities").size(), 3u);
  EXPECT_EQ(r->byCid("sc1")->OneChildNode("object"), r->byCid("t1"));
  // A shortcut whose target cannot be found keeps a null object and is reported once, in the last
  // of the expected log lines below.
  EXPECT_EQ(r->byCid("sc2")->OneChildNode("object"), nullptr);

  EXPECT_EQ(r->byCid("tl1")->OneChildNode("entity1"), r->byCid("e1"));
  EXPECT_EQ(r->byCid("tl1")->OneChildNode("entity2"), r->byCid("e2"));
  EXPECT_EQ(r->byCid("tl2")->OneChildNode("entity1"), nullptr);

  DMObject* dom1 = r->byCid("dom1");
  EXPECT_EQ(dom1->RawProperty("dataType"), "Variable characters(10)");
  // get_if gives null when the property holds another kind of value, so the assertion must come
  // before the dereference.
  const auto* values = std::get_if<std::vector<TextPair>>(dom1->FindProperty("listOfValues"));
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(*values, (std::vector<TextPair>{{"N", "New"}, {"C", "Closed"}}));
  EXPECT_FALSE(r->byCid("dom2")->HasProperty("dataType"));
  EXPECT_FALSE(r->byCid("dom2")->HasProperty("listOfValues"));
  EXPECT_EQ(r->byCid("dom3")->RawProperty("dataType"), "int4");

  EXPECT_EQ(r->byCid("seq1")->OneChildNode("owner"), r->byCid("u1"));
  EXPECT_EQ(r->byCid("seq2")->OneChildNode("owner"), nullptr);

  // The order matters as well as the text: traceLink problems are logged before the column's, and
  // shortcuts come last.
  EXPECT_EQ(problemLines(*r), (std::vector<std::string>{
                                  "WARNING, traceLink cant found entity1 tl2",
                                  "WARNING, traceLink no entity2 tl2",
                                  "ERROR: doAfterLoaded func not found: column",
                                  "WARNING: shortcut has no object, cid is: sc2 OID-NOWHERE",
                              }));
}

TEST(PackageStep, ReadsDisplayNameAndRefusesUnsupportedNotations) {
  struct Case {
    const char* options;
    int64_t displayName;
    // displayName is 1 for "No" and 0 otherwise. Of the notations tried, 3 and 12 are refused,
    // while 2 and the non-number x pass. A value counts once a blank or line end follows it.
    bool refused;
  } cases[] = {
      {"DisplayName=No\n", 1, false},
      {"DisplayName=Yes\n", 0, false},
      {"CaseSensitive=No\n", 0, false},
      {"DisplayName=No\r\n", 1, false},  // the parser makes the line end a bare line feed
      {"DisplayName=No", 0, false},      // last line, no blank: no value at all
      {"Notation=3", 0, false},          // the same for the notation
      {"Notation=3\n", 0, true},
      {"Notation=12\nDisplayName=No\n", 0, true},
      {"Notation=2\nDisplayName=No\n", 1, false},
      {"Notation=x\n", 0, false},
      {"", 0, false},
  };
  for (const auto& c : cases) {
    auto r = ResolveBody(std::string("<a:ModelOptionsText>") + c.options +
                         "</a:ModelOptionsText>"
                         "<c:Packages><o:Package Id='p1'><a:Name>sub</a:Name></o:Package>"
                         "</c:Packages>"
                         "<c:Entities><o:Entity Id='e1'><a:Name>E</a:Name></o:Entity></c:Entities>");
    ASSERT_EQ(r->error, "") << c.options;
    DMObject* p1 = r->byCid("p1");
    if (c.refused) {
      // resolveError carries the refusal while error stays empty, so a caller has to look at both.
      EXPECT_EQ(r->resolveError, kNotationRefusal) << c.options;
      // Nothing below the root is resolved.
      EXPECT_EQ(r->index().AllPackages, std::vector<DMObject*>{r->root()});
      EXPECT_FALSE(r->root()->HasProperty("entityCount"));
      // The entity was loaded but not given an owner, since the refusal comes before the package's
      // children are visited.
      EXPECT_EQ(r->byCid("e1")->PID, 0);
      continue;
    }
    EXPECT_EQ(r->resolveError, "") << c.options;
    EXPECT_EQ(r->index().DisplayName, c.displayName) << c.options;
    EXPECT_EQ(r->root()->IntProperty("displayName", -1), c.displayName) << c.options;
    EXPECT_EQ(p1->IntProperty("displayName", -1), c.displayName) << c.options;
    EXPECT_EQ(r->root()->IntProperty("tableCount", -1), 0);
  }
}

// The first stub, zz, has no target. The second would resolve to d1 but is not tried, and the
// failure leaves none of the lines problemLines looks for.
TEST(PackageStep, DefaultDiagramNeedsAResolvableFirstStub) {
  auto r = ResolveBody(
      "<c:DefaultDiagram><o:PhysicalDiagram Ref='zz'/><o:PhysicalDiagram Ref='d1'/></c:DefaultDiagram>"
      "<c:PhysicalDiagrams><o:PhysicalDiagram Id='d1'/></c:PhysicalDiagrams>");
  ASSERT_EQ(r->resolveError, "");
  EXPECT_EQ(r->root()->OneChildNode("defaultDiagram"), nullptr);
  EXPECT_EQ(problemLines(*r), std::vector<std::string>{});
}

// The flag silences just the complaint about a missing list, as the two x4 cases show. A stub
// without a target (x1) or without a Ref (x2) is logged even with the flag off.
TEST(GetRefObject, ResolvesTheFirstStubOnly) {
  auto r = LoadBody(
      "<c:Tables><o:Table Id='t1'/>"
      "<o:Table Id='x1'><c:Object1><o:Table Ref='gone'/><o:Table Ref='t1'/></c:Object1></o:Table>"
      "<o:Table Id='x2'><c:Object1><o:Table Id='inline'/></c:Object1></o:Table>"
      "<o:Table Id='x3'><c:Object1><o:Table Ref='t1'/></c:Object1></o:Table>"
      "<o:Table Id='x4'/></c:Tables>");
  ASSERT_EQ(r->error, "");
  struct Case {
    const char* cid;
    bool warn;
    const char* want;  // cid of the result, nullptr for none
    std::vector<std::string> lines;
  } cases[] = {
      {"x1", false, nullptr, {"WARNING, not found object, cid and ref is x1 gone"}},
      {"x2", false, nullptr, {"WARNING, ref is nil x2"}},
      {"x3", true, "t1", {}},
      {"x4", true, nullptr, {"WARNING, no  _object1 x4"}},
      {"x4", false, nullptr, {}},
  };
  for (const auto& c : cases) {
    // The cases share one loaded tree and one log, so the log is emptied before each call.
    r->lines->clear();
    DMObject* got = getRefObject(r->byCid(c.cid), "_object1", c.warn);
    EXPECT_EQ(got, c.want ? r->byCid(c.want) : nullptr) << c.cid;
    EXPECT_EQ(*r->lines, c.lines) << c.cid;
  }
}

// After loading without resolving, an entity's attribute has no link back to its entity and no
// children of its own.
TEST(Dispatcher, ImmediateStepTouchesTablesOnly) {
  auto r = LoadBody(
      "<c:Entities><o:Entity Id='e1'><c:Attributes><o:EntityAttribute Id='a1'/>"
      "</c:Attributes></o:Entity></c:Entities>");
  EXPECT_EQ(r->byCid("a1")->OneChildNode("entity"), nullptr);
  EXPECT_EQ(r->byCid("a1")->ChildObject.size(), 0u);
}

}  // namespace
}  // namespace vantorel

namespace vantorel {
namespace {

// What a conversion made of a fixture, in a form threads can compare.
std::string summary(const char* fixture) {
  // Log lines and package IDs are part of the text, so a mix-up between two conversions shows even
  // when the counts agree.
  auto r = test::LoadFixture(fixture);
  std::string s = r->error + "|" + r->resolveError + "|" + std::to_string(r->index().ObjectCount());
  for (DMObject* p : r->index().AllPackages)
    s += "|" + std::to_string(p->ID) + ":" + std::to_string(p->IntProperty("tableCount", -1)) +
         ":" + std::to_string(p->IntProperty("entityCount", -1));
  for (const auto& l : *r->lines) s += "|" + l;
  return s;
}

TEST(Conversions, RunSideBySideWithoutSharingState) {
  const char* fixtures[] = {"load/package_rules.xml", "load/ldm_rules.xml", "load/pdm_rules.xml",
                            "load/encoding_gb2312.xml"};
  std::vector<std::string> want;
  // The expected texts come from a serial run made before any thread starts.
  for (const char* f : fixtures) want.push_back(summary(f));

  std::vector<std::thread> threads;
  // Each thread writes its own element, so no lock is needed, and the vector is read after the
  // joins.
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // The offset t makes the threads start on different fixtures: thread 1 begins with
      // ldm_rules.xml while thread 0 begins with package_rules.xml.
      for (int i = 0; i < 20; ++i)
        for (size_t f = 0; f < std::size(fixtures); ++f)
          if (summary(fixtures[(f + t) % std::size(fixtures)]) != want[(f + t) % std::size(fixtures)])
            ++mismatches[t];
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace vantorel
