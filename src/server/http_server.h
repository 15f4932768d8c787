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
  // httplib listens with a backlog of 5: a burst of new connections beyond
  // that waits a second for a SYN retry. The socket is widened after binding.
  class Listener : public httplib::Server {
   public:
    void WidenBacklog();
  };

  Router router_;
  Listener server_;
};

}  // namespace vantorel
