// Loading model XML in tests: from a string, a model body or a fixture file,
// with the diagnostic lines captured instead of printed.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "convert/model/dm_index.h"
#include "convert/resolve/resolve.h"
#include "convert/read/xml_reader.h"

namespace vantorel::test {

struct Loaded {
  LoadedModel model;
  std::string error;         // the reader's error, empty on success
  std::string resolveError;  // the walk's error (only when resolved)
  std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();

  DMObject* root() const { return model.root; }
  DMIndex& index() const { return *model.index; }
  // The object defined with this Id, or nullptr.
  DMObject* byCid(const std::string& cid) const { return model.index->GetObjectByCID(cid); }
  // The captured lines that begin with the prefix, in order.
  std::vector<std::string> linesStartingWith(std::string_view prefix) const {
    std::vector<std::string> r;
    for (const auto& l : *lines)
      if (std::string_view(l).substr(0, prefix.size()) == prefix) r.push_back(l);
    return r;
  }
  Log log() const {
    auto sink = lines;
    return Log([sink](std::string_view line) { sink->emplace_back(line); });
  }
};

// A whole model document around the body of its model element (Id "o1"),
// placed where PowerDesigner puts it.
inline std::string ModelXml(std::string_view body, std::string_view modelAttrs = "Id=\"o1\"") {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Model xmlns:a=\"attribute\" xmlns:c=\"collection\" xmlns:o=\"object\">\n"
      "<o:RootObject Id=\"o0\">\n<c:Children>\n<o:Model ";
  s += modelAttrs;
  s += ">\n";
  s += body;
  s += "\n</o:Model>\n</c:Children>\n</o:RootObject>\n</Model>\n";
  return s;
}

inline std::unique_ptr<Loaded> LoadXml(std::string_view xml) {
  auto r = std::make_unique<Loaded>();
  r->error = ReadModelBytes(xml, r->model, r->log());
  return r;
}

inline std::unique_ptr<Loaded> LoadBody(std::string_view body) { return LoadXml(ModelXml(body)); }

// Loads and runs the post-load walk from the root, as the upload does.
inline std::unique_ptr<Loaded> LoadAndResolve(std::string_view xml) {
  auto r = LoadXml(xml);
  if (r->error.empty()) r->resolveError = ResolveObject(r->model.root);
  return r;
}

inline std::unique_ptr<Loaded> ResolveBody(std::string_view body) {
  return LoadAndResolve(ModelXml(body));
}

// The bytes of a file, empty when it cannot be read.
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string FixturePath(std::string_view relative) {
  return std::string(VANTOREL_FIXTURES_DIR) + "/" + std::string(relative);
}

// Loads a model file and, when asked, resolves it.
inline std::unique_ptr<Loaded> LoadFile(const std::string& path, bool resolve = true) {
  auto r = std::make_unique<Loaded>();
  r->error = ReadModelFile(path, r->model, r->log());
  if (resolve && r->error.empty()) r->resolveError = ResolveObject(r->model.root);
  return r;
}

// The same for a file below tests/fixtures.
inline std::unique_ptr<Loaded> LoadFixture(std::string_view relative, bool resolve = true) {
  return LoadFile(FixturePath(relative), resolve);
}

// A test fixture holding one resolved fixture model, with its objects at
// hand by their Id.
class ResolvedModelTest : public ::testing::Test {
 protected:
  explicit ResolvedModelTest(std::string fixture) : fixture_(std::move(fixture)) {}
  void SetUp() override {
    r = LoadFixture(fixture_);
    ASSERT_EQ(r->error, "");
    ASSERT_EQ(r->resolveError, "");
  }
  DMObject* at(const char* cid) const {
    DMObject* o = r->byCid(cid);
    EXPECT_NE(o, nullptr) << cid;
    return o;
  }
  std::unique_ptr<Loaded> r;

 private:
  std::string fixture_;
};

}  // namespace vantorel::test
