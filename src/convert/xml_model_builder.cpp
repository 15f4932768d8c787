#include "xml_model_builder.h"

#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "resolve.h"
#include "short_text.h"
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

bool isCharacterData(const pugi::xml_node& n) {
  return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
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

// The element's first "Id" and first "Ref" attribute, found in one pass.
void idAndRef(const pugi::xml_node& e, pugi::xml_attribute& id, pugi::xml_attribute& ref) {
  for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
    const char* n = a.name();
    if (n[0] == 'I' && n[1] == 'd' && n[2] == '\0') {
      if (!id) id = a;
    } else if (n[0] == 'R' && n[1] == 'e' && n[2] == 'f' && n[3] == '\0') {
      if (!ref) ref = a;
    }
  }
}

// A file spells each tag the same way thousands of times, so each exact
// spelling is looked up in the vocabulary once. The answers sit in a small
// direct-mapped table indexed by the tag's length and end letters, which
// costs far less per element than hashing the whole tag; a miss falls back
// to the map of every spelling met so far.
template <class V>
class TagCache {
 public:
  template <class Lookup>
  const V& get(std::string_view tag, Lookup lookup) {
    Line& line = lines_[lineOf(tag)];
    if (line.filled && SameShortText(line.tag, tag)) return line.value;
    auto [it, fresh] = all_.try_emplace(tag);
    if (fresh) it->second = lookup(tag);
    line = Line{tag, it->second, true};
    return it->second;
  }

 private:
  static size_t lineOf(std::string_view tag) {
    if (tag.empty()) return 0;
    auto c = [&](size_t i) { return static_cast<unsigned char>(tag[i]); };
    return (tag.size() * 31 + c(0) * 7 + c(tag.size() - 1) * 3 + c(tag.size() / 2)) % kLines;
  }
  static constexpr size_t kLines = 256;
  struct Line {
    std::string_view tag;  // the texts live in the parsed document
    V value{};
    bool filled = false;
  };
  Line lines_[kLines];
  std::unordered_map<std::string_view, V> all_;
};

constexpr size_t kResolveRoom = 2;
constexpr size_t kSymbolResolveRoom = 5;
constexpr size_t kSymbolLinks = 6;  // diagram, rect, object, styles

// An attribute element's tag, looked up once: the property it feeds (null
// for an unknown tag, empty for one left out) and its integer twin, each
// with a number that is the same for the same name (see PropertyNumbers).
struct AttributeSlot {
  const std::string_view* name = nullptr;
  const std::string_view* intName = nullptr;
  uint32_t number = 0, intNumber = 0;
};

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

class ObjectBuilder {
 public:
  ObjectBuilder(DMIndex& index, std::string& err)
      : index_(index), err_(err), sourceValidUtf8_(index.SourceValidUtf8()) {
    // Set before the attributes: a tag feeding them counts as met twice.
    cidNumber_ = numbers_.of("cid");
    refNumber_ = numbers_.of("ref");
  }

  // An attribute element whose text was read has child nodes: a parse
  // that drops whitespace between elements may have lost some of it.
  bool textMayBeIncomplete() const { return textMayBeIncomplete_; }

  DMObject* make(const pugi::xml_node& e, int depth) { return make(e, splitTag(e.name()), depth); }

 private:
  DMObject* make(const pugi::xml_node& e, const Tag& own, int depth) {
    if (own.prefix != 'O') {
      err_ = "need O";
      return nullptr;
    }
    if (depth > kMaxObjectDepth) {
      err_ = "模型对象嵌套过深(超过" + std::to_string(kMaxObjectDepth) + "层)，文件可能已损坏";
      return nullptr;
    }
    const std::string_view* type = objectTypes_.get(own.local, LookupObjectTag);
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
    for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      Child child{c, splitTag(c.name()), {}};
      if (child.tag.prefix == 'A') {
        child.slot = attributeSlot(child.tag.local);
        if (child.slot.name && !child.slot.name->empty()) {
          properties += child.slot.intName ? 2 : 1;
          twice |= met(child.slot.number, serial);
          if (child.slot.intName) twice |= met(child.slot.intNumber, serial);
        }
      } else if (child.tag.prefix == 'C') {
        ++collections;
      }
      children_.push_back(child);
    }
    const size_t end = children_.size();

    DMObject* o = index_.NewDMObject(DMIndex::LastingName{*type});
    pugi::xml_attribute id, ref;
    idAndRef(e, id, ref);
    // An object with an id gains a few names while it is resolved, a
    // diagram symbol more than most; the room for them saves moving every
    // property then.
    const bool symbol = type->ends_with("Symbol");
    o->Properties.reserve(properties + (id ? 1 + (symbol ? kSymbolResolveRoom : kResolveRoom) : 0) +
                          (ref ? 1 : 0));
    if (id && symbol) o->ChildObject.reserve(kSymbolLinks);
    if (collections > 1) o->ChildObjects.reserve(collections);
    if (id) o->SetProperty("cid", keptText(id.value()));
    if (ref) o->SetProperty("ref", keptText(ref.value()));

