#include "convert/read/xml_model_builder.h"

#include <deque>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "convert/resolve/resolve.h"
#include "convert/read/dom_access.h"
#include "convert/read/tag_tables.h"
#include "convert/model/utf8.h"

namespace vantorel {

namespace {

struct Tag {
  char prefix = 0;  // 'O', 'A' or 'C'; 0 for any other prefix or none
  std::string_view local;
};

Tag splitTag(std::string_view raw) {
  Tag t;
  size_t colon = raw.find(':');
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
std::string startTag(pugi::xml_node e) {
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
    const std::string_view n = Dom::name(a);
    if (n == "Id") {
      if (!id) id = Dom::value(a);
    } else if (n == "Ref") {
      if (!ref) ref = Dom::value(a);
    }
  }
}

// What one spelling of a tag says: its prefix and local name, and what the
// vocabulary makes of it (an O tag's object type, a C tag's list, an A
// tag's property and its integer twin), each null when the tag is unknown.
struct TagInfo {
  Tag tag;
  const std::string_view* type = nullptr;
  const std::string_view* list = nullptr;
  const std::string_view* property = nullptr;
  const std::string_view* intProperty = nullptr;
  // An A tag's property names with their words, and their numbers among
  // the property names met in the file (see repeatsAName).
  PropertyKey key{std::string_view()}, intKey{std::string_view()};
  uint32_t number = 0, intNumber = 0;
  bool ownName = false;  // a name the builder sets from the element's own attributes
};

// The spellings of tags met so far, each with what it says. Lookups far
// outnumber new spellings (a file uses a hundred or so), so the table is a
// plain array probed from a hash of the spelling's word (see NameWord). The
// spellings are the parsed document's own texts, which outlive the build.
class SpellingTable {
 public:
  template <class Describe>
  const TagInfo& get(const char* raw, Describe describe) {
    const std::string_view spelling(raw);
    const uint64_t word = NameWord(spelling.substr(0, 0xFF));
    for (size_t i = slotOf(word);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[i];
      if (!slot.info) break;
      if (slot.word == word && slot.spelling == spelling) return *slot.info;
    }
    const TagInfo& info = infos_.emplace_back(describe(spelling));
    if (2 * (infos_.size() + 1) > slots_.size()) grow();
    place(Slot{spelling, word, &info});
    return info;
  }

 private:
  struct Slot {
    std::string_view spelling;
    uint64_t word = 0;
    const TagInfo* info = nullptr;
  };
  size_t slotOf(uint64_t word) const {
    return static_cast<size_t>((word * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
  }
  void place(const Slot& s) {
    size_t i = slotOf(s.word);
    while (slots_[i].info) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = s;
  }
  // Keeps at least half of the slots free, so that probes stay short.
  void grow() {
    std::vector<Slot> old(2 * slots_.size());
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.info) place(s);
  }

  std::vector<Slot> slots_ = std::vector<Slot>(256);
  std::deque<TagInfo> infos_;  // stays in place as it grows
};

// An object to build is nested in the file, so its element's children and
// its collections' members are walked recursively, depth-first. Dom is one
// of the two ways of walking the parsed document (dom_access.h).
template <class Dom>
class ObjectBuilder {
  using Node = typename Dom::Node;

 public:
  ObjectBuilder(DMIndex& index, std::string& err)
      : index_(index), err_(err), sourceValidUtf8_(index.SourceValidUtf8()) {}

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
    if (!own.type) return nullptr;

    // The element children with what their tags say, looked up once: the
    // properties then get their room at once rather than growing one by
    // one. Members built below push their own children after these and
    // take them away again.
    const size_t first = children_.size();
    const char *id, *ref;
    idAndRef<Dom>(e, id, ref);
    // Room too for the few names an object with an id gains while it is
    // resolved, a diagram symbol more than most.
    size_t properties = (id ? 1 + (own.type->ends_with("Symbol") ? 5 : 2) : 0) + (ref ? 1 : 0);
    const uint32_t serial = ++objects_;
    bool repeats = false;
    for (Node c = Dom::firstChild(e); Dom::valid(c); c = Dom::next(c)) {
      if (Dom::type(c) != pugi::node_element) continue;
      const TagInfo& info = tagOf(Dom::name(c));
      if (info.tag.prefix == 'A' && info.property && !info.property->empty()) {
        properties += info.intProperty ? 2 : 1;
        repeats |= repeatsAName(info, serial);
      }
      children_.push_back(Child{c, &info});
    }
    const size_t end = children_.size();

