#include "resolve_diagram.h"

namespace vantorel {

// Placeholder until diagram resolution lands: an empty step.
void doAfterLoaded_diagram(DMObject*) {}

}  // namespace vantorel
