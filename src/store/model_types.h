// The records of the model registry: a model, one upload record, the
// converted data of a version, a search record and a conversion's progress.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "convert/search_records.h"
#include "convert/text_records.h"

namespace vantorel {

// The converted data of one version. Read-only once handed to the registry,
// so it is shared without locks. An absent list is stored as null, except
// TextData, which is left out: data stored before the wider search existed
// has none, and its wider search answers from SearchData alone.
struct DMModelData {
  std::optional<std::vector<std::string>> EncodeData;
  std::optional<std::vector<EntityData>> SearchData;
  std::optional<std::vector<TextRecord>> TextData;

  size_t ParagraphCount() const { return EncodeData ? EncodeData->size() : 0; }
};

// One processed upload of a model.
struct DMModelHistory {
  int64_t ID = 0;      // the model
  int64_t VerSeq = 0;  // 1 for a model's first record, then 2, 3 ...
  std::string User;
  int64_t UserID = 0;
  std::string Version;
  std::string FileName;       // as the browser sent it
  int64_t State = 0;          // 1 converted, 2 failed
  std::string Time;           // local "YYYY-MM-DD hh:mm:ss"
  std::string LocalFileName;  // the stored copy under the upload directory

  bool operator==(const DMModelHistory&) const = default;
};

// Model states.
enum : int64_t {
  kModelDeleted = -1,    // only in the snapshot that removes the files
  kModelCreated = 0,     // no upload finished yet
  kModelConverted = 1,   // the latest upload was converted
  kModelFailed = 2,      // every finished upload failed
  kModelStale = 3,       // older data kept, the latest upload failed
};

// Conversion progress.
enum : int64_t { kDealRunning = 1, kDealFailed = 2, kDealDone = 3 };

struct DealState {
  int64_t State = 0;
  int64_t Progress = 0;
  std::string Message;

  bool operator==(const DealState&) const = default;
};

// A registered model. Fields below `lock` change only under the registry
// lock and this model's write lock; `ID` and `Name` never change.
struct DMModel {
  int64_t ID = 0;
  std::string Name;
  std::string Version;
  int64_t State = kModelCreated;
  int64_t VerSeq = 0;
  int64_t vercount = 0;
  std::shared_ptr<const DMModelData> data;
  std::vector<DMModelHistory> history;
  std::string historyString;
  mutable std::shared_mutex lock;

  // The version sequence, read under the model's read lock.
  int64_t ReadVerSeq() const {
    std::shared_lock<std::shared_mutex> g(lock);
    return VerSeq;
  }
};

// What the writer stores for one model: taken under the model's lock, so
// it never sees a half-changed model.
struct ModelSnapshot {
  int64_t ID = 0;
  int64_t State = 0;
  std::string historyString;
  std::shared_ptr<const DMModelData> data;
};

// One pair of a search result: the object's ID and its ObjectType.
using SearchHit = std::pair<int64_t, int64_t>;

// One object of a wider search's answer and where the key was found in it:
// (member, place) pairs, member 0 for the object itself (text_records.h).
// Member -1 stands for "one of its attributes or columns": records stored
// before the wider search existed do not say which.
struct TextHit {
  int64_t ID = 0;
  int64_t ObjectType = 0;
  std::vector<std::pair<int64_t, int64_t>> Places;

  bool operator==(const TextHit&) const = default;
};
inline constexpr int64_t kUnknownMember = -1;

}  // namespace vantorel
