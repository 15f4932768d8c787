// Search records made from the object tree, and the upper-case mapping
// their texts go through.
#include <gtest/gtest.h>

#include "convert/model/dm_index.h"
#include "convert/model/dm_object.h"
#include "convert/search_records.h"

namespace vantorel {
namespace {

// gtest builds a new fixture for each test, so every test has its own index and the small
// hand-picked IDs cannot clash between tests.
class SearchRecordsOfATree : public ::testing::Test {
 protected:
  DMObject* make(const std::string& type, int64_t id, const std::string& name, const std::string& code) {
    DMObject* o = index_->NewDMObject(type);
    o->SetID(id);
    o->SetText("name", name);
    o->SetText("code", code);
    return o;
  }

  std::unique_ptr<DMIndex> index_ = NewDMIndex(Log::Null());
};

TEST_F(SearchRecordsOfATree, EntityWithAttributes) {
  DMObject* e = make("entity", 7, "Customer", "CUST");
  e->AddChildObject("attributes", make("attribute", 1, "Id", "ID"));
  e->AddChildObject("attributes", make("attribute", 2, "Full name", "FULL_NAME"));
  auto rec = ToEntityData(*e);
  ASSERT_TRUE(rec);
  // The second number is the kind: 1 for an entity, 2 for a table. Texts are upper-cased, and the
  // children's names and codes are joined with commas in child order.
  EXPECT_EQ(*rec, (EntityData{7, 1, "CUSTOMER", "CUST", "ID,FULL NAME", "ID,FULL_NAME"}));
}

TEST_F(SearchRecordsOfATree, TablesOtherTypesAndMissingTexts) {
  DMObject* bare = index_->NewDMObject("table");
  bare->SetID(3);
  EXPECT_EQ(*ToEntityData(*bare), (EntityData{3, 2, "", "", "", ""}));

  DMObject* t = make("table", 4, "t", "c");
  t->AddChildObject("columns", index_->NewDMObject("column"));  // no name nor code
  t->AddChildObject("columns", make("column", 6, "b", "B"));
  // A column without a name still takes its place in the list, hence the leading comma. Names and
  // codes therefore stay aligned by position.
  EXPECT_EQ(*ToEntityData(*t), (EntityData{4, 2, "T", "C", ",B", ",B"}));

  for (const char* other : {"view", "package", "relationShip", "column"})
    EXPECT_FALSE(ToEntityData(*make(other, 9, "n", "c"))) << other;
}

// A number where text is expected is not converted to text. One bad child is enough to fail the
// record of its table.
TEST_F(SearchRecordsOfATree, NonTextNameFailsTheConversion) {
  DMObject* e = make("entity", 1, "e", "E");
  e->SetProperty("code", int64_t{5});
  EXPECT_THROW(ToEntityData(*e), WrongKind);
  DMObject* t = make("table", 2, "t", "T");
  DMObject* col = make("column", 3, "c", "C");
  col->SetProperty("name", int64_t{1});
  t->AddChildObject("columns", col);
  EXPECT_THROW(ToEntityData(*t), WrongKind);
}

TEST_F(SearchRecordsOfATree, AllPackagesEntitiesThenTables) {
  DMObject* model = make("package", 1, "m", "M");
  DMObject* sub = make("package", 2, "p", "P");
  index_->AddPackage(model);
  index_->AddPackage(sub);
  model->AddChildObject("tables", make("table", 10, "t1", "T1"));
  model->AddChildObject("entities", make("entity", 11, "e1", "E1"));
  model->AddChildObject("views", make("view", 12, "v", "V"));
  sub->AddChildObject("entities", make("entity", 13, "e2", "E2"));
  std::vector<int64_t> ids;
  for (const auto& r : MakeSearchRecords(*index_)) ids.push_back(r.ID);
  // Table 10 was added before entity 11 but comes after it, and view 12 gives no record. Package
  // order outranks this: 13 is an entity, yet it follows the first package's table.
  EXPECT_EQ(ids, (std::vector<int64_t>{11, 10, 13}));

  EXPECT_TRUE(MakeSearchRecords(*NewDMIndex(Log::Null())).empty());
}

// One character maps to one character, so ß stays as it is instead of becoming SS. A byte that is
// not valid UTF-8 is passed through. The literal is split after \xff because the escape would
// otherwise take the following a as a hex digit.
TEST(UpperCase, SimpleMappingPerCharacter) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"abc_1", "ABC_1"}, {"éàü", "ÉÀÜ"},   {"дом", "ДОМ"},        {"straße", "STRAßE"},
      {"客户", "客户"},   {"ǆ", "Ǆ"},        {"\xff" "a", "\xff" "A"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UpperCase(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vantorel
