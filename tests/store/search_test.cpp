// The search over a model's search records.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "convert/convert.h"
#include "store/model_json.h"
#include "store/model_mgr.h"
#include "store/search.h"
#include "store_test_util.h"

namespace vantorel {

// Failures show the hits as ID/type and their (member, place) pairs.
void PrintTo(const TextHit& h, std::ostream* os) {
  *os << h.ID << "/" << h.ObjectType;
  // This function must stay outside the unnamed namespace: GoogleTest finds it through the
  // namespace of TextHit, and would otherwise print raw bytes.
  for (const auto& [member, place] : h.Places) *os << " (" << member << "," << place << ")";
}
namespace {

// The key is compared with case as given, so "FULL" finds record 7 and "full" finds nothing. Hits
// come in reverse record order.
TEST(SearchRecords, MatchesAnyTextLastRecordFirst) {
  std::vector<EntityData> records = {
      {7, 1, "CUSTOMER", "CUST", "ID,FULL NAME", "ID,FULL_NAME"},
      {8, 2, "ORDERS", "ORD", "", ""},
      {9, 2, "客户", "KH", "NAME,CODE", "N,C"},
  };
  // The attribute texts are searched as joined, comma included, so "E,C" matches inside
  // "NAME,CODE". An empty key matches every record, and a record matching in several texts is
  // listed once.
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
  // Without data this upload counts as failed, so the model has a history but nothing to search.
  ASSERT_EQ(mgr.RecordUpload(m->ID, nullptr, "f", "l", "v", 1, "u"), "");
  // The empty key matches any record, so an empty result shows that there are none.
  EXPECT_TRUE(mgr.SearchModel(m->ID, "").empty());
  EXPECT_TRUE(mgr.SearchModel(42, "").empty());
  auto data = std::make_shared<DMModelData>();
  data->EncodeData = std::vector<std::string>{"p"};
  data->SearchData = std::vector<EntityData>{{5, 1, "A", "B", "", ""}, {6, 2, "AB", "", "", ""}};
  ASSERT_EQ(mgr.RecordUpload(m->ID, data, "f", "l2", "v2", 1, "u"), "");
  // "B" is in the name AB of record 6 and is the code of record 5; the later record comes first.
  EXPECT_EQ(mgr.SearchModel(m->ID, "B"), (std::vector<SearchHit>{{6, 2}, {5, 1}}));
}

// The wider search over the records of a small converted model.
class TextSearch : public ::testing::Test {
 protected:
  // The conversion runs once for the whole suite, and the tests share its records without changing
  // them.
  static void SetUpTestSuite() {
    std::ifstream in(std::string(VANTOREL_FIXTURES_DIR) + "/server/text_search.pdm", std::ios::binary);
    ConvertOptions options;
    options.fileName = "text_search.pdm";
    ConvertResult r = Convert(std::string(std::istreambuf_iterator<char>(in), {}), options);
    ASSERT_TRUE(r.ok()) << r.error;
    records_ = std::move(r.textRecords);
  }
  // The id of the object or member whose code is `code`.
  static int64_t idOf(const std::string& code) {
    // Goes through the records for a field that holds a code and equals the one asked for; the
    // first match wins. Member 0 means the code belongs to the object itself, so the record's own
    // id is returned.
    for (const TextRecord& r : records_)
      for (const TextField& f : r.Fields)
        if (f.Place == kPlaceCode && f.Text == code) return f.Member ? f.Member : r.ID;
    // The ASSERT macros need a function returning void, so the failure is added by hand and 0 is
    // returned.
    ADD_FAILURE() << "no code " << code;
    return 0;
  }
  static std::vector<TextRecord> records_;
};
// A static member that isn't inline needs this one definition outside the class.
std::vector<TextRecord> TextSearch::records_;

TEST_F(TextSearch, FindsEachTextWhereItIs) {
  // Ids are looked up by code, so the cases don't depend on the numbers in the fixture.
  const int64_t table = idOf("ACCT"), owner = idOf("OWNER_ID"), trigger = idOf("TR_AUDIT");
  const int64_t view = idOf("V_BAL"), viewColumn = idOf("LEDGER_TOTAL"), proc = idOf("CLOSE_MONTH");
  // Hits are listed in record order, each with the places that matched. With SQL on, "audit_trail"
  // finds the table through its trigger, so the trigger is the member, and then the procedure
  // through its own SQL, so the member is 0. Unlike the name search, an empty key finds nothing.
  struct Case {
    std::string key;
    bool withSql;
    std::vector<TextHit> hits;
  } cases[] = {
      {"holder", false, {{table, kTextTable, {{owner, kPlaceComment}}}}},  // a column's comment, any case
      {"用户", false, {{table, kTextTable, {{owner, kPlaceComment}}}}},
      {"shop", false, {{table, kTextTable, {{0, kPlaceComment}}}}},  // the table's comment
      {"Total", false, {{view, kTextView, {{viewColumn, kPlaceName}, {viewColumn, kPlaceCode}}}}},
      // "ledger" is in a comment, a view column's code, and view SQL only with the choice on.
      {"LEDGER",
       false,
       {{table, kTextTable, {{0, kPlaceComment}}}, {view, kTextView, {{viewColumn, kPlaceCode}}}}},
      {"ledger_sums", false, {}},
      {"ledger_sums", true, {{view, kTextView, {{0, kPlaceSql}}}}},
      {"audit_trail", false, {}},
      {"audit_trail",
       true,
       {{table, kTextTable, {{trigger, kPlaceSql}}}, {proc, kTextProcedure, {{0, kPlaceSql}}}}},
      {"close month", false, {{proc, kTextProcedure, {{0, kPlaceName}}}}},
      {"", true, {}},
      {"nowhere", true, {}},
  };
  // SearchTextRecords takes a key already in upper case, so the conversion is done here: "Total"
  // becomes "TOTAL" and matches the code LEDGER_TOTAL.
  for (const auto& c : cases)
    EXPECT_EQ(SearchTextRecords(records_, UpperCase(c.key), c.withSql), c.hits) << c.key << " " << c.withSql;
}

TEST(NameRecordsForTheWiderSearch, SayWhereWithoutNamingTheColumn) {
  // These records hold all attribute names in one text, so a match can tell name from code but not
  // which attribute it was.
  std::vector<EntityData> records = {
      {7, 1, "CUSTOMER", "CUST", "ID,FULL NAME", "ID,FULL_NAME"},
      {9, 2, "客户", "KH", "NAME", "N"},
  };
  // The object's own name and code are reported with member 0, both in one hit.
  EXPECT_EQ(SearchNameRecords(records, "CUST"), (std::vector<TextHit>{{7, 1, {{0, kPlaceName}, {0, kPlaceCode}}}}));
  EXPECT_EQ(SearchNameRecords(records, "FULL"),
            (std::vector<TextHit>{{7, 1, {{kUnknownMember, kPlaceName}, {kUnknownMember, kPlaceCode}}}}));
  // "NAME" is part of "FULL NAME" and "FULL_NAME" in record 7, so both places are given. In record
  // 9 the attribute code is just "N", so the name alone matches. Hits keep the record order here,
  // 7 before 9.
  EXPECT_EQ(SearchNameRecords(records, "NAME"),
            (std::vector<TextHit>{{7, 1, {{kUnknownMember, kPlaceName}, {kUnknownMember, kPlaceCode}}},
                                  {9, 2, {{kUnknownMember, kPlaceName}}}}));
  EXPECT_TRUE(SearchNameRecords(records, "").empty());
}

TEST(SearchModelText, UpperCasesTheKeyAndFallsBackToNameRecords) {
  testing_util::TempRoot root;
  DMModelMgr mgr;
  ASSERT_EQ(mgr.SetRootDir(root.path()), "");
  std::shared_ptr<DMModel> wide, old;
  ASSERT_EQ(mgr.NewModel("wide", wide), "");
  ASSERT_EQ(mgr.NewModel("old", old), "");
  auto data = std::make_shared<DMModelData>();
  data->EncodeData = std::vector<std::string>{"p"};
  data->SearchData = std::vector<EntityData>{{5, 2, "ORDERS", "ORD", "", ""}};
  // Copied before TextData is filled in below, so this model has name records alone. Moving the
  // copy further down would give both models the wider records.
  auto oldData = std::make_shared<DMModelData>(*data);
  data->TextData = std::vector<TextRecord>{{5, 2, {{0, kPlaceName, "ORDERS"}, {8, kPlaceComment, "ÉTAT DU 用户"}}}};
  ASSERT_EQ(mgr.RecordUpload(wide->ID, data, "f", "l", "v", 1, "u"), "");
  ASSERT_EQ(mgr.RecordUpload(old->ID, oldData, "f", "l2", "v", 1, "u"), "");

  // The key is raised to upper case beyond ASCII too: "état" becomes "ÉTAT".
  EXPECT_EQ(mgr.SearchModelText(wide->ID, "état", false), (std::vector<TextHit>{{5, 2, {{8, kPlaceComment}}}}));
  // With no TextData the search falls back to the name records: "ORD" is part of the name ORDERS
  // and equals the code.
  EXPECT_EQ(mgr.SearchModelText(old->ID, "ord", false),
            (std::vector<TextHit>{{5, 2, {{0, kPlaceName}, {0, kPlaceCode}}}}));
  // That comment exists in the wider records of the other model, and name records have no comments
  // to search.
  EXPECT_TRUE(mgr.SearchModelText(old->ID, "用户", true).empty());
  EXPECT_TRUE(mgr.SearchModelText(42, "ORD", true).empty());
  // The name/code search answers as it always did.
  EXPECT_EQ(mgr.SearchModel(wide->ID, "ORD"), (std::vector<SearchHit>{{5, 2}}));
}

TEST(TextSearchAnswer, NamesEachPlace) {
  // In the answer a place comes first and the member id second, the reverse of the pairs in
  // TextHit. An unknown member is written as -1 and the object itself as 0.
  EXPECT_EQ(TextSearchResultToJson({{12, 2, {{0, kPlaceName}, {31, kPlaceComment}}},
                                    {4, 3, {{0, kPlaceSql}, {kUnknownMember, kPlaceCode}}}}),
            R"([{"id":12,"type":2,"found":[["name",0],["comment",31]]},{"id":4,"type":3,"found":[["sql",0],["code",-1]]}])");
  // No hits must give an empty array, not null.
  EXPECT_EQ(TextSearchResultToJson({}), "[]");
}

}  // namespace
}  // namespace vantorel
