// The embedded asset set: every name, its kind and size, and the lookup.
#include <gtest/gtest.h>
#include <zlib.h>

#include <set>

#include "server/assets.h"
#include "server/reply.h"

namespace vantorel {
namespace {

// Zero by zero means that no picture size was recognised; the text and icon rows below expect it
// through {}.
struct Size {
  int w = 0, h = 0;
  bool operator==(const Size&) const = default;
};

// The casts matter where char is signed: a byte such as 0xC3 would otherwise turn negative and set
// the upper bits of the result.
unsigned be16(const std::string& b, size_t i) {
  return (static_cast<unsigned char>(b[i]) << 8) | static_cast<unsigned char>(b[i + 1]);
}
unsigned le16(const std::string& b, size_t i) {
  return static_cast<unsigned char>(b[i]) | (static_cast<unsigned char>(b[i + 1]) << 8);
}

// The pixel size a picture declares in its header.
Size pictureSize(const std::string& b) {
  // GIF keeps its width at byte 6 and its height at byte 8, low byte first: 13 00 is 19.
  if (b.starts_with("GIF89a") || b.starts_with("GIF87a")) return {int(le16(b, 6)), int(le16(b, 8))};
  // PNG stores both as four bytes, high byte first, from 16 and 20. Only the lower two of each are
  // read, which is enough up to 65535.
  if (b.starts_with("\x89PNG")) return {int(be16(b, 18)), int(be16(b, 22))};
  if (b.starts_with("\xFF\xD8")) {
    // Walks the JPEG segments after the two-byte start mark. The bound keeps the furthest read,
    // byte i + 8, inside the data.
    for (size_t i = 2; i + 9 < b.size();) {
      unsigned marker = static_cast<unsigned char>(b[i + 1]);
      // A frame header has its height before its width, hence the swapped offsets.
      if (marker == 0xC0 || marker == 0xC2) return {int(be16(b, i + 7)), int(be16(b, i + 5))};
      // The stored length counts its own two bytes but not the marker's, so a length of 16 moves
      // on by 18.
      i += 2 + be16(b, i + 2);
    }
  }
  return {};
}

int gifFrames(const std::string& b) {
  int frames = 0;
  // Written as i + 1 < size, since size - 1 would wrap round for an empty string.
  for (size_t i = 0; i + 1 < b.size(); ++i)
    if (b[i] == '\x21' && b[i + 1] == '\xF9') ++frames;  // one graphic control block per frame here
  return frames;
}

TEST(Assets, EveryEntryHasItsKindAndSize) {
  const std::string x = "\xC3\x97";  // U+00D7 in the icon names
  struct Case {
    std::string name;
    const char* type;
    Size size;
  } cases[] = {
      {"resource/index.html", "text/html; charset=utf-8", {}},
      {"resource/jq.js", "text/plain; charset=utf-8", {}},
      {"resource/dm.js", "text/plain; charset=utf-8", {}},
      {"resource/ex.js", "text/plain; charset=utf-8", {}},
      {"resource/favicon.ico", "image/x-icon", {}},
      {"resource/apple-touch-icon.png", "image/png", {57, 57}},
      {"resource/apple-touch-icon-precomposed.png", "image/png", {57, 57}},
      {"resource/apple-touch-icon72" + x + "72.png", "image/png", {72, 72}},
      {"resource/apple-touch-icon72" + x + "72-precomposed.png", "image/png", {72, 72}},
      {"resource/apple-touch-icon114" + x + "114.png", "image/png", {114, 114}},
      {"resource/apple-touch-icon114" + x + "114-precomposed.png", "image/png", {114, 114}},
      {"resource/static/img/base.gif", "image/gif", {19, 18}},
      {"resource/static/img/empty.gif", "image/gif", {18, 18}},
      {"resource/static/img/folder.gif", "image/gif", {18, 18}},
      {"resource/static/img/folderopen.gif", "image/gif", {18, 18}},
      {"resource/static/img/join.gif", "image/gif", {18, 18}},
      {"resource/static/img/joinbottom.gif", "image/gif", {18, 18}},
      {"resource/static/img/line.gif", "image/gif", {18, 18}},
      {"resource/static/img/link.jpeg", "image/jpeg", {20, 20}},
      {"resource/static/img/loading.gif", "image/gif", {16, 16}},
      {"resource/static/img/minus.gif", "image/gif", {18, 18}},
      {"resource/static/img/minusbottom.gif", "image/gif", {18, 18}},
      {"resource/static/img/more.gif", "image/gif", {41, 11}},
      {"resource/static/img/nolines_minus.gif", "text/plain; charset=utf-8", {}},
      {"resource/static/img/nolines_plus.gif", "text/plain; charset=utf-8", {}},
      {"resource/static/img/page.gif", "image/gif", {18, 18}},
      {"resource/static/img/plus.gif", "image/gif", {18, 18}},
      {"resource/static/img/plusbottom.gif", "image/gif", {18, 18}},
      {"resource/static/img/search.gif", "image/gif", {90, 20}},
  };
  std::set<std::string_view> names;
  for (const auto& a : EmbeddedAssets()) names.insert(a.name);
  // A set of 29 names from 29 entries rules out duplicates, and as the table above has 29
  // different names, each found below, the two lists match exactly.
  EXPECT_EQ(names.size(), 29u);
  EXPECT_EQ(EmbeddedAssets().size(), 29u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(names.count(c.name));
    std::string bytes;
    ASSERT_EQ(Asset(c.name, bytes), "");
    // The type is taken from the bytes, not the name: the two nolines pictures end in .gif but
    // hold JSON text, so they count as plain text.
    EXPECT_EQ(SniffContentType(bytes), c.type);
    EXPECT_TRUE(pictureSize(bytes) == c.size) << pictureSize(bytes).w << "x" << pictureSize(bytes).h;
  }
}

TEST(Assets, SharedAndSpecialContents) {
  std::string a, b;
  // The literal is split before the digits because a hex escape takes every hex digit that
  // follows; unsplit, \x97 would swallow the 72.
  for (const char* base : {"resource/apple-touch-icon", "resource/apple-touch-icon72\xC3\x97" "72",
                           "resource/apple-touch-icon114\xC3\x97" "114"}) {
    ASSERT_EQ(Asset(std::string(base) + ".png", a), "");
    ASSERT_EQ(Asset(std::string(base) + "-precomposed.png", b), "");
    EXPECT_EQ(a, b) << base;
  }
  for (const char* name : {"resource/static/img/nolines_plus.gif", "resource/static/img/nolines_minus.gif"}) {
    ASSERT_EQ(Asset(name, a), "");
    EXPECT_EQ(a, R"({"error":"Document not found"})");
  }
  ASSERT_EQ(Asset("resource/static/img/loading.gif", a), "");
  EXPECT_GT(gifFrames(a), 1) << "the loading picture is animated";
  ASSERT_EQ(Asset("resource/index.html", a), "");
  EXPECT_NE(a.find("<title>Vantorel</title>"), std::string::npos);
}

TEST(Assets, LookupRules) {
  std::string plain, slashed;
  ASSERT_EQ(Asset("resource/static/img/plus.gif", plain), "");
  // Backslashes in the asked name are taken as slashes, but the error messages below repeat the
  // name as it was asked.
  EXPECT_EQ(Asset("resource\\static\\img\\plus.gif", slashed), "");
  EXPECT_EQ(slashed, plain);
  // A folder's prefix is not an entry, and letter case counts.
  EXPECT_EQ(Asset("resource/", slashed), "Asset resource/ not found");
  EXPECT_EQ(Asset("resource\\nope", slashed), "Asset resource\\nope not found");
  EXPECT_EQ(Asset("resource/Index.html", slashed), "Asset resource/Index.html not found");
}

TEST(Assets, ADamagedEntryIsAnError) {
  // A gzip member of "hello", then the same cut short and one with a bad header.
  std::string packed(64, '\0');
  z_stream zs{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  ASSERT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>("hello"));
  zs.avail_in = 5;
  zs.next_out = reinterpret_cast<Bytef*>(packed.data());
  zs.avail_out = static_cast<uInt>(packed.size());
  // The 64 bytes are ample for five packed ones, so a single call must finish the stream.
  ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  // Drops the unused zeros, so that the cut below removes real bytes of the member.
  packed.resize(zs.total_out);
  deflateEnd(&zs);
  // The gzip trailer has eight bytes, so taking six leaves the packed text whole and damages only
  // the trailer.
  std::string cut = packed.substr(0, packed.size() - 6);
  // Overwrites the two bytes that mark a gzip member.
  std::string bad = "xx" + packed.substr(2);
  auto bytes = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
  // The entries point into the strings above, which must stay alive and unchanged while the table
  // is used.
  const EmbeddedAsset table[] = {{"resource/ok", bytes(packed), packed.size()},
                                 {"resource/cut", bytes(cut), cut.size()},
                                 {"resource/bad\"", bytes(bad), bad.size()}};
  std::string out;
  EXPECT_EQ(AssetFrom(table, "resource/ok", out), "");
  EXPECT_EQ(out, "hello");
  EXPECT_EQ(AssetFrom(table, "resource\\cut", out),
            "Asset resource\\cut can't read by error: Read \"resource/cut\": unexpected EOF");
  // The hello of the previous call must be gone, and no partly unpacked text may stand in its
  // place.
  EXPECT_EQ(out, "");
  // The quote in this name shows that the inner, quoted name is escaped while the outer one is
  // not.
  EXPECT_EQ(AssetFrom(table, "resource/bad\"", out),
            "Asset resource/bad\" can't read by error: Read \"resource/bad\\\"\": gzip: invalid header");
}

}  // namespace
}  // namespace vantorel
