// The base of every HTTP handler: one operation per method, and 405 for each
// method a handler leaves alone.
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
  virtual void Put(Context& c);
  virtual void Delete(Context& c);
  virtual void Head(Context& c);
  virtual void Patch(Context& c);
  virtual void Options(Context& c);
  virtual void Trace(Context& c);
  virtual void Connect(Context& c);

  // Runs the operation of the request's method.
  void Dispatch(Context& c);
};

// The answer for a method a handler does not implement.
void MethodNotAllowed(Context& c);

}  // namespace vantorel
