// Content types taken from the first bytes of a body.
#include <gtest/gtest.h>

#include "server/reply.h"

namespace vantorel {
namespace {

TEST(Sniff, ContentTypeFromTheFirstBytes) {
  using namespace std::string_literals;
  // A literal without the s suffix ends at its first NUL, so the gzip body arrives as three bytes,
  // while the PNG body keeps its two trailing NULs. The literal around \x01 is split because the c
  // and d after it would otherwise be read as more hex digits.
  struct Case {
    std::string body;
    const char* type;
  } cases[] = {
      {"<!DOCTYPE html>\n<html>", "text/html; charset=utf-8"},
      {"\n  <!doctype HTML><p>", "text/html; charset=utf-8"},
      {"<html>", "text/html; charset=utf-8"},
      {"<p>x</p>", "text/html; charset=utf-8"},
      {"<!-- c -->", "text/html; charset=utf-8"},
      {"<pre>", "text/plain; charset=utf-8"},  // not a tag that marks HTML
      {"<?xml version=\"1.0\"?>", "text/xml; charset=utf-8"},
      {"GIF89a\x12\x00", "image/gif"},
      {"GIF87a", "image/gif"},
      {"\x89PNG\r\n\x1A\n\0\0"s, "image/png"},
      {"\xFF\xD8\xFF\xE0", "image/jpeg"},
      {"{\"error\":\"Document not found\"}", "text/plain; charset=utf-8"},
      {"(function(){})();", "text/plain; charset=utf-8"},
      {"页面找不到", "text/plain; charset=utf-8"},
      {"Method Not Allowed\n", "text/plain; charset=utf-8"},
      {"", "text/plain; charset=utf-8"},
      {"ab\x01" "cd", "application/octet-stream"},
      {"\x1F\x8B\x08\x00", "application/x-gzip"},
  };
  for (const auto& c : cases) EXPECT_EQ(SniffContentType(c.body), c.type) << c.body;
}

TEST(Sniff, OnlyTheFirst512BytesCount) {
  // The control byte lands at index 512, the first one past the limit. Within the limit it would
  // give application/octet-stream, as the table's body with \x01 does.
  std::string body(512, 'a');
  body += '\x01';
  EXPECT_EQ(SniffContentType(body), "text/plain; charset=utf-8");
}

TEST(Reply, BodiesAndBareStatuses) {
  httplib::Response res;
  // No type is passed in: image/gif comes from the leading bytes of the body.
  WriteBody(res, "GIF89a...", 200);
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.get_header_value("Content-Type"), "image/gif");
  httplib::Response bare;
  // A bare status must not gain a sniffed type, although an empty body would sniff as text/plain.
  WriteStatus(bare, 503);
  EXPECT_EQ(bare.status, 503);
  EXPECT_EQ(bare.body, "");
  EXPECT_FALSE(bare.has_header("Content-Type"));
}

}  // namespace
}  // namespace vantorel