    DMObject* o = index_.NewDMObject(DMIndex::LastingName{*own.type});
    o->Properties.reserve(properties);
    // A symbol is linked to its diagram, its object and its styles while it
    // is resolved; room for them at once saves growing the list each time.
    if (id && own.type->ends_with("Symbol")) o->ChildObject.reserve(6);
    if (id) o->SetProperty("cid", keptText(id));
    if (ref) o->SetProperty("ref", keptText(ref));

    // By index: building a member adds to (and may move) children_.
    for (size_t i = first; i < end; ++i) {
      const Child c = children_[i];
      switch (c.info->tag.prefix) {
        case 'A':
          setAttribute(o, c.node, *c.info, repeats);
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
    ResolveOnLoad(o);
    return o;
  }

  // What the element's tag says, worked out the first time a spelling is
  // met: a file spells each tag the same way thousands of times.
  const TagInfo& tagOf(const char* raw) {
    return spellings_.get(raw, [this](std::string_view spelling) { return describe(spelling); });
  }

  TagInfo describe(std::string_view spelling) {
    TagInfo info;
    info.tag = splitTag(spelling);
    const std::string_view local = info.tag.local;
    if (info.tag.prefix == 'O') info.type = LookupObjectTag(local);
    if (info.tag.prefix == 'C') info.list = LookupCollectionTag(local);
    if (info.tag.prefix == 'A') {
      info.property = LookupAttributeTag(local);
      if (info.property && !info.property->empty()) {
        info.key = PropertyKey(*info.property);
        info.ownName = *info.property == "cid" || *info.property == "ref";
        info.number = numberOf(info.property);
        info.intProperty = IntegerPropertyFor(*info.property);
        if (info.intProperty) {
          info.intKey = PropertyKey(*info.intProperty);
          info.intNumber = numberOf(info.intProperty);
        }
      }
    }
    return info;
  }

  // One number per property name, whichever tags stand for it.
  uint32_t numberOf(const std::string_view* name) {
    auto [it, fresh] = numbers_.try_emplace(*name, static_cast<uint32_t>(numbers_.size()));
    if (fresh) metBy_.push_back(0);
    return it->second;
  }

  // Whether the attribute's names were met before on the object numbered
  // serial (or are names the builder sets itself). Almost no object has a
  // name twice, so its properties are appended without looking for them
  // unless this says otherwise.
  bool repeatsAName(const TagInfo& info, uint32_t serial) {
    bool again = info.ownName || metBy_[info.number] == serial;
    metBy_[info.number] = serial;
    if (info.intProperty) {
      again |= metBy_[info.intNumber] == serial;
      metBy_[info.intNumber] = serial;
    }
    return again;
  }

  // A name met twice on one object (`repeats`): the later value replaces
  // the earlier.
  void setAttribute(DMObject* o, Node a, const TagInfo& info, bool repeats) {
    if (!info.property) {
      index_.log("NOT A:", info.tag.local);
      return;
    }
    if (info.property->empty()) return;
    Text text = keptText(elementText(a));
    if (repeats) {
      if (info.intProperty) o->SetProperty(info.intKey, DecimalOrZero(text.view));
      o->SetProperty(info.key, text);
      return;
    }
    if (info.intProperty) o->Properties.append(info.intKey, DecimalOrZero(text.view));
    o->Properties.append(info.key, text);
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
    std::vector<DMObject*> members;
    for (Node m = Dom::firstChild(coll); Dom::valid(m); m = Dom::next(m)) {
      if (Dom::type(m) != pugi::node_element) continue;
      const TagInfo& member = tagOf(Dom::name(m));
      if (member.tag.prefix != 'O') continue;
      DMObject* child = make(m, member, depth + 1);
      if (!err_.empty()) return false;
      if (child)
        members.push_back(child);
      else
        index_.log("WHY?", Dom::name(m));
    }
    if (!members.empty()) o->AddChildObjects(*list, members);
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
  SpellingTable spellings_;
  std::unordered_map<std::string_view, uint32_t> numbers_;
  std::vector<uint32_t> metBy_;  // by property number: the last object that had it
  uint32_t objects_ = 0;         // objects begun so far
  // The element children of the objects being built, innermost last.
  struct Child {
    Node node;
    const TagInfo* info;  // lives in spellings_
  };
  std::vector<Child> children_;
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

DMObject* BuildObjectTree(pugi::xml_node element, DMIndex& index, std::string& err,
                          bool* textMayBeIncomplete, DomWalk walk) {
  if (walk == DomWalk::kRecords && RecordDom::LayoutMatches())
    return build<RecordDom>(element, index, err, textMayBeIncomplete);
  return build<ApiDom>(element, index, err, textMayBeIncomplete);
}

}  // namespace vantorel
