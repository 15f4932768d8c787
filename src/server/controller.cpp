#include "server/controller.h"

#include "server/reply.h"

namespace vantorel {

void MethodNotAllowed(Context& c) { WriteBody(c.res, "Method Not Allowed\n", 405); }

void Controller::Get(Context& c) { MethodNotAllowed(c); }
void Controller::Post(Context& c) { MethodNotAllowed(c); }
void Controller::Put(Context& c) { MethodNotAllowed(c); }
void Controller::Delete(Context& c) { MethodNotAllowed(c); }
void Controller::Head(Context& c) { MethodNotAllowed(c); }
void Controller::Patch(Context& c) { MethodNotAllowed(c); }
void Controller::Options(Context& c) { MethodNotAllowed(c); }
void Controller::Trace(Context& c) { MethodNotAllowed(c); }
void Controller::Connect(Context& c) { MethodNotAllowed(c); }

void Controller::Dispatch(Context& c) {
  const std::string& m = c.req.method;
  if (m == "GET") return Get(c);
  if (m == "POST") return Post(c);
  if (m == "PUT") return Put(c);
  if (m == "DELETE") return Delete(c);
  if (m == "HEAD") return Head(c);
  if (m == "PATCH") return Patch(c);
  if (m == "OPTIONS") return Options(c);
  if (m == "TRACE") return Trace(c);
  if (m == "CONNECT") return Connect(c);
  MethodNotAllowed(c);
}

}  // namespace vantorel
