/*
 * Turns SIGINT and SIGTERM into a callback on a waiting thread; both must be blocked in all
 * threads first, or their default action ends the process.
 */
#include "server/stop_signals.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

namespace vantorel {

namespace {

sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

void BlockStopSignals() {
  sigset_t set = stopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void OnStopSignal(std::function<void()> onStop) {
  std::thread([onStop = std::move(onStop)] {
    sigset_t set = stopSignals();
    int sig = 0;
    while (sigwait(&set, &sig) != 0) {
    }
    // Runs as ordinary thread code, not in a signal handler, so it may lock and allocate.
    onStop();
  }).detach();
}

}  // namespace vantorel
