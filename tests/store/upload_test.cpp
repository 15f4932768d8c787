// The upload request and the conversion task: replies, the stored copy,
// progress records, failures of every step, and the bounded worker pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <future>
#include <stdexcept>

#include "store/model_json.h"
#include "store/upload_accept.h"
#include "store_test_util.h"

namespace vantorel {
namespace {

using testing_util::Exists;
using testing_util::TempRoot;
using testing_util::WriteRaw;
namespace fs = testing_util::fs;

// The fields are read as local time. tm counts years from 1900 and months from 0, so 2024, 3, 5
// becomes tm_year 124, tm_mon 2, tm_mday 5.
TimePoint LocalTime(int y, int mon, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mon - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // A negative value leaves it to mktime to find out whether daylight saving time applies on that
  // date; 0 or 1 would claim an answer and could shift the result by an hour.
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// The expected digests are constants, so this test also pins the order and the form in which the
// five inputs enter the name.
TEST(StoredUploadName, DigestOfTimeModelSequenceRandomAndFileName) {
  EXPECT_EQ(StoredUploadName(LocalTime(2024, 3, 5, 7, 8, 9), 3, 2, 1000, "客户 模型.pdm"),
            "94576efec6b9efa5e7fa62542b7c5987");
  EXPECT_EQ(StoredUploadName(LocalTime(2024, 12, 31, 23, 59, 0), 12, 0, 10998, "a.pdm"),
            "5ab83dec5567bb62577e6ccef3662f3a");
  // Both ends of the range are allowed values. The draws are random, so this loop can catch a
  // value outside the range but does not show that each value inside it occurs.
  for (int i = 0; i < 2000; ++i) {
    int r = StoredNameRandom();
    ASSERT_GE(r, 1000);
    ASSERT_LE(r, 10998);
  }
}

// A converter that hands back one table and reports its progress as the real
// one does; a test's hook may stop it at any stage by filling in a failure
// (or by throwing).
struct FakeConverter {
  using Hook = std::function<void(ConvertResult&)>;
  // The hooks do nothing by default, so a test replaces just the stage it wants to disturb or
  // observe.
  Hook onRead = [](ConvertResult&) {};
  Hook onResolve = [](ConvertResult&) {};
  Hook onEncode = [](ConvertResult&) {};

  // The returned function holds a pointer to this object and looks up the hooks when it runs, so
  // the object must live until the last queued conversion has ended. A hook that makes the result
  // not ok ends the run before the next progress report: a refusal in onResolve leaves the
  // progress at 30.
  Converter converter() {
    return [this](const std::string&, const ConvertOptions& options) {
      ConvertResult r;
      onRead(r);
      if (!r.ok()) return r;
      options.onProgress(30);
      onResolve(r);
      if (!r.ok()) return r;
      options.onProgress(60);
      onEncode(r);
      if (!r.ok()) return r;
      // The first four characters of the first paragraph are the number of paragraphs in
      // hexadecimal, which the end-to-end test reads back; "0001" stands for this single one.
      r.paragraphs = {"0001"};
      r.searchRecords = {{4, 2, "ORDERS", "", "", ""}};
      return r;
    };
  }
};

// Both values are captured by copy, because the hook runs later on a pool thread, when the
// arguments of this call are gone.
FakeConverter::Hook Refuse(ConvertFailure failure, std::string error) {
  return [failure, error](ConvertResult& r) {
    r.failure = failure;
    r.error = error;
  };
}

// Gives each test its own root directory, shared by the model and user managers, and a pool of two
// workers. A test sets fake_, storeError_ or useReal_ first, then calls post() and reads the
// outcome through finished(), which waits for the pool.
class Upload : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(models_.SetRootDir(root_.path()), "");
    ASSERT_EQ(users_.SetRootDir(root_.path()), "");
    users_.SetPasswordIterationsForTest(1000);
    User u;
    // The first user gets the id 1, which request() puts into userid and which the history record
    // later shows as "ann".
    ASSERT_EQ(users_.NewUser("ann", "a%40b", false, u), "");
  }
  // Members are destroyed in reverse order, so fake_ goes before pool_. A conversion still running
  // then would use a destroyed converter; waiting here rules that out.
  void TearDown() override { pool_.WaitIdle(); }

