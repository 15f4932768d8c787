#include "server/login_throttle.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace vantorel {

namespace {

// Addresses are forgotten an hour after their last failure once the table
// has grown this large; past four times as many, new ones are not kept, so a
// spray of addresses cannot fill the memory.
constexpr size_t kRememberedAddresses = 4096;
constexpr auto kForgetAfter = std::chrono::hours(1);

int ceilSeconds(LoginThrottle::Clock::duration d) {
  auto s = std::chrono::ceil<std::chrono::seconds>(d).count();
  return static_cast<int>(std::max<decltype(s)>(1, s));
}

}  // namespace

LoginThrottle::Limits LoginThrottle::DefaultLimits() {
  // Half the cores: a flood of checks from many addresses then still leaves
  // the other half to everyone else's requests.
  size_t slots = std::max(1u, std::thread::hardware_concurrency() / 2);
  return {slots, std::chrono::seconds(2), 5, std::chrono::seconds(1), std::chrono::minutes(15)};
}

LoginThrottle::LoginThrottle(Limits limits, std::function<Clock::time_point()> now)
    : limits_(limits), now_(std::move(now)) {}

LoginThrottle::Admission::Admission(LoginThrottle* owner, std::string address, Outcome outcome, int retryAfter)
    : owner_(owner), address_(std::move(address)), outcome_(outcome), retryAfter_(retryAfter),
      held_(outcome == Outcome::Go) {}

LoginThrottle::Admission::Admission(Admission&& other) noexcept
    : owner_(other.owner_), address_(std::move(other.address_)), outcome_(other.outcome_),
      retryAfter_(other.retryAfter_), held_(std::exchange(other.held_, false)) {}

LoginThrottle::Admission::~Admission() {
  if (held_) owner_->release(address_, false, false);
}

int LoginThrottle::Admission::Done(bool passwordRight) {
  if (!held_) return 0;
  held_ = false;
  return owner_->release(address_, true, passwordRight);
}

LoginThrottle::Admission LoginThrottle::Admit(const std::string& address) {
  using Outcome = Admission::Outcome;
  std::unique_lock<std::mutex> g(mutex_);
  auto refusal = [&]() -> int {
    auto it = failures_.find(address);
    auto now = now_();
    return it != failures_.end() && it->second.lockedUntil > now ? ceilSeconds(it->second.lockedUntil - now) : 0;
  };
  if (int wait = refusal()) return {this, address, Outcome::Refused, wait};
  // No more checks wait than there are slots: a waiting check holds one of
  // the server's workers, and a flood of them would starve every request.
  const auto free = [&] { return busy_ < limits_.slots; };
  if (!free() && waiting_ >= limits_.slots) return {this, address, Outcome::Busy, ceilSeconds(limits_.slotWait)};
  ++waiting_;
  const bool got = freed_.wait_for(g, limits_.slotWait, free);
  --waiting_;
  if (!got) return {this, address, Outcome::Busy, ceilSeconds(limits_.slotWait)};
  // A failure recorded while this one waited counts as well.
  if (int wait = refusal()) return {this, address, Outcome::Refused, wait};
  ++busy_;
  return {this, address, Outcome::Go, 0};
}

size_t LoginThrottle::Waiting() {
  std::lock_guard<std::mutex> g(mutex_);
  return waiting_;
}

int LoginThrottle::release(const std::string& address, bool recorded, bool passwordRight) {
  std::lock_guard<std::mutex> g(mutex_);
  --busy_;
  freed_.notify_one();
  if (!recorded) return 0;
  if (passwordRight) {
    failures_.erase(address);
    return 0;
  }
  auto now = now_();
  if (failures_.size() >= kRememberedAddresses) forgetOld(now);
  // Still full of recent failures (a spray of addresses): a new address is
  // not remembered, so the table and the time to clean it stay bounded.
  if (failures_.size() >= 4 * kRememberedAddresses && !failures_.contains(address)) return 0;
  Failures& f = failures_[address];
  f.count += 1;
  f.last = now;
  int over = f.count - limits_.freeFailures;
  if (over < 0) return 0;
  auto lock = std::min<Clock::duration>(limits_.firstLock * (int64_t{1} << std::min(over, 20)), limits_.longestLock);
  f.lockedUntil = now + lock;
  return ceilSeconds(lock);
}

void LoginThrottle::forgetOld(Clock::time_point now) {
  std::erase_if(failures_, [&](const auto& entry) {
    return entry.second.lockedUntil <= now && now - entry.second.last > kForgetAfter;
  });
}

LoginThrottle& SystemLoginThrottle() {
  static LoginThrottle throttle(LoginThrottle::DefaultLimits());
  return throttle;
}

}  // namespace vantorel
