#include "diagram_geometry.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dm_index.h"
#include "dm_object.h"
#include "encode.h"
#include "style_mgr.h"
#include "tag_tables.h"

namespace vantorel {

namespace {

constexpr int64_t kMaxCoord = 32767;

// A file may hold any 64-bit coordinate, and 11·v must not overflow on the
// way to the (much smaller) scaled value: such a coordinate takes wide
// arithmetic, whose division is a slow library call, and a usual one (well
// within range) the plain one, which gives the same quotient.
int64_t scale(int64_t v, int64_t bias) {
  constexpr int64_t kPlain = int64_t{1} << 58;
  if (v > -kPlain && v < kPlain) return (v * 11 + bias) / 800;
  __int128 s = (static_cast<__int128>(v) * 11 + bias) / 800;
  return static_cast<int64_t>(s);
}

// Reads the usual forms of rectangles and point lists, "((x1,y1), (x2,y2))"
// and "((x,y),(x,y),...)" (a blank or none after each comma), in one pass;
// anything else is left to the general readings below, which give the same
// numbers for these forms.
class UsualForm {
 public:
  explicit UsualForm(std::string_view t) : t_(t) {}
  bool is(char c) {
    if (i_ >= t_.size() || t_[i_] != c) return false;
    ++i_;
    return true;
  }
  // An optional minus and up to eighteen digits, which cannot overflow.
  bool number(int64_t& v) {
    const char* p = t_.data() + i_;
    const char* const end = t_.data() + t_.size();
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    const char* const start = p;
    const char* const last = end - p > 18 ? p + 18 : end;
    int64_t m = 0;
    for (; p < last && isDigit(*p); ++p) m = m * 10 + (*p - '0');
    if (p == start || (p < end && isDigit(*p))) return false;
    i_ = static_cast<size_t>(p - t_.data());
    v = negative ? -m : m;
    return true;
  }
  // "(x,y)"
  bool pair(int64_t& x, int64_t& y) {
    return is('(') && number(x) && is(',') && number(y) && is(')');
  }
  // "," or ", " between two pairs.
  bool between() {
    if (!is(',')) return false;
    is(' ');
    return true;
  }
  bool done() const { return i_ == t_.size(); }

 private:
  static bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
  std::string_view t_;
  size_t i_ = 0;
};

bool usualRect(std::string_view text, RectCorners& r) {
  UsualForm f(text);
  return f.is('(') && f.pair(r.x1, r.y1) && f.between() && f.pair(r.x2, r.y2) && f.is(')') &&
         f.done();
}

bool usualPoints(std::string_view text, std::vector<int64_t>& out) {
  UsualForm f(text);
  if (!f.is('(')) return false;
  do {
    int64_t x = 0, y = 0;
    if (!f.pair(x, y)) return false;
    out.push_back(scalePointCoord(x));
    out.push_back(-scalePointCoord(y));
  } while (f.between());
  return f.is(')') && f.done();
}

}  // namespace

int64_t scaleRectCoord(int64_t v) { return scale(v, 799); }
int64_t scalePointCoord(int64_t v) { return scale(v, 400); }

RectCorners parseRectText(std::string_view text) {
  if (RectCorners usual; usualRect(text, usual)) return usual;
  // Two blanks follow the text, as a field that runs to the end keeps them
  // (and so reads as 0). A rectangle's text is short: it is copied on the
  // stack, where a string would cost an allocation per symbol.
  char local[96];
  std::string heap;
  std::string_view s;
  if (text.size() + 2 <= sizeof local) {
    if (!text.empty()) std::memcpy(local, text.data(), text.size());
    std::memcpy(local + text.size(), "  ", 2);
    s = std::string_view(local, text.size() + 2);
  } else {
    heap.assign(text);
    heap += "  ";
    s = heap;
  }
  RectCorners r;
  size_t pos = 0;
  auto next = [&](std::string_view sep) -> std::string_view {
    size_t at = s.find(sep, pos);
    if (at == std::string_view::npos) {
      ++r.missing;
      at = pos;
    }
    std::string_view before = s.substr(pos, at - pos);
    pos = std::min(at + sep.size(), s.size());
    return before;
  };
  next("((");
  int64_t* slots[] = {&r.x1, &r.y1, &r.between, &r.x2, &r.y2};
  const std::string_view seps[] = {",", ")", "(", ",", ")"};
  for (int i = 0; i < 5; ++i) *slots[i] = DecimalOrZero(next(seps[i]));
  return r;
}

int64_t directionQuadrant(int64_t sx, int64_t sy, int64_t ex, int64_t ey) {
  if (sy <= ey) return sx < ex ? 1 : 2;
  return sx >= ex ? 3 : 4;
}

namespace {
uint64_t signMagnitudeBits(int64_t v) {
  return v > 0 ? static_cast<uint64_t>(v) : 0x8000 + (0 - static_cast<uint64_t>(v));
}

// The four digits of a value within ±32767, written without a string.
void signMagnitude16Into(int64_t v, char* out) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  uint64_t bits = signMagnitudeBits(v);
  for (int i = 4; i-- > 0; bits >>= 4) out[i] = kDigits[bits & 0xF];
}
}  // namespace

