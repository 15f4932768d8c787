// The per-upload index: ID counters, lookups by cid and objectId, the
// package, domain and user lists, the style registry, and the arena that
// owns every object of one upload.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/model/block_pool.h"
#include "convert/model/dm_object.h"
#include "convert/model/id_table.h"
#include "common/log.h"
#include "convert/read/source_bytes.h"

namespace vantorel {

class StyleMgr;
struct EncodeResult;

class DMIndex {
 public:
  explicit DMIndex(Log log);
  ~DMIndex();
  DMIndex(const DMIndex&) = delete;
  DMIndex& operator=(const DMIndex&) = delete;

  std::array<int64_t, 13> Sequence{};
  IdTable CIDIndex;
  std::vector<DMObject*> AllPackages;
  std::vector<DMObject*> AllDomains;
  std::vector<DMObject*> AllUsers;
  std::unique_ptr<StyleMgr> styleMgr;
  int64_t DisplayName = 0;
  // The diagnostic line printer of this conversion.
  Log log;

  // Makes an object owned by this index (NewDMObject).
  DMObject* NewDMObject(std::string_view name) { return NewDMObject(LastingName{pool_.Keep(name)}); }
  // The same without copying a name that outlives every index: a literal
  // or an entry of the tag tables.
  struct LastingName {
    std::string_view text;
  };
  DMObject* NewDMObject(LastingName name);

  void AddPackage(DMObject* o) { AllPackages.push_back(o); }
  void AddDomain(DMObject* o) { AllDomains.push_back(o); }
  void AddUser(DMObject* o) { AllUsers.push_back(o); }

  // -1 for a type without counter; otherwise the counter's next value.
  int64_t GetNextSeq(std::string_view typeName);
  // Registers by cid and objectId; returns the error text, empty when none.
  std::string AddObject(DMObject* o);
  // AddObject for the reader, which ignores the result: the objectId is
  // entered on the first lookup by objectId (see pendingObjIds_).
  void AddLoadedObject(DMObject* o);
  DMObject* GetObjectByCID(std::string_view cid) const { return CIDIndex.find(cid); }
  DMObject* GetObjectByObjID(std::string_view objectId) const;
  // Room for about n objects with an objectId.
  void ReserveObjIds(size_t n) { pendingObjIds_.reserve(n); }

  size_t ObjectCount() const { return objectCount_; }
  // The object holds a value with memory of its own, which its destructor
  // gives back; the others are simply dropped with the pool.
  void OwnsMemory(DMObject* o) { owners_.push_back(o); }

  // A copy of text kept as long as this index (the objects' text values).
  std::string_view KeepText(std::string_view text) { return pool_.Keep(text); }
  // Room to read a list of numbers into before it is kept (SetIntArray),
  // used again for the next list.
  std::vector<int64_t>& NumberScratch() { return numberScratch_; }
  // The upload's file, parsed in place: the objects' texts read from it
  // are views into these bytes, so they stay with the index.
  SourceBytes& Source() { return source_; }
  // Set once the bytes are known to be valid UTF-8 whose parse cannot make
  // them invalid: then every text read from them is valid as it stands.
  void SetSourceValidUtf8(bool valid) { sourceValidUtf8_ = valid; }
  bool SourceValidUtf8() const { return sourceValidUtf8_; }

  // Encodes the resolved index into paragraphs (the encoder).
  EncodeResult Encode();

 private:
  // Only shortcuts look objects up by objectId, and most models have none,
  // while hashing every object's GUID costs as much as a tenth of loading.
  // So the reader's objects wait here, in the order they were registered,
  // and enter OBJIDIndex on the first lookup; entering them in that order
  // keeps the first one completed when two share an objectId.
  void enterPendingObjIds() const;
  mutable IdTable OBJIDIndex;
  mutable std::vector<DMObject*> pendingObjIds_;

  SourceBytes source_;
  bool sourceValidUtf8_ = false;
  // The objects themselves, their maps, lists and texts.
  BlockPool pool_;
  size_t objectCount_ = 0;
  std::vector<DMObject*> owners_;  // may repeat an object
  std::vector<int64_t> numberScratch_;
};

// Counter number of a type name, -1 when the type has none.
int SeqCounterOf(std::string_view typeName);

std::unique_ptr<DMIndex> NewDMIndex(Log log);

}  // namespace vantorel
