// The writer's pause for backups: the item being written finishes first,
// items queued meanwhile wait for Resume, and a stop still writes them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "store/background_writer.h"

namespace vantorel {
namespace {

using namespace std::chrono_literals;

struct Recorder {
  std::mutex m;
  std::vector<int> written;
  std::atomic<bool> inside{false};
  std::vector<int> seen() {
    std::lock_guard<std::mutex> g(m);
    return written;
  }
};

TEST(BackgroundWriter, APauseHoldsTheWritingBackUntilResume) {
  Recorder r;
  BackgroundWriter<int, int> writer(
      8, 8,
      [&](const std::string&, int& item) {
        r.inside = true;
        std::this_thread::sleep_for(50ms);  // a slow write in progress
        std::lock_guard<std::mutex> g(r.m);
        r.written.push_back(item);
        r.inside = false;
      },
      [](const std::string&, int&) {});
  writer.SetDir("/unused");
  writer.PushA(1);
  while (!r.inside) std::this_thread::yield();
  writer.Pause();  // waits for item 1 to be written whole
  EXPECT_EQ(r.seen(), std::vector<int>{1});
  writer.PushA(2);
  writer.PushA(3);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(r.seen(), std::vector<int>{1});
  writer.Resume();
  writer.Flush();
  EXPECT_EQ(r.seen(), (std::vector<int>{1, 2, 3}));
  // Stopped while paused, it still writes what was queued.
  writer.Pause();
  writer.PushA(4);
  writer.Shutdown();
  EXPECT_EQ(r.seen(), (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace vantorel
