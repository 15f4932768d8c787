/*
 * Makes the setup code, compares it with what was typed and stores it in a file. The text is
 * written and synced under a temporary name and renamed last, so `path` never shows a half-written
 * code.
 */
#include "setup_code.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantorel {

std::string MakeSetupCode() {
  unsigned char bytes[kSetupCodeLength];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  static_assert(kSetupCodeAlphabet.size() == 32, "one byte's low five bits pick a character without bias");
  std::string code;
  // Each character stands for 8 of the 256 byte values; 0xE3 & 31 is 3, which picks '5'.
  for (unsigned char b : bytes) code += kSetupCodeAlphabet[b & 31];
  return code;
}

bool SetupCodeMatches(std::string_view code, std::string_view typed) {
  // Without this, blank input would equal an empty code.
  if (code.empty()) return false;
  std::string clean;
  for (char ch : typed) {
    if (ch == ' ' || ch == '-' || ch == '\t') continue;
    clean += (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
  }
  // CRYPTO_memcmp reads code.size() bytes from both, so the lengths must agree first.
  if (clean.size() != code.size()) return false;
  return CRYPTO_memcmp(clean.data(), code.data(), code.size()) == 0;
}

std::string WriteSetupCodeFile(const std::string& path, const std::string& code) {
  const std::string temp = path + ".temp";
  ::unlink(temp.c_str());
  // O_EXCL: never write through a file or link someone else put there.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return temp + ": " + std::strerror(errno);
  const std::string text = code + "\n";
  bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
            ::fsync(fd) == 0;
  // Kept before close and unlink, which may overwrite errno.
  int saved = errno;
  ::close(fd);
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    if (ok) saved = errno;
    ::unlink(temp.c_str());
    return path + ": " + std::strerror(saved);
  }
  return {};
}

}  // namespace vantorel
