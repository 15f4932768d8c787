// Stand-ins for the style block and diagram block writers until the real
// ones land in style_encode.cpp / encode_diagram.cpp. Whoever lands a real
// writer deletes its stand-in here (and this file with the last one): the
// definitions are weak only so that the two never clash in the meantime.
#include "encode.h"
#include "encode_hooks.h"

namespace vantorel {

// An empty style table: the block is still written so that every model
// starts with one.
__attribute__((weak)) void encodeAllStyles(StyleMgr&, EncodeResult& result) {
  result.addResult(0, 1, {});
}

// No diagram blocks yet.
__attribute__((weak)) void encodeDiagramObject(DMObject&, EncodeResult&) {}

}  // namespace vantorel
