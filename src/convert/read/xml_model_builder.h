// Turns the elements of a parsed model file into DMObjects: finds the model
// element and builds each object with its subtree, copying texts only.
#pragma once

#include <pugixml.hpp>
#include <string>

#include "convert/model/dm_index.h"
#include "convert/model/dm_object.h"

namespace vantorel {

// Real models nest objects about ten deep; anything far deeper is hostile
// or broken, and refusing it keeps the builder's recursion bounded.
constexpr int kMaxObjectDepth = 256;

// The first element written o:Model (any letter case), looking at all
// children of a node before descending into any of them; null when none.
pugi::xml_node findModelElement(pugi::xml_node node);

// Builds one object and its subtree, registering each object in the index
// once it is complete. Returns nullptr without error for an object tag the
// reader does not know; on error (an element that is not an object, or
// objects nested deeper than kMaxObjectDepth) returns nullptr and sets err.
// textMayBeIncomplete, when given, tells whether an attribute text that was
// read came from an element with child nodes (whose whitespace-only pieces
// a lean parse leaves out).
// The document is read from pugixml's node records where their layout is
// known (dom_access.h); kAccessors keeps to the library's accessors, which
// give the same objects.
enum class DomWalk { kRecords, kAccessors };
DMObject* BuildObjectTree(pugi::xml_node element, DMIndex& index, std::string& err,
                          bool* textMayBeIncomplete = nullptr, DomWalk walk = DomWalk::kRecords);

}  // namespace vantorel
