#include "convert/resolve/rich_text.h"

#include <cerrno>
#include <iconv.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "convert/model/utf8.h"

namespace vantorel {

namespace {

constexpr int kCodePage1252 = 1252;

// The code page of a font's character set (\fcharsetN); 0 when the set
// names none, and the document's code page then applies.
int codePageOfCharset(int64_t charset) {
  struct Row {
    int charset, codePage;
  };
  static constexpr Row kRows[] = {
      {0, 1252},   {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},
      {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
      {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {255, 437},
  };
  for (const Row& r : kRows)
    if (r.charset == charset) return r.codePage;
  return 0;
}

// The converter's name of a code page. Texts declared as 936 routinely hold
// characters of the larger Chinese set, which decodes the others the same.
std::string iconvName(int codePage) {
  if (codePage == 936) return "GB18030";
  if (codePage == 10000) return "MACINTOSH";
  if (codePage == 65001) return "UTF-8";
  return "CP" + std::to_string(codePage);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One code page converter per code page met, closed with the document.
class Decoders {
 public:
  ~Decoders() {
    for (auto& [page, cd] : open_) iconv_close(cd);
  }
  // Nullptr when the code page is unknown.
  iconv_t get(int codePage) {
    auto it = open_.find(codePage);
    if (it != open_.end()) return it->second;
    iconv_t cd = iconv_open("UTF-8", iconvName(codePage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
    open_.emplace(codePage, cd);
    return cd;
  }

 private:
  std::unordered_map<int, iconv_t> open_;
};

// Appends the bytes decoded from the code page; false when a byte sequence
// is not one of its characters.
bool decodeBytes(iconv_t cd, std::string_view bytes, std::string& out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  size_t used = out.size();
  out.resize(used + inLeft * 3 + 8);
  for (bool flushing = false;;) {
    char* o = out.data() + used;
    size_t oLeft = out.size() - used;
    size_t r = flushing ? iconv(cd, nullptr, nullptr, &o, &oLeft)
                        : iconv(cd, &in, &inLeft, &o, &oLeft);
    used = out.size() - oLeft;
    if (r == static_cast<size_t>(-1) && errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    if (r == static_cast<size_t>(-1)) {
      out.resize(used);
      return false;
    }
    if (flushing) break;
    flushing = true;  // a converter that keeps state may still owe characters
  }
  out.resize(used);
  return inLeft == 0;
}

// What a group's text goes to.
enum class Destination : uint8_t {
  text,       // shown
  fontTable,  // read for the fonts' character sets, not shown
  skipped,    // neither read nor shown
};

struct Group {
  Destination destination;
  int64_t font;      // the selected font, -1 for the default one
  int64_t unicodeSkip;  // \ucN: characters of fallback after each \uN
};

// Destinations whose content is never text of the document.
bool isSkippedDestination(std::string_view word) {
  static constexpr std::string_view kWords[] = {
      "colortbl", "stylesheet", "info",    "pict",    "object",  "header",  "headerl",
      "headerr",  "headerf",    "footer",  "footerl", "footerr", "footerf", "footnote",
      "listtable", "listoverridetable", "revtbl", "rsidtbl", "filetbl", "xmlnstbl",
      "annotation", "atnid", "atnauthor", "fldinst", "themedata", "colorschememapping",
      "latentstyles", "datastore", "generator", "mmathPr",
  };
  for (std::string_view w : kWords)
    if (w == word) return true;
  return false;
}

// Control words that stand for a character.
const char* characterOf(std::string_view word) {
  struct Row {
    std::string_view word;
    const char* utf8;
  };
  static constexpr Row kRows[] = {
      {"par", "\n"},          {"line", "\n"},          {"sect", "\n"},
      {"page", "\n"},         {"row", "\n"},           {"tab", "\t"},
      {"cell", "\t"},         {"emdash", "\u2014"},    {"endash", "\u2013"},
      {"bullet", "\u2022"},   {"lquote", "\u2018"},    {"rquote", "\u2019"},
      {"ldblquote", "\u201C"}, {"rdblquote", "\u201D"}, {"emspace", "\u2003"},
      {"enspace", "\u2002"},  {"qmspace", "\u2005"},
  };
  for (const Row& r : kRows)
    if (r.word == word) return r.utf8;
  return nullptr;
}

class Reader {
 public:
  explicit Reader(std::string_view rtf) : s_(rtf) {}

  std::optional<std::string> run() {
    while (pos_ < s_.size()) {
      if (groups_.empty() && started_) {
        // Only blank space may follow the document.
        char c = s_[pos_++];
        if (c != ' ' && c != '\r' && c != '\n' && c != '\t') return std::nullopt;
        continue;
      }
      if (!step()) return std::nullopt;
    }
    if (!started_ || !groups_.empty()) return std::nullopt;
    if (!flush() || highSurrogate_) return std::nullopt;
    while (!out_.empty() && out_.back() == '\n') out_.pop_back();
    return std::move(out_);
  }

 private:
  // Reads one token; false when the document cannot be read.
  bool step() {
    char c = s_[pos_];
    if (c == '{') {
      ++pos_;
      Group g = groups_.empty() ? Group{Destination::text, -1, 1} : groups_.back();
      groups_.push_back(g);
      started_ = true;
      groupStart_ = true;
      fallback_ = 0;
      return true;
    }
    if (c == '}') {
      ++pos_;
      if (groups_.empty()) return false;
      groups_.pop_back();
      groupStart_ = false;
      fallback_ = 0;
      return true;
    }
    if (groups_.empty()) return false;  // text before the document's group
    const bool atGroupStart = groupStart_;
    groupStart_ = false;
    if (c == '\\') return control(atGroupStart);
    ++pos_;
    // Line ends in the document only lay it out.
    if (c == '\r' || c == '\n') return true;
    if (static_cast<unsigned char>(c) >= 0x80) {
      // Already a character of the model file's text: the whole sequence.
      size_t end = pos_;
      while (end < s_.size() && (static_cast<unsigned char>(s_[end]) & 0xC0) == 0x80) ++end;
      std::string_view seq = s_.substr(pos_ - 1, end - pos_ + 1);
      pos_ = end;
      // Bytes that are no whole UTF-8 character make the text unreadable.
      if (!IsValidUtf8(seq)) return false;
      if (skipFallback()) return true;
      return character(seq);
    }
    if (skipFallback()) return true;
    return byte(static_cast<unsigned char>(c));
  }

  bool control(bool atGroupStart) {
    ++pos_;  // the backslash
    if (pos_ >= s_.size()) return false;
    char c = s_[pos_];
    if (!isLetter(c)) {
      ++pos_;
      return symbol(c, atGroupStart);
    }
    size_t start = pos_;
    while (pos_ < s_.size() && isLetter(s_[pos_])) ++pos_;
    std::string_view word = s_.substr(start, pos_ - start);
    bool hasParam = false;
    bool negative = false;
    int64_t param = 0;
    if (pos_ < s_.size() && s_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    size_t digits = 0;
    while (pos_ < s_.size() && isDigit(s_[pos_])) {
      if (++digits > 10) return false;
      param = param * 10 + (s_[pos_++] - '0');
      hasParam = true;
    }
    if (negative && !hasParam) return false;
    if (negative) param = -param;
    if (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;  // the delimiter
    return controlWord(word, hasParam, param, atGroupStart);
  }

  bool symbol(char c, bool atGroupStart) {
    if (c == '\'') {
      if (pos_ + 2 > s_.size()) return false;
      int hi = hexDigit(s_[pos_]), lo = hexDigit(s_[pos_ + 1]);
      if (hi < 0 || lo < 0) return false;
      pos_ += 2;
      if (skipFallback()) return true;
      return byte(static_cast<unsigned char>(hi * 16 + lo));
    }
    if (c == '*') {
      // A destination the reader need not know: its group is left out.
      if (atGroupStart) groups_.back().destination = Destination::skipped;
      return true;
    }
    if (skipFallback()) return true;
    switch (c) {
      case '\\':
      case '{':
      case '}':
        return byte(static_cast<unsigned char>(c));
      case '~':
        return character("\u00A0");
      case '_':
        return character("\u2011");
      case '\r':
      case '\n':
        return character("\n");
      default:  // optional hyphens, index marks and the like
        return true;
    }
  }

  bool controlWord(std::string_view word, bool hasParam, int64_t param, bool atGroupStart) {
    Group& g = groups_.back();
    if (word == "bin") {
      // Binary data of the given length, never text.
      if (!hasParam || param < 0 || static_cast<uint64_t>(param) > s_.size() - pos_) return false;
      pos_ += static_cast<size_t>(param);
      return true;
    }
    if (g.destination == Destination::skipped) return true;
    if (atGroupStart && word == "fonttbl") {
      g.destination = Destination::fontTable;
      return true;
    }
    if (atGroupStart && isSkippedDestination(word)) {
      g.destination = Destination::skipped;
      return true;
    }
    if (g.destination == Destination::fontTable) return fontTableWord(word, hasParam, param);

    if (word == "u" && hasParam) {
      if (skipFallback()) return true;
      if (param < -32768 || param > 65535) return false;
      if (!unicode(static_cast<uint32_t>(param < 0 ? param + 65536 : param))) return false;
      fallback_ = g.unicodeSkip;
      return true;
    }
    if (skipFallback()) return true;
    if (word == "uc") {
      if (!hasParam || param < 0) return false;
      g.unicodeSkip = param;
    } else if (word == "ansicpg") {
      if (!hasParam || !decoders_.get(static_cast<int>(param))) return false;
      ansiCodePage_ = static_cast<int>(param);
    } else if (word == "mac") {
      ansiCodePage_ = 10000;
    } else if (word == "pc") {
      ansiCodePage_ = 437;
    } else if (word == "pca") {
      ansiCodePage_ = 850;
    } else if (word == "deff") {
      defaultFont_ = param;
    } else if (word == "f") {
      g.font = param;
    } else if (word == "plain") {
      g.font = -1;
    } else if (const char* ch = characterOf(word)) {
      return character(ch);
    }
    return true;
  }

  bool fontTableWord(std::string_view word, bool hasParam, int64_t param) {
    if (word == "f") {
      tableFont_ = param;
    } else if (word == "fcharset") {
      if (int page = codePageOfCharset(param)) fontPages_[tableFont_] = page;
    } else if (word == "cpg") {
      if (!hasParam || !decoders_.get(static_cast<int>(param))) return false;
      fontPages_[tableFont_] = static_cast<int>(param);
    }
    return true;
  }

  // True when the token is part of a \uN's fallback, which is dropped.
  bool skipFallback() {
    if (fallback_ == 0) return false;
    --fallback_;
    return true;
  }

  bool shown() const { return groups_.back().destination == Destination::text; }

  int currentCodePage() const {
    const int64_t font = groups_.back().font < 0 ? defaultFont_ : groups_.back().font;
    auto it = fontPages_.find(font);
    return it != fontPages_.end() ? it->second : ansiCodePage_;
  }

  // A byte of the text in the current code page; bytes are gathered so that
  // a character written as two escapes is decoded whole.
  bool byte(unsigned char b) {
    if (!shown()) return true;
    if (highSurrogate_) return false;
    const int page = currentCodePage();
    if (page != pendingPage_ && !flush()) return false;
    pendingPage_ = page;
    pending_ += static_cast<char>(b);
    return true;
  }

  // A character given in UTF-8.
  bool character(std::string_view utf8) {
    if (!shown()) return true;
    if (highSurrogate_ || !flush()) return false;
    out_ += utf8;
    return true;
  }

  bool unicode(uint32_t unit) {
    if (!shown()) return true;
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (!highSurrogate_) return false;
      AppendUtf8(out_, 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00));
      highSurrogate_ = 0;
      return true;
    }
    if (highSurrogate_ || !flush()) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF)
      highSurrogate_ = unit;
    else if (unit != 0)
      AppendUtf8(out_, unit);
    return true;
  }

  // Decodes the gathered bytes.
  bool flush() {
    if (pending_.empty()) return true;
    bool ok;
    bool ascii = true;
    for (char c : pending_) ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
      out_ += pending_;
      ok = true;
    } else {
      iconv_t cd = decoders_.get(pendingPage_);
      ok = cd && decodeBytes(cd, pending_, out_);
    }
    pending_.clear();
    return ok;
  }

  std::string_view s_;
  size_t pos_ = 0;
  std::vector<Group> groups_;
  bool started_ = false;
  bool groupStart_ = false;
  int64_t fallback_ = 0;  // tokens of a \uN's fallback still to drop
  uint32_t highSurrogate_ = 0;
  int ansiCodePage_ = kCodePage1252;
  int64_t defaultFont_ = -1;
  int64_t tableFont_ = -1;
  std::unordered_map<int64_t, int> fontPages_;
  std::string pending_;
  int pendingPage_ = kCodePage1252;
  std::string out_;
  Decoders decoders_;
};

}  // namespace

bool IsRichText(std::string_view text) { return text.substr(0, 5) == "{\\rtf"; }

std::optional<std::string> RichTextToPlain(std::string_view rtf) {
  if (!IsRichText(rtf)) return std::nullopt;
  return Reader(rtf).run();
}

std::string ShownRichText(std::string_view text) {
  if (!IsRichText(text)) return std::string(text);
  std::optional<std::string> plain = RichTextToPlain(text);
  return plain ? std::move(*plain) : std::string(kUnreadableRichText);
}

}  // namespace vantorel
