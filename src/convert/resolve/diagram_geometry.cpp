#include "convert/resolve/diagram_geometry.h"

#include <algorithm>
#include <string>

#include "convert/model/dm_index.h"
#include "convert/model/dm_object.h"
#include "convert/encode/encode.h"
#include "convert/style/style_mgr.h"
#include "convert/read/tag_tables.h"

namespace vantorel {

namespace {

constexpr int64_t kMaxCoord = 32767;

// A file may hold any 64-bit coordinate: 11·v is worked out wide, so that
// it cannot overflow on the way to the (much smaller) scaled value.
int64_t scale(int64_t v, int64_t bias) {
  return static_cast<int64_t>((static_cast<__int128>(v) * 11 + bias) / 800);
}

}  // namespace

int64_t scaleRectCoord(int64_t v) { return scale(v, 799); }
int64_t scalePointCoord(int64_t v) { return scale(v, 400); }

RectCorners parseRectText(std::string_view text) {
  // Two blanks follow the text, as a field that runs to the end keeps them
  // (and so reads as 0).
  const std::string padded = std::string(text) + "  ";
  const std::string_view s = padded;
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

std::string signMagnitude16(int64_t v) {
  return UpperHex(v > 0 ? static_cast<uint64_t>(v) : 0x8000 + (0 - static_cast<uint64_t>(v)), 4);
}

bool parsePointList(std::string_view text, std::vector<int64_t>& out) {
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

void resolveSymbol(DMObject& symbol) {
  const Log& log = symbol.OwnerIndex->log;
  std::string_view cid = symbol.RawProperty("cid");
  std::string_view lineColor = symbol.RawProperty("_lineColor");
  if (!lineColor.empty())
    symbol.SetProperty("lineColor", Text(symbol.OwnerIndex->styleMgr->hexColorText(lineColor)));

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
  DMObject* rect = symbol.OwnerIndex->NewDMObject(DMIndex::LastingName{"rect"});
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
  rect->SetText("encodeX", signMagnitude16(x));
  rect->SetText("encodeY", signMagnitude16(-m));
}

void doListOfPoints(DMObject& symbol) {
  std::string_view text = symbol.RawProperty("_listOfPoints");
  // Two numbers a point, one point a closing bracket (and one for the
  // list): sized at once rather than grown a few times for each line.
  std::vector<int64_t>& points = symbol.OwnerIndex->NumberScratch();
  points.clear();
  points.reserve(2 * static_cast<size_t>(std::count(text.begin(), text.end(), ')')));
  if (parsePointList(text, points)) symbol.SetIntArray("listOfPoints", points);
}

}  // namespace vantorel
