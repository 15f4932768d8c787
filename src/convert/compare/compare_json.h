// The comparison as one JSON document, the same for vantorel-diff --json
// and for the server:
//   {"summary": {"<kind>": {"added": n, "removed": n, "changed": n}, ...},
//    "changes": [{"change": "added"|"removed"|"changed", "kind": "...",
//                 "path": ["<code>", ...], "objectId": "...",
//                 "properties": {"<name>": ["<old>", "<new>"], ...}}, ...]}
// A library of its own (vantorel_compare_json), so that the converter does
// not depend on the JSON library.
#pragma once

#include <string>

#include "convert/compare/compare.h"

namespace vantorel {

std::string CompareJson(const CompareResult& result);

}  // namespace vantorel
