// The server's route and filter table.
#pragma once

#include "server/router.h"

namespace vantorel {

// Installs every route, both filters and the not-found page.
void InstallRoutes(Router& router);

// The answer when no route takes a path.
void page_not_found(Context& c);

}  // namespace vantorel
