// The search over a model's search records.
#include <gtest/gtest.h>

#include "store/model_mgr.h"
#include "store/search.h"
#include "store_test_util.h"

namespace vantorel {
namespace {

TEST(SearchRecords, MatchesAnyTextLastRecordFirst) {
  std::vector<EntityData> records = {
      {7, 1, "CUSTOMER", "CUST", "ID,FULL NAME", "ID,FULL_NAME"},
      {8, 2, "ORDERS", "ORD", "", ""},
      {9, 2, "客户", "KH", "NAME,CODE", "N,C"},
  };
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
  EXPECT_TRUE(mgr.SearchModel(m->ID, "").empty());
  EXPECT_TRUE(mgr.SearchModel(42, "").empty());
  auto data = std::make_shared<DMModelData>();
  data->EncodeData = std::vector<std::string>{"p"};
  data->SearchData = std::vector<EntityData>{{5, 1, "A", "B", "", ""}, {6, 2, "AB", "", "", ""}};
  ASSERT_EQ(mgr.RecordUpload(m->ID, data, "f", "l2", "v2", 1, "u"), "");
  EXPECT_EQ(mgr.SearchModel(m->ID, "B"), (std::vector<SearchHit>{{6, 2}, {5, 1}}));
}

}  // namespace
}  // namespace vantorel
