// The model registry: models and ids, recorded uploads and the model state,
// paragraphs by version, deletion, progress records, and what the writer
// leaves in data/.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "store/model_json.h"
#include "store/model_mgr.h"
#include "store_test_util.h"

namespace vantorel {
namespace {

using testing_util::Exists;
using testing_util::StoredText;
using testing_util::TempRoot;
using testing_util::WriteRaw;

// Builds the result of a conversion. TextData stays unset, which is why the data files expected
// below have no such member.
std::shared_ptr<const DMModelData> Data(std::vector<std::string> paragraphs, std::vector<EntityData> search = {}) {
  auto d = std::make_shared<DMModelData>();
  d->EncodeData = std::move(paragraphs);
  d->SearchData = std::move(search);
  return d;
}

// Tests run against a registry over an empty temporary root. Changes are checked in memory through
// mgr_ and on disk through file.
class ModelRegistry : public ::testing::Test {
 protected:
  void SetUp() override { mgr_ = open(); }
  // Builds another registry over the same root, which is how tests play a restart. In "mgr_ =
  // open()" the old registry is still alive while the new one loads, so its queued writes must be
  // flushed or shut down first.
  std::unique_ptr<DMModelMgr> open() {
    auto m = std::make_unique<DMModelMgr>();
    // With a fixed clock all uploads get the same time, so one time text can be used in the
    // expected answers of several models.
    m->SetClockForTest([] { return std::chrono::system_clock::from_time_t(1700000000); });
    EXPECT_EQ(m->SetRootDir(root_.path()), "");
    EXPECT_EQ(m->LoadFromFiles(), "");
    return m;
  }
  int64_t newModel(const std::string& name) {
    std::shared_ptr<DMModel> m;
    EXPECT_EQ(mgr_->NewModel(name, m), "");
    // 0 stands for a failed creation; the first real id is 1.
    return m ? m->ID : 0;
  }
  // A converted upload when `paragraphs` is given, a failed one otherwise.
  std::string upload(int64_t id, const std::string& version, std::optional<std::vector<std::string>> paragraphs) {
    // The local file name is "local" plus the version, so version "1" gives local1. The deletion
    // test relies on this when it creates the upload files.
    return mgr_->RecordUpload(id, paragraphs ? Data(*paragraphs) : nullptr, "m.pdm", "local" + version, version, 7,
                              "ann");
  }
  std::shared_ptr<DMModel> model(int64_t id) { return mgr_->FindModel(id); }
  std::string file(const std::string& name) {
    // Files are written in the background, so the queue has to be empty before one is read.
    mgr_->Flush();
    return StoredText(root_ / ("data/" + name));
  }

