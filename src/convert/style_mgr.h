// The style registry of one upload. (Placeholder until the style
// registry lands: it only exists so that every index owns one.)
#pragma once

#include <memory>

namespace vantorel {

class DMIndex;

class StyleMgr {
 public:
  explicit StyleMgr(DMIndex* index) : BelongIndex(index) {}
  DMIndex* BelongIndex;
};

std::unique_ptr<StyleMgr> NewStyleMgr(DMIndex* index);

}  // namespace vantorel
