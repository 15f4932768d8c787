/*
 * Creates the model's objects, hands out their sequence numbers and indexes them by cid and
 * objectId. Numbering goes from type name to counter slot to incremented counter, while indexing
 * reads the object's properties, so these must be set before AddObject is called.
 */
#include "dm_index.h"

#include "style_mgr.h"

namespace vantorel {

namespace {
struct SeqEntry {
  std::string_view name;
  int counter;
};
// seqMap: the fourteen principal types share counter 0.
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
  // Doubles as the unknown-type signal that GetNextSeq tests before it indexes Sequence.
  return -1;
}

DMIndex::DMIndex(Log l) : log(std::move(l)) {
  AllPackages.reserve(4);
  AllDomains.reserve(4);
  AllUsers.reserve(4);
  styleMgr = NewStyleMgr(this);
}

DMIndex::~DMIndex() = default;

DMObject* DMIndex::NewDMObject(std::string_view name) {
  return &arena_.emplace_back(std::string(name), this, &pool_);
}

// Types with the same slot draw from one run: if an entity gets 7, a table asked for next gets 8.
// An unknown type gets -1 and advances no counter.
int64_t DMIndex::GetNextSeq(std::string_view typeName) {
  int c = SeqCounterOf(typeName);
  if (c < 0) return -1;
  return ++Sequence[c];
}

// An empty string means success; otherwise the text says why the object was refused.
std::string DMIndex::AddObject(DMObject* o) {
  const Value* cidv = o->FindProperty("cid");
  const Text* cid = cidv ? std::get_if<Text>(cidv) : nullptr;
  if (!cid || cid->view.empty()) return "cid is null";
  if (!CIDIndex.emplace(cid->view, o)) return "cid has exist";
  const Value* oidv = o->FindProperty("objectId");
  const Text* oid = oidv ? std::get_if<Text>(oidv) : nullptr;
  // Unlike cid, objectId is optional: when absent, empty or not text, it is simply not indexed.
  if (oid && !oid->view.empty()) {
    if (!OBJIDIndex.emplace(oid->view, o)) return "objectId has exist";
  }
  return {};
}

std::unique_ptr<DMIndex> NewDMIndex(Log log) { return std::make_unique<DMIndex>(std::move(log)); }

}  // namespace vantorel
