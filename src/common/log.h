// The diagnostic line printer: one line per event, operands joined by one
// blank. Each conversion owns one, so tests can capture what it says.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace vantorel {

class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  // Writes whole lines to standard output.
  static Log Stdout();
  // Discards every line (benchmarks).
  static Log Null();
  // Hands every line to the sink (tests).
  explicit Log(Sink sink) : sink_(std::make_shared<Sink>(std::move(sink))) {}

  template <class... A>
  void operator()(const A&... operands) const {
    if (!sink_ || !*sink_) return;
    std::string line;
    bool first = true;
    (append(line, first, operands), ...);
    (*sink_)(line);
  }

  bool enabled() const { return sink_ && *sink_; }

 private:
  Log() = default;

  static void append(std::string& line, bool& first, std::string_view s) {
    if (!first) line += ' ';
    first = false;
    line += s;
  }
  static void append(std::string& line, bool& first, const std::string& s) {
    append(line, first, std::string_view(s));
  }
  static void append(std::string& line, bool& first, const char* s) {
    append(line, first, std::string_view(s));
  }
  template <class T>
  static std::enable_if_t<std::is_arithmetic_v<T>> append(std::string& line, bool& first, T v) {
    if constexpr (std::is_same_v<T, bool>)
      append(line, first, std::string_view(v ? "true" : "false"));
    else
      append(line, first, std::string_view(std::to_string(v)));
  }

  std::shared_ptr<Sink> sink_;
};

}  // namespace vantorel
