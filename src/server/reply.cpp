/*
 * Fills httplib responses with a body, a status and a content type. One writer asks the sniffer
 * for the type, another fixes it as UTF-8 plain text, and a third leaves a bare status. The
 * sniffer tries HTML tags, XML, byte signatures and binary bytes in that order, and the first hit
 * decides. CloseAfterReply reworks a response that already holds its body, so it must run after
 * the writers.
 */
#include "server/reply.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

namespace vantorel {

namespace {

constexpr std::string_view kPlainText = "text/plain; charset=utf-8";
constexpr std::string_view kHtml = "text/html; charset=utf-8";
constexpr size_t kSniffLength = 512;

bool isSpace(unsigned char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// An HTML opening such as "<!DOCTYPE HTML" or "<P", matched without regard
// to case and followed by a blank or '>'.
bool startsWithTag(std::string_view data, std::string_view tag) {
  // The byte after the tag is read too, hence the extra one: "<P" alone fails, "<P>" matches, and
  // "<PRE>" fails on its 'R'.
  if (data.size() < tag.size() + 1) return false;
  for (size_t i = 0; i < tag.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(data[i])) != tag[i]) return false;
  char end = data[tag.size()];
  return end == ' ' || end == '>';
}

bool isBinary(unsigned char c) {
  // Tab, line feed, form feed, carriage return and escape (0x1B) are left out because text may
  // hold them. Bytes from 0x80 up pass as well, so UTF-8 text is not taken for binary.
  return c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1A) || (c >= 0x1C && c <= 0x1F);
}

}  // namespace

std::string_view SniffContentType(std::string_view body) {
  std::string_view data = body.substr(0, kSniffLength);

  // Leading blanks are skipped only for the tag and XML tests; the signatures below are compared
  // with `data` and must start at its first byte.
  std::string_view text = data;
  while (!text.empty() && isSpace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  static constexpr std::array<std::string_view, 17> kHtmlTags = {
      "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE",
      "<A",             "<STYLE", "<TITLE", "<B",    "<BODY",   "<BR", "<P",   "<!--"};
  if (std::any_of(kHtmlTags.begin(), kHtmlTags.end(),
                  [&](std::string_view tag) { return startsWithTag(text, tag); }))
    return kHtml;
  if (text.starts_with("<?xml")) return "text/xml; charset=utf-8";

  struct Signature {
    std::string_view prefix, type;
  };
  // The icon entry states its length because its bytes include zeros: measured as a C string it
  // would be an empty prefix, which matches every body.
  static constexpr std::array<Signature, 12> kSignatures = {{
      {"%PDF-", "application/pdf"},
      {"\xFE\xFF", "text/plain; charset=utf-16be"},
      {"\xFF\xFE", "text/plain; charset=utf-16le"},
      {"\xEF\xBB\xBF", kPlainText},
      {"GIF87a", "image/gif"},
      {"GIF89a", "image/gif"},
      {"\x89PNG\r\n\x1A\n", "image/png"},
      {"\xFF\xD8\xFF", "image/jpeg"},
      {"BM", "image/bmp"},
      {std::string_view("\x00\x00\x01\x00", 4), "image/x-icon"},
      {"\x1F\x8B\x08", "application/x-gzip"},
      {"PK\x03\x04", "application/zip"},
  }};
  for (const auto& s : kSignatures)
    if (data.starts_with(s.prefix)) return s.type;
  if (data.size() >= 14 && data.starts_with("RIFF") && data.substr(8, 6) == "WEBPVP") return "image/webp";

  if (std::any_of(data.begin(), data.end(), [](char c) { return isBinary(static_cast<unsigned char>(c)); }))
    return "application/octet-stream";
  return kPlainText;
}

void WriteBody(httplib::Response& res, std::string body, int status) {
  // Sniffed before the body is moved away below.
  std::string type(SniffContentType(body));
  res.status = status;
  res.set_content(std::move(body), type.c_str());
}

void WriteText(httplib::Response& res, std::string body, int status) {
  res.status = status;
  res.set_content(std::move(body), std::string(kPlainText).c_str());
}

void CloseAfterReply(httplib::Response& res) {
  if (res.body.empty()) return;
  // The provider runs after this function has returned, so the lambda shares ownership of the
  // bytes.
  auto body = std::make_shared<const std::string>(std::move(res.body));
  res.body.clear();
  std::string type = res.get_header_value("Content-Type");
  // The headers are a multimap and the provider call sets a type of its own; without this the
  // reply could carry two.
  res.headers.erase("Content-Type");
  res.set_content_provider(body->size(), type, [body](size_t offset, size_t length, httplib::DataSink& sink) {
    sink.write(body->data() + offset, length);
    // All is written; a failing provider is httplib's signal to drop the connection.
    return false;
  });
}

void WriteStatus(httplib::Response& res, int status) {
  res.status = status;
  res.body.clear();
}

}  // namespace vantorel
