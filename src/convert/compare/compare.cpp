#include "convert/compare/compare.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <span>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "convert/read/xml_reader.h"
#include "convert/resolve/resolve.h"

namespace vantorel {

namespace {

// One compared property, viewing the model's own texts where it can. A
// property naming other objects (a key's columns, a reference's tables) is
// compared by those objects' identities, so that renaming a column is not
// also a change of every key holding it, and reported by their codes.
struct Prop {
  std::string_view name;
  std::string_view value;     // what is reported
  std::string_view identity;  // what is compared, when not the value itself
  std::string_view compared() const { return identity.empty() ? value : identity; }
};

// What a path shows of an object: its code, or its name when it has none.
std::string_view labelOf(const DMObject& o) {
  std::string_view code = o.RawProperty("code");
  return code.empty() ? o.RawProperty("name") : code;
}

// What stays the same across saves: the ObjectID, else the type and code.
std::string identityOf(const DMObject& o) {
  std::string_view id = o.RawProperty("objectId");
  return id.empty() ? std::string(o.Name) + "|" + std::string(labelOf(o)) : std::string(id);
}

// Texts made for the comparison, kept where views of them stay valid (a
// deque does not move what it holds as it grows).
class TextStore {
 public:
  std::string_view keep(std::string s) {
    if (s.empty()) return {};
    return texts_.emplace_back(std::move(s));
  }
  void clear() { texts_.clear(); }

 private:
  std::deque<std::string> texts_;
};

// The compared properties of one object.
class PropStore {
 public:
  void text(std::string_view name, std::string_view value) { props.push_back({name, value, {}}); }
  void flag(std::string_view name, bool on) { text(name, on ? "true" : "false"); }
  void made(std::string_view name, std::string value, std::string identity = {}) {
    props.push_back({name, texts_.keep(std::move(value)), texts_.keep(std::move(identity))});
  }
  void clear() {
    props.clear();
    texts_.clear();
  }
  std::vector<Prop> props;

 private:
  TextStore texts_;
};
using PropsOf = void (*)(const DMObject&, PropStore&);

// A list of linked objects, or pairs of them, as one property.
class Links {
 public:
  Links& add(const DMObject* o) {
    if (o) {
      value_ += labelOf(*o);
      identity_ += identityOf(*o);
    } else {
      value_ += "?";
      identity_ += "?";
    }
    identity_ += '\n';
    return *this;
  }
  Links& then(std::string_view joint) {
    value_ += joint;
    identity_ += joint;
    return *this;
  }
  Links& next() {
    if (count_++ > 0) then(", ");
    return *this;
  }
  void into(PropStore& p, std::string_view name) {
    if (count_ == 0)
      p.text(name, {});
    else
      p.made(name, std::move(value_), std::move(identity_));
  }

