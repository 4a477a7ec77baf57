// Integer geometry values of the editors and the framework's exported interfaces: TSize, TPoint,
// TRect (half-open: left <= x < right) and TStraightLine, with hit regions, handles and text and
// stream forms. Plain values with fixed layouts (no virtual functions); stateless, any thread.
#pragma once

#include "core/files/TStream.h"

#include <cstdint>

#pragma GCC visibility push(default)

class QRect;
class TTaggedOutputStream;
class TTaggedInputStream;
template<class T> class TString;

struct TSize
{
  TSize() = default;
  TSize(int32_t width_, int32_t height_) : width(width_), height(height_) {}
  // Both sides times the factor, truncated toward zero.
  TSize(TSize const& size, float factor);

  void Scale(float factor);
  double Magnitude() const;

  // Format 1: "w,h" as plain text; otherwise two int32 values.
  void Write(TOutputStream& stream, EDataFormat format) const;
  // Format 1: the tokens of the next text split at ','; missing ones give 0.
  void Read(TInputStream& stream, EDataFormat format);

  int32_t width = 0;
  int32_t height = 0;
};

struct TPoint
{
  TPoint() = default;
  TPoint(int32_t x_, int32_t y_) : x(x_), y(y_) {}
  // The point times the factor (truncated toward zero), then moved by offset.
  TPoint(TPoint const& point, TPoint const& offset, float factor);

  void Scale(TPoint const& offset, float factor);
  double Magnitude() const;
  double GetDistanceFrom(TPoint const& other) const;

  void Write(TOutputStream& stream, EDataFormat format) const;
  void Read(TInputStream& stream, EDataFormat format);

  int32_t x = 0;
  int32_t y = 0;
};

struct TRect
{
  // Resize handles laid out by GetHandles; any other value counts as eEightHandles.
  enum EHandleMode : int
  {
    eEightHandles = 0,
    eSideHandles = 1,
    eLeftRightHandles = 2,
    eTopBottomHandles = 3
  };

  TRect() = default;
  TRect(int32_t left_, int32_t top_, int32_t right_, int32_t bottom_)
      : left(left_), top(top_), right(right_), bottom(bottom_)
  {
  }
  // Every coordinate times the factor (truncated toward zero), then moved by offset.
  TRect(TRect const& rect, TPoint const& offset, float factor);

  void Scale(TPoint const& offset, float factor);
  // The diagonal.
  double GetMagnitude() const;

  TRect& Normalize();
  // Intersection, not normalised; a null rectangle (all 0) stays null, a null other makes it null.
  TRect& operator&=(TRect const& other);
  // Union; a null other changes nothing, a null this becomes the other.
  TRect& operator|=(TRect const& other);
  // Rectangles without area rank below those with one; else the difference of the areas.
  int32_t CompareArea(TRect const& other) const;

  // Moves other, keeping its size, to the centre of this rectangle (both axes, or one).
  void Center(TRect& other) const;
  void CenterX(TRect& other) const;
  void CenterY(TRect& other) const;
  // Moves this rectangle, keeping its size, into other; one too large ends on other's right / bottom.
  void AdjustToFitIn(TRect const& other);
  // Negative limits are ignored.
  void LimitSize(int maxWidth, int maxHeight);
  void SetSizeAtLeast(int minWidth, int minHeight);

  // The parts not covered by other (room for 4): above, below, left, right; returns their count.
  int32_t Subtract2(TRect const& other, TRect* parts) const;
  // The frame of the given thickness as Subtract2 parts (room for 4).
  int32_t GetEdges(int thickness, TRect* parts) const;
  // Square handles of the given size (room for 8), in the mode's order; returns their count.
  int32_t GetHandles(TRect* handles, int size, EHandleMode mode) const;
  // Index of the first handle holding the point, or -1.
  int32_t GetHandle(TPoint const& point, int size, EHandleMode mode) const;
  // Edges a handle moves: 1 left, 4 right, 16 top, 64 bottom; 0 for an unknown index.
  static int32_t GetMoveMaskFromHandle(int handle, EHandleMode mode);
  // 0 outside, 1 inside, 2-5 corners (top-left, top-right, bottom-right, bottom-left),
  // 6-9 edges (top, right, bottom, left), each a band of the margin on both sides of the border.
  int32_t GetRegion(TPoint const& point, int margin) const;

