/*
 * Creates the objects of one conversion in a pool, numbers them and finds them again by cid or
 * objectId. The reader's objects enter the cid table at once but wait in a list for the objectId
 * table, which is brought up to date by the first call that needs it. Both tables hold views of
 * the objects' own texts, so a registered id must stay in place.
 */
#include "convert/model/dm_index.h"

#include <algorithm>
#include <new>

#include "convert/style/style_mgr.h"

namespace vantorel {

namespace {
struct SeqEntry {
  std::string_view name;
  int counter;
};
// The id counter of each type: the fourteen principal types share counter 0.
constexpr SeqEntry kSeqMap[] = {
    {"diagram", 0},        {"entity", 0},          {"inheritance", 0},   {"inheritanceLink", 0},
    {"package", 0},        {"procedure", 0},       {"reference", 0},     {"relationShip", 0},
    {"sequence", 0},       {"shortcut", 0},        {"table", 0},         {"traceLink", 0},
    {"view", 0},           {"vreference", 0},      {"domain", 1},        {"attribute", 2},
    {"identifier", 3},     {"relationShipJoin", 4}, {"referenceJoin", 5}, {"column", 6},
    {"key", 7},            {"index", 8},           {"trigger", 9},       {"user", 10},
    {"vreferenceJoin", 11}, {"vcolumn", 12},
};
}  // namespace

int SeqCounterOf(std::string_view typeName) {
  for (const auto& e : kSeqMap)
    if (e.name == typeName) return e.counter;
  return -1;
}

DMIndex::DMIndex(Log l) : log(std::move(l)) {
  AllPackages.reserve(4);
  AllDomains.reserve(4);
  AllUsers.reserve(4);
  styleMgr = NewStyleMgr(this);
}

// The pool takes the objects with it. Only the few whose values hold
// memory of their own are destroyed: visiting every object to run
// destructors that would only give memory back to the pool costs a tenth
// of a conversion.
DMIndex::~DMIndex() {
  // An object is listed once for each list value set on it, so repeats are removed first;
  // otherwise its destructor would run twice. The pool is still alive here, as members go after
  // this body.
  std::sort(owners_.begin(), owners_.end());
  owners_.erase(std::unique(owners_.begin(), owners_.end()), owners_.end());
  for (DMObject* o : owners_) o->~DMObject();
}

DMObject* DMIndex::NewDMObject(LastingName name) {
  void* at = pool_.allocate(sizeof(DMObject), alignof(DMObject));
  ++objectCount_;
  return new (at) DMObject(name.text, this, &pool_);
}

int64_t DMIndex::GetNextSeq(std::string_view typeName) {
  int c = SeqCounterOf(typeName);
  if (c < 0) return -1;
  // Counting starts at 1. As entity and table share counter 0, an entity numbered 1 is followed by
  // a table numbered 2.
  return ++Sequence[c];
}

namespace {

std::string_view textOf(const DMObject* o, std::string_view name) {
  const Value* v = o->FindProperty(name);
  // A value of another kind counts as no text here, where RawProperty would throw.
  const Text* t = v ? std::get_if<Text>(v) : nullptr;
  return t ? t->view : std::string_view();
}

}  // namespace

std::string DMIndex::AddObject(DMObject* o) {
  // Objects loaded earlier must claim their objectIds first, or this one could take an id that
  // already belongs to one of them.
  enterPendingObjIds();
  std::string_view cid = textOf(o, "cid");
  if (cid.empty()) return "cid is null";
  if (!CIDIndex.emplace(cid, o)) return "cid has exist";
  std::string_view oid = textOf(o, "objectId");
  if (!oid.empty() && !OBJIDIndex.emplace(oid, o)) return "objectId has exist";
  return {};
}

void DMIndex::AddLoadedObject(DMObject* o) {
  std::string_view cid = textOf(o, "cid");
  if (cid.empty() || !CIDIndex.emplace(cid, o)) return;
  pendingObjIds_.push_back(o);
}

void DMIndex::enterPendingObjIds() const {
  if (pendingObjIds_.empty()) return;
  OBJIDIndex.reserve(OBJIDIndex.size() + pendingObjIds_.size());
  for (DMObject* o : pendingObjIds_) {
    // The objectId is read now, not at registration, so one set in between still counts.
    std::string_view oid = textOf(o, "objectId");
    if (!oid.empty()) OBJIDIndex.emplace(oid, o);
  }
  pendingObjIds_.clear();
}

DMObject* DMIndex::GetObjectByObjID(std::string_view objectId) const {
  enterPendingObjIds();
  return OBJIDIndex.find(objectId);
}

std::unique_ptr<DMIndex> NewDMIndex(Log log) { return std::make_unique<DMIndex>(std::move(log)); }

}  // namespace vantorel
