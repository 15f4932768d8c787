#include "encode.h"

#include "dm_index.h"

namespace vantorel {

std::string EncodeParagraph::toString() const {
  std::string s;
  for (const auto& piece : Result) s += piece;
  return s;
}

// Placeholder until the encoder lands.
EncodeResult DMIndex::Encode() {
  EncodeResult r;
  r.BelongIndex = this;
  return r;
}

}  // namespace vantorel
