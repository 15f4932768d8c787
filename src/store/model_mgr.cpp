/*
 * Keeps the models in memory and passes each change to the writer thread as finished text or a
 * snapshot, so no request waits for the disk unless a queue is full. The list and the lookups are
 * guarded by lock_, with a model's own lock taken inside it; conversion progress has a separate
 * lock that is not held together with lock_. The writer stores items in the order they were
 * pushed, so the order of pushes here decides what a crash can leave behind. Deleting uploads runs
 * on threads of its own, counted so that Flush, PauseWrites and Shutdown can wait for them.
 */
#include "model_mgr.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "common/log.h"
#include "model_json.h"
#include "stored_file.h"

namespace vantorel {

namespace {
// Counted in items. RecordUpload and queueModelListLocked push while holding lock_, so a full
// queue holds up everyone who needs that lock until the writer takes an item. The store handlers
// must therefore never take lock_ themselves.
constexpr size_t kListQueue = 128;
constexpr size_t kModelQueue = 128;
}  // namespace

// The writer's thread starts in here, but it calls no handler before SetRootDir has given it a
// directory, so the handlers cannot meet a half-built registry.
DMModelMgr::DMModelMgr()
    : writer_(
          kListQueue, kModelQueue,
          [this](const std::string& dir, std::string& text) { storeModelList(dir, text); },
          [this](const std::string& dir, ModelSnapshot& snap) { storeModel(dir, snap); }) {}

// Removal threads are detached and use this object; Shutdown waits for them before the members go.
DMModelMgr::~DMModelMgr() { Shutdown(); }

std::string DMModelMgr::SetRootDir(const std::string& dir) {
  std::string upload = dir + "/upload", data = dir + "/data";
  if (auto err = CheckAndMakeDir(upload); !err.empty()) return err;
  if (auto err = CheckAndMakeDir(data); !err.empty()) return err;
  {
    std::lock_guard<std::mutex> g(lock_);
    uploadDir_ = upload;
    dataDir_ = data;
  }
  // Opened last, when both directories exist. Whatever was queued earlier is written from now on.
  writer_.SetDir(data);
  return {};
}

std::string DMModelMgr::NewModel(const std::string& modelname, std::shared_ptr<DMModel>& out) {
  std::lock_guard<std::mutex> g(lock_);
  // Checked under the same lock as the insertion below, so two callers cannot both get the name.
  if (modelIndexByName_.count(modelname)) return "模型名称已经存在";
  auto m = std::make_shared<DMModel>();
  m->ID = idsequence_++;
  m->Name = modelname;
  modelIndex_[m->ID] = m;
  modelIndexByName_[m->Name] = m;
  models_.push_back(m);
  queueModelListLocked();
  out = std::move(m);
  return {};
}

std::string DMModelMgr::RecordUpload(int64_t modelid, std::shared_ptr<const DMModelData> data,
                                     const std::string& filename, const std::string& localfilename,
                                     const std::string& modelversion, int64_t userid,
                                     const std::string& username) {
  // No data means that the conversion failed; the upload still gets its history record.
  const int64_t recordState = data ? 1 : 2;
  std::lock_guard<std::mutex> g(lock_);
  auto it = modelIndex_.find(modelid);
  // The model may have been deleted while its file was being converted; nothing is recorded then.
  if (it == modelIndex_.end()) return "内部错误，modelid不存在";
  DMModel& m = *it->second;
  {
    // Changes need both locks: GetModelData and removeFiles read under the model's lock alone,
    // GetHistory and FindHistoryRecord under lock_ alone.
    std::unique_lock<std::shared_mutex> w(m.lock);
    // Counts failed uploads too, while VerSeq moves only on success: success, failure, success
    // gives records 1, 2, 3 and VerSeq 1, 1, 3.
    ++m.vercount;
    DMModelHistory h;
    h.ID = modelid;
    h.VerSeq = m.vercount;
    h.User = username;
    h.UserID = userid;
    h.Version = modelversion;
    h.FileName = filename;
    h.State = recordState;
    h.Time = LocalDateTime(clock_());
    h.LocalFileName = localfilename;
    m.history.push_back(std::move(h));
    m.historyString = HistoryToJson(m.history);
    if (recordState == 1) {
      m.State = kModelConverted;
      m.VerSeq = m.vercount;
      m.Version = modelversion;
      m.data = std::move(data);
    } else {
      // Data, VerSeq and Version are left alone, so a model converted before goes on serving its
      // last good version, marked stale.
      m.State = (m.State == kModelConverted || m.State == kModelStale) ? kModelStale : kModelFailed;
    }
    // Queued ahead of the list below. The other way round, a crash between the two could leave a
    // list that calls the model converted while its data is not on disk, which loadAModel refuses.
    writer_.PushB(snapshotLocked(m));
  }
  queueModelListLocked();
  return {};
}

std::string DMModelMgr::GetModelList() {
  std::lock_guard<std::mutex> g(lock_);
  return modelsJson_;
}

std::string DMModelMgr::GetModelListAnswer() {
  std::map<int64_t, int64_t> converting;
  {
    std::shared_lock<std::shared_mutex> r(stateLock_);
    // Copied and released before lock_ is taken, so the two locks never nest. A conversion that
    // ends in between may still show as running in this answer.
    converting = converting_;
  }
  std::lock_guard<std::mutex> g(lock_);
  return ModelListAnswerToJson(models_, converting);
}

std::shared_ptr<DMModel> DMModelMgr::FindModel(int64_t id) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = modelIndex_.find(id);
  return it == modelIndex_.end() ? nullptr : it->second;
}

