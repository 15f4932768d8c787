#include "convert/read/xml_source.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vantorel {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// The encoding name of an ASCII-compatible XML declaration, empty when
// there is none.
std::string declaredEncoding(std::string_view data) {
  if (startsWith(data, "\xEF\xBB\xBF")) data.remove_prefix(3);
  if (!startsWith(data, "<?xml")) return {};
  size_t end = data.substr(0, 1024).find("?>");
  if (end == std::string_view::npos) return {};
  std::string_view decl = data.substr(5, end - 5);
  size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return {};
  size_t i = at + 8;
  auto skipBlanks = [&] {
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n'))
      ++i;
  };
  skipBlanks();
  if (i >= decl.size() || decl[i] != '=') return {};
  ++i;
  skipBlanks();
  if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) return {};
  char quote = decl[i++];
  size_t close = decl.find(quote, i);
  if (close == std::string_view::npos) return {};
  return std::string(decl.substr(i, close - i));
}

size_t bomLength(std::string_view data, const std::string& encoding) {
  if (encoding == "UTF-32LE" && startsWith(data, std::string_view("\xFF\xFE\0\0", 4))) return 4;
  if (encoding == "UTF-32BE" && startsWith(data, std::string_view("\0\0\xFE\xFF", 4))) return 4;
  if (encoding == "UTF-16LE" && startsWith(data, "\xFF\xFE")) return 2;
  if (encoding == "UTF-16BE" && startsWith(data, "\xFE\xFF")) return 2;
  return 0;
}

size_t codeUnitSize(const std::string& encoding) {
  if (startsWith(encoding, "UTF-32")) return 4;
  if (startsWith(encoding, "UTF-16")) return 2;
  return 1;
}

struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

}  // namespace

std::string ReadWholeFile(const std::string& path, SourceBytes& out) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return "open " + path + ": " + std::strerror(errno);
  // Read straight into the result; the size is only a first guess, since
  // the file may change while it is read.
  size_t guess = 0;
  if (std::fseek(f.get(), 0, SEEK_END) == 0) {
    long size = std::ftell(f.get());
    if (size > 0) guess = static_cast<size_t>(size);
    std::rewind(f.get());
  }
  size_t used = 0;
  out.resize(guess + 1);
  for (;;) {
    const size_t want = out.size() - used;
    size_t n = std::fread(out.data() + used, 1, want, f.get());
    used += n;
    if (n < want) break;
    if (used == out.size()) out.resize(out.size() * 2);
  }
  out.resize(used);
  if (std::ferror(f.get())) return "read " + path + ": " + std::strerror(errno);
  return {};
}

std::string DetectXmlEncoding(std::string_view data) {
  // A byte-order mark or the zero bytes of "<?" decide before any
  // declaration could be read as text.
  if (startsWith(data, std::string_view("\xFF\xFE\0\0", 4)) ||
      startsWith(data, std::string_view("<\0\0\0", 4)))
    return "UTF-32LE";
  if (startsWith(data, std::string_view("\0\0\xFE\xFF", 4)) ||
      startsWith(data, std::string_view("\0\0\0<", 4)))
    return "UTF-32BE";
  if (startsWith(data, "\xFF\xFE") || startsWith(data, std::string_view("<\0?\0", 4)))
    return "UTF-16LE";
  if (startsWith(data, "\xFE\xFF") || startsWith(data, std::string_view("\0<\0?", 4)))
    return "UTF-16BE";
  std::string name = upper(declaredEncoding(data));
  // A declaration readable as 8-bit text cannot be UTF-16/32 whatever it
  // says; such a file is taken as UTF-8.
  if (name.empty() || name == "UTF-8" || name == "UTF8" || startsWith(name, "UTF-16") ||
      startsWith(name, "UTF-32") || name == "UCS-2" || name == "UCS-4")
    return {};
  // Files labelled GB2312 or GBK routinely hold characters of the larger
  // sets; GB18030 decodes every one of them the same way.
  if (name == "GB2312" || name == "GBK" || name == "CP936" || name == "X-GBK" ||
      name == "GB_2312-80")
    return "GB18030";
  return name;
}

std::string ConvertXmlToUtf8(SourceBytes& data) {
  const std::string encoding = DetectXmlEncoding(data.view());
  if (encoding.empty()) return {};
  iconv_t raw = iconv_open("UTF-8", encoding.c_str());
  if (raw == reinterpret_cast<iconv_t>(-1)) return "不支持的文件编码: " + encoding;
  std::unique_ptr<void, IconvCloser> cd(raw);

  const size_t unit = codeUnitSize(encoding);
  size_t skip = bomLength(data.view(), encoding);
  char* in = data.data() + skip;
  size_t inLeft = data.size() - skip;
  std::string out;
  out.resize(inLeft + inLeft / 2 + 16);
  size_t used = 0;
  auto append = [&](std::string_view s) {
    if (out.size() - used < s.size()) out.resize(out.size() * 2 + s.size());
    std::memcpy(out.data() + used, s.data(), s.size());
    used += s.size();
  };
  while (inLeft > 0) {
    char* o = out.data() + used;
    size_t oLeft = out.size() - used;
    size_t r = iconv(raw, &in, &inLeft, &o, &oLeft);
    used = out.size() - oLeft;
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
    } else if (errno == EILSEQ) {
      // Undecodable bytes become one replacement character per code unit.
      append("\xEF\xBF\xBD");
      size_t n = inLeft < unit ? inLeft : unit;
      in += n;
      inLeft -= n;
    } else {  // EINVAL: the file ends inside a character
      append("\xEF\xBF\xBD");
      break;
    }
  }
  // Stateful encodings may still owe a closing sequence.
  for (;;) {
    char* o = out.data() + used;
    size_t oLeft = out.size() - used;
    size_t r = iconv(raw, nullptr, nullptr, &o, &oLeft);
    used = out.size() - oLeft;
    if (r != static_cast<size_t>(-1) || errno != E2BIG) break;
    out.resize(out.size() * 2);
  }
  data.assign(std::string_view(out.data(), used));
  return {};
}

}  // namespace vantorel
