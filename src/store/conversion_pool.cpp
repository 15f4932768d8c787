/*
 * Runs submitted tasks on a fixed set of threads that share one queue. Submit appends under m_ and
 * wakes one worker; the workers loop in work(), taking the oldest task and running it unlocked.
 * running_ counts tasks taken but not finished, so WaitIdle can tell an empty queue from finished
 * work.
 */
#include "conversion_pool.h"

#include <algorithm>
#include <exception>

#include "common/log.h"

namespace vantorel {

ConversionPool::ConversionPool(unsigned workers) {
  // hardware_concurrency may return 0 when the count is unknown; max keeps one worker, without
  // which tasks would queue forever.
  if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
  threads_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

ConversionPool::~ConversionPool() { Shutdown(); }

bool ConversionPool::Submit(std::function<void()> task) {
  std::lock_guard<std::mutex> g(m_);
  if (closed_) return false;
  tasks_.push_back(std::move(task));
  wake_.notify_one();
  return true;
}

void ConversionPool::WaitIdle() {
  std::unique_lock<std::mutex> g(m_);
  idle_.wait(g, [&] { return tasks_.empty() && running_ == 0; });
}

void ConversionPool::Shutdown() {
  // A task must not call this: its worker would wait to join itself.
  std::call_once(stopped_, [this] {
    {
      std::lock_guard<std::mutex> g(m_);
      closed_ = true;
      wake_.notify_all();
    }
    for (auto& t : threads_) t.join();
  });
}

void ConversionPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> g(m_);
      wake_.wait(g, [&] { return !tasks_.empty() || closed_; });
      // The wait ends on an empty queue only after closing, so accepted tasks still run before the
      // workers leave.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
      // Counted under the same lock as the pop, so WaitIdle cannot miss a task between queue and
      // run.
      ++running_;
    }
    try {
      task();
    } catch (const std::exception& e) {
      // Tasks catch their own failures; this only keeps the worker alive.
      Log::Stdout()("ERROR: conversion task:", e.what());
    } catch (...) {
      Log::Stdout()("ERROR: conversion task failed");
    }
    std::lock_guard<std::mutex> g(m_);
    --running_;
    if (tasks_.empty() && running_ == 0) idle_.notify_all();
  }
}

ConversionPool& GetConversionPool() {
  static ConversionPool* pool = new ConversionPool();
  return *pool;
}

}  // namespace vantorel
