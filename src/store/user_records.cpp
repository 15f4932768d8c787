/*
 * Defines how users and the system record look as JSON, and how a user's key is checked and
 * renewed. The registry calls these functions and does the locking; nothing here guards the
 * records. The writing and reading sides must use the same field names, or stored files no longer
 * load.
 */
#include "user_records.h"

#include <openssl/crypto.h>

#include "password.h"

namespace vantorel {

bool User::updateKey() {
  // Drawn into a local first, so a failed draw leaves the current key in force.
  std::string key = RandomKeyHex();
  if (key.empty()) return false;
  Key = std::move(key);
  return true;
}

KeyCheck User::checkKey(std::string_view key, const std::string& today) {
  // The lengths must agree before CRYPTO_memcmp, which reads the same number of bytes from both
  // sides in constant time. The empty test stops an empty key from matching a user who has none.
  if (key.size() != Key.size() || Key.empty() || CRYPTO_memcmp(key.data(), Key.data(), Key.size()) != 0)
    return {false, false};
  // With Last on Monday, further checks that day keep the key; the first on Tuesday moves Last and
  // renews it.
  if (today == Last) return {true, false};
  Last = today;
  updateKey();
  return {true, true};
}

OrderedJson ToJson(const User& u) {
  // Ordered objects keep insertion order, so equal lists give equal text, which storeUsers relies
  // on when it compares.
  OrderedJson j = OrderedJson::object();
  j["userid"] = u.ID;
  j["user"] = u.Name;
  j["date"] = u.Time;
  j["last"] = u.Last;
  j["key"] = u.Key;
  j["email"] = u.Email;
  j["admin"] = u.Admin;
  return j;
}

OrderedJson ToJson(const SystemInfo& s) {
  OrderedJson j = OrderedJson::object();
  j["passwd"] = s.Password;
  return j;
}

std::string UsersToJson(const std::vector<User>& users) {
  OrderedJson arr = OrderedJson::array();
  for (const auto& u : users) arr.push_back(ToJson(u));
  return DumpJson(arr);
}

std::string UsersFromJson(std::string_view text, std::vector<User>& out) {
  out.clear();
  nlohmann::json doc;
  if (auto err = ParseJson(text, doc); !err.empty()) return err;
  return ReadObjectArray(doc, "the user list", out, [](JsonFields& f, User& u) {
    f.Int("userid", u.ID)
        .Text("user", u.Name)
        .Text("date", u.Time)
        .Text("last", u.Last)
        .Text("key", u.Key)
        .Text("email", u.Email)
        .Bool("admin", u.Admin);
  });
}

std::string SystemInfoFromJson(std::string_view text, SystemInfo& out, bool& present) {
  present = false;
  nlohmann::json doc;
  if (auto err = ParseJson(text, doc); !err.empty()) return err;
  if (auto err = ExpectObject(doc, "the system record"); !err.empty()) return err;
  // A JSON null is no error but leaves `present` false, so the caller keeps the system
  // uninitialized.
  if (doc.is_null()) return {};
  JsonFields f(doc);
  f.Text("passwd", out.Password);
  if (!f.error().empty()) return f.error();
  present = true;
  return {};
}

}  // namespace vantorel
