// Diagram and symbol resolution: styles, symbol kinds, numbering, geometry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/model/dm_object.h"

namespace vantorel {

void resolveDiagram(DMObject* diagram);

// The steps of the diagram step: the diagram's styles, then each symbol's
// kind and number, then its resolution by kind.
void resolveDiagramStyles(DMObject& diagram);
void resolveEntitySymbol(DMObject& symbol);
void resolveLinkSymbol(DMObject& symbol);
void resolveFreeRegionSymbol(DMObject& symbol);
void resolveFreeLineSymbol(DMObject& symbol);

// Shape numbers above 18 of free regions, as the client numbers them; 0
// for a shape it does not draw.
int64_t freeShapeNumber(int64_t shape);

// The text a free region shows: rich text as its plain text (rich_text.h),
// then escaped and cut to 1800 characters.
std::string freeRegionText(std::string_view text, bool* cut = nullptr);

}  // namespace vantorel
