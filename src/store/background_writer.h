// The background writer of a registry: one thread that takes items from two
// bounded queues and stores them under the registry's directory. It takes
// no registry lock, so it always drains; it writes nothing before the
// directory has been set.
#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "bounded_queue.h"
#include "common/log.h"

namespace vantorel {

template <class A, class B>
class BackgroundWriter {
 public:
  using HandlerA = std::function<void(const std::string& dir, A& item)>;
  using HandlerB = std::function<void(const std::string& dir, B& item)>;

  BackgroundWriter(size_t capacityA, size_t capacityB, HandlerA onA, HandlerB onB)
      : queues_(capacityA, capacityB), onA_(std::move(onA)), onB_(std::move(onB)),
        thread_([this] { run(); }) {}

  ~BackgroundWriter() { Shutdown(); }
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Opens the gate: from now on items are written under `dir`.
  void SetDir(std::string dir) {
    std::lock_guard<std::mutex> lock(gateMutex_);
    dir_ = std::move(dir);
    gate_.notify_all();
  }

  bool PushA(A item) { return queues_.PushA(std::move(item)); }
  bool PushB(B item) { return queues_.PushB(std::move(item)); }

  // Waits until everything queued so far is on disk. Without a directory
  // nothing can be written, so there is nothing to wait for.
  void Flush() {
    if (hasDir()) queues_.WaitIdle();
  }

  // Holds the writing back after the item being written, if any, until
  // Resume: the files stay as they are while a backup copies them. Items
  // still queue meanwhile (and a full queue makes its pusher wait).
  void Pause() {
    std::unique_lock<std::mutex> lock(gateMutex_);
    paused_ = true;
    gate_.wait(lock, [&] { return !writing_; });
  }
  void Resume() {
    std::lock_guard<std::mutex> lock(gateMutex_);
    paused_ = false;
    gate_.notify_all();
  }

  // Writes what is queued, then stops the thread. Later items are dropped.
  void Shutdown() {
    std::call_once(stopped_, [this] {
      queues_.Close();
      {
        std::lock_guard<std::mutex> lock(gateMutex_);
        closing_ = true;
        gate_.notify_all();
      }
      if (thread_.joinable()) thread_.join();
    });
  }

 private:
  bool hasDir() {
    std::lock_guard<std::mutex> lock(gateMutex_);
    return !dir_.empty();
  }

  void run() {
    {
      std::unique_lock<std::mutex> lock(gateMutex_);
      gate_.wait(lock, [&] { return !dir_.empty() || closing_; });
      if (dir_.empty()) {
        queues_.Clear();
        return;
      }
    }
    while (auto item = queues_.Pop()) {
      std::string dir;
      {
        std::unique_lock<std::mutex> lock(gateMutex_);
        gate_.wait(lock, [&] { return !paused_ || closing_; });
        writing_ = true;
        dir = dir_;
      }
      try {
        if (item->index() == 0)
          onA_(dir, std::get<0>(*item));
        else
          onB_(dir, std::get<1>(*item));
      } catch (const std::exception& e) {
        // A failed item must not stop the writer: later items still count.
        Log::Stdout()("ERROR: background writer:", e.what());
      }
      {
        std::lock_guard<std::mutex> lock(gateMutex_);
        writing_ = false;
        gate_.notify_all();
      }
      queues_.Done();
    }
  }

  WriterQueues<A, B> queues_;
  HandlerA onA_;
  HandlerB onB_;
  std::mutex gateMutex_;
  std::condition_variable gate_;
  std::string dir_;
  bool closing_ = false;
  bool paused_ = false;
  bool writing_ = false;
  std::once_flag stopped_;
  std::thread thread_;
};

}  // namespace vantorel