 private:
  std::string value_, identity_;
  size_t count_ = 0;
};

void listProp(PropStore& p, std::string_view name, const ObjectList& objects) {
  Links links;
  for (const DMObject* o : objects) links.next().add(o);
  links.into(p, name);
}

void linkProp(PropStore& p, std::string_view name, const DMObject& o, std::string_view link) {
  Links links;
  if (const DMObject* to = o.OneChildNode(link)) links.next().add(to);
  links.into(p, name);
}

// The two ends of each join, "PARENT_COLUMN=CHILD_COLUMN", in join order.
void joinsProp(PropStore& p, const DMObject& o, std::string_view end1, std::string_view end2) {
  Links links;
  for (const DMObject* join : o.ChildNodes("joins"))
    links.next().add(join->OneChildNode(end1)).then("=").add(join->OneChildNode(end2));
  links.into(p, "joins");
}

// An index lists index columns, each naming its table column by reference;
// resolution leaves them as they are read.
void indexColumnsProp(PropStore& p, const DMObject& index) {
  Links links;
  auto add = [&](const DMObject& stub) {
    if (std::string_view ref = stub.RawProperty("ref"); !ref.empty())
      links.next().add(index.OwnerIndex->GetObjectByCID(ref));
  };
  for (const DMObject* item : index.ChildNodes("_columns")) {
    add(*item);
    for (const DMObject* stub : item->ChildNodes("_columns")) add(*stub);
  }
  links.into(p, "columns");
}

void listOfValuesProp(PropStore& p, const DMObject& o) {
  std::string s;
  if (const Value* v = o.FindProperty("listOfValues"))
    if (const auto* pairs = std::get_if<std::vector<TextPair>>(v))
      for (const auto& [value, label] : *pairs) {
        if (!s.empty()) s += "; ";
        s += value + "=" + label;
      }
  p.made("listOfValues", std::move(s));
}

void common(const DMObject& o, PropStore& p) {
  p.text("name", o.RawProperty("name"));
  p.text("code", o.RawProperty("code"));
  p.text("comment", o.RawProperty("comment"));
}

// What a domain, a column and an attribute have in common.
void typed(const DMObject& o, PropStore& p) {
  common(o, p);
  std::string_view type = o.RawProperty("dataType");
  p.text("dataType", type.empty() ? o.RawProperty("_dataType") : type);
  p.text("length", o.RawProperty("_length"));
  p.text("precision", o.RawProperty("_precision"));
  p.flag("mandatory", o.IntProperty("mandatory", 0) != 0);
  p.text("defaultValue", o.RawProperty("defaultValue"));
  listOfValuesProp(p, o);
}

void columnProps(const DMObject& o, PropStore& p) {
  typed(o, p);
  p.flag("primary", o.IntProperty("primaryKey", 0) != 0);
  linkProp(p, "domain", o, "domain");
}

void keyProps(const DMObject& o, PropStore& p) {
  common(o, p);
  listProp(p, "columns", o.ChildNodes("columns"));
  p.flag("primary", o.IntProperty("isPrimary", 0) != 0);
}

void identifierProps(const DMObject& o, PropStore& p) {
  common(o, p);
  listProp(p, "attributes", o.ChildNodes("attrs"));
  p.flag("primary", o.IntProperty("isPrimary", 0) != 0);
}

void indexProps(const DMObject& o, PropStore& p) {
  common(o, p);
  indexColumnsProp(p, o);
  p.flag("unique", o.RawProperty("_unique") == "1");
}

void textProps(const DMObject& o, PropStore& p) {
  common(o, p);
  p.text("text", o.RawProperty("text"));
}

void viewProps(const DMObject& o, PropStore& p) {
  common(o, p);
  p.text("sql", o.RawProperty("sql"));
}

// A reference joins two tables, a relationship two entities: the ends, as
// properties of these names and links, and the joins' ends.
struct Ends {
  std::string_view name1, link1, name2, link2, join1, join2;
};

void joinedEnds(const DMObject& o, PropStore& p, const Ends& e) {
  common(o, p);
  linkProp(p, e.name1, o, e.link1);
  linkProp(p, e.name2, o, e.link2);
  joinsProp(p, o, e.join1, e.join2);
}

void referenceProps(const DMObject& o, PropStore& p) {
  joinedEnds(o, p, {"parentTable", "ptable", "childTable", "ctable", "column1", "column2"});
  p.text("cardinality", o.RawProperty("_cardinality"));
}

void relationshipProps(const DMObject& o, PropStore& p) {
  joinedEnds(o, p, {"entity1", "entity1", "entity2", "entity2", "attr1", "attr2"});
  p.made("cardinality", std::string(o.RawProperty("_cardinality1")) + " / " +
                            std::string(o.RawProperty("_cardinality2")));
}

void inheritanceProps(const DMObject& o, PropStore& p) {
  common(o, p);
  linkProp(p, "parent", o, "entity");
}

void noProps(const DMObject&, PropStore&) {}

// The lists of an owner that are compared: the list, the type of object
// that belongs in it (a package's lists also hold shortcuts, which are left
// out), the kind reported and the properties compared.
struct Member {
  std::string_view list, type, kind;
  PropsOf props;
};

constexpr Member kPackageMembers[] = {
    {"packages", "package", "package", common},
    {"domains", "domain", "domain", typed},
    {"sequences", "sequence", "sequence", common},
    {"tables", "table", "table", common},
    {"views", "view", "view", viewProps},
    {"references", "reference", "reference", referenceProps},
    {"procedures", "procedure", "procedure", textProps},
    {"entities", "entity", "entity", common},
    {"relationShips", "relationShip", "relationship", relationshipProps},
    {"inheritances", "inheritance", "inheritance", inheritanceProps},
    {"diagrams", "diagram", "diagram", common},
};
constexpr Member kTableMembers[] = {
    {"columns", "column", "column", columnProps},
    {"keys", "key", "key", keyProps},
    {"indexes", "index", "index", indexProps},
    {"triggers", "trigger", "trigger", textProps},
};
constexpr Member kEntityMembers[] = {
    {"attributes", "attribute", "attribute", columnProps},
    {"identifiers", "identifier", "identifier", identifierProps},
};

bool isPackageKind(std::string_view kind) { return kind == "model" || kind == "package"; }

// One compared object of one version.
struct Entry {
  std::string_view kind;
  std::string_view key;    // what matches it with its counterpart
  std::string_view label;  // its element of the path
  std::string_view objectId;
  int parent = -1;  // the owner's entry; -1 for the model
  const DMObject* object = nullptr;
  PropsOf props = nullptr;  // what is compared of it
  int match = -1;           // the counterpart's entry in the other version
};

// The compared objects of one version, owners before what they own, and
// how to find them by key. Its views point into the model, which must
// outlive it. Their properties are read only when they are compared, pair
// by pair: kept for every object, they would take more memory than the
// comparison's time can afford.
class Snapshot {
 public:
  explicit Snapshot(const DMObject& root) {
    // Room for every object with an id, which is more than are compared:
    // room that is never written costs next to nothing, while growing
    // copies everything made so far.
    const size_t objects = root.OwnerIndex->CIDIndex.size() + 1;
    entries.reserve(objects);
    byKey.reserve(objects);
    add(root, "model", -1, common);
    walkPackage(root, 0);
  }

