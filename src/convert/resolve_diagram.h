// Diagram and symbol resolution: styles, symbol kinds, numbering, geometry.
#pragma once

#include "dm_object.h"

namespace vantorel {

void doAfterLoaded_diagram(DMObject* diagram);

}  // namespace vantorel