std::string DMModelMgr::GetModelData(int64_t modelid, int64_t verseq, int64_t seq, std::string& text) {
  text.clear();
  std::shared_ptr<DMModel> m = FindModel(modelid);
  if (!m) return "没找到对应的数据";
  std::shared_lock<std::shared_mutex> r(m->lock);
  // Paragraph numbers hold for one version only: a client that opened version 1 is told to reopen
  // once version 3 is current, instead of getting a mixture.
  if (verseq != m->VerSeq) {
    text = "updated";
    return "内容被更新，请重新打开文件";
  }
  // A number outside the paragraphs, or a model without data, is no error: the text stays empty.
  if (m->data && seq >= 0 && static_cast<uint64_t>(seq) < m->data->ParagraphCount())
    text = (*m->data->EncodeData)[static_cast<size_t>(seq)];
  return {};
}

void DMModelMgr::DeleteModel(int64_t id) {
  std::shared_ptr<DMModel> victim;
  {
    std::lock_guard<std::mutex> g(lock_);
    // Searches the list and not the index, because loadAModel leaves unfinished models out of the
    // index.
    auto pos = std::find_if(models_.begin(), models_.end(), [&](const auto& m) { return m->ID == id; });
    if (pos == models_.end()) return;
    victim = *pos;
    // A model left out of the lookups at load may share its name (or id)
    // with a model made since: only entries that are this model go.
    if (auto n = modelIndexByName_.find(victim->Name); n != modelIndexByName_.end() && n->second == victim)
      modelIndexByName_.erase(n);
    if (auto i = modelIndex_.find(id); i != modelIndex_.end() && i->second == victim) modelIndex_.erase(i);
    models_.erase(pos);
    try {
      modelsJson_ = ModelListToJson(models_);
    } catch (const std::exception& e) {
      Log::Stdout()("ERROR: json.Marshal failed", e.what());
      modelsJson_ = "[]";
    }
    // The shortened list is queued before removeFiles queues the deletion. A crash in between
    // leaves files no list names, which removeDeletedLeftovers clears at the next start.
    writer_.PushA(modelsJson_);
    std::lock_guard<std::mutex> rg(removalMutex_);
    // Counted before the thread starts, so a Flush right after this call already waits for it.
    ++removals_;
  }
  // The reply does not wait for the files to go.
  std::thread([this, victim]() mutable { removeFiles(std::move(victim)); }).detach();
}

void DMModelMgr::removeFiles(std::shared_ptr<DMModel> model) {
  std::vector<DMModelHistory> history;
  ModelSnapshot snap;
  {
    std::shared_lock<std::shared_mutex> r(model->lock);
    history = model->history;
    snap.ID = model->ID;
  }
  // Takes lock_, so the model's lock must be released by now: RecordUpload takes them in the
  // opposite order, and the two could block each other.
  std::string uploadDir = GetUploadDir();
  {
    std::unique_lock<std::mutex> p(pauseMutex_);
    // The wait and the count share one mutex, so PauseWrites either sees this removal and waits
    // for it, or holds it back here.
    pauseCv_.wait(p, [&] { return !paused_; });
    ++removingFiles_;
  }
  for (const auto& h : history) {
    Log::Stdout()("INFO:开始删除本地文件:", h.LocalFileName);
    if (!uploadDir.empty() && !h.LocalFileName.empty()) std::remove((uploadDir + "/" + h.LocalFileName).c_str());
  }
  {
    std::lock_guard<std::mutex> p(pauseMutex_);
    --removingFiles_;
    pauseCv_.notify_all();
  }
  // Goes through the queue so that it follows the snapshots RecordUpload has already queued for
  // this model, which would otherwise be stored after the deletion.
  snap.State = kModelDeleted;
  writer_.PushB(std::move(snap));
  std::lock_guard<std::mutex> g(removalMutex_);
  // Lowered only after the push, so whoever waits for zero and then flushes the writer covers the
  // deletion as well.
  --removals_;
  removalDone_.notify_all();
}

void DMModelMgr::waitForRemovals() {
  std::unique_lock<std::mutex> g(removalMutex_);
  removalDone_.wait(g, [&] { return removals_ == 0; });
}

std::string DMModelMgr::GetHistory(int64_t id) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = modelIndex_.find(id);
  if (it == modelIndex_.end() || it->second->historyString.empty()) return "[]";
  return it->second->historyString;
}

std::optional<DMModelHistory> DMModelMgr::FindHistoryRecord(int64_t id, int64_t seq) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = modelIndex_.find(id);
  if (it == modelIndex_.end()) return std::nullopt;
  for (const auto& h : it->second->history)
    if (h.VerSeq == seq) return h;
  return std::nullopt;
}