  // Sends one request through AcceptUpload with a limit of 1000 bytes. The store callback refers
  // to the arguments of this call, so it is usable only until post() returns.
  UploadReply post(UploadRequest req, const std::string& bytes = "<xml/>") {
    UploadContext ctx{models_, users_, pool_, fake_.converter()};
    if (useReal_) ctx.convert = RealConverter();
    ctx.maxUploadBytes = 1000;
    // Cleared for each request, so an empty stored_ afterwards means that the store callback was
    // not called.
    stored_.clear();
    return AcceptUpload(ctx, req, [&](const std::string& path) {
      stored_ = path;
      if (!storeError_.empty()) {
        // Leaves a file behind before failing, so that a test can check that the partial copy is
        // removed.
        WriteRaw(path, "partial");
        return storeError_;
      }
      WriteRaw(path, bytes);
      return std::string();
    });
  }
  // A fileid of 0 asks for a new model called `name`; another value adds a version to the model
  // with that id.
  static UploadRequest request(int64_t fileid, const std::string& name, const std::string& version,
                               const std::string& file = "m.pdm") {
    UploadRequest r;
    r.fileid = fileid;
    r.modelname = name;
    r.version = version;
    r.userid = 1;
    r.hasFile = true;
    r.fileName = file;
    // This is the length of post()'s default "<xml/>". It is the declared size and does not follow
    // the bytes really stored: a test that posts other content still declares 6 unless it sets the
    // field itself.
    r.fileSize = 6;
    return r;
  }
  // The reply to an upload may come before its conversion ends, so the state is final only once
  // the pool is idle.
  DealState finished(int64_t deal) {
    pool_.WaitIdle();
    return models_.GetDealState(deal);
  }
  size_t uploadsStored() {
    size_t n = 0;
    // Adds 1 for each regular file and 0 for anything else, such as a directory.
    for (const auto& e : fs::directory_iterator(root_ / "upload")) n += e.is_regular_file();
    return n;
  }

  TempRoot root_;
  DMModelMgr models_;
  UserMgr users_;
  ConversionPool pool_{2};
  FakeConverter fake_;
  bool useReal_ = false;
  std::string storeError_;
  std::string stored_;
};

TEST_F(Upload, AcceptedUploadIsStoredConvertedAndRecorded) {
  UploadReply r = post(request(0, "crm", "1.0"), "model bytes");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, R"({"result":0, "fileid":1, "dealseq":1})");
  std::string name = fs::path(stored_).filename().string();
  EXPECT_EQ(stored_, root_ / "upload" + "/" + name);
  EXPECT_EQ(name.size(), 32u);
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);

  EXPECT_EQ(finished(1), (DealState{kDealDone, 100, ""}));
  auto rec = models_.FindHistoryRecord(1, 1);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->LocalFileName, name);
  EXPECT_EQ(rec->FileName, "m.pdm");
  EXPECT_EQ(rec->User, "ann");
  EXPECT_EQ(rec->UserID, 1);
  EXPECT_EQ(rec->Version, "1.0");
  EXPECT_EQ(rec->State, 1);
  // The hit consists of the first two fields of the search record that the fake converter
  // returned, 4 and 2.
  EXPECT_EQ(models_.SearchModel(1, "ORDERS"), (std::vector<SearchHit>{{4, 2}}));

  // A new version of the same model.
  EXPECT_EQ(post(request(1, "ignored", "2.0")).body, R"({"result":0, "fileid":1, "dealseq":2})");
  // Progress numbers run on across uploads while version numbers count within a model: this is the
  // second of both, and the name "ignored" created no new model.
  EXPECT_EQ(finished(2).State, kDealDone);
  EXPECT_EQ(models_.FindModel(1)->ReadVerSeq(), 2);
  EXPECT_EQ(uploadsStored(), 2u);
}

