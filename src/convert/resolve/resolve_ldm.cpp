/*
 * Links logical-model objects to each other by looking up their textual references, and marks
 * attributes as primary or foreign keys on the way. The entity step drives its identifiers and
 * attributes, and the relationship step its joins, both through ResolveObject. Key flags are set
 * on an attribute from outside, by its entity or by a join, not by its own step. A reference that
 * is not found leaves its link unset and the step carries on.
 */
#include "convert/resolve/resolve_ldm.h"

#include "convert/model/dm_index.h"
#include "convert/resolve/resolve.h"
#include "convert/model/text_ops.h"

namespace vantorel {

// The match is exact, so an empty text or one with a stray space is logged and becomes 3, which
// only the log tells apart from a real "1,n".
int64_t convertCardinality(std::string_view text, const Log& log) {
  if (text == "0,1" || text == "0..1") return 0;
  if (text == "0,n" || text == "0..*") return 1;
  if (text == "1,1" || text == "1..1") return 2;
  if (text == "1,n" || text == "1..*") return 3;
  log("unknown cardinality : ", text);
  return 3;
}

std::string resolveEntity(DMObject* entity) {
  for (std::string_view list : {"identifiers", "attributes"}) {
    ForEachPrefetching(entity->ChildNodes(list), [&](DMObject* o) {
      // Parent ID and entity link are set before the object's own step runs, so that step can rely
      // on them.
      o->SetPID(entity->ID);
      o->SetChildObject("entity", entity);
      ResolveObject(o);
    });
  }
  if (DMObject* primary = getRefObject(entity, "_primaryIdentifier", false)) {
    primary->SetProperty("isPrimary", int64_t{1});
    entity->SetChildObject("primaryIdentifier", primary);
    // Works only after the loop above, where the identifier step fills "attrs"; run earlier, it
    // would find no attributes to mark.
    for (DMObject* attr : primary->ChildNodes("attrs")) attr->SetProperty("primaryKey", int64_t{1});
  }
  return {};
}

std::string resolveIdentifier(DMObject* identifier) {
  // References without a match are skipped without a message.
  const DMIndex& index = *identifier->OwnerIndex;
  // Copied: the stubs list and the resolved list live in the same object.
  for (DMObject* stub : identifier->ChildListCopy("_attributes"))
    if (DMObject* attr = index.GetObjectByCID(stub->RawProperty("ref")))
      identifier->AddChildObject("attrs", attr);
  return {};
}

std::string resolveAttribute(DMObject* attr) {
  const Log& log = attr->OwnerIndex->log;
  if (DMObject* domain = getRefObject(attr, "_domain", false)) attr->SetChildObject("domain", domain);
  if (std::string_view values = attr->RawProperty("_listOfValues"); !values.empty())
    attr->SetProperty("listOfValues", convertListOfValues(values, log));
  if (std::string_view type = attr->RawProperty("_dataType"); !type.empty())
    setDataType(*attr, type);
  // The presence of the list is enough; its entries are not looked up here.
  if (attr->HasChildList("_inheritFrom")) attr->SetProperty("inherited", int64_t{1});
  return {};
}

std::string resolveRelationship(DMObject* rel) {
  const Log& log = rel->OwnerIndex->log;
  if (DMObject* e = getRefObject(rel, "_object1", true)) rel->SetChildObject("entity1", e);
  if (DMObject* e = getRefObject(rel, "_object2", true)) rel->SetChildObject("entity2", e);
  if (DMObject* id = getRefObject(rel, "_parentIdentifier", false))
    rel->SetChildObject("parentIdentifier", id);
  for (DMObject* join : rel->ChildNodes("joins")) ResolveObject(join);
  // Set in every case: a relationship with an empty cardinality text gets 3 and a log line.
  rel->SetProperty("cardinality1", convertCardinality(rel->RawProperty("_cardinality1"), log));
  rel->SetProperty("cardinality2", convertCardinality(rel->RawProperty("_cardinality2"), log));
  return {};
}

std::string resolveRelationshipJoin(DMObject* join) {
  if (DMObject* a = getRefObject(join, "_object1", true)) {
    join->SetChildObject("attr1", a);
    join->SetProperty("attrname1", Text(a->RawProperty("name")));
  }
  if (DMObject* a = getRefObject(join, "_object2", true)) {
    join->SetChildObject("attr2", a);
    join->SetProperty("attrname2", Text(a->RawProperty("name")));
    // Only the second side of a join is the foreign key; the first keeps its flags.
    a->SetProperty("foreignKey", int64_t{1});
  }
  return {};
}

std::string resolveInheritance(DMObject* inh) {
  if (DMObject* e = getRefObject(inh, "_parentEntity", true)) inh->SetChildObject("entity", e);
  return {};
}

std::string resolveInheritanceLink(DMObject* link) {
  // The first object is the inheritance and the second the entity, so the two references are not
  // interchangeable.
  if (DMObject* i = getRefObject(link, "_object1", true)) link->SetChildObject("inheritance", i);
  if (DMObject* e = getRefObject(link, "_object2", true)) link->SetChildObject("entity", e);
  return {};
}

}  // namespace vantorel
