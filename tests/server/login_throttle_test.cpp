// The bound on password checks at once and the growing refusals of an
// address that keeps sending wrong passwords, on a clock the test moves.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/login_throttle.h"

namespace vantorel {
namespace {

using namespace std::chrono_literals;
using Outcome = LoginThrottle::Admission::Outcome;

struct FakeClock {
  LoginThrottle::Clock::time_point now = LoginThrottle::Clock::time_point{} + 1000h;
};

TEST(LoginThrottle, ChecksBeyondTheSlotsWaitThenAreToldToComeBack) {
  LoginThrottle throttle({2, 100ms, 5, 1s, 60s});
  auto a = throttle.Admit("10.0.0.1");
  auto b = throttle.Admit("10.0.0.2");
  ASSERT_EQ(a.outcome(), Outcome::Go);
  ASSERT_EQ(b.outcome(), Outcome::Go);
  auto c = throttle.Admit("10.0.0.3");  // waits out its 100 ms
  EXPECT_EQ(c.outcome(), Outcome::Busy);
  EXPECT_EQ(c.retryAfter(), 1);
  // A slot given back while a check waits goes to it.
  std::thread giveBack([&] {
    std::this_thread::sleep_for(20ms);
    a.Done(true);
  });
  auto d = throttle.Admit("10.0.0.4");
  giveBack.join();
  EXPECT_EQ(d.outcome(), Outcome::Go);
  // An admission dropped without a result gives its slot back too.
  { auto dropped = std::move(d); }
  EXPECT_EQ(throttle.Admit("10.0.0.5").outcome(), Outcome::Go);
}

// A waiting check holds a server worker: no more wait than there are
// slots, the rest are told at once to come back.
TEST(LoginThrottle, NoMoreChecksWaitThanThereAreSlots) {
  LoginThrottle throttle({1, 10s, 5, 1s, 60s});
  auto held = throttle.Admit("10.0.0.1");
  ASSERT_EQ(held.outcome(), Outcome::Go);
  std::atomic<bool> done{false};
  Outcome waited = Outcome::Busy;
  std::thread waiter([&] {
    waited = throttle.Admit("10.0.0.2").outcome();
    done = true;
  });
  while (throttle.Waiting() == 0) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(throttle.Admit("10.0.0.3").outcome(), Outcome::Busy);
  EXPECT_FALSE(done) << "the first waiter is still waiting, well within its 10 s";
  held.Done(true);
  waiter.join();
  EXPECT_EQ(waited, Outcome::Go);
}

TEST(LoginThrottle, RepeatedFailuresLockTheAddressForAGrowingTimeUntilASuccess) {
  FakeClock clock;
  LoginThrottle throttle({4, 10ms, 3, 1s, 4s}, [&] { return clock.now; });
  auto fail = [&](const std::string& address) {
    auto a = throttle.Admit(address);
    EXPECT_EQ(a.outcome(), Outcome::Go) << address;
    a.Done(false);
  };
  fail("a");
  fail("a");
  EXPECT_EQ(throttle.Admit("a").outcome(), Outcome::Go);  // the free failures
  fail("a");
  struct Step {
    std::chrono::seconds advance;
    int refusedFor;  // 0: admitted, then fails again
  } steps[] = {
      {0s, 1}, {1s, 0},           // locked 1 s after the third failure
      {0s, 2}, {1s, 1}, {1s, 0},  // then 2 s
      {0s, 4}, {4s, 0},           // then 4 s
      {0s, 4}, {4s, 0},           // and no longer
  };
  for (const auto& s : steps) {
    clock.now += s.advance;
    auto a = throttle.Admit("a");
    if (s.refusedFor) {
      EXPECT_EQ(a.outcome(), Outcome::Refused);
      EXPECT_EQ(a.retryAfter(), s.refusedFor);
      EXPECT_EQ(throttle.Admit("b").outcome(), Outcome::Go);  // other addresses are not held up
    } else {
      ASSERT_EQ(a.outcome(), Outcome::Go);
      EXPECT_GT(a.Done(false), 0);  // locked again at once
    }
  }
  clock.now += 4s;
  throttle.Admit("a").Done(true);  // the right password clears the address
  fail("a");
  fail("a");
  EXPECT_EQ(throttle.Admit("a").outcome(), Outcome::Go);
}

}  // namespace
}  // namespace vantorel
