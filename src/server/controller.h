// The base of the HTTP handlers: the route table sends GET and POST requests
// to a handler's two operations, and an operation a handler leaves alone
// answers 405.
#pragma once

#include <httplib.h>

namespace vantorel {

struct Context {
  const httplib::Request& req;
  httplib::Response& res;
  // The unread body, for the routes whose bodies are streamed (uploads);
  // null where httplib has read the body into `req` already.
  const httplib::ContentReader* reader = nullptr;
};

class Controller {
 public:
  virtual ~Controller() = default;

  virtual void Get(Context& c);
  virtual void Post(Context& c);
};

// The answer for a method a handler does not implement.
void MethodNotAllowed(Context& c);

}  // namespace vantorel
