#include <gtest/gtest.h>

#include "convert/model/dm_index.h"
#include "convert/model/dm_object.h"

namespace vantorel {
namespace {

TEST(SeqCounters, PrincipalTypesShareOneSpaceOthersHaveTheirOwn) {
  auto index = NewDMIndex(Log::Null());
  struct Step {
    const char* type;
    int64_t want;
  } steps[] = {
      {"entity", 1}, {"table", 2},      {"column", 1}, {"entitySymbol", -1}, {"column", 2},
      {"domain", 1}, {"diagram", 3},    {"vcolumn", 1}, {"user", 1},         {"package", 4},
      {"Entity", -1},  // type names are case-sensitive
  };
  for (const auto& s : steps) EXPECT_EQ(index->GetNextSeq(s.type), s.want) << s.type;
  // A type without counter changes none.
  EXPECT_EQ(index->Sequence[0], 4);
  int64_t total = 0;
  for (int64_t c : index->Sequence) total += c;
  EXPECT_EQ(total, 4 + 1 + 2 + 1 + 1);
}

// A table with the given cid and objectId (none for null).
DMObject* withIds(DMIndex& index, const char* cid, const char* oid) {
  DMObject* o = index.NewDMObject("table");
  if (cid) o->SetText("cid", cid);
  if (oid) o->SetText("objectId", oid);
  return o;
}

TEST(AddObject, ReportsItsThreeErrorsAndKeepsTheFirstObject) {
  auto index = NewDMIndex(Log::Null());
  auto make = [&](const char* cid, const char* oid) { return withIds(*index, cid, oid); };
  DMObject* noCid = make(nullptr, "X");
  DMObject* emptyCid = make("", "Y");
  DMObject* first = make("o1", "A");
  DMObject* sameCid = make("o1", "B");
  DMObject* sameOid = make("o2", "A");

  EXPECT_EQ(index->AddObject(noCid), "cid is null");
  EXPECT_EQ(index->AddObject(emptyCid), "cid is null");
  EXPECT_EQ(index->AddObject(first), "");
  EXPECT_EQ(index->AddObject(sameCid), "cid has exist");
  EXPECT_EQ(index->AddObject(sameOid), "objectId has exist");

  EXPECT_EQ(index->GetObjectByCID("o1"), first);
  EXPECT_EQ(index->GetObjectByObjID("A"), first);
  EXPECT_EQ(index->GetObjectByObjID("B"), nullptr);  // refused entirely
  EXPECT_EQ(index->GetObjectByObjID("X"), nullptr);
  EXPECT_EQ(index->GetObjectByObjID("Y"), nullptr);
  EXPECT_EQ(index->GetObjectByCID("o2"), sameOid);  // its cid registration stays
  EXPECT_EQ(index->CIDIndex.size(), 2u);
}

// The reader's registrations enter objectIds only when one is first looked
// up; whatever the order of lookups and registrations, the answers are
// those of registering each object at once.
TEST(AddLoadedObject, LookupsByObjectIdAnswerAsIfEnteredAtOnce) {
  auto index = NewDMIndex(Log::Null());
  auto make = [&](const char* cid, const char* oid) { return withIds(*index, cid, oid); };
  DMObject* a = make("o1", "A");
  DMObject* stub = make(nullptr, "S");     // a reference stub: in neither lookup
  DMObject* sameCid = make("o1", "C");     // refused by cid: not by objectId either
  DMObject* secondA = make("o2", "A");     // the first completed keeps "A"
  DMObject* b = make("o3", "B");
  DMObject* late = make("o4", "L");

  index->AddLoadedObject(a);
  index->AddLoadedObject(stub);
  index->AddLoadedObject(sameCid);
  EXPECT_EQ(index->GetObjectByObjID("A"), a);  // lookups between registrations
  EXPECT_EQ(index->GetObjectByObjID("L"), nullptr);
  index->AddLoadedObject(secondA);
  index->AddLoadedObject(b);
  DMObject* d = make("o6", "D");
  index->AddLoadedObject(d);
  index->AddLoadedObject(make("o7", "D"));  // both wait: the first still wins
  // A direct registration after pending ones keeps the order too.
  EXPECT_EQ(index->AddObject(late), "");
  EXPECT_EQ(index->AddObject(make("o5", "B")), "objectId has exist");

  struct {
    const char* objectId;
    DMObject* want;
  } cases[] = {{"A", a},       {"B", b},       {"D", d},      {"L", late},
               {"S", nullptr}, {"C", nullptr}, {"", nullptr}};
  for (const auto& c : cases) EXPECT_EQ(index->GetObjectByObjID(c.objectId), c.want) << c.objectId;
  EXPECT_EQ(index->GetObjectByCID("o2"), secondA);
  EXPECT_EQ(index->CIDIndex.size(), 7u);
}

TEST(DMObjectAccessors, AbsentValuesGiveDefaultsOtherKindsThrow) {
  auto index = NewDMIndex(Log::Null());
  DMObject* o = index->NewDMObject("column");
  EXPECT_EQ(o->IntProperty("dashType", -2), -2);
  EXPECT_EQ(o->RawProperty("name"), "");
  EXPECT_TRUE(o->ChildListCopy("columns").empty());
  EXPECT_TRUE(o->IntChildNode("columns").empty());
  EXPECT_EQ(o->OneChildNode("table"), nullptr);

  o->SetProperty("length", int64_t{20});
  o->SetText("name", "id");
  o->AddChildObject("ints", int64_t{7});
  EXPECT_THROW(o->RawProperty("length"), WrongKind);
  EXPECT_THROW(o->IntProperty("name", 0), WrongKind);
  EXPECT_THROW(o->ObjsProperty("name"), WrongKind);
  EXPECT_THROW(o->ChildListCopy("ints"), WrongKind);
  EXPECT_THROW(o->AddChildObject("ints", o), WrongKind);
  EXPECT_EQ(o->IntChildNode("ints"), std::vector<int64_t>{7});

  // A property set twice keeps the last value, of whatever kind.
  o->SetProperty("name", int64_t{3});
  EXPECT_EQ(o->IntProperty("name", 0), 3);
}

TEST(DMObjectAccessors, PropertyShadowsLinkAndChildListsAreCopies) {
  auto index = NewDMIndex(Log::Null());
  DMObject* o = index->NewDMObject("shortcut");
  DMObject* target = index->NewDMObject("table");
  o->SetChildObject("object", target);
  Value v;
  ASSERT_TRUE(o->PropertyOrLink("object", v));
  EXPECT_EQ(std::get<DMObject*>(v), target);
  o->SetText("object", "text");
  ASSERT_TRUE(o->PropertyOrLink("object", v));
  EXPECT_EQ(std::get<Text>(v).view, "text");
  EXPECT_FALSE(o->PropertyOrLink("missing", v));

  o->AddChildObject("columns", target);
  auto copy = o->ChildListCopy("columns");
  copy.push_back(target);
  EXPECT_EQ(o->ChildListCopy("columns").size(), 1u);
}

// Names are found by a word packing their length and leading bytes, so
// names alike in length and in most of their bytes must still stay apart.
TEST(DMObjectAccessors, NamesDifferingInOneByteOrInLengthStayApart) {
  auto index = NewDMIndex(Log::Null());
  DMObject* o = index->NewDMObject("symbol");
  const std::vector<std::string_view> names = {
      "a",         "b",          "ab",         "ba",         "abc",        "axc",
      "abcd",      "abxd",       "abcde",      "abXde",      "abcdefg",    "abcXefg",
      "abcdefG",   "abcdefgh",   "abcdefgX",   "abcdefghij", "abcdefghiJ", "_fontList",
      "_fontName", "_lineColor", "_fillColor", "text",       "text2",      "",
  };
  for (size_t i = 0; i < names.size(); ++i) o->SetProperty(names[i], static_cast<int64_t>(i));
  EXPECT_EQ(o->Properties.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(o->IntProperty(names[i], -1), static_cast<int64_t>(i)) << names[i];
    EXPECT_EQ(o->Properties.begin()[i].name(), names[i]);
  }
  for (std::string_view absent : {"c", "abd", "abcdefh", "abcdefghi", "abcdefghiK", "_fontLisT"})
    EXPECT_FALSE(o->HasProperty(absent)) << absent;
  EXPECT_THROW(o->SetProperty(std::string(300, 'n'), int64_t{1}), std::length_error);
  // An object holds at most 65535 names; one more is refused, not wrapped
  // around, and the names before it stay readable.
  std::vector<std::string> many;
  for (int i = 0; i < 65536; ++i) many.push_back("n" + std::to_string(i));
  DMObject* crowded = index->NewDMObject("symbol");
  for (int i = 0; i < 65535; ++i)
    crowded->Properties.append(PropertyKey(many[static_cast<size_t>(i)]), int64_t{i});
  EXPECT_THROW(crowded->Properties.append(PropertyKey(many.back()), int64_t{-1}),
               std::length_error);
  EXPECT_EQ(crowded->Properties.size(), 65535u);
  EXPECT_EQ(crowded->IntProperty(many[65534], -1), 65534);

  // Values holding memory of their own move along as the map grows and
  // are given back with the object (the sanitizer runs see a leak); lists
  // of integers are copies kept in the pool, apart from the caller's.
  DMObject* lists = index->NewDMObject("symbol");
  DMObject* ints = index->NewDMObject("symbol");
  for (size_t i = 0; i < names.size(); ++i) {
    lists->SetProperty(names[i], std::vector<DMObject*>(i + 1, o));
    std::vector<int64_t> numbers(i, static_cast<int64_t>(i));
    ints->SetIntArray(names[i], numbers);
    numbers.assign(i, -1);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(lists->ObjsProperty(names[i]), std::vector<DMObject*>(i + 1, o));
    const IntArray kept = ints->IntArrayProperty(names[i]);
    EXPECT_EQ(std::vector<int64_t>(kept.begin(), kept.end()),
              std::vector<int64_t>(i, static_cast<int64_t>(i)));
  }

  // Lists of names in the code get their words when compiled; they must be
  // the words a name read at run time gets, or the lists find nothing.
  static constexpr PropertyKey kCompiled[] = {
      "", "a", "ab", "abc", "abcd", "abcde", "abcdef", "abcdefg", "abcdefgh", "abcdefghijk"};
  for (const PropertyKey& k : kCompiled) {
    const std::string runtime(k.name);
    EXPECT_EQ(k.word, NameWord(runtime)) << runtime;
  }
}

TEST(DMObjectPrint, DumpsPropertiesListsAndLinksButNotTheOptionText) {
  std::vector<std::string> lines;
  auto index = NewDMIndex(Log([&](std::string_view l) { lines.emplace_back(l); }));
  DMObject* join = index->NewDMObject("referenceJoin");
  join->SetText("cid", "o9");
  join->SetText("optiontext", "secret");
  join->AddChildObject("_object2", index->NewDMObject("column"));
  join->SetChildObject("column2", index->NewDMObject("column"));
  join->Print();
  EXPECT_EQ(lines, (std::vector<std::string>{"==DMOBJECT: referenceJoin", "==== cid : o9",
                                             "++++ _object2 : 1", "--- column2 : column"}));
}

}  // namespace
}  // namespace vantorel
