// Search records made from the object tree, and the search over them.
#include <gtest/gtest.h>

#include "convert/model/dm_index.h"
#include "store/model_mgr.h"
#include "store/search.h"
#include "store_test_util.h"

namespace vantorel {
namespace {

// Builds small object trees, turns them into search records and searches those. ToEntityData
// converts a single object, FlushAllEntityToModelData gathers the records of all packages in an
// index, and SearchRecords looks through the gathered list. make only fills in id, name and code;
// the caller attaches the object to its parent. The objects come from index_, and the tests never
// delete them.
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
  // The second number is the type, 1 for an entity and 2 for a table. Texts are stored in upper
  // case, and the attribute names and codes are joined with commas in the same order.
  EXPECT_EQ(*rec, (EntityData{7, 1, "CUSTOMER", "CUST", "ID,FULL NAME", "ID,FULL_NAME"}));
}

TEST_F(SearchRecordsOfATree, TablesOtherTypesAndMissingTexts) {
  DMObject* bare = index_->NewDMObject("table");
  bare->SetID(3);
  EXPECT_EQ(*ToEntityData(*bare), (EntityData{3, 2, "", "", "", ""}));

  DMObject* t = make("table", 4, "t", "c");
  // A column without texts still takes its place, giving ",B", so names and codes stay aligned by
  // position.
  t->AddChildObject("columns", index_->NewDMObject("column"));  // no name nor code
  t->AddChildObject("columns", make("column", 6, "b", "B"));
  EXPECT_EQ(*ToEntityData(*t), (EntityData{4, 2, "T", "C", ",B", ",B"}));

  for (const char* other : {"view", "package", "relationShip", "column"})
    EXPECT_FALSE(ToEntityData(*make(other, 9, "n", "c"))) << other;
}

TEST_F(SearchRecordsOfATree, NonTextNameFailsTheConversion) {
  DMObject* e = make("entity", 1, "e", "E");
  // Replaces the text with an integer. A missing text gives an empty string, but one of the wrong
  // kind throws.
  e->SetProperty("code", int64_t{5});
  EXPECT_THROW(ToEntityData(*e), WrongKind);
  DMObject* t = make("table", 2, "t", "T");
  DMObject* col = make("column", 3, "c", "C");
  // The check reaches into the columns: the table's own texts are fine here.
  col->SetProperty("name", int64_t{1});
  t->AddChildObject("columns", col);
  EXPECT_THROW(ToEntityData(*t), WrongKind);
}

TEST_F(SearchRecordsOfATree, AllPackagesEntitiesThenTables) {
  DMObject* model = make("package", 1, "m", "M");
  DMObject* sub = make("package", 2, "p", "P");
  index_->AddPackage(model);
  index_->AddPackage(sub);
  // The table is added before the entity, yet 11 is expected ahead of 10: the kind decides the
  // order within a package, not the order of adding. View 12 gives no record, and the second
  // package follows with 13.
  model->AddChildObject("tables", make("table", 10, "t1", "T1"));
  model->AddChildObject("entities", make("entity", 11, "e1", "E1"));
  model->AddChildObject("views", make("view", 12, "v", "V"));
  sub->AddChildObject("entities", make("entity", 13, "e2", "E2"));
  DMModelData data;
  FlushAllEntityToModelData(*index_, data);
  ASSERT_TRUE(data.SearchData);
  std::vector<int64_t> ids;
  for (const auto& r : *data.SearchData) ids.push_back(r.ID);
  EXPECT_EQ(ids, (std::vector<int64_t>{11, 10, 13}));

  // An index without packages must still set SearchData, to an empty list, so that it differs from
  // one never filled.
  DMModelData none;
  FlushAllEntityToModelData(*NewDMIndex(Log::Null()), none);
  ASSERT_TRUE(none.SearchData);
  EXPECT_TRUE(none.SearchData->empty());
}

TEST(UpperCase, SimpleMappingPerCharacter) {
  // The mapping goes character by character, so "ß" stays, as its capital form would need two
  // letters. The stray byte FF passes through unchanged; its literal is split so that the hex
  // escape does not take in the "a".
  struct Case {
    std::string in, out;
  } cases[] = {
      {"abc_1", "ABC_1"}, {"éàü", "ÉÀÜ"},   {"дом", "ДОМ"},        {"straße", "STRAßE"},
      {"客户", "客户"},   {"ǆ", "Ǆ"},        {"\xff" "a", "\xff" "A"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UpperCase(c.in), c.out) << c.in;
}

TEST(SearchRecords, MatchesAnyTextLastRecordFirst) {
  std::vector<EntityData> records = {
      {7, 1, "CUSTOMER", "CUST", "ID,FULL NAME", "ID,FULL_NAME"},
      {8, 2, "ORDERS", "ORD", "", ""},
      {9, 2, "客户", "KH", "NAME,CODE", "N,C"},
  };
  // Keys are compared as given: "full" finds nothing because the records hold upper case. An empty
  // key matches every record, which shows the order 9, 8, 7.
  struct Case {
    std::string key;
    std::vector<SearchHit> hits;
  } cases[] = {
      {"FULL", {{7, 1}}},
      {"full", {}},
      {"ORD", {{8, 2}}},
      {"客", {{9, 2}}},
      {"ID,FULL", {{7, 1}}},
      {"E,C", {{9, 2}}},  // across two neighbouring attributes
      {"", {{9, 2}, {8, 2}, {7, 1}}},
      {"CUST", {{7, 1}}},  // in name and code: once
      {"ZZZ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SearchRecords(records, c.key), c.hits) << c.key;
}

TEST(SearchModel, UnknownOrUnconvertedModelsGiveNothing) {
  testing_util::TempRoot root;
  DMModelMgr mgr;
  ASSERT_EQ(mgr.SetRootDir(root.path()), "");
  std::shared_ptr<DMModel> m;
  ASSERT_EQ(mgr.NewModel("m", m), "");
  ASSERT_EQ(mgr.RecordUpload(m->ID, nullptr, "f", "l", "v", 1, "u"), "");
  // The empty key would match any record, so an empty result means there is no data to search.
  EXPECT_TRUE(mgr.SearchModel(m->ID, "").empty());
  EXPECT_TRUE(mgr.SearchModel(42, "").empty());
  auto data = std::make_shared<DMModelData>();
  data->EncodeData = std::vector<std::string>{"p"};
  data->SearchData = std::vector<EntityData>{{5, 1, "A", "B", "", ""}, {6, 2, "AB", "", "", ""}};
  ASSERT_EQ(mgr.RecordUpload(m->ID, data, "f", "l2", "v2", 1, "u"), "");
  // "B" is the code of record 5 and part of the name of record 6; the later record comes first.
  EXPECT_EQ(mgr.SearchModel(m->ID, "B"), (std::vector<SearchHit>{{6, 2}, {5, 1}}));
}

}  // namespace
}  // namespace vantorel
