// Paragraph and block framing, and the order in which a model is emitted.
#include "convert/encode/encode.h"

#include <algorithm>
#include <cstdint>

#include "convert/encode/format_table.h"
#include "convert/model/dm_index.h"
#include "convert/encode/encode_hooks.h"

namespace vantorel {

void AppendUpperHex(std::string& out, uint64_t v, int width) {
  int n = 1;  // digits that v needs
  for (uint64_t rest = v >> 4; rest; rest >>= 4) ++n;
  const size_t end = out.size() + static_cast<size_t>(std::max(width, n));
  out.resize(end, '0');
  for (size_t i = end; v; v >>= 4) out[--i] = "0123456789ABCDEF"[v & 0xF];
}

std::string UpperHex(uint64_t v, int width) {
  std::string s;
  AppendUpperHex(s, v, width);
  return s;
}

std::string SignedHex(int64_t value, int width) {
  if (value >= 0) return UpperHex(static_cast<uint64_t>(value), width);
  return "-" + UpperHex(0 - static_cast<uint64_t>(value), width);
}

std::string CheckedHex(int64_t value, int width, std::string_view what) {
  int64_t limit = width >= 16 ? INT64_MAX : (int64_t{1} << (4 * width)) - 1;
  if (value < 0 || value > limit)
    throw ModelTooLarge(std::string(what) + " (" + std::to_string(value) + ") does not fit in " +
                        std::to_string(width) + " hexadecimal digits");
  return SignedHex(value, width);
}

std::string EncodeParagraph::toString() const {
  size_t n = 0;
  for (const auto& piece : Result) n += piece.size();
  std::string s;
  s.reserve(n);
  for (const auto& piece : Result) s += piece;
  return s;
}

void EncodeResult::addResult(int64_t length, int kind, Pieces&& pieces) {
  if (length > kMaxBlockLen)
    throw ModelTooLarge("a block of " + std::to_string(length) + " characters exceeds " +
                        std::to_string(kMaxBlockLen));
  EncodeParagraph& para = Result.back();
  para.Result.push_back(CheckedHex(length * 16 + kind, 8, "block header"));
  for (auto& piece : pieces) para.Result.push_back(std::move(piece));
  para.ParaLen += length + 8;
  // A block is never split: the one that reaches the limit closes its paragraph.
  if (para.ParaLen >= kParagraphLimit) Result.emplace_back();
}

std::vector<std::string> EncodeResult::convertToModelData() const {
  std::vector<std::string> out;
  out.reserve(Result.size());
  for (const auto& para : Result) out.push_back(para.toString());
  if (!out.empty())
    out[0].insert(0, CheckedHex(static_cast<int64_t>(out.size()), 4, "the number of paragraphs"));
  return out;
}

namespace {

// The object a list member stands for: itself, or a shortcut's target of
// the wanted type; none (after a diagnostic line) when it must be skipped.
const DMObject* memberToEncode(const DMObject& o, std::string_view target, const Log& log) {
  if (o.Name == target) return &o;
  if (o.Name == "shortcut") {
    const DMObject* t = o.OneChildNode("object");
    if (!t) {
      log("WARNING: shortcut's object not exist:", o.RawProperty("cid"));
      return nullptr;
    }
    if (t->Name != target) {
      log("WARNING: encode target:", target, "but shortcut object:", t->Name);
      return nullptr;
    }
    return t;
  }
  log("WARNING: encode target:", target, "but:", o.Name);
  return nullptr;
}

}  // namespace

void encodeObjectArray(std::span<DMObject* const> objects, int kind, bool splittable,
                       std::string_view target, EncodeResult& result) {
  if (objects.empty()) return;
  const Log& log = result.OwnerIndex->log;
  // The records go straight into the pending block, each behind a header
  // filled in once the record is written.
  EncodedRecord pending;
  ForEachPrefetching(objects, [&](const DMObject* member) {
    if (!member) return;
    const DMObject* o = memberToEncode(*member, target, log);
    if (!o) return;
    const size_t header = pending.reserveHeader(5);
    const int64_t start = pending.length;
    encodeAObject(*o, pending);
    const int64_t length = pending.length - start;
    if (length == 0) {  // nothing to write for this one, not even its header
      pending.text.resize(header);
      pending.length = start - 5;
      return;
    }
    if (length > kMaxRecordLen)
      throw ModelTooLarge("the record of " + describeObject(*o) + " has " + std::to_string(length) +
                          " characters, more than " + std::to_string(kMaxRecordLen));
    pending.patchHex(header, static_cast<uint64_t>(length), 5);
    if (splittable && result.willNewParagraph(pending.length)) {
      result.addResult(pending.length, kind, Pieces{std::move(pending.text)});
      pending = EncodedRecord{};
    }
  });
  // Even with nothing pending the list leaves its (empty) block.
  Pieces pieces;
  if (!pending.empty()) pieces.push_back(std::move(pending.text));
  result.addResult(pending.length, kind, std::move(pieces));
}

void encodePackageObject(const DMObject& package, EncodeResult& result) {
  struct ListKind {
    std::string_view list, target;
    int kind;
  };
  namespace block = format::block;
  static constexpr ListKind kLists[] = {
      {"entities", "entity", block::entities},
      {"relationShips", "relationShip", block::relationships},
      {"inheritances", "inheritance", block::inheritances},
      {"inheritanceLinks", "inheritanceLink", block::inheritanceLinks},
      {"traceLinks", "traceLink", block::traceLinks},
      {"procedures", "procedure", block::procedures},
      {"sequences", "sequence", block::sequences},
      {"tables", "table", block::tables},
      {"views", "view", block::views},
      {"references", "reference", block::references},
      {"vreferences", "vreference", block::references},
      {"shortcuts", "shortcut", block::shortcuts},
  };
  for (const auto& l : kLists)
    encodeObjectArray(package.ChildNodes(l.list), l.kind, true, l.target, result);

  const Log& log = result.OwnerIndex->log;
  for (DMObject* d : package.ChildNodes("diagrams")) {
    if (!d) continue;
    if (d->Name == "diagram")
      encodeDiagramObject(*d, result);
    else if (d->Name != "shortcut")
      log("WARNING:diagrams not diagram and shotcut");
  }
}

// Styles first, then packages, domains and users, then each package's
// objects before its diagrams: a reader resolves most references as the
// records arrive.
EncodeResult DMIndex::Encode() {
  EncodeResult r;
  r.OwnerIndex = this;
  encodeAllStyles(*styleMgr, r);
  encodeObjectArray(AllPackages, format::block::packages, false, "package", r);
  encodeObjectArray(AllDomains, format::block::domains, true, "domain", r);
  encodeObjectArray(AllUsers, format::block::users, true, "user", r);
  for (const DMObject* p : AllPackages)
    if (p) encodePackageObject(*p, r);
  return r;
}

}  // namespace vantorel
