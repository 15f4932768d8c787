/*
 * Makes an index's style registry on the heap.
 */
#include "style_mgr.h"

namespace vantorel {

// The result borrows index, never frees it.
std::unique_ptr<StyleMgr> NewStyleMgr(DMIndex* index) { return std::make_unique<StyleMgr>(index); }

}  // namespace vantorel