TEST_F(Upload, RefusedRequests) {
  std::shared_ptr<DMModel> taken;
  ASSERT_EQ(models_.NewModel("taken", taken), "");
  UploadRequest noFile = request(0, "a", "1");
  noFile.hasFile = false;
  noFile.fileError = "http: no such file";
  UploadRequest big = request(0, "big", "1");
  // One byte over the limit of 1000 that post() sets.
  big.fileSize = 1001;
  struct Case {
    const char* what;
    UploadRequest req;
    int status;
    std::string body, line;
  } cases[] = {
      {"no file part", noFile, 503, "", "ERROR:upload file failed: http: no such file , name: a version: 1\n"},
      {"no version", request(0, "a", ""), 503, "", "ERROR:upload file failed: , name: a version: \n"},
      {"no name", request(0, "", "1"), 503, "", "ERROR:upload file failed: , name:  version: 1\n"},
      {"unknown model", request(99, "x", "1"), 200, R"({"result":-1, "message":"model id 99 not exist"})", ""},
      {"name in use", request(0, "taken", "1"), 200, R"({"result":-1, "message":"模型名称已经存在"})", ""},
      {"too large", big, 200, R"({"result":-1, "message":"file too large: the limit is 1000 bytes"})", ""},
  };
  for (const auto& c : cases) {
    // Standard output is captured around each request alone, because the missing-part cases must
    // print exactly one line and the others nothing.
    testing::internal::CaptureStdout();
    UploadReply r = post(c.req);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.body, c.body) << c.what;
    EXPECT_EQ(out, c.line) << c.what;
    EXPECT_EQ(stored_, "") << c.what << ": nothing stored";
  }
  EXPECT_EQ(uploadsStored(), 0u);
  // The list holds nothing but the model made at the start, so a refused request for a new model,
  // such as "big", is turned down before its model is created.
  EXPECT_EQ(models_.GetModelList(), R"([{"id":1,"name":"taken","version":"","state":0,"seq":0}])");
  // This call opens a record itself, so it has to come last. It returns 1, the first number, just
  // because no refused request took one.
  EXPECT_EQ(models_.NewDealState(), 1) << "no progress record was opened";
}

TEST_F(Upload, StoreFailureLeavesTheNewModelWithoutHistory) {
  storeError_ = "disk full";
  UploadReply r = post(request(0, "m", "1"));
  EXPECT_EQ(r.body, R"({"result":-1, "message":"save file failed: disk full"})");
  EXPECT_FALSE(Exists(stored_)) << "a partial copy is removed";
  // The model is created before the copy is stored and stays when storing fails, but no version is
  // added to it.
  ASSERT_TRUE(models_.FindModel(1));
  EXPECT_EQ(models_.GetHistory(1), "[]");
}

TEST_F(Upload, ProgressPassesThirtyAndSixty) {
  // The hooks write to this vector on a worker thread without a lock. That works because both run
  // one after the other in the same task, and the vector is read only after finished() has waited
  // for it.
  std::vector<DealState> seen;
  fake_.onResolve = [&](ConvertResult&) { seen.push_back(models_.GetDealState(1)); };
  fake_.onEncode = [&](ConvertResult&) { seen.push_back(models_.GetDealState(1)); };
  post(request(0, "m", "1"));
  EXPECT_EQ(finished(1), (DealState{kDealDone, 100, ""}));
  EXPECT_EQ(seen, (std::vector<DealState>{{1, 30, ""}, {1, 60, ""}}));
}

TEST_F(Upload, EveryFailingStepEndsInStateTwo) {
  struct Case {
    const char* what;
    std::function<void(FakeConverter&, DMModelMgr&)> arrange;
    std::string message;
    bool recorded;  // whether a failed history record is added
  } cases[] = {
      {"reader refuses",
       [](FakeConverter& f, DMModelMgr&) {
         f.onRead = Refuse(ConvertFailure::Read, "读取m.pdm到XML解析器失败:bad xml");
       },
       "读取m.pdm到XML解析器失败:bad xml", true},
      {"resolution refuses",
       [](FakeConverter& f, DMModelMgr&) { f.onResolve = Refuse(ConvertFailure::Resolve, "不支持"); },
       "不支持", false},
      {"a step fails",
       [](FakeConverter& f, DMModelMgr&) {
         f.onEncode = Refuse(ConvertFailure::Fault, "m.pdm处理失败: model too large: x");
       },
       "m.pdm处理失败: model too large: x", false},
      {"the converter throws",
       [](FakeConverter& f, DMModelMgr&) { f.onResolve = [](ConvertResult&) { throw std::runtime_error("name is int"); }; },
       "m.pdm处理失败: name is int", false},
      {"model deleted meanwhile",
       [](FakeConverter& f, DMModelMgr& m) { f.onEncode = [&m](ConvertResult&) { m.DeleteModel(1); }; },
       "m.pdm进行编码转换失败: 内部错误，modelid不存在", false},
  };
  // Only the reader's refusal leaves a history record, with State 2. An exception is turned into a
  // message of the file name, the fixed text and what(). In the last case the converter itself
  // succeeds, and the task fails because model 1 is gone when the result is to be kept.
  for (const auto& c : cases) {
    // A fresh root and manager per case make the model id and the progress number start at 1
    // again, which the expected reply and the lookups below rely on.
    TempRoot root;
    DMModelMgr models;
    ASSERT_EQ(models.SetRootDir(root.path()), "");
    FakeConverter fake;
    c.arrange(fake, models);
    UploadContext ctx{models, users_, pool_, fake.converter()};
    UploadReply r = AcceptUpload(ctx, request(0, "m", "1"), [](const std::string& p) {
      WriteRaw(p, "x");
      return std::string();
    });
    EXPECT_EQ(r.body, R"({"result":0, "fileid":1, "dealseq":1})") << c.what;
    // Also needed for lifetime: the queued task uses `fake` and `models`, which end with this
    // iteration.
    pool_.WaitIdle();
    EXPECT_EQ(models.GetDealState(1), (DealState{kDealFailed, 100, c.message})) << c.what;
    auto rec = models.FindHistoryRecord(1, 1);
    EXPECT_EQ(rec.has_value(), c.recorded) << c.what;
    if (rec) {
      EXPECT_EQ(rec->State, 2);
    }
    models.Flush();
  }
}

