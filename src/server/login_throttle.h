// Bounds the system password checks. Each check costs a core for a
// noticeable time on purpose, so only half as many run at once as there
// are cores (the rest wait briefly, then are told to come back), and an
// address that keeps sending wrong passwords is refused for a time that
// doubles with every further failure, until a right one clears it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vantorel {

class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  struct Limits {
    size_t slots;                           // checks at once
    std::chrono::milliseconds slotWait;     // how long a check waits for a slot
    int freeFailures;                       // wrong passwords before the refusals start
    std::chrono::seconds firstLock;         // the first refusal's length; doubles after
    std::chrono::seconds longestLock;
  };
  static Limits DefaultLimits();

  explicit LoginThrottle(Limits limits, std::function<Clock::time_point()> now = Clock::now);

  // The outcome of asking to check a password for `address`.
  class Admission {
   public:
    enum class Outcome { Go, Busy, Refused };
    Admission(Admission&& other) noexcept;
    Admission& operator=(Admission&&) = delete;
    ~Admission();
    Outcome outcome() const { return outcome_; }
    // Seconds to tell the client to wait (Busy, Refused).
    int retryAfter() const { return retryAfter_; }
    // Records the check's result (Go only) and gives the slot back. The
    // seconds the address is now refused for, 0 when it is not.
    int Done(bool passwordRight);

   private:
    friend class LoginThrottle;
    Admission(LoginThrottle* owner, std::string address, Outcome outcome, int retryAfter);
    LoginThrottle* owner_;
    std::string address_;
    Outcome outcome_;
    int retryAfter_;
    bool held_;
  };

  Admission Admit(const std::string& address);
  // How many checks wait for a slot now.
  size_t Waiting();

 private:
  struct Failures {
    int count = 0;
    Clock::time_point lockedUntil{};
    Clock::time_point last{};
  };

  int release(const std::string& address, bool recorded, bool passwordRight);
  void forgetOld(Clock::time_point now);

  Limits limits_;
  std::function<Clock::time_point()> now_;
  std::mutex mutex_;
  std::condition_variable freed_;
  size_t busy_ = 0;
  // Checks waiting for a slot; each holds a server worker while it waits.
  size_t waiting_ = 0;
  std::unordered_map<std::string, Failures> failures_;
};

// The one throttle of the process.
LoginThrottle& SystemLoginThrottle();

}  // namespace vantorel
