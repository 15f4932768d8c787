// The model registry: every uploaded model, its versions, history,
// converted data and the progress of running conversions. Everything lives
// in memory; one background writer stores the changes under <root>/data.
//
// Locks: the registry lock before a model's lock, never the other way; the
// writer takes neither.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "background_writer.h"
#include "local_time.h"
#include "model_types.h"

namespace vantorel {

class DMModelMgr {
 public:
  DMModelMgr();
  ~DMModelMgr();
  DMModelMgr(const DMModelMgr&) = delete;
  DMModelMgr& operator=(const DMModelMgr&) = delete;

  // Sets uploadDir and dataDir and makes both; returns the error text.
  std::string SetRootDir(const std::string& dir);
  // Loads the stored models; returns the error text, empty when none.
  std::string LoadFromFiles();

  // The new model in `out`, or the error "模型名称已经存在".
  std::string NewModel(const std::string& modelname, std::shared_ptr<DMModel>& out);
  // Records one finished upload: converted when `data` is given, failed when
  // it is null. Error "内部错误，modelid不存在" when the model has gone.
  std::string RecordUpload(int64_t modelid, std::shared_ptr<const DMModelData> data,
                           const std::string& filename, const std::string& localfilename,
                           const std::string& modelversion, int64_t userid, const std::string& username);

  // The model list as JSON; "[]" while no model was ever created.
  std::string GetModelList();
  // The list as answered to the client: each model also names who uploaded
  // its listed version and when.
  std::string GetModelListAnswer();
  // The model with this id, or null.
  std::shared_ptr<DMModel> FindModel(int64_t id);
  // One paragraph of the model's data into `text`; returns the error text.
  // Unknown model: "没找到对应的数据"; a stale `verseq`: text "updated" and
  // "内容被更新，请重新打开文件"; an index out of range: empty, no error.
  std::string GetModelData(int64_t modelid, int64_t verseq, int64_t seq, std::string& text);
  // (ID, ObjectType) of every search record containing `key`, last first.
  std::vector<SearchHit> SearchModel(int64_t id, std::string_view key);
  // The wider search (search.h) with `key` upper-cased as the records are;
  // data stored without wider records answers from its name/code records.
  std::vector<TextHit> SearchModelText(int64_t id, std::string_view key, bool withSql);
  // Removes the model now and its files in the background.
  void DeleteModel(int64_t id);
  // The model's history as JSON; "[]" when unknown or without records.
  std::string GetHistory(int64_t id);
  // The model's first upload record with this sequence number.
  std::optional<DMModelHistory> FindHistoryRecord(int64_t id, int64_t seq);
  // A short digest of upload record `seq`'s stored file name and time, which
  // no other upload shares; empty when there is no such record. Paragraph
  // addresses carry it, so that a browser that keeps paragraphs for good
  // never shows them for another model given the same number (a new data
  // folder numbers from 1 again, and so does a restart after the highest
  // model was deleted).
  std::string VersionTag(int64_t id, int64_t seq);
  // The model's last upload record that converted: the source of what is served.
  std::optional<DMModelHistory> NewestConvertedRecord(int64_t id);

  // Progress records of conversions. One made for a model's upload is that
  // model's running conversion, which the list answer names (`dealseq`),
  // until it ends or a newer upload of the model starts.
  int64_t NewDealState(int64_t modelId = 0);
  DealState GetDealState(int64_t seq);
  void UpdateDealState(int64_t seq, int64_t state, int64_t progress, const std::string& msg);
  void ReleaseDealState(int64_t seq);

  std::string GetUploadDir();
  std::string GetDataDir();

  // Waits until every change made so far, file removals included, is on disk.
  void Flush();
  // Everything acknowledged is on disk, and no file under upload/ or data/
  // changes until ResumeWrites: for a consistent copy while serving.
  void PauseWrites();
  void ResumeWrites();
  // Finishes pending file removals, writes what is queued, then stops the
  // writer; for a clean process stop.
  void Shutdown();

  // Test hook: the clock of the history records' times.
  void SetClockForTest(Clock clock);

 private:
  void queueModelListLocked();
  ModelSnapshot snapshotLocked(const DMModel& m) const;
  std::string loadAModel(const std::shared_ptr<DMModel>& model);
  void removeDeletedLeftovers();
  void removeFiles(std::shared_ptr<DMModel> model);
  void waitForRemovals();
  void storeModelList(const std::string& dir, std::string& text);
  void storeModel(const std::string& dir, ModelSnapshot& snap);

  std::mutex lock_;
  std::vector<std::shared_ptr<DMModel>> models_;
  std::unordered_map<int64_t, std::shared_ptr<DMModel>> modelIndex_;
  std::unordered_map<std::string, std::shared_ptr<DMModel>> modelIndexByName_;
  std::string modelsJson_ = "[]";
  int64_t idsequence_ = 1;
  std::string uploadDir_;
  std::string dataDir_;
  Clock clock_ = SystemNow;

  std::shared_mutex stateLock_;
  std::map<int64_t, DealState> modelState_;
  // Model id → the progress record of its running conversion.
  std::map<int64_t, int64_t> converting_;
  int64_t stateSequence_ = 0;

  // File removals of deleted models still running.
  std::mutex removalMutex_;
  std::condition_variable removalDone_;
  int removals_ = 0;

  BackgroundWriter<std::string, ModelSnapshot> writer_;
  // A deleted model's uploads are removed apart from the writer; a pause
  // holds that back as well.
  std::mutex pauseMutex_;
  std::condition_variable pauseCv_;
  bool paused_ = false;
  int removingFiles_ = 0;
};

// The process-wide registry, created on first use.
DMModelMgr& GetMgr();

}  // namespace vantorel
