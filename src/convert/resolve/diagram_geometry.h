// Symbol geometry: the file's rectangles and point lists turned into the
// scaled screen coordinates the client draws with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/log.h"

namespace vantorel {

class DMObject;

// File coordinate to screen coordinate for rectangle corners.
int64_t scaleRectCoord(int64_t v);
// The same for the points of a line, rounded half the other way.
int64_t scalePointCoord(int64_t v);

// The five integers of "((x1,y1), (x2,y2))": x1, y1, the unused text
// between the pairs, x2, y2, and how many separators were missing.
struct RectCorners {
  int64_t x1 = 0, y1 = 0, between = 0, x2 = 0, y2 = 0;
  int missing = 0;
};
RectCorners parseRectText(std::string_view text);

// Direction quadrant 1..4 of a rectangle from its first to its second
// corner (screen coordinates).
int64_t directionQuadrant(int64_t sx, int64_t sy, int64_t ex, int64_t ey);

// 16-bit sign and magnitude in four hex digits: a value v > 0 is v, any
// other is 0x8000 + |v|, so 0 is "8000". |v| must not exceed 32767.
std::string signMagnitude16(int64_t v);

// Scaled x, -y pairs of "((x1,y1), (x2,y2), ...)"; none when the text has
// no "((".
bool parsePointList(std::string_view text, std::vector<int64_t>& out);

// The geometry shared by every symbol: `lineColor`, `rd` and the `rect`
// child with `x`, `y`, `w`, `h`, `encodeX`, `encodeY`.
void resolveSymbol(DMObject& symbol);
// `listOfPoints` of lines and free lines.
void doListOfPoints(DMObject& symbol);

}  // namespace vantorel