TEST_F(Upload, ABurstQueuesBehindTheWorkers) {
  ConversionPool one(1);
  std::promise<void> release;
  // A shared future can be waited on by both conversions; the hook keeps its own copy.
  std::shared_future<void> gate = release.get_future().share();
  fake_.onRead = [gate](ConvertResult&) { gate.wait(); };
  UploadContext ctx{models_, users_, one, fake_.converter()};
  auto store = [](const std::string& p) {
    WriteRaw(p, "x");
    return std::string();
  };
  AcceptUpload(ctx, request(0, "a", "1"), store);
  AcceptUpload(ctx, request(0, "b", "1"), store);
  // The only worker is held at the gate by the first upload. The second was still accepted at
  // once, and its record is already in state 1 with progress 0 while it queues.
  EXPECT_EQ(models_.GetDealState(2), (DealState{1, 0, ""})) << "waits its turn";
  // Must come before WaitIdle, which could not return while the worker is blocked at the gate.
  release.set_value();
  one.WaitIdle();
  EXPECT_EQ(models_.GetDealState(1).State, kDealDone);
  EXPECT_EQ(models_.GetDealState(2).State, kDealDone);
  one.Shutdown();
  EXPECT_FALSE(one.Submit([] {}));
}

TEST_F(Upload, RealConverterReportsMalformedXml) {
  useReal_ = true;
  std::string bytes;
  {
    std::ifstream in(std::string(VANTOREL_FIXTURES_DIR) + "/store/malformed.pdm", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_FALSE(bytes.empty());
  post(request(0, "m", "1", "bad.pdm"), bytes);
  DealState s = finished(1);
  EXPECT_EQ(s.State, kDealFailed);
  EXPECT_EQ(s.Progress, 100);
  // rfind with position 0 tests for a prefix. The size check after it makes sure that the parser's
  // own reason follows the fixed text.
  EXPECT_EQ(s.Message.rfind("读取bad.pdm到XML解析器失败:", 0), 0u) << s.Message;
  EXPECT_GT(s.Message.size(), std::string("读取bad.pdm到XML解析器失败:").size());
  ASSERT_TRUE(models_.FindHistoryRecord(1, 1));
  // The failed version has a history record but does not become the version to read, so the number
  // stays 0.
  EXPECT_EQ(models_.FindModel(1)->ReadVerSeq(), 0);
}

TEST_F(Upload, RealConverterEndToEnd) {
  useReal_ = true;
  UploadContext ctx{models_, users_, pool_, RealConverter()};
  std::string fixture = std::string(VANTOREL_FIXTURES_DIR) + "/store/two_tables.pdm";
  std::string received = IncomingUploadPath(models_.GetUploadDir());
  fs::copy_file(fixture, received);
  UploadRequest req = request(0, "sales", "1");
  req.fileSize = static_cast<int64_t>(fs::file_size(received));
  // The fixture's limit of 1000 bytes applies only to post(); this test builds its own context for
  // a real model file.
  ctx.maxUploadBytes = kMaxUploadBytes;
  EXPECT_EQ(AcceptUpload(ctx, req, MoveReceivedFile(received)).body, R"({"result":0, "fileid":1, "dealseq":1})");
  EXPECT_FALSE(Exists(received));
  EXPECT_EQ(finished(1), (DealState{kDealDone, 100, ""}));

  std::string p0;
  ASSERT_EQ(models_.GetModelData(1, 1, 0, p0), "");
  ASSERT_GE(p0.size(), 4u);
  // For example, "000A" at the start would mean ten paragraphs, with indexes 0 to 9.
  size_t count = std::stoul(p0.substr(0, 4), nullptr, 16);
  EXPECT_GE(count, 1u);
  std::string past;
  // An index equal to the count is one past the last paragraph: it gives empty text and no error.
  EXPECT_EQ(models_.GetModelData(1, 1, static_cast<int64_t>(count), past), "");
  EXPECT_EQ(past, "");

  auto orders = models_.SearchModel(1, "订单");
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].second, 2);
  auto byColumn = models_.SearchModel(1, "FULL_NAME");
  ASSERT_EQ(byColumn.size(), 1u);
  EXPECT_NE(byColumn[0].first, orders[0].first);
  // An empty search text matches both tables, while "full" finds nothing although "FULL_NAME"
  // does: the search respects case.
  EXPECT_EQ(models_.SearchModel(1, "").size(), 2u);
  EXPECT_TRUE(models_.SearchModel(1, "full").empty());
}