std::string DMModelMgr::VersionTag(int64_t id, int64_t seq) {
  std::optional<DMModelHistory> h = FindHistoryRecord(id, seq);
  if (!h) return {};
  // The stored name holds the upload's time, model, sequence and a random
  // number; the record's time is added for names kept from older releases.
  const std::string key = h->LocalFileName + '\n' + h->Time;
  // The checksum has 32 bits even where uLong is wider, so eight digits and the terminator fill
  // `tag` exactly; 0xbeef gives "0000beef".
  const uLong crc = crc32_z(0L, reinterpret_cast<const Bytef*>(key.data()), key.size());
  char tag[9];
  std::snprintf(tag, sizeof tag, "%08lx", crc);
  return tag;
}

std::optional<DMModelHistory> DMModelMgr::NewestConvertedRecord(int64_t id) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = modelIndex_.find(id);
  if (it == modelIndex_.end()) return std::nullopt;
  const auto& history = it->second->history;
  for (auto h = history.rbegin(); h != history.rend(); ++h)
    if (h->State == kModelConverted) return *h;
  return std::nullopt;
}

int64_t DMModelMgr::NewDealState(int64_t modelId) {
  std::unique_lock<std::shared_mutex> w(stateLock_);
  int64_t seq = ++stateSequence_;
  modelState_[seq] = DealState{kDealRunning, 0, {}};
  // Id 0 ties the record to no model. A second conversion of a model replaces its entry, so the
  // list names the newer one.
  if (modelId != 0) converting_[modelId] = seq;
  return seq;
}

namespace {
// The conversion of progress record `seq` is no model's running one any more.
void endConversion(std::map<int64_t, int64_t>& converting, int64_t seq) {
  // Matches by record, not by model: if model 5 went from record 8 to record 9, the end of 8
  // leaves the entry for 9 in place.
  std::erase_if(converting, [seq](const auto& entry) { return entry.second == seq; });
}
}  // namespace

DealState DMModelMgr::GetDealState(int64_t seq) {
  std::shared_lock<std::shared_mutex> r(stateLock_);
  auto it = modelState_.find(seq);
  return it == modelState_.end() ? DealState{} : it->second;
}

void DMModelMgr::UpdateDealState(int64_t seq, int64_t state, int64_t progress, const std::string& msg) {
  std::unique_lock<std::shared_mutex> w(stateLock_);
  auto it = modelState_.find(seq);
  // A late report for a released record is dropped and does not bring the record back.
  if (it == modelState_.end()) return;
  it->second = DealState{state, progress, msg};
  // Only the model's entry goes; the record stays readable with its final state until
  // ReleaseDealState.
  if (state == kDealDone || state == kDealFailed) endConversion(converting_, seq);
}

void DMModelMgr::ReleaseDealState(int64_t seq) {
  std::unique_lock<std::shared_mutex> w(stateLock_);
  modelState_.erase(seq);
  endConversion(converting_, seq);
}

std::string DMModelMgr::GetUploadDir() {
  std::lock_guard<std::mutex> g(lock_);
  return uploadDir_;
}

std::string DMModelMgr::GetDataDir() {
  std::lock_guard<std::mutex> g(lock_);
  return dataDir_;
}

void DMModelMgr::Flush() {
  // Must come first, since each removal ends by queueing one more item for the writer.
  waitForRemovals();
  writer_.Flush();
}

void DMModelMgr::PauseWrites() {
  // Brings the files up to date before they are frozen. A deletion started during the pause waits
  // in removeFiles, so a Flush called then returns only after ResumeWrites.
  Flush();
  {
    std::unique_lock<std::mutex> p(pauseMutex_);
    paused_ = true;
    pauseCv_.wait(p, [&] { return removingFiles_ == 0; });
  }
  writer_.Pause();
}

void DMModelMgr::ResumeWrites() {
  writer_.Resume();
  std::lock_guard<std::mutex> p(pauseMutex_);
  paused_ = false;
  pauseCv_.notify_all();
}

void DMModelMgr::Shutdown() {
  // The writer drops items pushed after its shutdown, so the removals have to queue theirs before
  // it.
  waitForRemovals();
  writer_.Shutdown();
}

void DMModelMgr::SetClockForTest(Clock clock) {
  std::lock_guard<std::mutex> g(lock_);
  clock_ = std::move(clock);
}

// The caller holds lock_, which keeps the lists in the queue in the order of the changes, so the
// newest is stored last.
void DMModelMgr::queueModelListLocked() {
  modelsJson_ = ModelListToJson(models_);
  writer_.PushA(modelsJson_);
}

// The data is not changed in place: RecordUpload swaps the pointer for a new one, so a queued
// snapshot keeps describing the version it was taken from.
ModelSnapshot DMModelMgr::snapshotLocked(const DMModel& m) const {
  return ModelSnapshot{m.ID, m.State, m.historyString, m.data};
}

DMModelMgr& GetMgr() {
  // Never destroyed: request and conversion threads may still use it while
  // the process ends.
  static DMModelMgr* mgr = new DMModelMgr();
  return *mgr;
}

}  // namespace vantorel
