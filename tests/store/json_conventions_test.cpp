// The JSON form shared by stored files and replies: escapes, member order,
// and the forgiving reader.
#include <gtest/gtest.h>

#include "store/json_conventions.h"

namespace vantorel {
namespace {

// Compares DumpJson output with exact literals, then reads documents back through ParseJson and
// JsonFields. ParseJson reports by its returned text, which is empty on success. JsonFields chains
// its field calls and keeps trouble in error(), so the tests look at the targets and error() after
// the whole chain.
TEST(JsonConventions, TextsAreEscapedForEmbedding) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"<a href=\"x\">&</a>", R"("\u003ca href=\"x\"\u003e\u0026\u003c/a\u003e")"},
      {"line\u2028para\u2029end", R"("line\u2028para\u2029end")"},
      {"\n\r\t", R"("\n\r\t")"},
      {"\b\f\x01\x1f", R"("\u0008\u000c\u0001\u001f")"},
      // An escaped backslash followed by b or f is left alone.
      {"\\b\\f", R"("\\b\\f")"},
      {"中文 ok", "\"中文 ok\""},
      {"bad\xff", "\"bad\xEF\xBF\xBD\""},
  };
  // Each input becomes a JSON text value, so the expected output includes its surrounding quotes.
  // The invalid byte FF comes out as U+FFFD instead of failing the dump.
  for (const auto& c : cases) EXPECT_EQ(DumpJson(OrderedJson(c.in)), c.out) << c.in;
}

TEST(JsonConventions, CompactInDeclaredOrder) {
  OrderedJson j = OrderedJson::object();
  j["zeta"] = 1;
  j["alpha"] = OrderedJson::array({1, 2});
  j["mid"] = nullptr;
  j["b"] = true;
  EXPECT_EQ(DumpJson(j), R"({"zeta":1,"alpha":[1,2],"mid":null,"b":true})");
}

TEST(JsonConventions, ReaderMatchesNamesIgnoringCaseAndSkipsUnknown) {
  nlohmann::json doc;
  ASSERT_EQ(ParseJson(R"({"ID":7,"Name":"x","extra":[1,{}],"FLAG":true,"gone":null})", doc), "");
  int64_t id = 0;
  std::string name = "keep", gone = "stays";
  bool flag = false;
  // The presets are values the document lacks, so an absent member (42) and a null one ("stays")
  // show up as untouched targets.
  int64_t missing = 42;
  JsonFields f(doc);
  f.Int("id", id).Text("name", name).Bool("flag", flag).Int("missing", missing).Text("gone", gone);
  EXPECT_EQ(f.error(), "");
  EXPECT_EQ(id, 7);
  EXPECT_EQ(name, "x");
  EXPECT_TRUE(flag);
  EXPECT_EQ(missing, 42);
  EXPECT_EQ(gone, "stays");
}

TEST(JsonConventions, ExactNameWinsOverFoldedOne) {
  nlohmann::json doc;
  // The folded name stands first, so taking the first match would give "folded".
  ASSERT_EQ(ParseJson(R"({"Name":"folded","name":"exact"})", doc), "");
  std::string name;
  JsonFields(doc).Text("name", name);
  EXPECT_EQ(name, "exact");
}

TEST(JsonConventions, WrongKindsAndBadTextAreErrors) {
  nlohmann::json doc;
  ASSERT_EQ(ParseJson(R"({"id":"7","n":1.5})", doc), "");
  int64_t id = 0, n = 0;
  JsonFields f(doc);
  f.Int("id", id).Int("n", n);
  EXPECT_NE(f.error().find("\"id\""), std::string::npos) << f.error();
  EXPECT_EQ(id, 0);

  for (const char* bad : {"", "[", "{\"a\":}", "nul"}) EXPECT_NE(ParseJson(bad, doc), "") << bad;
}

}  // namespace
}  // namespace vantorel