  void Write(TOutputStream& stream, EDataFormat format) const;
  void Read(TInputStream& stream, EDataFormat format);

  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct TStraightLine
{
  enum ELineKind : int32_t
  {
    eLineNone = 0,      // two identical points
    eLineOblique = 1,   // y = slope * x + intercept
    eLineVertical = 2,  // x = slope
    eLineHorizontal = 3 // y = intercept
  };

  // Through two points; equal x (identical points included) gives a vertical line.
  void Reset(TPoint const& a, TPoint const& b);
  // Through (x1, y1) and (x2, y2); identical points give eLineNone.
  void Reset(double x1, double y1, double x2, double y2);
  void Reset(double slope_, double intercept_);

  double ComputeOrthogonalDistance(TPoint const& point) const;
  double ComputeOrthogonalDistance(double x, double y) const;
  // False for parallel lines (two vertical ones included).
  bool ComputeIntersection(TStraightLine const& other, double* x, double* y) const;
  TStraightLine GetOrthogonalLine(double x, double y) const;
  // Replaces the point by its orthogonal projection on the line.
  void ProjectOrthogonally(double* x, double* y) const;
  void GetOrthogonalProjection(double x, double y, double* px, double* py) const;
  // Rounded half away from zero.
  TPoint GetOrthogonalProjection(TPoint const& point) const;

  double slope = 0;
  double intercept = 0;
  int32_t kind = eLineNone;
};

static_assert(sizeof(TSize) == 8 && sizeof(TPoint) == 8 && sizeof(TRect) == 16, "fixed layouts");

// The kind of the line through two points, with the conventions of TStraightLine::Reset(double...).
int32_t ComputeStraightLineCoeff(TPoint const& a, TPoint const& b, double* slope, double* intercept);

// Equality tests: 0 when all fields are equal, else 1.
int32_t Compare(TPoint const& a, TPoint const& b);
int32_t Compare(TSize const& a, TSize const& b);
int32_t Compare(TRect const& a, TRect const& b);

// Which rectangle owns a point in the overlap of two rectangles sharing a corner: 0 a, 1 b, -1 neither.
int32_t FindInCorner(TRect a, TRect b, TPoint const& point);

bool IsNull(QRect const& rect);
// The rectangle moved, keeping its size, into bounds; one too large ends on the bounds' right / bottom.
QRect AdjustToFit(QRect const& rect, QRect const& bounds);

// Text forms: "w,h", "x,y", "l,t,r,b".
TString<char> GetAsXmlString(TSize const& size);
TString<char> AStringFromValue(TSize const& size);
TString<char> AStringFromValue(TPoint const& point);
TString<char> AStringFromValue(TRect const& rect);
// Fields read as the C library's atoi does, each after the next ','; missing ones are 0.
void AStringToValue(TString<char> const& text, TSize* size);
void AStringToValue(TString<char> const& text, TPoint* point);
void AStringToValue(TString<char> const& text, TRect* rect);

// XML: one element holding "w,h"; binary: one raw value node of two int32.
void WriteCompactState(TSize const& size, TTaggedOutputStream& stream, char const* tag, int index = 0);
void WriteState(TSize const& size, TTaggedOutputStream& stream, long context, char const* tag, int index = 0);
// False, with the size unchanged, when a tagged stream holds no such value.
bool RestoreState(TSize& size, TTaggedInputStream& stream, long context, char const* tag, int index = 0);

#pragma GCC visibility pop