// Every real model either converts, or is refused by the resolution with
// its message for the user; none fails by a caught failure of the steps.
TEST_F(Upload, CorpusModelsConvertOrAreRefusedCleanly) {
  std::string dir = VANTOREL_CORPUS_DIR;
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
  UploadContext ctx{models_, users_, pool_, RealConverter()};
  ctx.maxUploadBytes = kMaxUploadBytes;
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string ext = e.path().extension().string();
    // tolower is undefined for negative values, which a plain char can hold, hence the unsigned
    // char parameter.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (e.is_regular_file() && (ext == ".pdm" || ext == ".ldm" || ext == ".cdm")) files.push_back(e.path().string());
  }
  // Directory order is unspecified. Sorting ties each file to the same number on every run over
  // the same files.
  std::sort(files.begin(), files.end());
  int n = 0, converted = 0;
  for (const auto& f : files) {
    ++n;
    UploadRequest req = request(0, "corpus" + std::to_string(n), "1", fs::path(f).filename().string());
    UploadReply r = AcceptUpload(ctx, req, [&](const std::string& p) {
      fs::copy_file(f, p);
      return std::string();
    });
    ASSERT_EQ(r.status, 200) << f;
    // Each file makes one new model and one progress record, so n is the id of both. Waiting here
    // also means that the files are converted one at a time.
    DealState s = finished(n);
    EXPECT_EQ(s.Progress, 100) << f;
    if (s.State == kDealDone) {
      ++converted;
      std::string p0;
      EXPECT_EQ(models_.GetModelData(n, 1, 0, p0), "") << f;
      ASSERT_GE(p0.size(), 4u) << f;
      size_t count = std::stoul(p0.substr(0, 4), nullptr, 16);
      std::string last;
      EXPECT_EQ(models_.GetModelData(n, 1, static_cast<int64_t>(count) - 1, last), "") << f;
      EXPECT_TRUE(count == 1 || !last.empty()) << f;
    } else {
      EXPECT_EQ(s.State, kDealFailed) << f;
      // This text is part of the messages for a fault or an exception in the steps, so finding it
      // would mean that the model was not refused in the regular way.
      EXPECT_EQ(s.Message.find("处理失败"), std::string::npos) << f << ": " << s.Message;
      // A reader's refusal does add a record, so a corpus file that cannot be parsed fails the
      // test here.
      EXPECT_FALSE(models_.FindHistoryRecord(n, 1)) << f << ": a refusal adds no record";
    }
  }
  // More than half must convert: with 5 files n / 2 is 2, so at least 3. A directory without model
  // files fails too, since 0 is not greater than 0.
  EXPECT_GT(converted, n / 2);
}

}  // namespace
}  // namespace vantorel

// A limit set by option need not be whole MiB: it is told exactly.
TEST(UploadLimitText, IsToldInTheLargestWholeUnit) {
  // A unit is used only when it divides the limit evenly: 1 MiB + 1024 bytes is 1049600 = 1025 *
  // 1024, hence KiB, and 1000 is no multiple of 1024, hence bytes. MiB is the largest unit, so 1
  // << 30 reads "1024 MiB".
  const std::pair<int64_t, const char*> cases[] = {
      {int64_t{1} << 30, "1024 MiB"},
      {int64_t{1} << 20, "1 MiB"},
      {(int64_t{1} << 20) + 1024, "1025 KiB"},
      {512 << 10, "512 KiB"},
      {1000, "1000 bytes"},
  };
  for (const auto& [limit, text] : cases)
    EXPECT_EQ(vantorel::UploadTooLargeBody(limit), std::string(R"({"result":-1, "message":"file too large: the limit is )") + text + "\"}")
        << limit;
}
