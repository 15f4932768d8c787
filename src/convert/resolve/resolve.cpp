/*
 * Resolves the loaded model by handing each object to the step registered for its type name. A
 * package enters itself in the index, reads its options, then walks its member lists in a fixed
 * order and calls ResolveObject on the members, so nested packages are resolved depth first. Steps
 * reach other objects through the index they share, and getRefObject turns a reference stub into
 * the object it names. Because the lists are walked in order, a step may link to an object whose
 * own step has not run yet.
 */
#include "convert/resolve/resolve.h"

#include <unordered_map>
#include <vector>

#include "convert/model/dm_index.h"
#include "convert/resolve/resolve_diagram.h"
#include "convert/resolve/resolve_ldm.h"
#include "convert/resolve/resolve_pdm.h"
#include "convert/resolve/rich_text.h"
#include "convert/read/tag_tables.h"
#include "convert/model/text_ops.h"

namespace vantorel {

namespace {

using Step = std::string (*)(DMObject*);

struct PackageList {
  std::string_view list;
  std::string_view countName;  // empty: the list is not counted
};

// The order decides the order of the index's package, domain and user
// lists and the order in which diagrams register their styles.
constexpr PackageList kPackageLists[] = {
    {"entities", "entityCount"},
    {"relationShips", "relationCount"},
    {"inheritances", "inheritanceCount"},
    {"traceLinks", "traceLinkCount"},
    {"inheritanceLinks", "inheritLinkCount"},
    {"diagrams", ""},
    {"domains", "domainCount"},
    {"packages", ""},
    {"sequences", "sequenceCount"},
    {"users", "userCount"},
    {"views", "viewCount"},
    {"tables", "tableCount"},
    {"references", "referenceCount"},
    {"vreferences", "vreferenceCount"},
    {"procedures", "procedureCount"},
    {"shortcuts", ""},
};

std::string resolvePackage(DMObject* pkg) {
  DMIndex& index = *pkg->OwnerIndex;
  // Done before the members are walked, so an outer package enters the index ahead of its nested
  // ones.
  index.AddPackage(pkg);

  std::string_view options = pkg->RawProperty("optiontext");
  if (!options.empty()) {
    std::string notation = getAssignValue(options, "Notation=", "");
    // A notation of 3 or more ends the step here, before any member is resolved; a missing one is
    // accepted.
    if (!notation.empty() && DecimalOrZero(notation) > 2)
      return "请使用powerdesinger修改文件设置:Tools->Model Option->Model Settings->Notation "
             "Entity/Relationship or Relational";
    // 1 only for an explicit DisplayName=No. The flag lives in the index, so a package without
    // option text takes the value last stored there.
    index.DisplayName = getAssignValue(options, "DisplayName=", "") == "No" ? 1 : 0;
  }
  pkg->SetProperty("displayName", index.DisplayName);

  // Only the first stub counts; if its ref is not found, defaultDiagram stays unset.
  if (const auto& defaults = pkg->ChildNodes("_defaultDiagrams"); !defaults.empty())
    if (DMObject* d = index.GetObjectByCID(defaults.front()->RawProperty("ref")))
      pkg->SetChildObject("defaultDiagram", d);

  for (const PackageList& row : kPackageLists) {
    // A copy: moving shortcuts adds a list to this package while we walk.
    const std::vector<DMObject*> members = pkg->ChildListCopy(row.list);
    int64_t count = 0;
    ForEachPrefetching<false, true>(members, [&](DMObject* o) {
      // Set before the shortcut check, so a shortcut moved below has its package id too.
      o->SetPID(pkg->ID);
      // A shortcut is resolved once, from the package's own shortcut list.
      if (o->Name == "shortcut" && row.list != "shortcuts") {
        // This relies on the shortcuts row being last: its list is copied only after the other
        // rows have added to it. Moved shortcuts are not counted, so five members of entities, two
        // of them shortcuts, give an entityCount of 3.
        pkg->AddChildObject("shortcuts", o);
        return;
      }
      ResolveObject(o);
      ++count;
    });
    if (!row.countName.empty()) pkg->SetProperty(row.countName, count);
  }
  return {};
}

// The target is looked up by object id, not by the cid that getRefObject uses.
std::string resolveShortcut(DMObject* sc) {
  DMIndex& index = *sc->OwnerIndex;
  std::string_view target = sc->RawProperty("targetId");
  if (DMObject* o = index.GetObjectByObjID(target))
    sc->SetChildObject("object", o);
  else
    index.log("WARNING: shortcut has no object, cid is:", sc->RawProperty("cid"), target);
  return {};
}

std::string resolveTraceLink(DMObject* link) {
  DMIndex& index = *link->OwnerIndex;
  struct End {
    std::string_view list, linkName, notFound, missing;
  };
  static constexpr End kEnds[] = {
      {"_object1", "entity1", "WARNING, traceLink cant found entity1",
       "WARNING, traceLink no entity1"},
      {"_object2", "entity2", "WARNING, traceLink cant found entity2",
       "WARNING, traceLink no entity2"},
  };
  // Each end is handled alone, so a link with one missing end keeps the other. An absent stub and
  // a ref that leads nowhere get messages of their own.
  for (const End& end : kEnds) {
    const auto& stubs = link->ChildNodes(end.list);
    if (stubs.empty()) {
      index.log(end.missing, link->RawProperty("cid"));
    } else if (DMObject* o = index.GetObjectByCID(stubs.front()->RawProperty("ref"))) {
      link->SetChildObject(end.linkName, o);
    } else {
      index.log(end.notFound, link->RawProperty("cid"));
    }
  }
  return {};
}

// Empty source texts leave the list of values and the data type untouched, whereas resolveColumn
// calls setDataType even for an empty type.
std::string resolveDomain(DMObject* domain) {
  DMIndex& index = *domain->OwnerIndex;
  if (std::string_view values = domain->RawProperty("_listOfValues"); !values.empty())
    domain->SetProperty("listOfValues", convertListOfValues(values, index.log));
  if (std::string_view type = domain->RawProperty("_dataType"); !type.empty())
    setDataType(*domain, type);
  index.AddDomain(domain);
  return {};
}

std::string resolveSequence(DMObject* seq) {
  if (DMObject* owner = getRefObject(seq, "_owner", false)) seq->SetChildObject("owner", owner);
  return {};
}

std::string resolveUser(DMObject* user) {
  user->OwnerIndex->AddUser(user);
  return {};
}

std::string diagramStep(DMObject* diagram) {
  resolveDiagram(diagram);
  return {};
}

// Built on the first call and kept for the program's life; the keys view string literals, so they
// stay valid. Columns, keys, indexes and triggers have no row because resolveTable runs their
// steps itself.
const std::unordered_map<std::string_view, Step>& steps() {
  static const std::unordered_map<std::string_view, Step> table = {
      {"package", resolvePackage},
      {"shortcut", resolveShortcut},
      {"traceLink", resolveTraceLink},
      {"domain", resolveDomain},
      {"sequence", resolveSequence},
      {"user", resolveUser},
      {"diagram", diagramStep},
      {"entity", resolveEntity},
      {"attribute", resolveAttribute},
      {"identifier", resolveIdentifier},
      {"relationShip", resolveRelationship},
      {"relationShipJoin", resolveRelationshipJoin},
      {"inheritance", resolveInheritance},
      {"inheritanceLink", resolveInheritanceLink},
      {"table", resolveTable},
      {"view", resolveView},
      {"reference", resolveReference},
      {"vreference", resolveViewReference},
      {"procedure", resolveProcedure},
  };
  return table;
}

}  // namespace

std::string ResolveObject(DMObject* o) {
  const auto& table = steps();
  auto it = table.find(o->Name);
  // An unknown type is logged but returns no error text, so the walk goes on; the object's comment
  // stays as read.
  if (it == table.end()) {
    o->OwnerIndex->log("ERROR: doAfterLoaded func not found:", o->Name);
    return {};
  }
  showCommentAsPlainText(*o);
  return it->second(o);
}

void showCommentAsPlainText(DMObject& o) {
  std::string_view comment = o.RawProperty("comment");
  if (IsRichText(comment)) o.SetText("comment", ShownRichText(comment));
}

void ResolveOnLoad(DMObject* o) {
  if (o->Name == "table") resolveTableOnLoad(o);
}

DMObject* getRefObject(DMObject* o, std::string_view listName, bool warn) {
  DMIndex& index = *o->OwnerIndex;
  const auto& stubs = o->ChildNodes(listName);
  if (stubs.empty()) {
    // The warn flag covers only a missing stub; an empty ref or an unknown cid is logged either
    // way.
    if (warn) index.log("WARNING, no ", listName, o->RawProperty("cid"));
    return nullptr;
  }
  std::string_view ref = stubs.front()->RawProperty("ref");
  if (ref.empty()) {
    index.log("WARNING, ref is nil", o->RawProperty("cid"));
    return nullptr;
  }
  DMObject* found = index.GetObjectByCID(ref);
  if (!found) index.log("WARNING, not found object, cid and ref is", o->RawProperty("cid"), ref);
  return found;
}

}  // namespace vantorel
