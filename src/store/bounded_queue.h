// Two bounded first-in-first-out queues read by one consumer: a registry
// feeds its background writer through them. A producer that finds its queue
// full waits until the consumer has taken an item.
//
// Items leave in the order they came, across both queues: the model list
// names a model's files, so it must not reach the disk before the files
// queued ahead of it, or a crash between the two leaves a list that the
// next start refuses.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

namespace vantorel {

template <class A, class B>
class WriterQueues {
 public:
  using Item = std::variant<A, B>;

  WriterQueues(size_t capacityA, size_t capacityB) : capA_(capacityA), capB_(capacityB) {}

  // Wait while the queue is full. False once closed: the item is dropped.
  bool PushA(A item) { return push(a_, capA_, std::move(item)); }
  bool PushB(B item) { return push(b_, capB_, std::move(item)); }

  // Waits for an item from either queue, the older of the two fronts; none
  // once closed and empty.
  std::optional<Item> Pop() {
    std::unique_lock<std::mutex> lock(m_);
    notEmpty_.wait(lock, [&] { return !a_.empty() || !b_.empty() || closed_; });
    if (a_.empty() && b_.empty()) return std::nullopt;
    bool takeB = !b_.empty() && (a_.empty() || b_.front().first < a_.front().first);
    busy_ = true;
    std::optional<Item> out;
    if (takeB) {
      out.emplace(std::in_place_index<1>, std::move(b_.front().second));
      b_.pop_front();
    } else {
      out.emplace(std::in_place_index<0>, std::move(a_.front().second));
      a_.pop_front();
    }
    notFull_.notify_all();
    return out;
  }

  // The consumer has finished the item of its last Pop.
  void Done() {
    std::lock_guard<std::mutex> lock(m_);
    busy_ = false;
    if (a_.empty() && b_.empty()) idle_.notify_all();
  }

  // Waits until both queues are empty and the consumer has finished.
  void WaitIdle() {
    std::unique_lock<std::mutex> lock(m_);
    idle_.wait(lock, [&] { return a_.empty() && b_.empty() && !busy_; });
  }

  // Refuses further items; what is queued is still handed out by Pop.
  void Close() {
    std::lock_guard<std::mutex> lock(m_);
    closed_ = true;
    notEmpty_.notify_all();
    notFull_.notify_all();
  }

  // Drops everything queued (nowhere to write it) and wakes waiters.
  void Clear() {
    std::lock_guard<std::mutex> lock(m_);
    a_.clear();
    b_.clear();
    notFull_.notify_all();
    if (!busy_) idle_.notify_all();
  }

 private:
  template <class T>
  bool push(std::deque<std::pair<uint64_t, T>>& q, size_t cap, T item) {
    std::unique_lock<std::mutex> lock(m_);
    notFull_.wait(lock, [&] { return q.size() < cap || closed_; });
    if (closed_) return false;
    q.emplace_back(next_++, std::move(item));
    notEmpty_.notify_one();
    return true;
  }

  std::mutex m_;
  std::condition_variable notEmpty_, notFull_, idle_;
  // Each item with its arrival number.
  std::deque<std::pair<uint64_t, A>> a_;
  std::deque<std::pair<uint64_t, B>> b_;
  uint64_t next_ = 0;
  const size_t capA_, capB_;
  bool busy_ = false;
  bool closed_ = false;
};

}  // namespace vantorel
