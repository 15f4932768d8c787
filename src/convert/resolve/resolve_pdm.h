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
std::string doAfterLoaded_table(DMObject* table);
std::string doAfterLoaded_column(DMObject* column);
std::string doAfterLoaded_key(DMObject* key);
std::string doAfterLoaded_index(DMObject* index);
std::string doAfterLoaded_trigger(DMObject* trigger);
std::string doAfterLoaded_procedure(DMObject* procedure);
std::string doAfterLoaded_view(DMObject* view);
std::string doAfterLoaded_reference(DMObject* reference);
std::string doAfterLoaded_referenceJoin(DMObject* join);
std::string doAfterLoaded_vreference(DMObject* vreference);
std::string doAfterLoaded_vreferenceJoin(DMObject* join);

}  // namespace vantorel