  TempRoot root_;
  std::unique_ptr<DMModelMgr> mgr_;
};

TEST_F(ModelRegistry, FreshRegistryAndNewModels) {
  EXPECT_EQ(mgr_->GetModelList(), "[]");
  EXPECT_TRUE(Exists(root_ / "upload"));
  EXPECT_EQ(mgr_->GetUploadDir(), root_ / "upload");
  EXPECT_EQ(mgr_->GetDataDir(), root_ / "data");
  EXPECT_EQ(newModel("crm"), 1);
  EXPECT_EQ(newModel("客户<&>"), 2);
  std::shared_ptr<DMModel> dup;
  // A refused name leaves the output pointer null and uses up no place in the list.
  EXPECT_EQ(mgr_->NewModel("crm", dup), "模型名称已经存在");
  EXPECT_FALSE(dup);
  const std::string list =
      R"([{"id":1,"name":"crm","version":"","state":0,"seq":0},{"id":2,"name":"客户\u003c\u0026\u003e","version":"","state":0,"seq":0}])";
  EXPECT_EQ(mgr_->GetModelList(), list);
  EXPECT_EQ(file("0.model"), list);
  EXPECT_EQ(mgr_->GetHistory(1), "[]");
  // Model 9 doesn't exist; its history reads the same as that of a model without uploads.
  EXPECT_EQ(mgr_->GetHistory(9), "[]");
}

TEST_F(ModelRegistry, StateFollowsTheUploads) {
  int64_t id = newModel("m");
  // What must hold after each upload in turn. verSeq and version belong to the last converted
  // upload, not the latest one: after upload 4 fails they still say 3 and "v3", and upload 5 moves
  // them to 5.
  struct Step {
    bool converted;
    int64_t state, verSeq;
    std::string version;
  } steps[] = {
      {false, kModelFailed, 0, ""},   // first upload fails
      {false, kModelFailed, 0, ""},   // still nothing converted
      {true, kModelConverted, 3, "v3"},
      {false, kModelStale, 3, "v3"},  // older data kept
      {true, kModelConverted, 5, "v5"},
  };
  // Counts the uploads and so equals the seq of the one just recorded, because failed uploads take
  // a number too.
  int n = 0;
  for (const auto& s : steps) {
    ++n;
    std::string v = "v" + std::to_string(n);
    ASSERT_EQ(upload(id, v, s.converted ? std::optional(std::vector<std::string>{"P" + v}) : std::nullopt), "");
    auto m = model(id);
    // The model's fields are read directly here, so its lock is held shared. It is released at the
    // end of the pass, before the next upload changes the model.
    std::shared_lock<std::shared_mutex> r(m->lock);
    EXPECT_EQ(m->State, s.state) << "upload " << n;
    EXPECT_EQ(m->VerSeq, s.verSeq) << "upload " << n;
    EXPECT_EQ(m->Version, s.version) << "upload " << n;
    EXPECT_EQ(m->vercount, n);
    EXPECT_EQ(m->history.size(), static_cast<size_t>(n));
    // Data is present exactly in the converted and stale states; a model that never converted has
    // none.
    EXPECT_EQ(m->data != nullptr, s.state == kModelConverted || s.state == kModelStale);
  }
  std::string text;
  EXPECT_EQ(mgr_->GetModelData(id, 5, 0, text), "");
  EXPECT_EQ(text, "Pv5");
  auto rec = mgr_->FindHistoryRecord(id, 4);
  ASSERT_TRUE(rec);
  // The record keeps the outcome of its own upload, 2 for failed, whatever the model's state
  // becomes later.
  EXPECT_EQ(rec->State, 2);
  EXPECT_EQ(rec->LocalFileName, "localv4");
  // Sequences start at 1, so 0 finds nothing.
  EXPECT_FALSE(mgr_->FindHistoryRecord(id, 0));
  EXPECT_FALSE(mgr_->FindHistoryRecord(99, 1));
}

TEST_F(ModelRegistry, FailedFirstUploadIsStoredWithNullData) {
  int64_t id = newModel("m");
  ASSERT_EQ(upload(id, "1.0", std::nullopt), "");
  std::string time = model(id)->history[0].Time;
  const std::string hist = R"([{"id":1,"seq":1,"user":"ann","userid":7,"version":"1.0","filename":"m.pdm","state":2,"time":")" +
                           time + R"(","lfilename":"local1.0"}])";
  EXPECT_EQ(mgr_->GetHistory(id), hist);
  EXPECT_EQ(file("1.hist"), hist);
  // A model without converted data still gets a data file, holding the JSON null.
  EXPECT_EQ(file("1.data"), "null");
  // Both version and seq stay unset in the list, though the history already holds upload 1.
  EXPECT_EQ(file("0.model"), R"([{"id":1,"name":"m","version":"","state":2,"seq":0}])");
  EXPECT_EQ(time.size(), 19u);
  EXPECT_EQ(time[4], '-');
  EXPECT_EQ(time[10], ' ');
}

