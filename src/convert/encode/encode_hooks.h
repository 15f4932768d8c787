// The two writers that the diagram and style code supplies to the encoder:
// the style block, written first, and the blocks of one diagram.
#pragma once

namespace vantorel {

class DMObject;
class StyleMgr;
struct EncodeResult;

// Writes the style table as one block (format::block::styles).
void encodeAllStyles(StyleMgr& styles, EncodeResult& result);
// Writes one diagram as one or more blocks (format::block::diagram). May
// shrink boxes that are too large to be written.
void encodeDiagramObject(DMObject& diagram, EncodeResult& result);

}  // namespace vantorel