  std::vector<Entry> entries;
  std::unordered_map<std::string_view, int> byKey;

  std::vector<std::string> pathOf(int i) const {
    std::vector<std::string> path;
    for (; i > 0; i = entries[static_cast<size_t>(i)].parent)
      path.emplace_back(entries[static_cast<size_t>(i)].label);
    std::reverse(path.begin(), path.end());
    return path;
  }

 private:
  // The key, unless the caller gives one: the kind and the ObjectID, stable
  // across saves; without one, the kind and code, within the owner for the
  // members of tables, entities and diagrams. A key met twice gets a
  // number, so that both are compared.
  int add(const DMObject& o, std::string_view kind, int parent, PropsOf propsOf,
          std::string key = {}, std::string_view label = {}) {
    Entry e;
    e.kind = kind;
    e.parent = parent;
    e.objectId = o.RawProperty("objectId");
    e.label = label.empty() ? labelOf(o) : label;
    if (key.empty() && !e.objectId.empty()) {
      key = std::string(kind) + ":" + std::string(e.objectId);
    } else if (key.empty()) {
      key = std::string(kind) + "|";
      if (parent >= 0 && !isPackageKind(entries[static_cast<size_t>(parent)].kind))
        key += entries[static_cast<size_t>(parent)].key;
      key += "|" + std::string(e.label);
    }
    e.object = &o;
    e.props = propsOf;
    const int index = static_cast<int>(entries.size());
    const std::string_view first = e.key = keys_.keep(std::move(key));
    for (int n = 2; !byKey.emplace(e.key, index).second; ++n)
      e.key = keys_.keep(std::string(first) + "#" + std::to_string(n));
    entries.push_back(e);
    return index;
  }

  void walkMembers(const DMObject& owner, int ownerEntry, std::span<const Member> members) {
    for (const Member& m : members)
      for (const DMObject* o : owner.ChildNodes(m.list)) {
        if (!o || o->Name != m.type) continue;
        const int entry = add(*o, m.kind, ownerEntry, m.props);
        if (m.kind == "package") walkPackage(*o, entry);
        if (m.kind == "table") walkMembers(*o, entry, kTableMembers);
        if (m.kind == "entity") walkMembers(*o, entry, kEntityMembers);
        if (m.kind == "diagram") walkSymbols(*o, entry);
      }
  }

