/*
 * Does integer arithmetic on sizes, points and rectangles, computes straight lines in double, and
 * carries the integer values to and from streams and comma-separated text. Coordinates are 32-bit,
 * but sums and differences are formed in 64 bits and then brought back by Wrap or Saturate.
 * Rectangles are half open: right and bottom lie just outside. The Write and Read methods meet in
 * WriteInts and ReadInts, so both directions must keep the same field order and format. Handle
 * numbers pass from GetHandles through GetHandle to GetMoveMaskFromHandle, which have to agree on
 * order and mode.
 */
#include "core/runtime/Geometry.h"

#include "core/files/CStringRoutines.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/NumericUtilities.h"
#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#include <QRect>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// int32 sums and differences wrap as the machine's arithmetic does, without undefined behaviour.
int32_t Wrap(int64_t value)
{
  // Keeps the low 32 bits: 2147483647 + 1 arrives as 2147483648 and leaves as -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// For results whose sign or order matters more than their low bits: 3000000000 becomes 2147483647,
// where Wrap would turn it negative.
int32_t Saturate(int64_t value)
{
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(value, INT32_MIN), INT32_MAX));
}

// Widened before subtracting, since the span of two int32 edges can reach 4294967295. Negative for
// an inverted rectangle.
int64_t Width(TRect const& r)
{
  return int64_t(r.right) - r.left;
}

int64_t Height(TRect const& r)
{
  return int64_t(r.bottom) - r.top;
}