TEST_F(ModelRegistry, AnsweredListNamesWhoUploadedTheListedVersionAndWhen) {
  const int64_t fresh = newModel("fresh");
  const int64_t failed = newModel("failed");
  const int64_t stale = newModel("stale");
  ASSERT_EQ(mgr_->RecordUpload(failed, nullptr, "f", "l1", "1", 1, "bob"), "");
  ASSERT_EQ(mgr_->RecordUpload(stale, Data({"0001"}), "f", "l2", "1", 1, "ann"), "");
  // A failed newer upload: the list still shows version 1, so its uploader.
  ASSERT_EQ(mgr_->RecordUpload(stale, nullptr, "f", "l3", "2", 2, "cy"), "");
  const std::string time = model(stale)->history[0].Time;
  // Three sources for user and time: "fresh" has no upload and gets empty texts, "failed" has
  // nothing converted and names its failed upload's user, "stale" names ann, who uploaded the
  // version still shown.
  const std::string answer = R"([{"id":)" + std::to_string(fresh) + R"(,"name":"fresh","version":"","state":0,"seq":0,"user":"","time":""},)" +
                             R"({"id":)" + std::to_string(failed) + R"(,"name":"failed","version":"","state":2,"seq":0,"user":"bob","time":")" + time + R"("},)" +
                             R"({"id":)" + std::to_string(stale) + R"(,"name":"stale","version":"1","state":3,"seq":1,"user":"ann","time":")" + time + R"("}])";
  EXPECT_EQ(mgr_->GetModelListAnswer(), answer);
  // The stored list keeps its own members.
  EXPECT_EQ(file("0.model"), mgr_->GetModelList());
  // The user and time are added for the answer and must not reach the stored list.
  EXPECT_EQ(mgr_->GetModelList().find("\"user\""), std::string::npos);
}

// The list names each model's running conversion, the first upload's or a
// new version's, by its progress record, and forgets it when it ends.
TEST_F(ModelRegistry, AnsweredListNamesTheRunningConversionUntilItEnds) {
  const int64_t a = newModel("a");
  const int64_t b = newModel("b");
  ASSERT_EQ(mgr_->RecordUpload(b, Data({"0001"}), "f", "l1", "1", 1, "ann"), "");
  // Reads a model's dealseq from the answered list: 0 when the member is absent, -1 when the model
  // isn't listed at all.
  auto dealOf = [&](int64_t id) -> int64_t {
    for (const auto& m : nlohmann::json::parse(mgr_->GetModelListAnswer()))
      if (m["id"] == id) return m.value("dealseq", int64_t{0});
    return -1;
  };
  EXPECT_EQ(dealOf(a), 0);
  const int64_t first = mgr_->NewDealState(a);
  const int64_t update = mgr_->NewDealState(b);
  // Made without a model, so it must not show up at either model.
  const int64_t unowned = mgr_->NewDealState();
  EXPECT_EQ(dealOf(a), first);
  EXPECT_EQ(dealOf(b), update);
  mgr_->UpdateDealState(first, kDealRunning, 60, "");
  EXPECT_EQ(dealOf(a), first) << "still running";
  // A newer upload of the same model takes over; the older one ending does not clear it.
  const int64_t newer = mgr_->NewDealState(b);
  // The list already points to the newer record for b, so the end of this one must leave that in
  // place.
  mgr_->UpdateDealState(update, kDealDone, 100, "");
  EXPECT_EQ(dealOf(b), newer);
  // A failure ends a conversion just as success does, so it clears the entry as well.
  mgr_->UpdateDealState(first, kDealFailed, 100, "x");
  mgr_->UpdateDealState(newer, kDealDone, 100, "");
  mgr_->ReleaseDealState(unowned);
  EXPECT_EQ(dealOf(a), 0);
  EXPECT_EQ(dealOf(b), 0);
  EXPECT_EQ(mgr_->GetModelList().find("dealseq"), std::string::npos) << "the stored list keeps its members";
}

TEST_F(ModelRegistry, ConvertedDataFileHoldsParagraphsAndSearchRecords) {
  int64_t id = newModel("m");
  // In order: id, object type, name, code, attribute names and attribute codes, the last two
  // joined with commas.
  EntityData e{12, 2, "T<1>", "C", "A,B", "X,Y"};
  // The second paragraph holds the real U+2028 character. The raw string below expects it in the
  // file as the six characters of its escape.
  ASSERT_EQ(mgr_->RecordUpload(id, Data({"0002ab", "cd\u2028"}, {e}), "f", "l", "1", 1, "u"), "");
  EXPECT_EQ(file("1.data"),
            R"({"EncodeData":["0002ab","cd\u2028"],"SearchData":[{"ID":12,"ObjectType":2,"Name":"T\u003c1\u003e","Code":"C","AttrNames":"A,B","AttrCodes":"X,Y"}]})");
}

