// The HTTP server: the route table on cpp-httplib, listening on every
// interface at one port, or on one address.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace vantorel {

class HttpServer {
 public:
  // Installs the route table; nothing listens yet.
  HttpServer();

  // Serves on every interface at `port` (or on `address` only, when given)
  // until stopped. Returns false at once when the port cannot be bound (in
  // use, out of range, not permitted, an address not of this host).
  // Returns at once when Stop came first.
  bool Run(int64_t port, const std::string& address = {});
  // One line per answered request on standard output; call before Run.
  void EnableAccessLog();
  // Stops accepting; connections end after the request they are serving.
  // Returns once Run has returned. Callable from any thread, before Run too.
  void Stop();

 private:
  // httplib listens with a backlog of 5: a burst of new connections beyond
  // that waits a second for a SYN retry. The socket is widened after binding.
  class Listener : public httplib::Server {
   public:
    void WidenBacklog();
  };

  bool finishRun(bool result);

  Listener server_;
  std::mutex stateMutex_;
  std::condition_variable runEndedCv_;
  bool stopRequested_ = false;
  bool runEnded_ = false;
};

}  // namespace vantorel
