/*
 * Stores and reads the named values, links and lists of a model object, and prints them for
 * diagnosis. Writers put texts, integers and list members into the index's pool, so these need no
 * release of their own; vectors of objects or text pairs do, and setting one reports the object to
 * its index. Readers return an empty or default result for an absent name but throw WrongKind for
 * a value of the wrong kind, so a mix-up between the code that sets a value and the code that
 * reads it stops the conversion.
 */
#include "convert/model/dm_object.h"

#include <algorithm>

#include "convert/model/dm_index.h"

namespace vantorel {

namespace {
const std::vector<DMObject*> kEmptyObjects;
// Never filled, so no pool is ever asked for memory through it.
const ObjectList kEmptyObjectList;

[[noreturn]] void wrongKind(const DMObject& o, std::string_view name, const char* want,
                            const char* got) {
  throw WrongKind("property " + std::string(name) + " of " + std::string(o.Name) + " is " + got +
                  ", not " + want);
}

[[noreturn]] void wrongList(const DMObject& o, std::string_view name, const char* what) {
  throw WrongKind("list " + std::string(name) + " of " + std::string(o.Name) + " holds " + what);
}
}  // namespace

const char* KindName(const Value& v) {
  // The numbers are positions in Value, so reordering its alternatives means changing these cases
  // as well.
  switch (v.index()) {
    case 0: return "text";
    case 1: return "integer";
    case 2: return "object";
    case 3: return "list of objects";
    case 4: return "list of integers";
    default: return "list of text pairs";
  }
}

void DMObject::AddChildObject(std::string_view name, DMObject* child) {
  ChildList* l = ChildObjects.find(name);
  // The list gets the map's own pool, so its members are released with the pool and the object
  // needs no destructor call for them.
  if (!l) l = &ChildObjects.set(name, ObjectList(ChildObjects.pool()));
  auto* objs = std::get_if<ObjectList>(l);
  if (!objs) wrongList(*this, name, "integers");
  objs->push_back(child);
}

void DMObject::AddChildObjects(std::string_view name, std::span<DMObject* const> children) {
  ChildList* l = ChildObjects.find(name);
  if (!l) {
    // Made with its members in place: one allocation of the exact size.
    ChildObjects.emplace(name, std::in_place_type<ObjectList>, children.begin(), children.end(),
                         ChildObjects.pool());
    return;
  }
  auto* objs = std::get_if<ObjectList>(l);
  if (!objs) wrongList(*this, name, "integers");
  objs->reserve(objs->size() + children.size());
  objs->insert(objs->end(), children.begin(), children.end());
}

void DMObject::AddChildObject(std::string_view name, int64_t value) {
  ChildList* l = ChildObjects.find(name);
  if (!l) l = &ChildObjects.set(name, IntList(ChildObjects.pool()));
  auto* ints = std::get_if<IntList>(l);
  if (!ints) wrongList(*this, name, "objects");
  ints->push_back(value);
}

void DMObject::KeepsMemory() {
  if (OwnerIndex) OwnerIndex->OwnsMemory(this);
}

void DMObject::SetText(std::string_view name, std::string_view text) {
  // Only the text is copied, not the name. A text replaced later keeps its room in the pool until
  // the index goes.
  Properties.set(name, Text(OwnerIndex->KeepText(text)));
}

void DMObject::SetIntArray(PropertyKey key, std::span<const int64_t> items) {
  int64_t* kept = nullptr;
  if (!items.empty()) {
    kept = static_cast<int64_t*>(Properties.pool()->allocate(items.size_bytes(), alignof(int64_t)));
    std::copy(items.begin(), items.end(), kept);
  }
  // An empty list is stored too, with a null pointer and size 0, so HasProperty tells it from one
  // that was never set.
  SetProperty(key, IntArray(std::span<const int64_t>(kept, items.size())));
}

void DMObject::setProperty(std::string_view name, uint64_t word, Value&& value) {
  // These two kinds allocate outside the pool. IntArray and Text are only views and need no
  // destructor. Setting such a value again reports the object again, which the index allows for.
  if (std::holds_alternative<std::vector<DMObject*>>(value) ||
      std::holds_alternative<std::vector<TextPair>>(value))
    KeepsMemory();
  Properties.set(name, word, std::move(value));
}

void DMObject::setChildObject(std::string_view name, uint64_t word, DMObject* child) {
  ChildObject.set(name, word, std::move(child));
}

const Value* DMObject::findProperty(std::string_view name, uint64_t word) const {
  return Properties.find(name, word);
}

std::string_view DMObject::rawProperty(std::string_view name, uint64_t word) const {
  const Value* v = Properties.find(name, word);
  if (!v) return {};
  if (const auto* s = std::get_if<Text>(v)) return s->view;
  // wrongKind throws and never returns, so no return statement is needed after it.
  wrongKind(*this, name, "text", KindName(*v));
}

int64_t DMObject::intProperty(std::string_view name, uint64_t word, int64_t def) const {
  const Value* v = Properties.find(name, word);
  if (!v) return def;
  if (const auto* i = std::get_if<int64_t>(v)) return *i;
  wrongKind(*this, name, "integer", KindName(*v));
}

const std::vector<DMObject*>& DMObject::ObjsProperty(std::string_view name) const {
  const Value* v = Properties.find(name);
  if (!v) return kEmptyObjects;
  // The reference points into the map's entry: replacing this property, or adding one that makes
  // the map grow, can invalidate it.
  if (const auto* l = std::get_if<std::vector<DMObject*>>(v)) return *l;
  wrongKind(*this, name, "list of objects", KindName(*v));
}

IntArray DMObject::IntArrayProperty(std::string_view name) const {
  const Value* v = Properties.find(name);
  if (!v) return {};
  if (const auto* l = std::get_if<IntArray>(v)) return *l;
  wrongKind(*this, name, "list of integers", KindName(*v));
}

bool DMObject::PropertyOrLink(std::string_view name, Value& out) const {
  // A property hides a link of the same name. The value is copied, including a whole vector, and
  // out is left untouched when neither exists.
  if (const Value* v = Properties.find(name)) {
    out = *v;
    return true;
  }
  if (DMObject* const* o = ChildObject.find(name)) {
    // A link stored as null still counts as found: out then holds a null object and the result is
    // true.
    out = *o;
    return true;
  }
  return false;
}

const ObjectList& DMObject::childNodes(std::string_view name, uint64_t word) const {
  const ChildList* l = ChildObjects.find(name, word);
  if (!l) return kEmptyObjectList;
  // As with ObjsProperty, the reference does not survive growth of the map, so no new list should
  // be added to this object while a caller walks it.
  if (const auto* objs = std::get_if<ObjectList>(l)) return *objs;
  wrongList(*this, name, "integers, not objects");
}

std::vector<int64_t> DMObject::IntChildNode(std::string_view name) const {
  const ChildList* l = ChildObjects.find(name);
  if (!l) return {};
  // The members are copied out of the pool list, so the caller's vector is independent of the
  // object.
  if (const auto* ints = std::get_if<IntList>(l)) return {ints->begin(), ints->end()};
  wrongList(*this, name, "objects, not integers");
}

std::string FormatValue(const Value& v) {
  struct {
    std::string operator()(const Text& s) const { return std::string(s.view); }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    // Only the name is shown, without descending into the object, so objects linked in a circle
    // cannot cause endless recursion.
    std::string operator()(DMObject* o) const { return o ? "&" + std::string(o->Name) : "<nil>"; }
    std::string operator()(const std::vector<DMObject*>& l) const {
      std::string r = "[";
      for (size_t i = 0; i < l.size(); ++i) r += (i ? " " : "") + (*this)(l[i]);
      return r + "]";
    }
    std::string operator()(IntArray l) const {
      std::string r = "[";
      // The separator goes before every member but the first: 1, 2, 3 gives "[1 2 3]".
      for (size_t i = 0; i < l.size(); ++i) r += (i ? " " : "") + std::to_string(l.items[i]);
      return r + "]";
    }
    std::string operator()(const std::vector<TextPair>& l) const {
      std::string r = "[";
      for (size_t i = 0; i < l.size(); ++i)
        r += (i ? " [" : "[") + l[i].first + " " + l[i].second + "]";
      return r + "]";
    }
  } fmt;
  return std::visit(fmt, v);
}

void DMObject::Print() const {
  const Log& log = OwnerIndex->log;
  if (!log.enabled()) return;  // the values are formatted only to be printed
  log("==DMOBJECT:", Name);
  // optiontext is left out of the dump, name and value alike.
  for (const auto& e : Properties)
    if (e.name() != "optiontext") log("====", e.name(), ":", FormatValue(e.value));
  // Lists are shown by length alone; the visitor is generic because a list may hold objects or
  // integers.
  for (const auto& e : ChildObjects)
    log("++++", e.name(), ":", std::visit([](const auto& l) { return l.size(); }, e.value));
  for (const auto& e : ChildObject) log("---", e.name(), ":", e.value ? e.value->Name : "<nil>");
}

}  // namespace vantorel