TEST_F(ModelRegistry, ParagraphRequests) {
  int64_t id = newModel("m");
  // Version 1 has two paragraphs and version 2 has one, so paragraph 1 exists in the older data
  // but is past the end of the current.
  upload(id, "a", std::vector<std::string>{"zero", "one"});
  upload(id, "b", std::vector<std::string>{"ZERO"});
  // The error is the return value and the text comes through the parameter. A sequence out of
  // range gives empty text and no error; a version other than the current one gives "updated" with
  // an error; an unknown model gives an error and empty text.
  struct Case {
    int64_t model, verseq, seq;
    std::string text, error;
  } cases[] = {
      {id, 2, 0, "ZERO", ""},
      {id, 2, 1, "", ""},     // past the last paragraph
      {id, 2, -1, "", ""},    // negative
      {id, 2, 9999, "", ""},
      {id, 1, 0, "updated", "内容被更新，请重新打开文件"},
      {id, 0, 0, "updated", "内容被更新，请重新打开文件"},
      {42, 2, 0, "", "没找到对应的数据"},
  };
  for (const auto& c : cases) {
    // Filled beforehand to show that the text is overwritten in every case, errors included.
    std::string text = "junk";
    EXPECT_EQ(mgr_->GetModelData(c.model, c.verseq, c.seq, text), c.error) << c.model << "/" << c.verseq << "/" << c.seq;
    EXPECT_EQ(text, c.text) << c.model << "/" << c.verseq << "/" << c.seq;
  }
}

TEST_F(ModelRegistry, UploadToAnUnknownModelIsRefused) {
  EXPECT_EQ(upload(5, "1", std::nullopt), "内部错误，modelid不存在");
  // The refused upload must not create a model.
  EXPECT_EQ(mgr_->GetModelList(), "[]");
}

TEST_F(ModelRegistry, DeleteRemovesModelUploadsAndFiles) {
  int64_t a = newModel("a"), b = newModel("b"), c = newModel("c");
  upload(c, "1", std::vector<std::string>{"p"});
  upload(c, "2", std::nullopt);
  // RecordUpload is given just the name of the local file, so the test puts the uploaded files in
  // place itself.
  WriteRaw(root_ / "upload/local1", "x");
  WriteRaw(root_ / "upload/local2", "y");
  // Brings the model's files to disk, so that finding them gone later shows that the deletion
  // removed them.
  mgr_->Flush();
  ASSERT_TRUE(Exists(root_ / "data/3.hist"));
  // A leftover temporary file of the model has to go as well.
  WriteRaw(root_ / "data/3.data.temp", "stale");

  testing::internal::CaptureStdout();
  mgr_->DeleteModel(c);
  mgr_->DeleteModel(77);  // unknown: nothing happens
  // Deletion is finished by the writer, so flush before the captured output and the folders are
  // looked at.
  mgr_->Flush();
  std::string out = testing::internal::GetCapturedStdout();
  // The history decides which uploads are removed, in its order, and the failed upload 2 is among
  // them.
  EXPECT_NE(out.find("INFO:开始删除本地文件: local1\nINFO:开始删除本地文件: local2\n"), std::string::npos) << out;

  for (const char* gone : {"upload/local1", "upload/local2", "data/3.hist", "data/3.data", "data/3.data.temp"})
    EXPECT_FALSE(Exists(root_ / gone)) << gone;
  EXPECT_FALSE(model(c));
  const std::string list =
      R"([{"id":1,"name":"a","version":"","state":0,"seq":0},{"id":2,"name":"b","version":"","state":0,"seq":0}])";
  EXPECT_EQ(mgr_->GetModelList(), list);
  EXPECT_EQ(file("0.model"), list);
  EXPECT_EQ(mgr_->GetHistory(c), "[]");
  EXPECT_EQ(upload(c, "3", std::nullopt), "内部错误，modelid不存在");

  // Ids are not reused in one run; the name is free again.
  EXPECT_EQ(newModel("c"), 4);
  mgr_->DeleteModel(4);
  (void)a;
  (void)b;
  // The next registry reads the list from disk, so the deletion of model 4 must be written first.
  mgr_->Flush();
  mgr_ = open();
  // Models 1 and 2 are left in the stored list, so the next id is 3, although 3 and 4 were given
  // out before the restart.
  EXPECT_EQ(newModel("c"), 3) << "after a restart the sequence follows the highest stored id";
}