// Four zeros stand for "no rectangle" in the &= and |= operators. A rectangle without area
// elsewhere, such as (5,5,5,5), is not null.
bool IsNullRect(TRect const& r)
{
  return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// Inverted rectangles count as empty too, not just those of zero width or height.
bool IsEmptyRect(TRect const& r)
{
  return r.right <= r.left || r.bottom <= r.top;
}

// Half open: 0..10 holds 9 but not 10, so two rectangles sharing an edge never both claim a point.
bool Contains(TRect const& r, TPoint const& p)
{
  return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

// The squares summed exactly: differences of int32 values reach 2^32, their squares 2^64, so
// neither 32- nor 64-bit products hold them; 128 bits do, and round to double once, as before.
double Hypotenuse(int64_t a, int64_t b)
{
  unsigned __int128 const aa = static_cast<unsigned __int128>(static_cast<__int128>(a) * a);
  unsigned __int128 const bb = static_cast<unsigned __int128>(static_cast<__int128>(b) * b);
  return std::sqrt(static_cast<double>(aa + bb));
}

// As the C library's atoi, clamped to int32 instead of undefined beyond it.
int32_t ReadField(char const* text)
{
  long long const value = std::strtoll(text, nullptr, 10);
  return Saturate(value);
}

TString<char> Joined(int32_t const* values, int n)
{
  // Four values need at most 4 * 11 characters, 3 commas and the final NUL, 48 in all. More than
  // five values could outgrow the buffer.
  char text[64];
  int length = 0;
  for (int i = 0; i < n; ++i)
    length +=
        std::snprintf(text + length, sizeof text - static_cast<size_t>(length), i ? ",%d" : "%d", values[i]);
  return TString<char>(text);
}

void WriteInts(TOutputStream& stream, EDataFormat format, int32_t const* values, int n)
{
  if (format == ETextFormat)
  {
    stream.WriteXML(nullptr, 0, Joined(values, n).c_str(), 0);
    return;
  }
  for (int i = 0; i < n; ++i)
    stream.Write(static_cast<int>(values[i]));
}

void ReadInts(TInputStream& stream, EDataFormat format, int32_t* values, int n)
{
  if (format == ETextFormat)
  {
    TVector<TString<char>> tokens;
    stream.ReadTokens(tokens, ",");
    // Fields missing from the text read as 0, so the caller's array is completely filled.
    for (int i = 0; i < n; ++i)
      values[i] = i < tokens.GetCount() ? static_cast<int32_t>(_atoi64(tokens[i].c_str())) : 0;
    return;
  }
  // Zeroed so that elements the stream does not fill come out as 0. The size caps n at 4, the
  // field count of a rectangle.
  int read[4] = {};
  stream.Read(read, static_cast<unsigned int>(n));
  for (int i = 0; i < n; ++i)
    values[i] = read[i];
}

// Fields after successive commas; reading stops at the first missing comma.
void SplitFields(TString<char> const& text, int32_t* values, int n)
{
  // Cleared first because the loop below leaves at the first missing comma: "7" split into two
  // fields gives 7 and 0, and "10,,30" split into three gives 10, 0 and 30. Fields beyond n are
  // ignored.
  for (int i = 0; i < n; ++i)
    values[i] = 0;
  char const* p = text.c_str();
  for (int i = 0; i < n; ++i)
  {
    values[i] = ReadField(p);
    p = std::strchr(p, ',');
    if (!p)
      return;
    ++p;
  }
}

// The caller must ensure x1 != x2, as the division has no guard. The line is y = slope * x +
// intercept: (0,1) and (2,5) give slope 2, intercept 1.
void Slope(double x1, double y1, double x2, double y2, TStraightLine& line)
{
  line.slope = (y2 - y1) / (x2 - x1);
  line.intercept = y1 - x1 * line.slope;
  line.kind = line.slope == 0 ? TStraightLine::eLineHorizontal : TStraightLine::eLineOblique;
}
} // namespace

// TSize

TSize::TSize(TSize const& size, float factor)
    : width(TruncateToInt(static_cast<float>(size.width) * factor)),
      height(TruncateToInt(static_cast<float>(size.height) * factor))
{
}

// The sides pass through float before the factor applies, so values beyond 16777216 (2^24) may
// already be rounded, even with a factor of 1.
void TSize::Scale(float factor)
{
  *this = TSize(*this, factor);
}

double TSize::Magnitude() const
{
  return Hypotenuse(width, height);
}

void TSize::Write(TOutputStream& stream, EDataFormat format) const
{
  int32_t const values[2] = {width, height};
  WriteInts(stream, format, values, 2);
}

void TSize::Read(TInputStream& stream, EDataFormat format)
{
  int32_t values[2];
  ReadInts(stream, format, values, 2);
  width = values[0];
  height = values[1];
}

// TPoint

TPoint::TPoint(TPoint const& point, TPoint const& offset, float factor)
    : x(Wrap(int64_t(TruncateToInt(static_cast<float>(point.x) * factor)) + offset.x)),
      y(Wrap(int64_t(TruncateToInt(static_cast<float>(point.y) * factor)) + offset.y))
{
}

// The factor applies first and the offset is added unscaled: (10,20) with offset (5,5) and factor
// 2 gives (25,45).
void TPoint::Scale(TPoint const& offset, float factor)
{
  *this = TPoint(*this, offset, factor);
}

double TPoint::Magnitude() const
{
  return Hypotenuse(x, y);
}

double TPoint::GetDistanceFrom(TPoint const& other) const
{
  // Subtracted in 64 bits, so points at opposite ends of the int32 range do not wrap to a short
  // distance.
  return Hypotenuse(int64_t(x) - other.x, int64_t(y) - other.y);
}

void TPoint::Write(TOutputStream& stream, EDataFormat format) const
{
  int32_t const values[2] = {x, y};
  WriteInts(stream, format, values, 2);
}

void TPoint::Read(TInputStream& stream, EDataFormat format)
{
  int32_t values[2];
  ReadInts(stream, format, values, 2);
  x = values[0];
  y = values[1];
}

// TRect

TRect::TRect(TRect const& rect, TPoint const& offset, float factor)
    : left(Wrap(int64_t(TruncateToInt(static_cast<float>(rect.left) * factor)) + offset.x)),
      top(Wrap(int64_t(TruncateToInt(static_cast<float>(rect.top) * factor)) + offset.y)),
      right(Wrap(int64_t(TruncateToInt(static_cast<float>(rect.right) * factor)) + offset.x)),
      bottom(Wrap(int64_t(TruncateToInt(static_cast<float>(rect.bottom) * factor)) + offset.y))
{
}

void TRect::Scale(TPoint const& offset, float factor)
{
  *this = TRect(*this, offset, factor);
}

double TRect::GetMagnitude() const
{
  double const w = static_cast<double>(Width(*this));
  double const h = static_cast<double>(Height(*this));
  return std::sqrt(w * w + h * h);
}

// Swaps the edges of an inverted axis and leaves a proper one alone; the result is returned for
// chaining.
TRect& TRect::Normalize()
{
  if (right < left)
    std::swap(left, right);
  if (bottom < top)
    std::swap(top, bottom);
  return *this;
}

TRect& TRect::operator&=(TRect const& other)
{
  // Null absorbs here: if either side is null, the result is null.
  if (IsNullRect(*this))
    return *this;
  if (IsNullRect(other))
  {
    *this = TRect();
    return *this;
  }
  // Rectangles that do not meet end up inverted, not null: (0,0,10,10) with (20,0,30,10) gives
  // (20,0,10,10), which IsEmptyRect reports as empty.
  left = std::max(left, other.left);
  top = std::max(top, other.top);
  right = std::min(right, other.right);
  bottom = std::min(bottom, other.bottom);
  return *this;
}

TRect& TRect::operator|=(TRect const& other)
{
  // Null is neutral here, so a union can be gathered starting from a default rectangle. An empty
  // but non-null operand still counts: (5,5,5,5) with (10,10,20,20) gives (5,5,20,20).
  if (IsNullRect(other))
    return *this;
  if (IsNullRect(*this))
  {
    *this = other;
    return *this;
  }
  left = std::min(left, other.left);
  top = std::min(top, other.top);
  right = std::max(right, other.right);
  bottom = std::max(bottom, other.bottom);
  return *this;
}

int32_t TRect::CompareArea(TRect const& other) const
{
  // Tested before multiplying, because an inverted width and height, say -2 and -3, would give a
  // positive area of 6. Improper rectangles rank below proper ones and equal to one another.
  bool const proper = Width(*this) > 0 && Height(*this) > 0;
  bool const otherProper = Width(other) > 0 && Height(other) > 0;
  if (!proper)
    return otherProper ? -1 : 0;
  if (!otherProper)
    return 1;
  // Exact areas; the difference keeps its sign when it exceeds 32 bits.
  return Saturate(Width(*this) * Height(*this) - Width(other) * Height(other));
}

void TRect::CenterX(TRect& other) const
{
  int64_t const w = Width(other);
  // The halving truncates toward zero: a width of 3 centred in 0..10 starts at 3, and a width of
  // 13 starts at -1. The right edge follows from the new left, so the width is kept.
  other.left = Wrap(left + (Width(*this) - w) / 2);
  other.right = Wrap(other.left + w);
}

void TRect::CenterY(TRect& other) const
{
  int64_t const h = Height(other);
  other.top = Wrap(top + (Height(*this) - h) / 2);
  other.bottom = Wrap(other.top + h);
}

void TRect::Center(TRect& other) const
{
  CenterX(other);
  CenterY(other);
}

// Moves the rectangle without resizing it: 90..120 fitted into 0..100 becomes 70..100.
void TRect::AdjustToFitIn(TRect const& other)
{
  int64_t const w = Width(*this);
  int64_t const h = Height(*this);
  int64_t l = std::max(left, other.left);
  int64_t t = std::max(top, other.top);
  int64_t const r = std::min<int64_t>(l + w, other.right);
  int64_t const b = std::min<int64_t>(t + h, other.bottom);
  // Derived back from the right and bottom limits, so those win when the rectangle is too large: a
  // width of 120 in 0..100 becomes -20..100.
  l = r - w;
  t = b - h;
  left = Wrap(l);
  top = Wrap(t);
  right = Wrap(r);
  bottom = Wrap(b);
}

void TRect::LimitSize(int maxWidth, int maxHeight)
{
  // A negative limit leaves its axis alone. The left and top edges stay in place and only the far
  // edges move.
  if (maxWidth >= 0 && Width(*this) > maxWidth)
    right = Wrap(int64_t(left) + maxWidth);
  if (maxHeight >= 0 && Height(*this) > maxHeight)
    bottom = Wrap(int64_t(top) + maxHeight);
}

void TRect::SetSizeAtLeast(int minWidth, int minHeight)
{
  // An inverted axis has a negative width, so even a minimum of 0 pulls its right edge back to
  // left.
  if (minWidth >= 0 && Width(*this) < minWidth)
    right = Wrap(int64_t(left) + minWidth);
  if (minHeight >= 0 && Height(*this) < minHeight)
    bottom = Wrap(int64_t(top) + minHeight);
}

// Returns how many rectangles were written to parts, 0 to 4; the caller provides room for four.
int32_t TRect::Subtract2(TRect const& other, TRect* parts) const
{
  // Touching edges count as apart, so the whole rectangle comes back as one part.
  if (left >= other.right || other.left >= right || top >= other.bottom || other.top >= bottom)
  {
    parts[0] = *this;
    return 1;
  }
  // The strips above and below take the full width and the side pieces only the shared rows, so
  // the parts do not overlap. (0,0,100,100) less (20,30,60,70) gives (0,0,100,30), (0,70,100,100),
  // (0,30,20,70) and (60,30,100,70).
  TRect const pieces[4] = {
      {left, top, right, other.top},
      {left, other.bottom, right, bottom},
      {left, std::max(top, other.top), other.left, std::min(bottom, other.bottom)},
      {other.right, std::max(top, other.top), right, std::min(bottom, other.bottom)},
  };
  // Pieces without area are dropped, so nothing is written when other covers this rectangle.
  int32_t n = 0;
  for (TRect const& piece : pieces)
    if (!IsEmptyRect(piece))
      parts[n++] = piece;
  return n;
}

int32_t TRect::GetEdges(int thickness, TRect* parts) const
{
  // Capped at half the extent so that the inner rectangle cannot invert. A thickness of 3 on
  // (0,0,100,50) leaves (3,3,97,47) inside, and the frame comes out as four strips.
  int64_t const dx = std::min<int64_t>(thickness, Width(*this) / 2);
  int64_t const dy = std::min<int64_t>(thickness, Height(*this) / 2);
  TRect const inner(Wrap(left + dx), Wrap(top + dy), Wrap(right - dx), Wrap(bottom - dy));
  return Subtract2(inner, parts);
}

// Places square handles against the inside of the edges and returns their count. The array must
// hold eight in the default mode, four for the sides and two for the pair modes.
int32_t TRect::GetHandles(TRect* handles, int size, EHandleMode mode) const
{
  int64_t const half = size / 2;
  int64_t const xl = left;
  int64_t const xr = int64_t(right) - size;
  // With edges 0 and 100 and size 7, half is 3 and the middle handle covers 47..54, while the
  // right one covers 93..100.
  int64_t const xm = (int64_t(left) + right) / 2 - half;
  int64_t const yt = top;
  int64_t const yb = int64_t(bottom) - size;
  int64_t const ym = (int64_t(top) + bottom) / 2 - half;
  struct TOrigin
  {
    int64_t x, y;
  };
  // Clockwise from the top left. The position in the output is the handle number that the tables
  // of GetMoveMaskFromHandle are indexed by, so a change of order here needs the same change
  // there.
  TOrigin const topLeft{xl, yt}, topMiddle{xm, yt}, topRight{xr, yt}, rightMiddle{xr, ym},
      bottomRight{xr, yb}, bottomMiddle{xm, yb}, bottomLeft{xl, yb}, leftMiddle{xl, ym};
  TOrigin origins[8];
  int32_t n = 0;
  switch (mode)
  {
  case eSideHandles:
    for (TOrigin const& o : {topMiddle, rightMiddle, bottomMiddle, leftMiddle})
      origins[n++] = o;
    break;
  case eLeftRightHandles:
    origins[n++] = leftMiddle;
    origins[n++] = rightMiddle;
    break;
  case eTopBottomHandles:
    origins[n++] = topMiddle;
    origins[n++] = bottomMiddle;
    break;
  default:
    for (TOrigin const& o :
         {topLeft, topMiddle, topRight, rightMiddle, bottomRight, bottomMiddle, bottomLeft, leftMiddle})
      origins[n++] = o;
    break;
  }
  for (int32_t i = 0; i < n; ++i)
    handles[i] =
        TRect(Wrap(origins[i].x), Wrap(origins[i].y), Wrap(origins[i].x + size), Wrap(origins[i].y + size));
  return n;
}

int32_t TRect::GetHandle(TPoint const& point, int size, EHandleMode mode) const
{
  TRect handles[8];
  int32_t const n = GetHandles(handles, size, mode);
  // The first match wins: where handles overlap on a small rectangle, the lower number is
  // reported. -1 means no handle was hit.
  for (int32_t i = 0; i < n; ++i)
    if (Contains(handles[i], point))
      return i;
  return -1;
}

int32_t TRect::GetMoveMaskFromHandle(int handle, EHandleMode mode)
{
  // Matched against the order in GetHandles, the left handle carries 1, right 4, top 16 and bottom
  // 64, and a corner adds its two sides: top left is 17, bottom right 68. A handle number outside
  // the mode's range gives 0.
  static int32_t const eight[8] = {17, 16, 20, 4, 68, 64, 65, 1};
  static int32_t const sides[4] = {16, 4, 64, 1};
  static int32_t const leftRight[2] = {1, 4};
  static int32_t const topBottom[2] = {16, 64};
  switch (mode)
  {
  case eSideHandles:
    return handle >= 0 && handle < 4 ? sides[handle] : 0;
  case eLeftRightHandles:
    return handle >= 0 && handle < 2 ? leftRight[handle] : 0;
  case eTopBottomHandles:
    return handle >= 0 && handle < 2 ? topBottom[handle] : 0;
  default:
    return handle >= 0 && handle < 8 ? eight[handle] : 0;
  }
}

int32_t TRect::GetRegion(TPoint const& point, int margin) const
{
  int64_t const x = point.x;
  int64_t const y = point.y;
  int64_t const m = margin;
  if (left >= right || top >= bottom)
    return 0;
  // The margin reaches outward as well as inward: with (0,0,100,50) and margin 5, the point
  // (-3,20) is still on the left band and gives 9.
  if (x < left - m || x >= right + m || y < top - m || y >= bottom + m)
    return 0;
  if (left + m <= x && x < right - m && top + m <= y && y < bottom - m)
    return 1;
  // Corners are tested before the bands, since a corner point also satisfies the band tests below.
  // On a rectangle narrower than twice the margin, the earlier test decides.
  if (x < left + m && y < top + m)
    return 2;
  if (x >= right - m)
  {
    if (y < top + m)
      return 3;
    if (y >= bottom - m)
      return 4;
  }
  if (y >= bottom - m && x < left + m)
    return 5;
  if (y <= top + m)
    return 6;
  // The bottom and right bands begin where the inside ends (y = bottom - m, x = right - m), as
  // the corners above do; a strict test would leave those lines reported as outside.
  if (y >= bottom - m)
    return 8;
  if (x <= left + m)
    return 9;
  if (x >= right - m)
    return 7;
  return 0;
}

void TRect::Write(TOutputStream& stream, EDataFormat format) const
{
  int32_t const values[4] = {left, top, right, bottom};
  WriteInts(stream, format, values, 4);
}

void TRect::Read(TInputStream& stream, EDataFormat format)
{
  int32_t values[4];
  ReadInts(stream, format, values, 4);
  left = values[0];
  top = values[1];
  right = values[2];
  bottom = values[3];
}

// TStraightLine

void TStraightLine::Reset(TPoint const& a, TPoint const& b)
{
  // A vertical line has no finite slope, so slope holds its x and intercept is 0; other methods
  // must check kind before using slope. Two equal points also count as vertical here, unlike in
  // the overload for doubles.
  if (a.x == b.x)
  {
    slope = a.x;
    intercept = 0;
    kind = eLineVertical;
    return;
  }
  Slope(a.x, a.y, b.x, b.y, *this);
}

void TStraightLine::Reset(double x1, double y1, double x2, double y2)
{
  if (x1 != x2)
    Slope(x1, y1, x2, y2, *this);
  else if (y1 != y2)
  {
    slope = x1;
    intercept = 0;
    kind = eLineVertical;
  }
  else
  {
    // Equal points fix no direction, which kind reports as eLineNone.
    slope = 0;
    intercept = 0;
    kind = eLineNone;
  }
}

// A vertical line cannot be given in this form, because slope is taken here as a real gradient.
void TStraightLine::Reset(double slope_, double intercept_)
{
  slope = slope_;
  intercept = intercept_;
  kind = slope == 0 ? eLineHorizontal : eLineOblique;
}

double TStraightLine::ComputeOrthogonalDistance(TPoint const& point) const
{
  return ComputeOrthogonalDistance(static_cast<double>(point.x), static_cast<double>(point.y));
}

double TStraightLine::ComputeOrthogonalDistance(double x, double y) const
{
  if (kind == eLineVertical)
    return std::fabs(x - slope);
  // d is the vertical gap to the line; dividing by sqrt(slope² + 1) turns it into the
  // perpendicular one. For y = x and the point (2,0), d is 2 and the distance sqrt(4 / 2), about
  // 1.41.
  double const d = slope * x + intercept - y;
  return std::sqrt(d * d / (slope * slope + 1));
}

// The outputs are written only when the result is true.
bool TStraightLine::ComputeIntersection(TStraightLine const& other, double* x, double* y) const
{
  bool const vertical = kind == eLineVertical;
  bool const otherVertical = other.kind == eLineVertical;
  if (vertical && otherVertical)
    return false;
  if (vertical || otherVertical)
  {
    // The x comes from the vertical line's slope field, and the other line's equation then gives
    // y.
    TStraightLine const& v = vertical ? *this : other;
    TStraightLine const& o = vertical ? other : *this;
    *x = v.slope;
    *y = o.slope * *x + o.intercept;
    return true;
  }
  // Equal slopes give no single crossing point, so identical lines are refused like parallel ones;
  // this also keeps the division below from a zero divisor.
  if (slope == other.slope)
    return false;
  *x = (other.intercept - intercept) / (slope - other.slope);
  *y = *x * slope + intercept;
  return true;
}

TStraightLine TStraightLine::GetOrthogonalLine(double x, double y) const
{
  // The result passes through (x, y). Horizontal and vertical swap roles and are handled apart,
  // because -1 / slope has no meaning for them.
  TStraightLine line;
  if (kind == eLineHorizontal)
  {
    line.slope = x;
    line.intercept = 0;
    line.kind = eLineVertical;
  }
  else if (kind == eLineVertical)
  {
    line.slope = 0;
    line.intercept = y;
    line.kind = eLineHorizontal;
  }
  else
  {
    line.slope = -1 / slope;
    line.intercept = y - x * line.slope;
    line.kind = line.slope == 0 ? eLineHorizontal : eLineOblique;
  }
  return line;
}

// Works in place: x and y hold the point on entry and its foot on the line on return.
void TStraightLine::ProjectOrthogonally(double* x, double* y) const
{
  if (kind == eLineVertical)
  {
    *x = slope;
    return;
  }
  if (kind == eLineHorizontal)
  {
    *y = slope * *x + intercept;
    return;
  }
  double const c = -1 / slope;
  if (slope == c)
    return;
  // Where the perpendicular through the point crosses the line: for y = x and the point (2,0), c
  // is -1 and px is (0 + 2 - 0) / 2 = 1, giving (1,1). Both old coordinates are needed here, so
  // neither is overwritten earlier.
  double const px = (*y - c * *x - intercept) / (slope - c);
  *x = px;
  *y = slope * px + intercept;
}

void TStraightLine::GetOrthogonalProjection(double x, double y, double* px, double* py) const
{
  *px = x;
  *py = y;
  ProjectOrthogonally(px, py);
}

TPoint TStraightLine::GetOrthogonalProjection(TPoint const& point) const
{
  double x = point.x;
  double y = point.y;
  ProjectOrthogonally(&x, &y);
  return TPoint(RoundToClosestInteger32(x), RoundToClosestInteger32(y));
}

int32_t ComputeStraightLineCoeff(TPoint const& a, TPoint const& b, double* slope, double* intercept)
{
  TStraightLine line;
  // Goes through the overload for doubles, so equal points return eLineNone rather than vertical.
  // For a vertical line, the slope output receives its x.
  line.Reset(static_cast<double>(a.x), static_cast<double>(a.y), static_cast<double>(b.x),
             static_cast<double>(b.y));
  *slope = line.slope;
  *intercept = line.intercept;
  return line.kind;
}

// Free functions

int32_t Compare(TPoint const& a, TPoint const& b)
{
  return a.x == b.x && a.y == b.y ? 0 : 1;
}

// Tells equal from different only; 1 says nothing about order, so it cannot serve as a sort
// comparison.
int32_t Compare(TSize const& a, TSize const& b)
{
  return a.width == b.width && a.height == b.height ? 0 : 1;
}

int32_t Compare(TRect const& a, TRect const& b)
{
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom ? 0 : 1;
}

// Decides which of two rectangles a point belongs to: 0 for a, 1 for b, -1 for neither. If both
// hold the point and no corner is shared, a wins.
int32_t FindInCorner(TRect a, TRect b, TPoint const& point)
{
  bool const inA = Contains(a, point);
  bool const inB = Contains(b, point);
  if (!inA)
    return inB ? 1 : -1;
  if (!inB)
    return 0;

  TRect o;
  if (b.right > a.left && b.left < a.right && b.bottom > a.top && b.top < a.bottom)
    o = TRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom));

  enum
  {
    eTopLeft,
    eTopRight,
    eBottomRight,
    eBottomLeft
  } corner;
  // Identical rectangles match every test, so the first one settles them as top left.
  if (a.left == b.left && a.top == b.top)
    corner = eTopLeft;
  else if (a.right == b.right && a.top == b.top)
    corner = eTopRight;
  else if (a.right == b.right && a.bottom == b.bottom)
    corner = eBottomRight;
  else if (a.left == b.left && a.bottom == b.bottom)
    corner = eBottomLeft;
  else
    return 0;

  // The overlap's diagonal through the shared corner splits it between the two rectangles.
  bool const mainDiagonal = corner == eTopLeft || corner == eBottomRight;
  double const height = double(o.bottom) - o.top;
  // Negative for the other diagonal, which makes its slope run from the top right corner to the
  // bottom left one.
  double const divisor = mainDiagonal ? double(o.right) - o.left : double(o.left) - o.right;
  double s, q;
  if (divisor == 0)
  {
    s = o.right;
    q = 0;
  }
  else
  {
    s = height / divisor;
    // Anchors the line at the overlap's top corner, so that it passes through o.top there and
    // o.bottom at the opposite end.
    q = o.top - (mainDiagonal ? o.left : o.right) * s;
  }
  // The diagonal's height at the point's x: the point lies above it when v > y.
  double const v = s * point.x + q;
  double const y = point.y;
  bool result;
  switch (corner)
  {
  case eTopLeft:
    // The rectangle reaching further right gets the half above the diagonal. With a =
    // (0,0,100,100) and b = (0,0,50,50), the point (30,10) gives v = 30 and goes to a, while
    // (10,30) goes to b.
    result = (a.right > b.right) != (v > y);
    break;
  case eTopRight:
    result = (a.left < b.left) != (v > y);
    break;
  case eBottomRight:
    result = (a.left < b.left) != (y > v);
    break;
  default:
    result = (a.right > b.right) != (y > v);
    break;
  }
  return result ? 1 : 0;
}

