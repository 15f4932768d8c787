// Resolution of logical-model objects: entities with their identifiers and
// attributes, relationships with their joins, inheritances and their links.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/model/dm_object.h"
#include "convert/log.h"

namespace vantorel {

// Each step returns the error text addressed to the user; these never fail.
std::string doAfterLoaded_entity(DMObject* entity);
std::string doAfterLoaded_identifier(DMObject* identifier);
std::string doAfterLoaded_attribute(DMObject* attribute);
std::string doAfterLoaded_relationShip(DMObject* relationShip);
std::string doAfterLoaded_relationShipJoin(DMObject* join);
std::string doAfterLoaded_inheritance(DMObject* inheritance);
std::string doAfterLoaded_inheritanceLink(DMObject* link);

// "0,1" 0, "0,n" 1, "1,1" 2, "1,n" 3 (or the UML forms); anything else is
// reported and counts as 3.
int64_t convertCardinality(std::string_view text, const Log& log);

}  // namespace vantorel