std::string signMagnitude16(int64_t v) { return UpperHex(signMagnitudeBits(v), 4); }

bool parsePointList(std::string_view text, std::vector<int64_t>& out) {
  const size_t before = out.size();
  if (usualPoints(text, out)) return true;
  out.resize(before);
  size_t start = text.find("((");
  if (text.empty() || start == std::string_view::npos) return false;
  size_t pos = start + 2;
  while (true) {
    size_t comma = text.find(',', pos);
    if (comma == std::string_view::npos) break;
    int64_t x = DecimalOrZero(text.substr(pos, comma - pos));
    pos = comma + 1;
    size_t close = text.find(')', pos);
    if (close == std::string_view::npos) break;
    int64_t y = DecimalOrZero(text.substr(pos, close - pos));
    out.push_back(scalePointCoord(x));
    out.push_back(-scalePointCoord(y));
    pos = close + 1;
    size_t open = text.find('(', pos);
    if (open == std::string_view::npos) break;
    pos = open + 1;
  }
  return true;
}

void doAfterLoaded_Symbol(DMObject& symbol) {
  const Log& log = symbol.BelongIndex->log;
  std::string_view cid = symbol.RawProperty("cid");
  std::string_view lineColor = symbol.RawProperty("_lineColor");
  if (!lineColor.empty())
    symbol.SetProperty("lineColor", Text(symbol.BelongIndex->styleMgr->hexColorText(lineColor)));

  std::string_view rectText = symbol.RawProperty("_rect");
  if (rectText.empty()) log("WARNING: symbol._rect is null :", cid);
  RectCorners c = parseRectText(rectText);
  for (int i = 0; i < c.missing; ++i) log("WARNING: symbol._rect error", cid);

  int64_t sx = scaleRectCoord(c.x1), sy = scaleRectCoord(c.y1);
  int64_t ex = scaleRectCoord(c.x2), ey = scaleRectCoord(c.y2);
  symbol.SetProperty("rd", directionQuadrant(sx, sy, ex, ey));

  int64_t x = std::min(sx, ex);
  int64_t m = std::max(sy, ey);
  // A new object: its names are known to be absent.
  DMObject* rect = symbol.BelongIndex->NewDMObject(DMIndex::LastingName{"rect"});
  rect->Properties.reserve(6);
  rect->Properties.append(PropertyKey("x"), x);
  rect->Properties.append(PropertyKey("y"), -m);
  rect->Properties.append(PropertyKey("w"), ex > sx ? ex - sx : sx - ex);
  rect->Properties.append(PropertyKey("h"), ey > sy ? ey - sy : sy - ey);
  symbol.SetChildObject("rect", rect);

  // Only the written corner is limited; the sizes keep their values.
  if (x > kMaxCoord) {
    log("sx too large: ", x, cid);
    x = kMaxCoord;
  }
  if (m > kMaxCoord) {
    log("ey too large: ", m, cid);
    m = kMaxCoord;
  }
  if (x < -kMaxCoord) {
    log("sx too small: ", x, cid);
    x = -kMaxCoord;
  }
  if (m < -kMaxCoord) {
    log("ey too small: ", m, cid);
    m = -kMaxCoord;
  }
  // Limited as they are, both fit four digits.
  char digits[8];
  signMagnitude16Into(x, digits);
  signMagnitude16Into(-m, digits + 4);
  rect->SetText("encodeX", std::string_view(digits, 4));
  rect->SetText("encodeY", std::string_view(digits + 4, 4));
}

void doListOfPoints(DMObject& symbol) {
  std::string_view text = symbol.RawProperty("_listOfPoints");
  // Two numbers a point, one point a closing bracket (and one for the
  // list): sized at once rather than grown a few times for each line.
  std::vector<int64_t>& points = symbol.BelongIndex->NumberScratch();
  points.clear();
  points.reserve(2 * static_cast<size_t>(std::count(text.begin(), text.end(), ')')));
  if (parsePointList(text, points)) symbol.SetIntArray("listOfPoints", points);
}

}  // namespace vantorel
