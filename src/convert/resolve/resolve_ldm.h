// Resolution of logical-model objects: entities with their identifiers and
// attributes, relationships with their joins, inheritances and their links.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/model/dm_object.h"
#include "common/log.h"

namespace vantorel {

// Each step returns the error text addressed to the user; these never fail.
std::string resolveEntity(DMObject* entity);
std::string resolveIdentifier(DMObject* identifier);
std::string resolveAttribute(DMObject* attribute);
std::string resolveRelationship(DMObject* relationShip);
std::string resolveRelationshipJoin(DMObject* join);
std::string resolveInheritance(DMObject* inheritance);
std::string resolveInheritanceLink(DMObject* link);

// "0,1" 0, "0,n" 1, "1,1" 2, "1,n" 3 (or the UML forms); anything else is
// reported and counts as 3.
int64_t convertCardinality(std::string_view text, const Log& log);

}  // namespace vantorel
