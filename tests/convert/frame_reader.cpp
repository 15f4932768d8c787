/*
 * Decodes each paragraph to code points and descends through blocks and records to fields, each
 * level passing down a half-open range already checked against its own length header.
 * CheckModelFrames drives the loop, and one Checker carries the error text and the counters
 * through all paragraphs. A table indexed by record type tells the shared record walker how long
 * the head is and which tags hold further records. A fault makes each step return false, so the
 * walk unwinds at once and the summary keeps what was counted so far.
 */
#include "convert/frame_reader.h"

#include <string_view>

#include "convert/encode/format_table.h"

namespace vantorel {

namespace {

namespace block = format::block;
namespace fieldTag = format::tag;

// A paragraph is full once its blocks, headers included, reach this many code points, so the block
// that crosses the limit stays whole in it. The four count digits of paragraph 0 are left out of
// the sum.
constexpr int64_t kParagraphLimit = 40960;

// Strict UTF-8 to code points: lengths in the format count code points.
bool decodeUtf8(const std::string& s, std::u32string& out) {
  out.clear();
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size();
  for (size_t i = 0; i < n;) {
    unsigned char c = p[i];
    char32_t cp;
    size_t extra;
    // The lead byte fixes the number of continuation bytes. Bytes 80 to C1 and F5 upward fall to
    // the last branch: C0 and C1 could only give overlong ASCII, and F5 would pass 10FFFF.
    if (c < 0x80) {
      cp = c, extra = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
      cp = c & 0x1F, extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      cp = c & 0x0F, extra = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      cp = c & 0x07, extra = 3;
    } else {
      return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
      if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // The lead ranges still admit overlong forms, surrogates and values above 10FFFF, which show
    // only in the assembled value: E0 80 80 gives 0 and is refused, E2 82 AC gives 20AC and
    // passes.
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    out.push_back(cp);
    i += extra + 1;
  }
  return true;
}

// Upper-case hexadecimal of exactly `width` characters at t[pos].
bool readHex(const std::u32string& t, size_t pos, size_t end, int width, int64_t& v) {
  // Bounded by the caller's end, not the text's, so a number cannot borrow digits from the frame
  // that follows.
  if (pos + static_cast<size_t>(width) > end) return false;
  v = 0;
  for (int k = 0; k < width; ++k) {
    char32_t c = t[pos + static_cast<size_t>(k)];
    int d;
    if (c >= U'0' && c <= U'9')
      d = static_cast<int>(c - U'0');
    else if (c >= U'A' && c <= U'F')
      d = static_cast<int>(c - U'A') + 10;
    else
      return false;
    v = v * 16 + d;
  }
  return true;
}

// The order must match kSpecs, which specOf indexes by the enumerator's value.
enum class Rec {
  Domain,
  User,
  Entity,
  Attribute,
  Identifier,
  Relationship,
  Join,
  Shortcut,
  Package,
  TraceLink,
  Inheritance,
  InheritanceLink,
  Procedure,
  Sequence,
  Table,
  Column,
  Key,
  Index,
  Trigger,
  View,
  VColumn,
  Reference,
  VReference
};

// A field with this tag holds one record of type rec, with no length header of its own because the
// field length bounds it; several children take several fields.
struct Nested {
  int tag;
  Rec rec;
};

struct RecSpec {
  std::string_view name;
  int headHex;    // hexadecimal characters of the fixed head
  bool headOnly;  // records without fields
  std::vector<Nested> nested;
  std::vector<int> idRuns;  // tags whose value is a run of 4-digit ids
};

const RecSpec& specOf(Rec r) {
  static const RecSpec kSpecs[] = {
      {"domain", 4, false, {}, {}},
      {"user", 4, false, {}, {}},
      {"entity",
       8,
       false,
       {{fieldTag::entity::attributes, Rec::Attribute},
        {fieldTag::entity::identifiers, Rec::Identifier}},
       {}},
      {"attribute", 6, false, {}, {}},
      {"identifier", 5, false, {}, {fieldTag::identifier::attrs}},
      {"relationship", 15, false, {{fieldTag::relationship::joins, Rec::Join}}, {}},
      {"join", 0, false, {}, {}},
      {"shortcut", 8, false, {}, {}},
      {"package", 8, false, {}, {}},
      {"trace link", 12, true, {}, {}},
      {"inheritance", 9, false, {}, {}},
      {"inheritance link", 12, true, {}, {}},
      {"procedure", 8, false, {}, {}},
      {"sequence", 8, false, {}, {}},
      {"table",
       8,
       false,
       {{fieldTag::table::columns, Rec::Column},
        {fieldTag::table::keys, Rec::Key},
        {fieldTag::table::indexes, Rec::Index},
        {fieldTag::table::triggers, Rec::Trigger}},
       {}},
      {"column", 6, false, {}, {}},
      {"key", 5, false, {}, {fieldTag::key::columns}},
      {"index", 4, false, {}, {}},
      {"trigger", 4, false, {}, {}},
      {"view", 8, false, {{fieldTag::view::columns, Rec::VColumn}}, {}},
      {"view column", 4, false, {}, {}},
      {"reference", 4, false, {{fieldTag::reference::joins, Rec::Join}}, {}},
      {"view reference", 4, false, {{fieldTag::viewReference::joins, Rec::Join}}, {}},
  };
  return kSpecs[static_cast<int>(r)];
}

// The record type of a block of records by its kind; a reference block's
// records say themselves which of the two types they are.
Rec recordOfBlock(int kind) {
  switch (kind) {
    case block::entities:
      return Rec::Entity;
    case block::shortcuts:
      return Rec::Shortcut;
    case block::relationships:
      return Rec::Relationship;
    case block::packages:
      return Rec::Package;
    case block::traceLinks:
      return Rec::TraceLink;
    case block::inheritances:
      return Rec::Inheritance;
    case block::inheritanceLinks:
      return Rec::InheritanceLink;
    case block::users:
      return Rec::User;
    case block::procedures:
      return Rec::Procedure;
    case block::tables:
      return Rec::Table;
    case block::views:
      return Rec::View;
    case block::references:
      return Rec::Reference;
    case block::sequences:
      return Rec::Sequence;
    // Any kind without a case of its own is walked with the domain layout. Styles and diagram
    // blocks do not get here, since paragraph() sends them elsewhere.
    default:
      return Rec::Domain;
  }
}

class Checker {
 public:
  explicit Checker(FrameSummary& s) : sum_(s) {}

  std::string error;

  bool fail(const std::string& where, const std::string& what) {
    if (error.empty()) error = where + ": " + what;
    return false;
  }

  // One record text t[pos, end).
  bool record(const std::u32string& t, size_t pos, size_t end, Rec r, const std::string& where) {
    const RecSpec& spec = specOf(r);
    // Nested calls receive this as their prefix, so a message names the path down to the fault.
    // Positions count code points from the start of the paragraph, count digits included.
    std::string here = where + " " + std::string(spec.name) + " at " + std::to_string(pos);
    int64_t v;
    for (int k = 0; k < spec.headHex; ++k)
      if (!readHex(t, pos + static_cast<size_t>(k), end, 1, v))
        return fail(here, "head is not " + std::to_string(spec.headHex) + " hexadecimal digits");
    pos += static_cast<size_t>(spec.headHex);
    if (spec.headOnly && pos != end) return fail(here, "record has text after its head");
    while (pos < end) {
      int64_t header;
      if (!readHex(t, pos, end, 5, header))
        return fail(here, "bad field header at " + std::to_string(pos));
      // The low five bits are the tag and the rest is the length: 000A0 is 160, so length 5 and
      // tag 0; 00061 is 97, so length 3 and tag 1.
      size_t len = static_cast<size_t>(header >> 5);
      int tag = static_cast<int>(header & 31);
      pos += 5;
      if (pos + len > end)
        return fail(here, "field with tag " + std::to_string(tag) + " runs past its record");
      ++sum_.fields;
      for (const Nested& n : spec.nested)
        if (n.tag == tag) {
          ++sum_.nestedRecords;
          // The recursion stops at the second level, because no type that appears as a nested
          // record has nested entries itself. The range ends with the field, so a child cannot
          // read into its siblings.
          if (!record(t, pos, pos + len, n.rec, here)) return false;
        }
      for (int runTag : spec.idRuns)
        if (runTag == tag) {
          // A length of 8 is two ids and 6 is refused. An empty run is refused too.
          if (len == 0 || len % 4) return fail(here, "id run of length " + std::to_string(len));
          for (size_t k = 0; k < len; ++k)
            if (!readHex(t, pos + k, end, 1, v)) return fail(here, "id run is not hexadecimal");
        }
      if (r == Rec::Package &&
          (tag == fieldTag::package::diagrams || tag == fieldTag::package::packages ||
           tag == fieldTag::package::defaultDiagram)) {
        // The value must begin with a 4-digit id. Ending the read at the field's own end makes a
        // shorter field fail instead of taking digits from the next one.
        if (!readHex(t, pos, pos + len, 4, v)) return fail(here, "package list entry without id");
        if (tag == fieldTag::package::packages && len != 4)
          return fail(here, "child package entry is not 4 digits");
      }
      pos += len;
    }
    return true;
  }

  // The body of a block of records.
  bool recordList(const std::u32string& t, size_t pos, size_t end, int kind,
                  const std::string& where) {
    while (pos < end) {
      int64_t m;
      if (!readHex(t, pos, end, 5, m))
        return fail(where, "bad record header at " + std::to_string(pos));
      pos += 5;
      size_t recEnd = pos + static_cast<size_t>(m);
      // This test and the overrun test must both come before t[pos] is read below: together they
      // ensure the record has a first character inside the block.
      if (m == 0) return fail(where, "empty record at " + std::to_string(pos));
      if (recEnd > end) return fail(where, "record runs past its block at " + std::to_string(pos));
      ++sum_.records[static_cast<size_t>(kind)];
      Rec r = recordOfBlock(kind);
      size_t at = pos;
      if (kind == block::references) {
        if (t[pos] == U'0' + format::referenceMark::reference)
          r = Rec::Reference;
        else if (t[pos] == U'0' + format::referenceMark::viewReference)
          r = Rec::VReference;
        else
          return fail(where, "reference record starts with neither 1 nor 2");
        // The mark counts towards the record's length but not its head, so the head digits start
        // after it.
        ++at;
      }
      if (!record(t, at, recEnd, r, where)) return false;
      pos = recEnd;
    }
    return true;
  }

  // Style table: records with 4-digit headers (length × 16 + style kind).
  bool styleBlock(const std::u32string& t, size_t pos, size_t end, const std::string& where) {
    while (pos < end) {
      int64_t h;
      if (!readHex(t, pos, end, 4, h)) return fail(where, "bad style header");
      // Only the upper 12 bits, the length, move the walk: 0053 skips 5 characters. The style kind
      // and the content are not examined.
      pos += 4 + static_cast<size_t>(h >> 4);
      if (pos > end) return fail(where, "style record runs past its block");
    }
    return true;
  }

  // One diagram or piece: a 4-digit id, then fields of 4-digit headers.
  bool diagramBlock(const std::u32string& t, size_t pos, size_t end, const std::string& where) {
    int64_t v;
    if (!readHex(t, pos, end, 4, v)) return fail(where, "diagram block without id");
    pos += 4;
    while (pos < end) {
      if (!readHex(t, pos, end, 4, v)) return fail(where, "bad diagram field header");
      // The upper 11 bits are the length, at most 2047, and the content is skipped unread: 0061
      // passes over 3 characters.
      pos += 4 + static_cast<size_t>(v >> 5);
      if (pos > end) return fail(where, "diagram field runs past its block");
    }
    return true;
  }

  bool paragraph(const std::u32string& t, size_t pos, size_t index, bool last) {
    std::string where = "paragraph " + std::to_string(index);
    int64_t paraLen = 0;
    int blockNo = 0;
    while (pos < t.size()) {
      int64_t h;
      std::string bw = where + " block " + std::to_string(blockNo++);
      if (!readHex(t, pos, t.size(), 8, h)) return fail(bw, "bad block header");
      // 000001B0 is 432, giving length 27 and kind 0. Four bits keep the kind within 0 to 15, the
      // bounds of the summary's arrays.
      size_t len = static_cast<size_t>(h >> 4);
      int kind = static_cast<int>(h & 15);
      pos += 8;
      if (pos + len > t.size()) return fail(bw, "block runs past its paragraph");
      if (paraLen >= kParagraphLimit) return fail(bw, "block after the paragraph was full");
      ++sum_.blocks[static_cast<size_t>(kind)];
      sum_.blockKinds.push_back(kind);
      bw += " (kind " + std::to_string(kind) + ")";
      bool ok = kind == block::styles    ? styleBlock(t, pos, pos + len, bw)
                : kind == block::diagram ? diagramBlock(t, pos, pos + len, bw)
                                         : recordList(t, pos, pos + len, kind, bw);
      if (!ok) return false;
      pos += len;
      paraLen += static_cast<int64_t>(len) + 8;
    }
    // Every paragraph but the last must be full and the last must not be. Data that ends just as a
    // paragraph fills therefore needs one more, empty paragraph, which passes with length 0.
    if (!last && paraLen < kParagraphLimit)
      return fail(where, "closed at " + std::to_string(paraLen) + " characters, below the limit");
    if (last && paraLen >= kParagraphLimit)
      return fail(where, "full last paragraph without a following one");
    return true;
  }

 private:
  FrameSummary& sum_;
};

}  // namespace

std::string CheckModelFrames(const std::vector<std::string>& paragraphs, FrameSummary* summary) {
  FrameSummary local;
  FrameSummary& sum = summary ? *summary : local;
  // Cleared before the first return, so counts from an earlier call never remain, even when there
  // are no paragraphs.
  sum = FrameSummary{};
  if (paragraphs.empty()) return "no paragraph";
  sum.paragraphs = static_cast<int64_t>(paragraphs.size());
  Checker checker(sum);
  std::u32string t;
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    if (!decodeUtf8(paragraphs[i], t))
      return "paragraph " + std::to_string(i) + ": not valid UTF-8";
    size_t pos = 0;
    if (i == 0) {
      int64_t n;
      // Only paragraph 0 carries the count; its blocks start after these 4 digits.
      if (!readHex(t, 0, t.size(), 4, n)) return "paragraph 0: no paragraph count";
      if (n != static_cast<int64_t>(paragraphs.size()))
        return "paragraph 0: count " + std::to_string(n) + " but " +
               std::to_string(paragraphs.size()) + " paragraphs";
      pos = 4;
    }
    if (!checker.paragraph(t, pos, i, i + 1 == paragraphs.size())) return checker.error;
  }
  return {};
}

}  // namespace vantorel
