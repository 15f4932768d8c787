// The system password's stored form. New passwords are kept as a salted,
// slow PBKDF2-HMAC-SHA256 hash written self-describing; the older salt-free
// MD5 digest (encodePassword) is only read, and replaced after a good check.
#pragma once

#include <string>
#include <string_view>

namespace vantorel {

// The older digest: 32 lowercase hexadecimal digits.
std::string encodePassword(std::string_view passwd);

inline constexpr int kPasswordIterations = 600000;

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" with a fresh random salt.
// Empty when the random source fails (the caller refuses the password).
std::string HashPassword(std::string_view passwd, int iterations = kPasswordIterations);

struct PasswordCheck {
  bool ok = false;
  bool legacy = false;  // matched a stored MD5 digest: rewrite in the new form
};

// Checks `passwd` against either stored form in constant time.
PasswordCheck CheckPassword(std::string_view stored, std::string_view passwd);

// 32 lowercase hexadecimal digits from the secure random source; empty when
// it fails.
std::string RandomKeyHex();

std::string ToHex(const unsigned char* data, size_t n);

}  // namespace vantorel
