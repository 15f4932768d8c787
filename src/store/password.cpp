/*
 * Makes and checks the stored text of a password. HashPassword draws a salt, runs derive and joins
 * scheme, iteration count, salt and hash into one string; CheckPassword takes that string apart,
 * runs derive again with the stored salt and count, and compares. A stored text of 32 lowercase
 * hex digits goes through encodePassword instead. When the crypto library fails, the makers return
 * an empty string, which must not be stored, and the check returns false.
 */
#include "password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <vector>

namespace vantorel {

namespace {

// Fixed parts of the older digest. Digests already on disk depend on them:
// they must never change.
constexpr std::string_view kPartA = "Vt0rel#sys$A1";    // 13
constexpr std::string_view kPartB = "~pw!mix@Vantrl2";  // 15
constexpr std::string_view kPartC = "z9*end.";          // 7
static_assert(kPartA.size() == 13 && kPartB.size() == 15 && kPartC.size() == 7);

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

bool fromHex(std::string_view hex, std::vector<unsigned char>& out) {
  if (hex.size() % 2) return false;
  out.resize(hex.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    // The end pointer must be checked too: for "4g" from_chars succeeds after one digit, and only
    // the pointer shows that the second was not hexadecimal.
    auto r = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, out[i], 16);
    if (r.ec != std::errc() || r.ptr != hex.data() + 2 * i + 2) return false;
  }
  return true;
}

bool isLowerHex(std::string_view s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool derive(std::string_view passwd, const std::vector<unsigned char>& salt, int iterations,
            unsigned char* out, size_t outLen) {
  return PKCS5_PBKDF2_HMAC(passwd.data(), static_cast<int>(passwd.size()), salt.data(),
                           static_cast<int>(salt.size()), iterations, EVP_sha256(),
                           static_cast<int>(outLen), out) == 1;
}

bool sameBytes(const void* a, const void* b, size_t n) { return CRYPTO_memcmp(a, b, n) == 0; }

}  // namespace

std::string ToHex(const unsigned char* data, size_t n) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string s(2 * n, '0');
  for (size_t i = 0; i < n; ++i) {
    s[2 * i] = digits[data[i] >> 4];
    s[2 * i + 1] = digits[data[i] & 0x0F];
  }
  return s;
}

std::string encodePassword(std::string_view passwd) {
  std::string text;
  text.reserve(kPartA.size() + kPartB.size() + kPartC.size() + 2 * passwd.size());
  // The password goes in twice, between the fixed parts; an 8-character one gives 35 + 16 = 51
  // bytes. Another order would no longer match the stored digests.
  text.append(kPartA).append(passwd).append(kPartB).append(passwd).append(kPartC);
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(text.data(), text.size(), md, &len, EVP_md5(), nullptr) != 1) return {};
  return ToHex(md, len);
}

std::string HashPassword(std::string_view passwd, int iterations) {
  std::vector<unsigned char> salt(kSaltBytes);
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return {};
  unsigned char hash[kHashBytes];
  if (!derive(passwd, salt, iterations, hash, sizeof hash)) return {};
  return std::string(kScheme) + "$" + std::to_string(iterations) + "$" +
         ToHex(salt.data(), salt.size()) + "$" + ToHex(hash, sizeof hash);
}

PasswordCheck CheckPassword(std::string_view stored, std::string_view passwd) {
  // The newer form contains '$', so it can never pass this test.
  if (stored.size() == 32 && isLowerHex(stored)) {
    std::string digest = encodePassword(passwd);
    // The digest is empty when hashing failed; the size test keeps the comparison from reading
    // past it.
    bool ok = digest.size() == 32 && sameBytes(digest.data(), stored.data(), 32);
    return {ok, ok};
  }
  // scheme$iterations$salt$hash
  std::string_view rest = stored;
  std::string_view parts[4];
  for (int i = 0; i < 4; ++i) {
    // The last part takes all that remains, so a fifth field's '$' lands in the hash and fromHex
    // refuses it.
    size_t cut = i < 3 ? rest.find('$') : rest.size();
    if (cut == std::string_view::npos) return {};
    parts[i] = rest.substr(0, cut);
    rest.remove_prefix(i < 3 ? cut + 1 : cut);
  }
  if (parts[0] != kScheme) return {};
  int iterations = 0;
  auto r = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
  if (r.ec != std::errc() || r.ptr != parts[1].data() + parts[1].size() || iterations < 1) return {};
  std::vector<unsigned char> salt, expected;
  if (!fromHex(parts[2], salt) || salt.empty() || !fromHex(parts[3], expected) || expected.empty())
    return {};
  // Length and iteration count come from the stored text, so hashes written with another count
  // still check after kPasswordIterations changes.
  std::vector<unsigned char> got(expected.size());
  if (!derive(passwd, salt, iterations, got.data(), got.size())) return {};
  return {sameBytes(got.data(), expected.data(), got.size()), false};
}

std::string RandomKeyHex() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) return {};
  return ToHex(b, sizeof b);
}

}  // namespace vantorel