bool IsNull(QRect const& rect)
{
  return rect.left() == 0 && rect.top() == 0 && rect.right() == 0 && rect.bottom() == 0;
}

QRect AdjustToFit(QRect const& rect, QRect const& bounds)
{
  // Qt's right and bottom are inclusive: the exclusive edges are one further.
  TRect r(rect.left(), rect.top(), Wrap(int64_t(rect.right()) + 1), Wrap(int64_t(rect.bottom()) + 1));
  TRect const b(bounds.left(), bounds.top(), Wrap(int64_t(bounds.right()) + 1),
                Wrap(int64_t(bounds.bottom()) + 1));
  r.AdjustToFitIn(b);
  // Only the position is taken from r; the size comes from the original rectangle, as the fitting
  // never changes it.
  return QRect(r.left, r.top, rect.width(), rect.height());
}

TString<char> GetAsXmlString(TSize const& size)
{
  return AStringFromValue(size);
}

// A size of 640 by 480 becomes "640,480", which AStringToValue reads back.
TString<char> AStringFromValue(TSize const& size)
{
  int32_t const values[2] = {size.width, size.height};
  return Joined(values, 2);
}

TString<char> AStringFromValue(TPoint const& point)
{
  int32_t const values[2] = {point.x, point.y};
  return Joined(values, 2);
}

