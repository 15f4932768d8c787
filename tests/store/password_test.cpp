// The system password's stored forms: the salted slow hash written now and
// the older MD5 digest that is still read.
#include <gtest/gtest.h>

#include "store/password.h"

namespace vantorel {
namespace {

// Checks the stored forms that CheckPassword accepts. HashPassword writes its iteration count into
// the text and CheckPassword reads it from there, so hashes made with the small kFast verify
// without passing the count again, and the tests stay quick.
constexpr int kFast = 1000;  // the stored form names its own count

TEST(Password, LegacyDigestIsStableLowercaseHex) {
  std::string d = encodePassword("secret");
  EXPECT_EQ(d.size(), 32u);
  EXPECT_EQ(d.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(d, encodePassword("secret"));
  EXPECT_NE(d, encodePassword("secreT"));
  EXPECT_NE(encodePassword(""), encodePassword(" "));
}

TEST(Password, HashIsSaltedAndSelfDescribing) {
  std::string a = HashPassword("pw", kFast), b = HashPassword("pw", kFast);
  EXPECT_EQ(a.rfind("pbkdf2-sha256$1000$", 0), 0u) << a;
  EXPECT_NE(a, b);  // a fresh salt each time
  // Without a count argument the default of 600000 is used and recorded.
  EXPECT_EQ(HashPassword("pw").rfind("pbkdf2-sha256$600000$", 0), 0u);
}

TEST(Password, ChecksBothForms) {
  std::string modern = HashPassword("密码 pw", kFast);
  std::string legacy = encodePassword("密码 pw");
  // The legacy flag is set only when an old digest matches; a wrong password against one leaves it
  // false. An empty stored text does not match even an empty password. Malformed texts, such as a
  // count of "x", a salt of "zz" or a missing field, are refused without throwing.
  struct Case {
    std::string stored, tried;
    bool ok, legacy;
  } cases[] = {
      {modern, "密码 pw", true, false},
      {modern, "密码 pW", false, false},
      {modern, "", false, false},
      {legacy, "密码 pw", true, true},
      {legacy, "other", false, false},
      {"", "", false, false},
      {"pbkdf2-sha256$x$00$00", "a", false, false},
      {"pbkdf2-sha256$10$zz$00", "a", false, false},
      {"md5$10$00$00", "a", false, false},
      {"pbkdf2-sha256$10$0011", "a", false, false},
  };
  for (const auto& c : cases) {
    PasswordCheck r = CheckPassword(c.stored, c.tried);
    EXPECT_EQ(r.ok, c.ok) << c.stored << " / " << c.tried;
    EXPECT_EQ(r.legacy, c.legacy) << c.stored;
  }
}

TEST(Password, RandomKeysAreFreshHex) {
  std::string a = RandomKeyHex(), b = RandomKeyHex();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace vantorel
