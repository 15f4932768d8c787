// Loading the stored models at start: what is taken, what is left out of
// the lookups, and which damaged files stop the start.
#include <gtest/gtest.h>

#include "store/model_json.h"
#include "store/model_mgr.h"
#include "store_test_util.h"

namespace vantorel {
namespace {

using testing_util::StoredText;
using testing_util::TempRoot;
using testing_util::WriteRaw;

// One stored upload: seq 1, converted (state 1), kept as l1. Several tests share it, and the next
// upload is expected to become seq 2, so changing its seq changes their expected values.
const char* kHist1 =
    R"([{"id":1,"seq":1,"user":"u","userid":1,"version":"1","filename":"f","state":1,"time":"t","lfilename":"l1"}])";

// A test first writes raw files into data/ with put, then calls load, which builds a new registry
// over that folder. The order matters, because load reads what put has left there.
class ModelLoad : public ::testing::Test {
 protected:
  // The folder is made by hand because put writes into it before a registry has been given the
  // root.
  void SetUp() override { testing_util::fs::create_directories(root_ / "data"); }
  void put(const std::string& name, const std::string& text) { WriteRaw(root_ / ("data/" + name), text); }
  // Returns the load error unchecked, empty on success, since some tests want the load to fail.
  std::string load() {
    mgr_ = std::make_unique<DMModelMgr>();
    EXPECT_EQ(mgr_->SetRootDir(root_.path()), "");
    return mgr_->LoadFromFiles();
  }

  // Declared before mgr_, so it is destroyed after it: the folder outlives the registry that works
  // in it.
  TempRoot root_;
  std::unique_ptr<DMModelMgr> mgr_;
};

TEST_F(ModelLoad, ModelsComeBackWithHistoryAndData) {
  // Member names in mixed case (ID, Name, VERSION) and an unknown member, extra, must not stop the
  // load.
  const std::string list = R"([{"ID":1,"Name":"crm","VERSION":"1","state":1,"seq":1,"extra":{"a":1}}])";
  put("0.model", list);
  put("1.hist", kHist1);
  // Here too the member names differ in case from the written form, and the search record leaves
  // out Code and both attribute texts.
  put("1.data", R"({"encodedata":["0001x"],"searchData":[{"id":5,"objecttype":1,"name":"N"}],"other":1})");
  ASSERT_EQ(load(), "");
  EXPECT_EQ(mgr_->GetModelList(), list) << "the list text is kept as read";
  EXPECT_EQ(mgr_->GetHistory(1), kHist1);
  std::string text;
  EXPECT_EQ(mgr_->GetModelData(1, 1, 0, text), "");
  EXPECT_EQ(text, "0001x");
  EXPECT_EQ(mgr_->SearchModel(1, "N"), (std::vector<SearchHit>{{5, 1}}));
  // The next upload continues the sequence of the stored history.
  ASSERT_EQ(mgr_->RecordUpload(1, nullptr, "f", "l2", "2", 1, "u"), "");
  // The stored history ends at seq 1, so this upload is recorded as 2.
  EXPECT_EQ(mgr_->FindHistoryRecord(1, 2)->LocalFileName, "l2");
  std::shared_ptr<DMModel> m;
  EXPECT_EQ(mgr_->NewModel("new", m), "");
  // New ids follow the highest stored id: 1 gives 2.
  EXPECT_EQ(m->ID, 2);
}

TEST_F(ModelLoad, DataStoredBeforeTheWiderSearchIsStillSearched) {
  // A data file as builds without the wider records wrote it.
  put("0.model", R"([{"id":1,"name":"crm","version":"1","state":1,"seq":1}])");
  put("1.hist", kHist1);
  // There is no TextData member here, so the wider search has to work from SearchData.
  put("1.data",
      R"({"EncodeData":["0001x"],"SearchData":[{"ID":5,"ObjectType":2,"Name":"客户","Code":"KH","AttrNames":"用户","AttrCodes":"U"}]})");
  ASSERT_EQ(load(), "");
  EXPECT_EQ(mgr_->SearchModel(1, "客户"), (std::vector<SearchHit>{{5, 2}}));
  // AttrNames is one text for all columns, so a match there can't say which column it was in: the
  // member is reported as kUnknownMember.
  EXPECT_EQ(mgr_->SearchModelText(1, "用户", false), (std::vector<TextHit>{{5, 2, {{kUnknownMember, kPlaceName}}}}));
  // The wider search raises the key to upper case, so "kh" finds the code KH. Member 0 stands for
  // the object itself.
  EXPECT_EQ(mgr_->SearchModelText(1, "kh", true), (std::vector<TextHit>{{5, 2, {{0, kPlaceCode}}}}));
}

TEST_F(ModelLoad, WiderRecordsComeBackAsStored) {
  DMModelData data;
  data.EncodeData = std::vector<std::string>{"0001x"};
  data.SearchData = std::vector<EntityData>{};
  // A field is member id, place and text. The second record has no fields and must still come
  // back, as an empty list.
  data.TextData = std::vector<TextRecord>{{5, 3, {{0, kPlaceSql, "SELECT \"A\""}, {9, kPlaceComment, "用户"}}}, {6, 4, {}}};
  const std::string text = ModelDataToJson(&data);
  EXPECT_EQ(text,
            R"({"EncodeData":["0001x"],"SearchData":[],"TextData":[{"ID":5,"ObjectType":3,"Fields":[[0,4,"SELECT \"A\""],[9,3,"用户"]]},{"ID":6,"ObjectType":4,"Fields":[]}]})");
  std::shared_ptr<const DMModelData> back;
  ASSERT_EQ(ModelDataFromJson(text, back), "");
  EXPECT_EQ(back->TextData, data.TextData);
  // A field with two parts, Fields as an object, a place given as text, and TextData as an object:
  // each has to be reported as an error rather than skipped.
  for (const char* broken : {R"({"TextData":[{"ID":1,"Fields":[[0,1]]}]})", R"({"TextData":[{"ID":1,"Fields":{}}]})",
                             R"({"TextData":[{"ID":1,"Fields":[[0,"1","A"]]}]})", R"({"TextData":{}})"})
    EXPECT_NE(ModelDataFromJson(broken, back), "") << broken;
}

