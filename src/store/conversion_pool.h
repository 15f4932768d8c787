// A fixed set of worker threads for the conversions: a burst of uploads
// waits its turn (progress 0) instead of starting a thread each, which
// would exhaust memory with large models.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vantorel {

class ConversionPool {
 public:
  // `workers` 0: one per core.
  explicit ConversionPool(unsigned workers = 0);
  ~ConversionPool();
  ConversionPool(const ConversionPool&) = delete;
  ConversionPool& operator=(const ConversionPool&) = delete;

  // Queues a task; false once the pool has been shut down.
  bool Submit(std::function<void()> task);
  // Waits until no task is queued or running.
  void WaitIdle();
  // Refuses new tasks, runs those already accepted, stops the workers.
  void Shutdown();

 private:
  void work();

  std::mutex m_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> tasks_;
  unsigned running_ = 0;
  bool closed_ = false;
  std::once_flag stopped_;
  std::vector<std::thread> threads_;
};

// The process-wide pool, created on first use.
ConversionPool& GetConversionPool();

}  // namespace vantorel