    // By index: building a member adds to (and may move) children_.
    for (size_t i = first; i < end; ++i) {
      const Child c = children_[i];
      switch (c.tag.prefix) {
        case 'A':
          setAttribute(o, c.node, c.tag, c.slot, twice);
          break;
        case 'C':
          if (!addCollection(o, c.node, c.tag, depth)) return nullptr;
          break;
        case 'O':
          index_.log("奇怪的O: ", startTag(c.node));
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

  AttributeSlot attributeSlot(std::string_view local) {
    return attributeSlots_.get(local, [this](std::string_view tag) {
      AttributeSlot slot{LookupAttributeTag(tag), nullptr};
      if (slot.name && !slot.name->empty()) {
        slot.number = numbers_.of(*slot.name);
        slot.intName = IntegerPropertyFor(*slot.name);
        if (slot.intName) slot.intNumber = numbers_.of(*slot.intName);
        if (metBy_.size() < numbers_.size()) metBy_.resize(numbers_.size());
      }
      return slot;
    });
  }

  // Marks the name as met by the object numbered serial; true when it was
  // already, or when it is one the reader sets itself.
  bool met(uint32_t number, uint32_t serial) {
    if (number == cidNumber_ || number == refNumber_) return true;
    bool again = metBy_[number] == serial;
    metBy_[number] = serial;
    return again;
  }

  void setAttribute(DMObject* o, const pugi::xml_node& a, const Tag& tag, AttributeSlot slot,
                    bool twice) {
    if (!slot.name) {
      index_.log("NOT A:", tag.local);
      return;
    }
    if (slot.name->empty()) return;
    Text text = keptText(elementText(a));
    if (twice) {
      if (slot.intName) o->SetProperty(*slot.intName, DecimalOrZero(text.view));
      o->SetProperty(*slot.name, text);
      return;
    }
    if (slot.intName) o->Properties.append(*slot.intName, DecimalOrZero(text.view));
    o->Properties.append(*slot.name, text);
  }

  // A text of the file as a value: the file's own bytes when they are
  // valid UTF-8 and still in place, else a repaired copy.
  Text keptText(std::string_view raw) {
    if (!sourceValidUtf8_ && !IsValidUtf8(raw)) return Text(index_.KeepText(SanitizeUtf8(raw)));
    if (raw.data() == text_.data()) return Text(index_.KeepText(raw));
    return Text(raw);
  }

  // False when building a member failed; the error is in err_.
  bool addCollection(DMObject* o, const pugi::xml_node& coll, const Tag& tag, int depth) {
    const std::string_view* list = collectionLists_.get(tag.local, LookupCollectionTag);
    if (!list) {
      index_.log("NOT C", tag.local);
      return true;
    }
    if (list->empty()) return true;
    // The members are gathered first and added in one step, which sizes
    // the list once; members nest, so each collection uses the top of the
    // one gathering stack.
    const size_t first = members_.size();
    for (pugi::xml_node m = coll.first_child(); m; m = m.next_sibling()) {
      if (m.type() != pugi::node_element) continue;
      Tag tag = splitTag(m.name());
      if (tag.prefix != 'O') continue;
      DMObject* child = make(m, tag, depth + 1);
      if (!err_.empty()) {
        members_.resize(first);
        return false;
      }
      if (child)
        members_.push_back(child);
      else
        index_.log("WHY?", m.name());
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
  std::string_view elementText(const pugi::xml_node& a) {
    pugi::xml_node c = a.first_child();
    if (!c) return a.value();
    textMayBeIncomplete_ = true;
    if (!isCharacterData(c)) return a.value();
    text_.assign(a.value());
    for (; c && isCharacterData(c); c = c.next_sibling()) text_ += c.value();
    return text_;
  }

  DMIndex& index_;
  std::string& err_;
  const bool sourceValidUtf8_;  // every text of the file is valid as it is
  // The element children of the objects being built, innermost last.
  struct Child {
    pugi::xml_node node;
    Tag tag;
    AttributeSlot slot;
  };
  std::vector<Child> children_;
  // The members of the collections being read, innermost last.
  std::vector<DMObject*> members_;
  // By the tag's local name as written.
  TagCache<AttributeSlot> attributeSlots_;
  PropertyNumbers numbers_;
  uint32_t cidNumber_ = 0, refNumber_ = 0;
  // By property number: the serial of the last object that met the name.
  std::vector<uint32_t> metBy_;
  uint32_t serial_ = 0;
  TagCache<const std::string_view*> objectTypes_;
  TagCache<const std::string_view*> collectionLists_;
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

DMObject* autoMakeOneObject(pugi::xml_node element, DMIndex& index, std::string& err,
                            bool* textMayBeIncomplete) {
  err.clear();
  ObjectBuilder builder(index, err);
  DMObject* o = builder.make(element, 1);
  if (textMayBeIncomplete) *textMayBeIncomplete = builder.textMayBeIncomplete();
  return o;
}

}  // namespace vantorel