TEST_F(ModelLoad, EmptyDataDirectoryStartsEmpty) {
  ASSERT_EQ(load(), "");
  EXPECT_EQ(mgr_->GetModelList(), "[]");
}

TEST_F(ModelLoad, UnfinishedModelIsListedButClosed) {
  // Model 3 is in state 0 and has no files of its own, yet the load must succeed.
  put("0.model", R"([{"id":3,"name":"half","state":0},{"id":1,"name":"ok","state":2}])");
  put("1.hist", kHist1);
  put("1.data", "null");
  ASSERT_EQ(load(), "");
  EXPECT_FALSE(mgr_->FindModel(3));
  ASSERT_TRUE(mgr_->FindModel(1));
  EXPECT_EQ(mgr_->FindModel(1)->ReadVerSeq(), 0);
  std::string text;
  // A closed model answers like an unknown one.
  EXPECT_EQ(mgr_->GetModelData(3, 0, 0, text), "没找到对应的数据");

  // Its name can be taken; deleting the closed one leaves the new one whole.
  std::shared_ptr<DMModel> again;
  ASSERT_EQ(mgr_->NewModel("half", again), "");
  // Closed models count for the id sequence: the highest stored id is 3, so the new model gets 4.
  EXPECT_EQ(again->ID, 4);
  // Both entries carry the name "half". Deleting 3 must not free the name that 4 now holds, which
  // the refused third model below confirms.
  mgr_->DeleteModel(3);
  mgr_->Flush();
  EXPECT_EQ(mgr_->FindModel(4), again);
  std::shared_ptr<DMModel> third;
  EXPECT_EQ(mgr_->NewModel("half", third), "模型名称已经存在");
  // Once changed, the list is written anew: version and seq, absent from the stored text, appear
  // as "" and 0.
  EXPECT_EQ(mgr_->GetModelList(),
            R"([{"id":1,"name":"ok","version":"","state":2,"seq":0},{"id":4,"name":"half","version":"","state":0,"seq":0}])");
}

TEST_F(ModelLoad, DamagedFilesStopTheStart) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
  } cases[] = {
      {"converted model without history", {{"0.model", R"([{"id":1,"name":"a","state":1,"seq":1}])"}, {"1.data", "null"}}},
      {"stale model with bad data",
       {{"0.model", R"([{"id":1,"name":"a","state":3,"seq":1}])"}, {"1.hist", kHist1}, {"1.data", "{"}}},
      {"model list of the wrong shape", {{"0.model", R"({"id":1})"}}},
      {"model id of the wrong kind", {{"0.model", R"([{"id":"1"}])"}}},
      {"empty model list file", {{"0.model", ""}}},
      {"history of the wrong kind",
       {{"0.model", R"([{"id":1,"name":"a","state":1,"seq":1}])"}, {"1.hist", R"([{"seq":"x"}])"}, {"1.data", "null"}}},
  };
  for (const auto& c : cases) {
    // A root per case keeps one case's files from causing the next one's error.
    TempRoot root;
    testing_util::fs::create_directories(root / "data");
    for (const auto& [name, text] : c.files) WriteRaw(root / ("data/" + name), text);
    DMModelMgr m;
    ASSERT_EQ(m.SetRootDir(root.path()), "");
    // Any error will do; its wording is not fixed here.
    EXPECT_NE(m.LoadFromFiles(), "") << c.what;
  }
}

TEST_F(ModelLoad, BadModelListIsPrintedFirst) {
  put("0.model", "[{oops");
  testing::internal::CaptureStdout();
  std::string err = load();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(err, "");
  // The damaged text is printed exactly as read, so it can be found in the output beside the
  // returned error.
  EXPECT_EQ(out, "ERROR DATA: [{oops\n");
}

TEST_F(ModelLoad, FailedModelWithoutHistoryStillOpens) {
  // Neither history nor data is required of a model that never converted.
  put("0.model", R"([{"id":2,"name":"f","state":2}])");
  put("2.data", "null");
  ASSERT_EQ(load(), "");
  ASSERT_TRUE(mgr_->FindModel(2));
  // An absent history file reads as an empty history, and the upload below then starts at seq 1.
  EXPECT_EQ(mgr_->GetHistory(2), "[]");
  ASSERT_EQ(mgr_->RecordUpload(2, nullptr, "f", "l", "v", 1, "u"), "");
  EXPECT_TRUE(mgr_->FindHistoryRecord(2, 1));
}

}  // namespace
}  // namespace vantorel