TString<char> AStringFromValue(TRect const& rect)
{
  int32_t const values[4] = {rect.left, rect.top, rect.right, rect.bottom};
  return Joined(values, 4);
}

// Replaces both sides: a field missing from the text becomes 0 instead of keeping its old value.
void AStringToValue(TString<char> const& text, TSize* size)
{
  int32_t values[2];
  SplitFields(text, values, 2);
  size->width = values[0];
  size->height = values[1];
}

void AStringToValue(TString<char> const& text, TPoint* point)
{
  int32_t values[2];
  SplitFields(text, values, 2);
  point->x = values[0];
  point->y = values[1];
}

void AStringToValue(TString<char> const& text, TRect* rect)
{
  int32_t values[4];
  SplitFields(text, values, 4);
  rect->left = values[0];
  rect->top = values[1];
  rect->right = values[2];
  rect->bottom = values[3];
}

void WriteCompactState(TSize const& size, TTaggedOutputStream& stream, char const* tag, int index)
{
  if (stream.m_mode == EXmlMode)
  {
    // In XML the tag encloses the values as text, so the element must be opened before the write
    // and closed after it.
    stream.m_stream.WriteXML(tag, index, EStartTag, stream.m_xmlDepth, false);
    size.Write(stream.m_stream, ETextFormat);
    stream.m_stream.WriteXML(tag, index, EEndTag, 0, true);
    return;
  }
  // A named object, so that it lives until the function returns and still covers the write below.
  TTaggedOutputStream::TScopedTag scope(stream, tag, index);
  size.Write(stream.m_stream, EBinaryFormat);
}

void WriteState(TSize const& size, TTaggedOutputStream& stream, long, char const* tag, int index)
{
  WriteCompactState(size, stream, tag, index);
}

bool RestoreState(TSize& size, TTaggedInputStream& stream, long, char const* tag, int index)
{
  // An untagged stream has nothing to search for and is read from its current position, so
  // restores must follow the order of the writes. An absent tag leaves size unchanged.
  if (stream.m_tagged && !stream.MoveToDataStart(tag, index, nullptr))
    return false;
  // Mirrors WriteCompactState, which stores text in XML and plain integers otherwise.
  size.Read(stream.m_input, stream.m_xmlSourced ? ETextFormat : EBinaryFormat);
  return true;
}
