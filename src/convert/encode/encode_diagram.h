// Diagram blocks: the diagram's default styles, name and code, then one
// fixed-width text per symbol, continued in further blocks when a
// paragraph fills up.
#pragma once

#include <string>

#include "convert/encode/encode.h"

namespace vantorel {

class DMObject;

// Writes the diagram as blocks of its kind (declared for the encoder in
// encode_hooks.h as well).
void encodeDiagramObject(DMObject& diagram, EncodeResult& result);

std::string encodeDiagramObject_DefaultStyle(const DMObject& diagram);
// The symbol text by kind, appended to `rec`; nothing when the symbol
// cannot be written. A box too large to be written is shrunk in place.
void encodeDiagramObject_Symbol(DMObject& symbol, EncodedRecord& rec);
// The same into a record of its own.
EncodedRecord encodeDiagramObject_Symbol(DMObject& symbol);
void encodeDiagramObject_EntitySymbol(DMObject& symbol, EncodedRecord& rec);
void encodeDiagramObject_LinkSymbol(const DMObject& symbol, EncodedRecord& rec);
void encodeDiagramObject_FPRegionSymbol(const DMObject& symbol, EncodedRecord& rec);
void encodeDiagramObject_FPLineSymbol(const DMObject& symbol, EncodedRecord& rec);

}  // namespace vantorel
