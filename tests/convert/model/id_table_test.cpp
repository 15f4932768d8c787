#include "convert/model/id_table.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>

namespace vantorel {
namespace {

DMObject* Obj(int n) { return reinterpret_cast<DMObject*>(static_cast<uintptr_t>(16 * n)); }

// Numbered ids ("o12") take the array, any other id the hashed slots; the
// two must never mix up ids that differ only in how they are written.
TEST(IdTable, NumberedAndOtherIdsAreKeptApart) {
  const char* ids[] = {"o1",  "o01", "o001", "o0",       "o",          "O1",  "o1 ",
                       "o-1", "1",   "o12",  "o9999999", "o999999999", "oo1", "o2x",
                       "",    "{6A1B2C3D-0000-4E5F-8A9B-0123456789AB}", "o65535", "o65536"};
  for (size_t reserve : {0u, 10u, 100000u}) {
    IdTable t;
    t.reserve(reserve);
    int n = 0;
    for (const char* id : ids) EXPECT_TRUE(t.emplace(id, Obj(++n))) << id;
    EXPECT_EQ(t.size(), std::size(ids));
    n = 0;
    for (const char* id : ids) {
      EXPECT_EQ(t.find(id), Obj(++n)) << id;
      EXPECT_FALSE(t.emplace(id, Obj(999))) << "duplicate " << id;
      EXPECT_EQ(t.find(id), Obj(n)) << id;
    }
    for (const char* id : {"o2", "o010", "o65537", "o12 ", "x"}) EXPECT_EQ(t.find(id), nullptr);
    EXPECT_FALSE(t.emplace("o5", nullptr));
    EXPECT_EQ(t.find("o5"), nullptr);

    std::map<std::string, DMObject*> seen;
    t.ForEach([&](std::string_view id, DMObject* o) { seen.emplace(std::string(id), o); });
    ASSERT_EQ(seen.size(), std::size(ids));
    n = 0;
    for (const char* id : ids) EXPECT_EQ(seen[id], Obj(++n)) << id;
  }
}

// Many ids, both kinds, with the table growing from nothing.
TEST(IdTable, GrowsWithoutLosingEntries) {
  IdTable t;
  std::deque<std::string> texts;  // the table views its ids
  for (int i = 0; i < 100000; ++i) {
    ASSERT_TRUE(t.emplace(texts.emplace_back("o" + std::to_string(i * 3)), Obj(i + 1)));
    ASSERT_TRUE(t.emplace(texts.emplace_back("id-" + std::to_string(i)), Obj(i + 1)));
  }
  EXPECT_EQ(t.size(), 200000u);
  for (int i = 0; i < 100000; ++i) {
    ASSERT_EQ(t.find("o" + std::to_string(i * 3)), Obj(i + 1));
    ASSERT_EQ(t.find("id-" + std::to_string(i)), Obj(i + 1));
    ASSERT_EQ(t.find("o" + std::to_string(i * 3 + 1)), nullptr);
  }
}

}  // namespace
}  // namespace vantorel
