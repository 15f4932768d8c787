// The HTTP server: the route table on cpp-httplib, listening on every
// interface at one port.
#pragma once

#include <httplib.h>

#include <cstdint>

#include "server/router.h"

namespace vantorel {

class HttpServer {
 public:
  // Installs the route table; nothing listens yet.
  HttpServer();

  // Serves on every interface at `port` until stopped. Returns false at once
  // when the port cannot be bound (in use, out of range, not permitted).
  bool Run(int64_t port);
  void Stop();

  Router& router() { return router_; }

 private:
  Router router_;
  httplib::Server server_;
};

}  // namespace vantorel
