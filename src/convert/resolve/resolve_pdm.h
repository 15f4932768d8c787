// Resolution of physical-model objects: tables with their columns, keys,
// indexes and triggers, references, views, view references, procedures.
#pragma once

#include <string>

#include "convert/model/dm_object.h"

namespace vantorel {

// Run at load time, as soon as the table is complete: links its columns,
// keys, indexes and triggers back to it before any other step runs.
void resolveTableOnLoad(DMObject* table);

// Each step returns the error text addressed to the user; these never fail.
std::string resolveTable(DMObject* table);
std::string resolveColumn(DMObject* column);
std::string resolveKey(DMObject* key);
std::string resolveIndex(DMObject* index);
std::string resolveTrigger(DMObject* trigger);
std::string resolveProcedure(DMObject* procedure);
std::string resolveView(DMObject* view);
std::string resolveReference(DMObject* reference);
std::string resolveReferenceJoin(DMObject* join);
std::string resolveViewReference(DMObject* vreference);
std::string resolveViewReferenceJoin(DMObject* join);

}  // namespace vantorel