TEST_F(ModelRegistry, ProgressRecords) {
  EXPECT_EQ(mgr_->NewDealState(), 1);
  EXPECT_EQ(mgr_->NewDealState(), 2);
  // A new record begins in state 1 with progress 0 and no message.
  EXPECT_EQ(mgr_->GetDealState(1), (DealState{1, 0, ""}));
  mgr_->UpdateDealState(1, 1, 30, "");
  mgr_->UpdateDealState(2, 2, 100, "坏了");
  EXPECT_EQ(DealStateToJson(mgr_->GetDealState(1)), R"({"state":1,"progress":30,"message":""})");
  EXPECT_EQ(DealStateToJson(mgr_->GetDealState(2)), R"({"state":2,"progress":100,"message":"坏了"})");
  mgr_->ReleaseDealState(2);
  mgr_->UpdateDealState(2, 3, 100, "");  // released: ignored
  // A released record and one that never existed both read as state 0, so a caller can't tell them
  // apart.
  EXPECT_EQ(DealStateToJson(mgr_->GetDealState(2)), R"({"state":0,"progress":0,"message":""})");
  EXPECT_EQ(DealStateToJson(mgr_->GetDealState(99)), R"({"state":0,"progress":0,"message":""})");
  EXPECT_EQ(mgr_->NewDealState(), 3) << "ids are never reused";
}

TEST_F(ModelRegistry, ShutdownWritesEverythingAcknowledged) {
  // More changes than a queue holds: producers wait, nothing is lost.
  for (int i = 0; i < 140; ++i) newModel("m" + std::to_string(i));
  upload(140, "v", std::vector<std::string>{"last"});
  // No Flush comes before this: Shutdown by itself has to write what is still queued.
  mgr_->Shutdown();
  std::string list = StoredText(root_ / "data/0.model");
  EXPECT_NE(list.find(R"({"id":140,"name":"m139","version":"v","state":1,"seq":1}])"), std::string::npos);
  // The search list was given but empty, so it is written as []; the unset TextData is left out.
  EXPECT_EQ(StoredText(root_ / "data/140.data"), R"({"EncodeData":["last"],"SearchData":[]})");
  mgr_ = open();
  std::string text;
  EXPECT_EQ(mgr_->GetModelData(140, 1, 0, text), "");
  EXPECT_EQ(text, "last");
}

TEST(ModelRegistryDirs, DirectoriesAndTheWriterGate) {
  TempRoot root;
  WriteRaw(root / "upload", "x");
  DMModelMgr m;
  // The expected error is the path followed by the message.
  EXPECT_EQ(m.SetRootDir(root.path()), root / "upload" + "是文件不是目录");
  EXPECT_FALSE(Exists(root / "data")) << "upload is made first";

  TempRoot other;
  {
    DMModelMgr unrooted;
    std::shared_ptr<DMModel> model;
    // Models can be created in memory without a root; Flush still has to return, and loading has
    // to give an error.
    ASSERT_EQ(unrooted.NewModel("x", model), "");
    unrooted.Flush();
    EXPECT_NE(unrooted.LoadFromFiles(), "");
  }
  EXPECT_TRUE(testing_util::fs::is_empty(other.path()));
}

}  // namespace
}  // namespace vantorel