  void walkPackage(const DMObject& package, int entry) {
    walkMembers(package, entry, kPackageMembers);
  }

  // A symbol stands for the object it shows; free shapes and texts show
  // none and are left out.
  void walkSymbols(const DMObject& diagram, int diagramEntry) {
    for (const DMObject* symbol : diagram.ChildNodes("_symbols")) {
      const DMObject* shown = symbol ? symbol->OneChildNode("object") : nullptr;
      if (!shown) continue;
      std::string key = "symbol|" + std::string(entries[static_cast<size_t>(diagramEntry)].key) +
                        "|" + identityOf(*shown);
      add(*symbol, "symbol", diagramEntry, noProps, std::move(key), labelOf(*shown));
    }
  }

  TextStore keys_;  // the entries' keys
};

std::string joined(const std::vector<std::string>& path) {
  std::string s;
  for (size_t i = 0; i < path.size(); ++i) s += (i ? "/" : "") + path[i];
  return s;
}

// A matched object's owner changed (a table moved to another package): the
// owner's kind, or "package", with the old and new owner's path from the
// model's code down.
void compareOwners(const Snapshot& older, const Snapshot& newer, const Entry& o, const Entry& n,
                   ObjectChange& change) {
  if (o.parent < 0 || n.parent < 0) return;
  if (older.entries[static_cast<size_t>(o.parent)].match == n.parent) return;
  std::string_view ownerKind = newer.entries[static_cast<size_t>(n.parent)].kind;
  auto where = [](const Snapshot& s, int owner) {
    std::vector<std::string> path = s.pathOf(owner);
    path.emplace(path.begin(), s.entries[0].label);
    return joined(path);
  };
  change.properties.push_back({std::string(isPackageKind(ownerKind) ? "package" : ownerKind),
                               where(older, o.parent), where(newer, n.parent)});
}

}  // namespace

std::string_view ChangeTypeName(ChangeType type) {
  switch (type) {
    case ChangeType::Added:
      return "added";
    case ChangeType::Removed:
      return "removed";
    case ChangeType::Changed:
      return "changed";
  }
  return "changed";
}

std::map<std::string, ChangeCounts> CompareResult::countsByKind() const {
  std::map<std::string, ChangeCounts> counts;
  for (const ObjectChange& c : changes) counts[c.kind].count(c.change);
  return counts;
}

CompareResult CompareModels(const DMObject& older, const DMObject& newer) {
  Snapshot o(older), n(newer);
  // The models themselves always match, whatever their ids.
  o.entries[0].match = 0;
  n.entries[0].match = 0;
  for (size_t i = 1; i < o.entries.size(); ++i)
    if (auto it = n.byKey.find(o.entries[i].key); it != n.byKey.end()) {
      o.entries[i].match = it->second;
      n.entries[static_cast<size_t>(it->second)].match = static_cast<int>(i);
    }

  CompareResult result;
  PropStore before, after;  // of one matched pair at a time
  // Added or removed with its owner: the owner's line says it.
  auto ownerUnmatched = [](const Snapshot& s, const Entry& e) {
    return e.parent >= 0 && s.entries[static_cast<size_t>(e.parent)].match < 0;
  };
  for (size_t i = 0; i < o.entries.size(); ++i) {
    const Entry& e = o.entries[i];
    if (e.match >= 0) {
      const Entry& m = n.entries[static_cast<size_t>(e.match)];
      ObjectChange change{
          ChangeType::Changed, std::string(m.kind), {}, std::string(m.objectId), {}};
      before.clear();
      after.clear();
      e.props(*e.object, before);
      m.props(*m.object, after);
      for (size_t p = 0; p < before.props.size(); ++p)
        if (const Prop& b = before.props[p], &a = after.props[p]; b.compared() != a.compared())
          change.properties.push_back(
              {std::string(b.name), std::string(b.value), std::string(a.value)});
      compareOwners(o, n, e, m, change);
      if (change.properties.empty()) continue;
      change.path = n.pathOf(e.match);
      result.changes.push_back(std::move(change));
    } else if (!ownerUnmatched(o, e)) {
      result.changes.push_back({ChangeType::Removed,
                                std::string(e.kind),
                                o.pathOf(static_cast<int>(i)),
                                std::string(e.objectId),
                                {}});
    }
  }
  for (size_t i = 0; i < n.entries.size(); ++i) {
    const Entry& e = n.entries[i];
    if (e.match < 0 && !ownerUnmatched(n, e))
      result.changes.push_back({ChangeType::Added,
                                std::string(e.kind),
                                n.pathOf(static_cast<int>(i)),
                                std::string(e.objectId),
                                {}});
  }
  std::stable_sort(result.changes.begin(), result.changes.end(),
                   [](const ObjectChange& a, const ObjectChange& b) {
                     return std::tie(a.path, a.kind, a.change) < std::tie(b.path, b.kind, b.change);
                   });
  return result;
}

namespace {

struct LoadedVersion {
  LoadedModel model;
  std::string error;
};

// Loads and resolves one version as a conversion does, with its failures
// in the same words.
void loadVersion(const ModelSource& source, LoadedVersion& out) {
  try {
    Log log = Log::Null();
    std::string err = source.path.empty() ? ReadModelBytes(source.bytes, out.model, log)
                                          : ReadModelFile(source.path, out.model, log);
    if (!err.empty()) {
      out.error = "读取" + source.fileName + "到XML解析器失败:" + err;
      return;
    }
    if (!out.model.root || !out.model.index) throw std::runtime_error("no model element");
    out.error = ResolveObject(out.model.root);
  } catch (const std::exception& e) {
    out.error = source.fileName + "处理失败: " + e.what();
  }
}

}  // namespace

CompareResult CompareModelSources(const ModelSource& older, const ModelSource& newer) {
  LoadedVersion o, n;
  std::thread other([&] { loadVersion(older, o); });
  loadVersion(newer, n);
  other.join();
  CompareResult result;
  if (!o.error.empty()) {
    result.error = std::move(o.error);
    result.errorFile = older.fileName;
    return result;
  }
  if (!n.error.empty()) {
    result.error = std::move(n.error);
    result.errorFile = newer.fileName;
    return result;
  }
  try {
    return CompareModels(*o.model.root, *n.model.root);
  } catch (const std::exception& e) {
    result.error = newer.fileName + "处理失败: " + e.what();
    result.errorFile = newer.fileName;
  }
  return result;
}

namespace {

// A value on one line when short, else one line per line of text.
void appendValue(std::string& out, const PropertyChange& p) {
  constexpr size_t kShort = 60;
  auto isShort = [](const std::string& v) {
    return v.size() <= kShort && v.find('\n') == std::string::npos;
  };
  if (isShort(p.oldValue) && isShort(p.newValue)) {
    out += "    " + p.name + ": \"" + p.oldValue + "\" -> \"" + p.newValue + "\"\n";
    return;
  }
  out += "    " + p.name + ":\n";
  for (const auto& [sign, value] :
       {std::pair{"      - ", &p.oldValue}, std::pair{"      + ", &p.newValue}}) {
    size_t start = 0;
    while (start <= value->size()) {
      size_t end = value->find('\n', start);
      std::string line =
          value->substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out += sign + line + "\n";
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
}

}  // namespace

std::string CompareText(const CompareResult& result) {
  std::string out;
  ChangeCounts total;
  for (const ObjectChange& c : result.changes) {
    out += std::string(ChangeTypeName(c.change)) + " " + c.kind + " " +
           (c.path.empty() ? std::string("(the model)") : joined(c.path)) + "\n";
    for (const PropertyChange& p : c.properties) appendValue(out, p);
    total.count(c.change);
  }
  if (result.changes.empty()) return "no changes\n";
  const size_t n = result.changes.size();
  out += std::to_string(n) + (n == 1 ? " change: " : " changes: ") + std::to_string(total.added) +
         " added, " + std::to_string(total.removed) + " removed, " + std::to_string(total.changed) +
         " changed\n";
  return out;
}

}  // namespace vantorel
