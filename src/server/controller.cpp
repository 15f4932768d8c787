/*
 * Sends both default operations through one shared function, so their 405 status and body stay
 * identical.
 */
#include "server/controller.h"

#include "server/reply.h"

namespace vantorel {

void MethodNotAllowed(Context& c) { WriteBody(c.res, "Method Not Allowed\n", 405); }

void Controller::Get(Context& c) { MethodNotAllowed(c); }
void Controller::Post(Context& c) { MethodNotAllowed(c); }

}  // namespace vantorel
