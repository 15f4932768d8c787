/*
 * Turns the reference stubs of physical-model objects into links: tables with their columns, keys,
 * indexes and triggers, then procedures, views and references with their joins. Table members and
 * joins are resolved directly by their owner's step, while the other steps are reached through
 * ResolveObject. Along the way primary and foreign key columns are marked and long texts
 * shortened. A reference that cannot be found leaves its link unset, and the steps return an empty
 * error text in that case too.
 */
#include "convert/resolve/resolve_pdm.h"

#include <string_view>

#include "convert/model/dm_index.h"
#include "convert/resolve/resolve.h"
#include "convert/resolve/resolve_ldm.h"
#include "convert/model/text_ops.h"
#include "convert/model/utf8.h"

namespace vantorel {

namespace {

// The same four lists as in kMemberSteps; a new list must be added to both for its members to be
// linked at load and resolved later.
constexpr std::string_view kTableMembers[] = {"columns", "keys", "indexes", "triggers"};

struct MemberList {
  std::string_view list;
  std::string (*step)(DMObject*);
};
// The table's own members are resolved here, not through the dispatcher.
constexpr MemberList kMemberSteps[] = {
    {"columns", resolveColumn},
    {"keys", resolveKey},
    {"indexes", resolveIndex},
    {"triggers", resolveTrigger},
};

// Long texts are cut to keep records small; the cut falls back to the last
// whole character within the limit so the text stays valid UTF-8.
constexpr size_t kCommentLimit = 28000;
constexpr size_t kTriggerTextLimit = 10240;
// Leaves room for the six dots: 10230 + 6 = 10236 bytes, still under the limit. A text of 10240
// bytes stays whole, one of 10241 is cut.
constexpr size_t kTriggerTextKept = 10230;

// The owner is stored as user here, whereas resolveView and resolveSequence store theirs as owner.
void linkOwnerAsUser(DMObject* o) {
  if (DMObject* user = getRefObject(o, "_owner", false)) o->SetChildObject("user", user);
}

}  // namespace

// The link back to the table exists from loading on, so it does not depend on the table's own step
// having run.
void resolveTableOnLoad(DMObject* table) {
  for (std::string_view list : kTableMembers)
    for (DMObject* o : table->ChildNodes(list)) o->SetChildObject("table", table);
}

std::string resolveTable(DMObject* table) {
  const DMIndex& index = *table->OwnerIndex;
  for (const MemberList& m : kMemberSteps) {
    ForEachPrefetching(table->ChildNodes(m.list), [&](DMObject* o) {
      o->SetChildObject("table", table);
      // Members bypass ResolveObject, which would otherwise do this. It must precede the step,
      // since resolveColumn measures and cuts the comment.
      showCommentAsPlainText(*o);
      m.step(o);
    });
  }
  // Must follow the loop above: resolveKey fills the key's columns list, and without it there
  // would be no columns to mark.
  if (DMObject* key = getRefObject(table, "_primaryKey", false)) {
    key->SetProperty("isPrimary", int64_t{1});
    for (DMObject* col : key->ChildNodes("columns")) col->SetProperty("primaryKey", int64_t{1});
  }
  // These entries are looked up by their own id, not by the id they name.
  for (DMObject* stub : table->ChildListCopy("_procedures"))
    if (DMObject* proc = index.GetObjectByCID(stub->RawProperty("cid")))
      table->AddChildObject("procedures", proc);
  return {};
}

std::string resolveColumn(DMObject* column) {
  const Log& log = column->OwnerIndex->log;
  if (DMObject* d = getRefObject(column, "_domain", false)) column->SetChildObject("domain", d);
  if (DMObject* s = getRefObject(column, "_sequence", false)) column->SetChildObject("sequence", s);
  if (std::string_view values = column->RawProperty("_listOfValues"); !values.empty())
    column->SetProperty("listOfValues", convertListOfValues(values, log));
  // The limit counts bytes, not characters: a comment of 30000 bytes becomes at most 28000 plus
  // three dots.
  if (std::string_view comment = column->RawProperty("comment"); comment.size() > kCommentLimit)
    column->SetText("comment", std::string(Utf8CutBytes(comment, kCommentLimit)) + "...");
  setDataType(*column, column->RawProperty("_dataType"));
  return {};
}

std::string resolveKey(DMObject* key) {
  const DMIndex& index = *key->OwnerIndex;
  // Copied: the stubs list and the resolved list live in the same object.
  for (DMObject* stub : key->ChildListCopy("_columns")) {
    // A column that is not found is logged and left out, so the resolved list can be shorter than
    // the stub list.
    std::string_view ref = stub->RawProperty("ref");
    if (DMObject* col = index.GetObjectByCID(ref))
      key->AddChildObject("columns", col);
    else
      index.log("WARNING: column not found:", ref);
  }
  return {};
}

std::string resolveIndex(DMObject* index) {
  linkOwnerAsUser(index);
  return {};
}

std::string resolveTrigger(DMObject* trigger) {
  linkOwnerAsUser(trigger);
  if (std::string_view text = trigger->RawProperty("text"); text.size() > kTriggerTextLimit)
    trigger->SetText("text", std::string(Utf8CutBytes(text, kTriggerTextKept)) + "......");
  return {};
}

std::string resolveProcedure(DMObject* procedure) {
  linkOwnerAsUser(procedure);
  // An existing text wins; _definition only fills an empty one, and if both are empty nothing is
  // set.
  if (procedure->RawProperty("text").empty())
    if (std::string_view body = procedure->RawProperty("_definition"); !body.empty())
      procedure->SetProperty("text", Text(body));
  return {};
}

std::string resolveView(DMObject* view) {
  if (DMObject* owner = getRefObject(view, "_owner", false)) view->SetChildObject("owner", owner);
  if (view->RawProperty("sql").empty()) view->SetProperty("sql", Text(view->RawProperty("_sql")));
  return {};
}

std::string resolveReference(DMObject* ref) {
  // A text of "0,n" is stored as 1; an empty or unknown one is logged and stored as 3.
  ref->SetProperty("cardinality",
                   convertCardinality(ref->RawProperty("_cardinality"), ref->OwnerIndex->log));
  for (DMObject* join : ref->ChildNodes("joins")) resolveReferenceJoin(join);
  if (DMObject* t = getRefObject(ref, "_object1", true)) ref->SetChildObject("ptable", t);
  if (DMObject* t = getRefObject(ref, "_object2", true)) ref->SetChildObject("ctable", t);
  // The key is optional: a reference without a stub for it is not logged and gets neither
  // parentKey nor parentKeyName.
  if (DMObject* key = getRefObject(ref, "_parentKey", false)) {
    ref->SetChildObject("parentKey", key);
    ref->SetProperty("parentKeyName", Text(key->RawProperty("name")));
  }
  return {};
}

std::string resolveReferenceJoin(DMObject* join) {
  // Each side is linked on its own, so one missing column does not keep the other from being
  // linked.
  DMObject* col1 = getRefObject(join, "_object1", true);
  DMObject* col2 = getRefObject(join, "_object2", true);
  if (col1) {
    join->SetText("columncode1", col1->RawProperty("code"));
    join->SetChildObject("column1", col1);
  } else {
    join->Print();
  }
  if (col2) {
    join->SetText("columncode2", col2->RawProperty("code"));
    join->SetChildObject("column2", col2);
    // Marks the column object itself, so the flag is seen wherever that column is used, not just
    // in this join. It is set even when the first column is missing.
    col2->SetProperty("foreignKey", int64_t{1});
  }
  return {};
}

std::string resolveViewReference(DMObject* vref) {
  if (DMObject* t = getRefObject(vref, "_pvtable", true)) vref->SetChildObject("pvtable", t);
  if (DMObject* t = getRefObject(vref, "_pctable", true)) vref->SetChildObject("pctable", t);
  for (DMObject* join : vref->ChildNodes("joins")) resolveViewReferenceJoin(join);
  return {};
}

// Sets no foreignKey flag, unlike resolveReferenceJoin; a side that is not found is logged and
// left without link and code.
std::string resolveViewReferenceJoin(DMObject* join) {
  if (DMObject* c = getRefObject(join, "_column1", true)) {
    join->SetChildObject("column1", c);
    join->SetProperty("columncode1", Text(c->RawProperty("code")));
  }
  if (DMObject* c = getRefObject(join, "_column2", true)) {
    join->SetChildObject("column2", c);
    join->SetProperty("columncode2", Text(c->RawProperty("code")));
  }
  return {};
}

}  // namespace vantorel
