#include "xml_model_builder.h"

#include <cstring>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dom_access.h"
#include "resolve.h"
#include "tag_tables.h"
#include "utf8.h"

namespace vantorel {

namespace {

struct Tag {
  char prefix = 0;  // 'O', 'A' or 'C'; 0 for any other prefix or none
  std::string_view local;
};

Tag splitTag(std::string_view raw) {
  Tag t;
  // Nearly every tag has a one-letter prefix.
  size_t colon = raw.size() > 1 && raw[1] == ':' ? 1 : raw.find(':');
  if (colon == std::string_view::npos) {
    t.local = raw;
    return t;
  }
  t.local = raw.substr(colon + 1);
  if (colon == 1) {
    char p = raw[0];
    if (p >= 'a' && p <= 'z') p = static_cast<char>(p - 'a' + 'A');
    if (p == 'O' || p == 'A' || p == 'C') t.prefix = p;
  }
  return t;
}

std::string_view toUpper(std::string_view s, std::string& buf) {
  buf.assign(s);
  for (char& c : buf)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return buf;
}

template <class Dom>
bool isCharacterData(typename Dom::Node n) {
  const pugi::xml_node_type type = Dom::type(n);
  return type == pugi::node_pcdata || type == pugi::node_cdata;
}

// The start tag with its attributes: how an element shows in a diagnostic.
std::string startTag(const pugi::xml_node& e) {
  std::string s = "<";
  s += e.name();
  for (const pugi::xml_attribute& a : e.attributes()) {
    s += ' ';
    s += a.name();
    s += "=\"";
    s += a.value();
    s += '"';
  }
  return s + ">";
}

// The values of the element's first "Id" and first "Ref" attribute, found
// in one pass; null for one it does not have.
template <class Dom>
void idAndRef(typename Dom::Node e, const char*& id, const char*& ref) {
  id = ref = nullptr;
  for (typename Dom::Attr a = Dom::firstAttribute(e); Dom::valid(a); a = Dom::next(a)) {
    const char* n = Dom::name(a);
    if (n[0] == 'I' && n[1] == 'd' && n[2] == '\0') {
      if (!id) id = Dom::value(a);
    } else if (n[0] == 'R' && n[1] == 'e' && n[2] == 'f' && n[3] == '\0') {
      if (!ref) ref = Dom::value(a);
    }
  }
}

// An attribute element's tag, looked up once: the property it feeds (null
// for an unknown tag, empty for one left out) and its integer twin, each
// with a number that is the same for the same name (see PropertyNumbers).
struct AttributeSlot {
  const std::string_view* name = nullptr;
  const std::string_view* intName = nullptr;
  uint32_t number = 0, intNumber = 0;
  PropertyKey key{std::string_view()}, intKey{std::string_view()};  // with their words
};

// What one spelling of a tag says, worked out the first time it is met.
struct TagInfo {
  Tag tag;
  const std::string_view* type = nullptr;  // an O tag's object type, if known
  const std::string_view* list = nullptr;  // a C tag's list, if known
  AttributeSlot slot;                      // an A tag's property
};

// A file spells each tag the same way thousands of times, so each exact
// spelling is looked up in the vocabulary once. The answers sit in a
// direct-mapped table indexed by the spelling's first sixteen bytes, which
// also tell a hit for a tag of up to fifteen bytes: a tag from the file's
// own (padded) bytes is never measured again. A miss falls back to the
// map of every spelling met so far.
class SpellingCache {
 public:
  // `padded`: the name may be read sixteen bytes at a time.
  template <class Fill>
  const TagInfo& get(const char* raw, bool padded, Fill fill) {
    if (!padded) return find(raw, fill);
    uint64_t w0, w1;
    std::memcpy(&w0, raw, 8);
    std::memcpy(&w1, raw + 8, 8);
    bool longName = false;
    if (const uint64_t z = zeroBytes(w0)) {
      w0 &= (z & (0 - z)) - 1;
      w1 = 0;
    } else if (const uint64_t z1 = zeroBytes(w1)) {
      w1 &= (z1 & (0 - z1)) - 1;
    } else {
      longName = true;
    }
    Line& line =
        lines_[((w0 ^ (w1 * 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull) >> (64 - kLineBits)];
    // Equal words hold equal names up to the first zero byte; a longer
    // name is compared on from its sixteenth byte.
    if (line.info && line.w0 == w0 && line.w1 == w1 &&
        (!longName || std::strcmp(line.raw + 16, raw + 16) == 0))
      return *line.info;
    const TagInfo& info = find(raw, fill);
    line = Line{w0, w1, raw, &info};
    return info;
  }

 private:
  // A byte's top bit set where w has a zero byte; the lowest one is exact.
  static uint64_t zeroBytes(uint64_t w) {
    return (w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull;
  }
  template <class Fill>
  const TagInfo& find(const char* raw, Fill fill) {
    auto [it, fresh] = all_.try_emplace(std::string_view(raw));
    if (fresh) it->second = fill(it->first);
    return it->second;
  }
  struct Line {
    uint64_t w0 = 0, w1 = 0;
    const char* raw = nullptr;  // a spelling in the parsed document
    const TagInfo* info = nullptr;
  };
  // Files use a hundred tags or so: with room for several times that, few
  // frequent tags share a line and keep evicting each other.
  static constexpr int kLineBits = 9;
  Line lines_[size_t{1} << kLineBits];
  // Node-based, so that the lines may point at its entries.
  std::unordered_map<std::string_view, TagInfo> all_;
};

constexpr size_t kResolveRoom = 2;
constexpr size_t kSymbolResolveRoom = 5;
constexpr size_t kSymbolLinks = 6;  // diagram, rect, object, styles

// Numbers property names by their text, so that an object's attribute
// elements are checked for names met twice with one array read each.
class PropertyNumbers {
 public:
  uint32_t of(std::string_view name) {
    return numbers_.try_emplace(name, static_cast<uint32_t>(numbers_.size())).first->second;
  }
  size_t size() const { return numbers_.size(); }

 private:
  std::unordered_map<std::string_view, uint32_t> numbers_;
};

template <class Dom>
class ObjectBuilder {
  using Node = typename Dom::Node;

 public:
  ObjectBuilder(DMIndex& index, std::string& err)
      : index_(index),
        err_(err),
        sourceValidUtf8_(index.SourceValidUtf8()),
        sourceBegin_(index.Source().data()),
        sourceEnd_(index.Source().data() + index.Source().size()) {
    // Set before the attributes: a tag feeding them counts as met twice.
    cidNumber_ = numbers_.of("cid");
    refNumber_ = numbers_.of("ref");
  }

  // An attribute element whose text was read has child nodes: a parse
  // that drops whitespace between elements may have lost some of it.
  bool textMayBeIncomplete() const { return textMayBeIncomplete_; }

  DMObject* make(Node e, int depth) { return make(e, tagOf(Dom::name(e)), depth); }

 private:
  DMObject* make(Node e, const TagInfo& own, int depth) {
    if (own.tag.prefix != 'O') {
      err_ = "need O";
      return nullptr;
    }
    if (depth > kMaxObjectDepth) {
      err_ = "模型对象嵌套过深(超过" + std::to_string(kMaxObjectDepth) + "层)，文件可能已损坏";
      return nullptr;
    }
    const std::string_view* type = own.type;
    if (!type) return nullptr;

    // The element's children are split and their attribute tags looked up
    // first, so that the object's properties get their room at once;
    // members built below push their own children after these and take
    // them away again.
    const size_t first = children_.size();
    size_t properties = 0, collections = 0;
    // A name met twice means the later value replaces the earlier one;
    // without any, every property is simply appended.
    const uint32_t serial = ++serial_;
    bool twice = false;
    for (Node c = Dom::firstChild(e); Dom::valid(c); c = Dom::next(c)) {
      if (Dom::type(c) != pugi::node_element) continue;
      const TagInfo& info = tagOf(Dom::name(c));
      if (info.tag.prefix == 'A') {
        const AttributeSlot& slot = info.slot;
        if (slot.name && !slot.name->empty()) {
          properties += slot.intName ? 2 : 1;
          twice |= met(slot.number, serial);
          if (slot.intName) twice |= met(slot.intNumber, serial);
        }
      } else if (info.tag.prefix == 'C') {
        ++collections;
      }
      children_.push_back(Child{c, &info});
    }
    const size_t end = children_.size();

    DMObject* o = index_.NewDMObject(DMIndex::LastingName{*type});
    const char *id, *ref;
    idAndRef<Dom>(e, id, ref);
    // An object with an id gains a few names while it is resolved, a
    // diagram symbol more than most; the room for them saves moving every
    // property then.
    const bool symbol = type->ends_with("Symbol");
    o->Properties.reserve(properties + (id ? 1 + (symbol ? kSymbolResolveRoom : kResolveRoom) : 0) +
                          (ref ? 1 : 0));
    if (id && symbol) o->ChildObject.reserve(kSymbolLinks);
    if (collections > 1) o->ChildObjects.reserve(collections);
    if (id) o->SetProperty("cid", keptText(id));
    if (ref) o->SetProperty("ref", keptText(ref));

    // By index: building a member adds to (and may move) children_.
    for (size_t i = first; i < end; ++i) {
      const Child c = children_[i];
      switch (c.info->tag.prefix) {
        case 'A':
          setAttribute(o, c.node, c.info->tag, c.info->slot, twice);
          break;
        case 'C':
          if (!addCollection(o, c.node, *c.info, depth)) return nullptr;
          break;
        case 'O':
          index_.log("奇怪的O: ", startTag(Dom::api(c.node)));
          break;
        default:
          break;
      }
    }
    children_.resize(first);

    if (!o->RawProperty("code").empty() || !o->RawProperty("name").empty())
      o->SetID(index_.GetNextSeq(o->Name));
    index_.AddLoadedObject(o);  // duplicates and stubs stay out of the lookups
    DoAfterLoadImediatly(o);
    return o;
  }

  // What the element's tag says, from its spelling.
  const TagInfo& tagOf(const char* raw) {
    return spellings_.get(raw, raw >= sourceBegin_ && raw < sourceEnd_,
                          [this](std::string_view spelling) {
                            TagInfo info;
                            info.tag = splitTag(spelling);
                            const std::string_view local = info.tag.local;
                            if (info.tag.prefix == 'O') info.type = LookupObjectTag(local);
                            if (info.tag.prefix == 'C') info.list = LookupCollectionTag(local);
                            if (info.tag.prefix == 'A') info.slot = attributeSlot(local);
                            return info;
                          });
  }

  AttributeSlot attributeSlot(std::string_view local) {
    AttributeSlot slot{LookupAttributeTag(local), nullptr};
    if (slot.name && !slot.name->empty()) {
      slot.number = numbers_.of(*slot.name);
      slot.intName = IntegerPropertyFor(*slot.name);
      slot.key = PropertyKey(*slot.name);
      if (slot.intName) {
        slot.intNumber = numbers_.of(*slot.intName);
        slot.intKey = PropertyKey(*slot.intName);
      }
      if (metBy_.size() < numbers_.size()) metBy_.resize(numbers_.size());
    }
    return slot;
  }

  // Marks the name as met by the object numbered serial; true when it was
  // already, or when it is one the reader sets itself.
  bool met(uint32_t number, uint32_t serial) {
    if (number == cidNumber_ || number == refNumber_) return true;
    bool again = metBy_[number] == serial;
    metBy_[number] = serial;
    return again;
  }

  void setAttribute(DMObject* o, Node a, const Tag& tag, const AttributeSlot& slot, bool twice) {
    if (!slot.name) {
      index_.log("NOT A:", tag.local);
      return;
    }
    if (slot.name->empty()) return;
    Text text = keptText(elementText(a));
    if (twice) {
      if (slot.intName) o->SetProperty(slot.intKey, DecimalOrZero(text.view));
      o->SetProperty(slot.key, text);
      return;
    }
    if (slot.intName) o->Properties.append(slot.intKey, DecimalOrZero(text.view));
    o->Properties.append(slot.key, text);
  }

  // A text of the file as a value: the file's own bytes when they are
  // valid UTF-8 and still in place, else a repaired copy.
  Text keptText(std::string_view raw) {
    if (!sourceValidUtf8_ && !IsValidUtf8(raw)) return Text(index_.KeepText(SanitizeUtf8(raw)));
    if (raw.data() == text_.data()) return Text(index_.KeepText(raw));
    return Text(raw);
  }

  // False when building a member failed; the error is in err_.
  bool addCollection(DMObject* o, Node coll, const TagInfo& info, int depth) {
    const std::string_view* list = info.list;
    if (!list) {
      index_.log("NOT C", info.tag.local);
      return true;
    }
    if (list->empty()) return true;
    // The members are gathered first and added in one step, which sizes
    // the list once; members nest, so each collection uses the top of the
    // one gathering stack.
    const size_t first = members_.size();
    for (Node m = Dom::firstChild(coll); Dom::valid(m); m = Dom::next(m)) {
      if (Dom::type(m) != pugi::node_element) continue;
      const TagInfo& member = tagOf(Dom::name(m));
      if (member.tag.prefix != 'O') continue;
      DMObject* child = make(m, member, depth + 1);
      if (!err_.empty()) {
        members_.resize(first);
        return false;
      }
      if (child)
        members_.push_back(child);
      else
        index_.log("WHY?", Dom::name(m));
    }
    if (members_.size() > first)
      o->AddChildObjects(*list, std::span(members_).subspan(first));
    members_.resize(first);
    return true;
  }

  // The character data right after the start tag, up to the first token
  // that is not character data. The parser keeps the first run inside the
  // element itself and later pieces (after a CDATA section) as children.
  // A text of one piece is a view of the parsed file; a joined one lives in
  // text_ until the next call.
  std::string_view elementText(Node a) {
    Node c = Dom::firstChild(a);
    if (!Dom::valid(c)) return Dom::value(a);
    textMayBeIncomplete_ = true;
    if (!isCharacterData<Dom>(c)) return Dom::value(a);
    text_.assign(Dom::value(a));
    for (; Dom::valid(c) && isCharacterData<Dom>(c); c = Dom::next(c)) text_ += Dom::value(c);
    return text_;
  }

  DMIndex& index_;
  std::string& err_;
  const bool sourceValidUtf8_;  // every text of the file is valid as it is
  // The element children of the objects being built, innermost last.
  struct Child {
    Node node;
    const TagInfo* info;  // lives in spellings_
  };
  std::vector<Child> children_;
  // The members of the collections being read, innermost last.
  std::vector<DMObject*> members_;
  // The parsed file's own bytes, which are followed by padding.
  const char* const sourceBegin_;
  const char* const sourceEnd_;
  SpellingCache spellings_;
  PropertyNumbers numbers_;
  uint32_t cidNumber_ = 0, refNumber_ = 0;
  // By property number: the serial of the last object that met the name.
  std::vector<uint32_t> metBy_;
  uint32_t serial_ = 0;
  std::string text_;
  bool textMayBeIncomplete_ = false;
};

}  // namespace

pugi::xml_node findModelElement(pugi::xml_node node) {
  // Depth-first in document order, each node checking its element children
  // before any of them is searched; kept iterative because the document's
  // nesting is whatever the file says.
  std::vector<pugi::xml_node> pending{node};
  std::string upper;
  while (!pending.empty()) {
    pugi::xml_node n = pending.back();
    pending.pop_back();
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && toUpper(c.name(), upper) == "O:MODEL") return c;
    for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
      if (c.type() == pugi::node_element) pending.push_back(c);
  }
  return {};
}

namespace {

template <class Dom>
DMObject* build(pugi::xml_node element, DMIndex& index, std::string& err,
                bool* textMayBeIncomplete) {
  err.clear();
  ObjectBuilder<Dom> builder(index, err);
  DMObject* o = builder.make(Dom::of(element), 1);
  if (textMayBeIncomplete) *textMayBeIncomplete = builder.textMayBeIncomplete();
  return o;
}

}  // namespace

DMObject* autoMakeOneObject(pugi::xml_node element, DMIndex& index, std::string& err,
                            bool* textMayBeIncomplete, DomWalk walk) {
  if (walk == DomWalk::kRecords && RecordDom::LayoutMatches())
    return build<RecordDom>(element, index, err, textMayBeIncomplete);
  return build<ApiDom>(element, index, err, textMayBeIncomplete);
}

}  // namespace vantorel
