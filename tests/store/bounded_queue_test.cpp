// The writer queues: first in first out across both queues, a full queue
// holds the producer back, and closing lets the consumer drain what is left.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "store/bounded_queue.h"

namespace vantorel {
namespace {

TEST(WriterQueues, FifoPerQueueAndBothServed) {
  WriterQueues<int, std::string> q(8, 8);
  for (int i = 0; i < 3; ++i) q.PushA(i);
  q.PushB("x");
  q.PushB("y");
  std::vector<int> as;
  std::vector<std::string> bs;
  for (int i = 0; i < 5; ++i) {
    auto item = q.Pop();
    ASSERT_TRUE(item);
    if (item->index() == 0)
      as.push_back(std::get<0>(*item));
    else
      bs.push_back(std::get<1>(*item));
    q.Done();
  }
  EXPECT_EQ(as, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(bs, (std::vector<std::string>{"x", "y"}));
}

TEST(WriterQueues, ItemsLeaveInTheOrderTheyCameAcrossBothQueues) {
  // A model's files, then the list that names them: the list must not be
  // written first, whatever the consumer took before.
  WriterQueues<std::string, int> q(8, 8);
  q.PushB(1);
  q.PushB(2);
  q.PushA("list naming 2");
  q.PushB(3);
  std::vector<std::string> order;
  for (int i = 0; i < 4; ++i) {
    auto item = q.Pop();
    ASSERT_TRUE(item);
    order.push_back(item->index() == 0 ? std::get<0>(*item) : std::to_string(std::get<1>(*item)));
    q.Done();
  }
  EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "list naming 2", "3"}));
}

TEST(WriterQueues, FullQueueWaitsForTheConsumer) {
  WriterQueues<int, int> q(2, 1);
  q.PushA(1);
  q.PushA(2);
  std::atomic<bool> pushed{false};
  std::thread producer([&] {
    q.PushA(3);
    pushed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(pushed);
  auto first = q.Pop();
  q.Done();
  producer.join();
  EXPECT_TRUE(pushed);
  EXPECT_EQ(std::get<0>(*first), 1);
}

TEST(WriterQueues, CloseDrainsThenEnds) {
  WriterQueues<int, int> q(4, 4);
  q.PushA(1);
  q.PushB(2);
  q.Close();
  EXPECT_FALSE(q.PushA(3));
  int seen = 0;
  while (auto item = q.Pop()) {
    ++seen;
    q.Done();
  }
  EXPECT_EQ(seen, 2);
  q.WaitIdle();  // returns: nothing left
}

}  // namespace
}  // namespace vantorel
