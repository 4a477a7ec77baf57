/*
 * Keeps an envelope as an ordered list of points and derives from it a curve of frame positions,
 * values and slopes, which is multiplied into audio buffers. A level envelope consists of a
 * fade-in, a middle and a fade-out part that share their junction points. Edits change the points
 * first and then rebuild the curve with UpdateCurve; where a call has an update argument, false
 * leaves the rebuild to the caller. Files hold the points and not the curve. ApplyEnvelope finds
 * the envelopes of a kind in a TEnvelopeList and walks their curves with a TEnvelopeCurveReader. A
 * point may own an object, which is cloned when the envelope is copied and deleted when the point
 * is removed.
 */
#include "source/montage/ClipEnvelope.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TObject.h"
#include "core/runtime/TextEncodings.h"
#include "core/text/TString.h"
#include "platform/fendrel/FendrelVector.h"
#include "source/montage/FadeShapes.h"
#include "source/waveeditor/IPaintedEnvelopes.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
// Positions read from files stay where doubles still count frames exactly.
double const kMaxStoredPosition = 9007199254740992.0; // 2^53
// The largest double below 2^63: every truncation of a clamped position fits an int64.
double const kMaxPosition = 9223372036854774784.0;

// The bits that tell which part a point belongs to. InsertPoint copies them from the point before
// the new one.
uint32_t const kPartBits = EnvPointFadeInPart | EnvPointMiddlePart | EnvPointFadeOutPart;

// A fade point is a junction: it ends one part and starts the next. The end of the fade-in and the
// start of the fade-out of a level envelope are such points.
bool IsFadePoint(uint32_t flags)
{
  return (flags & (EnvPointPartStart | EnvPointPartEnd)) == (EnvPointPartStart | EnvPointPartEnd);
}

int64_t TruncatePosition(double position)
{
  // The test is negated so that it also catches NaN, which becomes 0. Converting NaN or a value
  // outside the int64 range would be undefined. Otherwise the fraction is dropped: 12.9 gives 12.
  if (!(position > -kMaxPosition))
    return position != position ? 0 : -int64_t(kMaxPosition);
  if (position >= kMaxPosition)
    return int64_t(kMaxPosition);
  return int64_t(position);
}

// The same formula for a full rebuild and for one entry's update, so that both give equal curves.
void SetSlope(TEnvelopeCurveEntry& entry, TEnvelopeCurveEntry const& next)
{
  double const span = double(next.position) - double(entry.position);
  // Two entries at one position form a step and get slope 0 instead of a division by zero. From
  // 0.0 at frame 0 to 1.0 at frame 100 the slope is 0.01.
  entry.slope = span > 0 ? float((double(next.value) - entry.value) / span) : 0.0f;
}

float ClampValue(float value)
{
  return std::clamp(value, 0.0f, 2.0f);
}

void ReadEditCurve(TTaggedInputStream&) {}
void WriteEditCurve(TTaggedOutputStream&) {}
TAutoSetting s_editCurve("EditCurve", &ReadEditCurve, &WriteEditCurve);

// The uniform cubic B-spline basis at t = 0.05 .. 1.00, t accumulated in single precision.
struct TBasisTable
{
  // The four weights of a row add up to 1. In the last row they are about 0, 1/6, 2/3 and 1/6, so
  // the spline passes near the inner points rather than through them.
  float rows[20][4];
  TBasisTable()
  {
    float t = 0;
    for (auto& row : rows)
    {
      t += 0.05f;
      float const t2 = t * t;
      float const t3 = t2 * t;
      row[0] = (1 - t) * (1 - t) * (1 - t) / 6;
      row[1] = (3 * t3 - 6 * t2 + 4) / 6;
      row[2] = (-3 * t3 + 3 * t2 + 3 * t + 1) / 6;
      row[3] = t3 / 6;
    }
  }
};

TBasisTable const& Basis()
{
  // Built on the first call; C++ makes that safe when several threads arrive together.
  static TBasisTable const table;
  return table;
}

struct TShapeCacheEntry
{
  // The key is the masked shape bits. The table samples the shape at x = 0, 0.01 and so on up to
  // 1.
  uint32_t bits;
  float table[101];
};

struct TControl
{
  // A control point of the spline; the ones beyond the ends of a part may have positions and
  // values outside the usual ranges.
  double position;
  float value;
};
} // namespace

void GetFadeShapeTable(uint32_t shapeBits, float (&table)[101])
{
  static std::mutex mutex;
  static std::vector<TShapeCacheEntry> cache; // most recently used first, at most 30
  // Other point flags are masked off, as they would give one shape several cache entries.
  shapeBits &= kEnvPointShapeMask;
  std::lock_guard<std::mutex> const lock(mutex);
  auto found = std::find_if(cache.begin(), cache.end(),
                            [&](TShapeCacheEntry const& e) { return e.bits == shapeBits; });
  if (found == cache.end())
  {
    TShapeCacheEntry entry;
    entry.bits = shapeBits;
    // The ends are set to exactly 0 and 1, so that a fade meets its two points without a rounding
    // error.
    entry.table[0] = 0;
    entry.table[100] = 1;
    double x = 0;
    for (int k = 1; k < 100; ++k)
    {
      x += 0.01;
      entry.table[k] = EvaluateFadeShape(shapeBits, x);
    }
    // The last entry is the one unused for longest; it makes room before the new one goes to the
    // front.
    if (cache.size() >= 30)
      cache.pop_back();
    cache.insert(cache.begin(), entry);
  }
  else if (found != cache.begin())
  {
    // Brings the found entry to the front and keeps the order of the others: A, B, C with C found
    // becomes C, A, B.
    std::rotate(cache.begin(), found, found + 1);
  }
  // Both branches leave the wanted entry in front. It is copied under the lock, because another
  // thread's call may move or drop it right after.
  std::memcpy(table, cache.front().table, sizeof table);
}

bool IsLevelKind(int32_t kind)
{
  // A kind holds one number for each of two channels, the first in the low 16 bits and the second
  // in the high 16 bits. A 2 in either half makes it a level: 0x20002 serves both channels, 2 the
  // first and 0x20000 the second.
  return (kind & 0xffff) == 2 || ((uint32_t(kind) >> 16) & 0xffff) == 2;
}

QString EnvelopeKindName(int32_t kind)
{
  uint32_t const low = uint32_t(kind) & 0xffff;
  uint32_t const high = (uint32_t(kind) >> 16) & 0xffff;
  uint32_t half = low ? low : high;
  // Halves that name two different things have no common name and give an empty string. Numbers 3
  // to 12 are the effect levels, so 5 gives "Effect-3 level". Pan has a name only when both halves
  // are set.
  if (low && high && low != high)
    return QString();
  if (half == 1)
    return low && high ? QCoreApplication::translate("Audio", "Pan envelope") : QString();
  if (half == 2)
    return QCoreApplication::translate("Audio", "Volume envelope");
  static char const* const effects[] = {
      QT_TRANSLATE_NOOP("Audio", "Effect-1 level"), QT_TRANSLATE_NOOP("Audio", "Effect-2 level"),
      QT_TRANSLATE_NOOP("Audio", "Effect-3 level"), QT_TRANSLATE_NOOP("Audio", "Effect-4 level"),
      QT_TRANSLATE_NOOP("Audio", "Effect-5 level"), QT_TRANSLATE_NOOP("Audio", "Effect-6 level"),
      QT_TRANSLATE_NOOP("Audio", "Effect-7 level"), QT_TRANSLATE_NOOP("Audio", "Effect-8 level"),
      QT_TRANSLATE_NOOP("Audio", "Effect-9 level"), QT_TRANSLATE_NOOP("Audio", "Effect-10 level")};
  if (half >= 3 && half <= 12)
    return QCoreApplication::translate("Audio", effects[half - 3]);
  return QString();
}

void SplitEnvelopeKind(int32_t kind, int32_t* first, int32_t* second)
{
  // The second half stays in its high position, so it is itself a valid kind: 0x20002 splits into
  // 2 and 0x20000.
  if (first)
    *first = int32_t(uint32_t(kind) & 0xffff);
  if (second)
    *second = int32_t(uint32_t(kind) & 0xffff0000u);
}

int32_t BothChannelsKind(int32_t kind)
{
  uint32_t const low = uint32_t(kind) & 0xffff;
  uint32_t const half = low ? low : (uint32_t(kind) >> 16) & 0xffff;
  // Copies the half into both positions: 3 and 0x30000 both become 0x30003. If both halves are
  // set, the low one counts.
  return int32_t(half * 0x10001u);
}

int32_t OtherChannelKind(int32_t kind)
{
  // Turns 2 into 0x20000 and back. A kind with both halves loses its high one in the shift:
  // 0x20002 gives 0x20000.
  if (uint32_t(kind) & 0xffff)
    return int32_t(uint32_t(kind) << 16);
  return int32_t(uint32_t(kind) >> 16);
}

float GetPanLawGain(float& value, int32_t panMode, bool firstChannel)
{
  // The result goes into value as well as to the caller, and Gain relies on the changed argument.
  value = float(ApplyPanLaw(value, panMode, firstChannel));
  return value;
}

// TClipEnvelope

TClipEnvelope::TClipEnvelope()
{
  m_points.reserve(20);
}

TClipEnvelope::TClipEnvelope(TClipEnvelope const& other)
    : m_flags(other.m_flags), m_kind(other.m_kind), m_subKind(other.m_subKind), m_points(other.m_points),
      m_curve(other.m_curve)
{
  // The vector copy has copied the bare pointers. Each is replaced by a clone, since otherwise
  // both envelopes would delete the same object.
  for (TEnvelopePoint& point : m_points)
    if (point.object)
      point.object = point.object->CreateClone(nullptr);
}

TClipEnvelope& TClipEnvelope::operator=(TClipEnvelope const& other)
{
  if (this == &other)
    return *this;
  // The copy is complete before the old points go. After the swap the temporary holds an empty
  // point list, so its destructor deletes no object that is still in use.
  TClipEnvelope copy(other);
  ReleasePoints();
  m_points.swap(copy.m_points);
  m_curve.swap(copy.m_curve);
  m_flags = other.m_flags;
  m_kind = other.m_kind;
  m_subKind = other.m_subKind;
  return *this;
}

void TClipEnvelope::AssignReusing(TClipEnvelope const& other, bool withCurve)
{
  if (this == &other)
    return;
  auto const hasObject = [](TClipEnvelope const& e)
  {
    return std::any_of(e.m_points.begin(), e.m_points.end(),
                       [](TEnvelopePoint const& p) { return p.object; });
  };
  // Points with objects need clones and deletions, which the full assignment does. Without them
  // the vectors are refilled in place and allocate only when their capacity is too small.
  if (hasObject(*this) || hasObject(other))
  {
    *this = other;
    return;
  }
  m_points.assign(other.m_points.begin(), other.m_points.end());
  if (withCurve)
    m_curve.assign(other.m_curve.begin(), other.m_curve.end());
  else
    m_curve.clear();
  m_flags = other.m_flags;
  m_kind = other.m_kind;
  m_subKind = other.m_subKind;
}

void TClipEnvelope::SwapWith(TClipEnvelope& other)
{
  // The objects change owner together with their points, so nothing is cloned or deleted.
  m_points.swap(other.m_points);
  m_curve.swap(other.m_curve);
  std::swap(m_flags, other.m_flags);
  std::swap(m_kind, other.m_kind);
  std::swap(m_subKind, other.m_subKind);
}

TClipEnvelope::~TClipEnvelope()
{
  ReleasePoints();
}

void TClipEnvelope::ReleasePoints()
{
  // Leaves the curve alone: until UpdateCurve runs, it still describes the points that are gone.
  for (TEnvelopePoint& point : m_points)
    if (point.object)
    {
      point.object->DeleteSelf();
      point.object = nullptr;
    }
  m_points.clear();
}

void TClipEnvelope::RemovePoints(int first, int end)
{
  // Removes the points from first up to but not including end, after limiting both to the list.
  // Later points move down, so a caller's indices behind the range are out of date. The curve is
  // not rebuilt.
  first = std::max(first, 0);
  end = std::min(end, PointCount());
  if (first >= end)
    return;
  for (int i = first; i < end; ++i)
    if (m_points[size_t(i)].object)
      m_points[size_t(i)].object->DeleteSelf();
  m_points.erase(m_points.begin() + first, m_points.begin() + end);
}

void TClipEnvelope::AppendPoint(TEnvelopePoint const& point)
{
  // An object in the point now belongs to this envelope, since it is not cloned here. The curve is
  // not rebuilt.
  m_points.push_back(point);
}

bool TClipEnvelope::IsLevel() const
{
  return IsLevelKind(m_kind);
}

int TClipEnvelope::PartStartAtOrBefore(int index) const
{
  // An index past the end starts at the last point. Without a marked start the first point counts,
  // so a plain envelope is one part.
  for (int i = std::min(index, PointCount() - 1); i >= 0; --i)
    if (m_points[size_t(i)].flags & EnvPointPartStart)
      return i;
  return 0;
}

int TClipEnvelope::PartEndAfter(int index) const
{
  int const last = PointCount() - 1;
  if (index >= last)
    return last;
  // The search begins after the index, so a junction yields the end of the part it starts, not of
  // the part it ends. With points 0 to 3 and junctions at 1 and 2, index 1 gives 2.
  for (int i = index + 1; i <= last; ++i)
    if (m_points[size_t(i)].flags & EnvPointPartEnd)
      return i;
  return last;
}

void TClipEnvelope::InitLevelPoints(int64_t length, int64_t fadeLength, bool force)
{
  ReleasePoints();
  int64_t d = 0;
  // Clips of 38 frames or less get no fades unless force is set.
  if (fadeLength != 0 && (force || length > 38))
  {
    int64_t const half = (length + 1) / 2;
    // Keeps the fade-in end before the fade-out start. Length 1000 and fade 100 give points at 0,
    // 100, 900 and 1000. Length 101 and fade 80 give half = 51, so d is 50 and the junctions lie
    // at 50 and 51.
    d = half >= fadeLength ? fadeLength : half - 1;
  }
  m_points.push_back({0, 0.0f, 0x80C2, 0, nullptr});
  m_points.push_back({double(d), 1.0f, 0x10027, 0, nullptr});
  m_points.push_back({double(length - d), 1.0f, 0x20027, 0, nullptr});
  m_points.push_back({double(length), 0.0f, 0x200C4, 0, nullptr});
  UpdateCurve();
}

void TClipEnvelope::TakeAsLevelEnvelope(int64_t length)
{
  // Turns an envelope of another kind into a level envelope. Its first and last points become the
  // fade junctions, and a silent point is added outside each, so n points become n + 2 and both
  // fades have zero length.
  m_kind = 0x20002;
  length = std::max<int64_t>(length, 0);
  // With fewer than two points there is no course to keep, so a level of 1 without fades is made.
  if (m_points.size() < 2)
  {
    InitLevelPoints(length, 0, false);
    return;
  }
  double const end = double(length);
  uint32_t const partBits = EnvPointPartStart | EnvPointPartEnd | EnvPointPositionFixed | EnvPointValueFixed |
                            EnvPointPositionLocked | EnvPointFadeInPart | EnvPointMiddlePart |
                            EnvPointFadeOutPart;
  std::vector<TEnvelopePoint> points;
  points.reserve(m_points.size() + 2);
  points.push_back({0, 0.0f, 0x80C2, 0, nullptr});
  size_t const last = m_points.size() - 1;
  for (size_t k = 0; k <= last; ++k)
  {
    TEnvelopePoint point = m_points[k];
    if (k == 0)
    {
      point.position = 0;
      point.flags = 0x10027 | (point.flags & EnvPointSmooth);
    }
    else if (k == last)
    {
      point.position = end;
      point.flags = 0x20027;
    }
    else
    {
      // Points beyond the new length are moved onto its end, which keeps the order. Their old part
      // marks are cleared, as a leftover start or end mark would split the middle part.
      point.position = std::min(point.position, end);
      point.flags = (point.flags & ~partBits) | EnvPointMiddlePart;
    }
    points.push_back(point);
  }
  points.push_back({end, 0.0f, 0x200C4, 0, nullptr});
  // The objects moved with their points.
  m_points.swap(points);
  UpdateCurve();
}

void TClipEnvelope::FreeCurve()
{
  // Swapping with an empty vector gives the memory back, while clear() would keep the capacity.
  std::vector<TEnvelopeCurveEntry>().swap(m_curve);
}

void TClipEnvelope::UpdateCurve()
{
  UpdateCurveTracking(-1);
}

int TClipEnvelope::UpdateCurveTracking(int index)
{
  // The returned index is the curve entry that stands for the tracked point alone. It is -1 when
  // moving the point could change more than that entry, and then MoveTrackedPoint has to rebuild.
  int entry = -1;
  // A fade junction's move changes the points of its fade too.
  if (index >= 0 && index < PointCount() && !IsFadePoint(m_points[size_t(index)].flags))
    BuildCurve(index, &entry);
  else
    BuildCurve();
  // Slopes are filled in after all entries exist, because each needs the entry behind it. The last
  // entry has no successor and gets 0.
  for (size_t k = 0; k + 1 < m_curve.size(); ++k)
    SetSlope(m_curve[k], m_curve[k + 1]);
  if (!m_curve.empty())
    m_curve.back().slope = 0;
  return entry;
}

void TClipEnvelope::BuildCurve(int track, int* trackedEntry)
{
  m_curve.clear();
  // Cleared here and set again below as soon as a smooth part or a shaped segment is drawn.
  m_flags &= ~2;
  int const n = PointCount();
  if (n == 0)
    return;
  auto const& p = m_points;
  // The frame of the entry added last. The spline and the shape tables compare with it, so that
  // they do not write several entries for one frame.
  int64_t last = -1;
  auto add = [&](double position, float value)
  {
    int64_t const at = TruncatePosition(position);
    m_curve.push_back({at, value});
    last = at;
  };
  // A level envelope of 1 whose fades have no length. Its silent outer points are left out further
  // down, which leaves two equal entries and lets ApplyEnvelope treat the curve as constant.
  bool const flat = IsLevel() && n == 4 && p[0].position == p[1].position && p[2].position == p[3].position &&
                    p[1].value == 1.0f && p[2].value == 1.0f;
  TBasisTable const& basis = Basis();

  int i = 0;
  while (i < n)
  {
    int const e = PartEndAfter(i);
    // When the end of a part also starts another part, its point is written by that next part; the
    // last part has to write it itself.
    bool const lastPart = e <= i || !(p[size_t(e)].flags & EnvPointPartStart) || e == n - 1;
    // A spline needs at least three points, and the first point of the part decides for the whole
    // part.
    if (e - i >= 2 && (p[size_t(i)].flags & EnvPointSmooth))
    {
      m_flags |= 2;
      // Control points mirrored beyond both ends make the spline begin and end on the real points.
      // With points at 100 and 250 the start control lies at -50, and the first spline position is
      // (-50 + 4 x 100 + 250) / 6 = 100.
      TControl const start{2 * p[size_t(i)].position - p[size_t(i + 1)].position,
                           2 * p[size_t(i)].value - p[size_t(i + 1)].value};
      TControl const end{std::min(2 * p[size_t(e)].position - p[size_t(e - 1)].position, kMaxPosition),
                         2 * p[size_t(e)].value - p[size_t(e - 1)].value};
      int s = i;
      if (TruncatePosition(p[size_t(i)].position) > last || (p[size_t(i)].flags & EnvPointKeep))
      {
        add(p[size_t(i)].position, p[size_t(i)].value);
        s = i + 1;
      }
      auto point = [&](int k)
      {
        // Indices past the part repeat its last point, so the control list does not read into the
        // next part.
        k = std::min(k, e);
        return TControl{p[size_t(k)].position, p[size_t(k)].value};
      };
      double const endPosition = p[size_t(e)].position;
      for (int c = s; c <= e; ++c)
      {
        TControl control[4];
        if (c == s)
          control[0] = start, control[1] = start, control[2] = point(s), control[3] = point(s + 1);
        else if (c == s + 1)
          control[0] = start, control[1] = point(s), control[2] = point(s + 1), control[3] = point(s + 2);
        else
          control[0] = point(c - 2), control[1] = point(c - 1), control[2] = point(c),
          control[3] = point(c + 1);
        if (c == e)
          control[3] = end;
        for (int row = 0; row < 20; ++row)
        {
          float const* b = basis.rows[row];
          double position = 0;
          float value = 0;
          for (int k = 0; k < 4; ++k)
          {
            position += double(b[k]) * control[k].position;
            value += b[k] * control[k].value;
          }
          // Drops samples beyond the end of the part, and NaN with them.
          if (!(position <= endPosition))
            continue;
          int64_t const at = TruncatePosition(position);
          bool const atEnd = row == 19;
          // The last sample is the shared end point, which the next part writes.
          if (atEnd && c == e && !lastPart)
            continue;
          // Entries have to ascend in frames. A sample on a frame already written is dropped,
          // except the last one of a point marked to be kept.
          if (at > last)
            add(position, value);
          else if (atEnd && (p[size_t(std::min(c, e))].flags & EnvPointKeep))
            add(position, value);
        }
      }
      if (lastPart)
      {
        if (TruncatePosition(p[size_t(e)].position) > last)
          add(p[size_t(e)].position, p[size_t(e)].value);
        // The last entry is overwritten with the exact end point, as the accumulated sum may miss
        // it slightly.
        m_curve.back() = {TruncatePosition(p[size_t(e)].position), p[size_t(e)].value};
        return;
      }
      i = e;
      continue;
    }
    // The shape bits stand on the point a segment starts from and describe the way to the next
    // point.
    if (i + 1 < n && (p[size_t(i)].flags & kEnvPointShapeMask))
    {
      float const v0 = p[size_t(i)].value;
      float const v1 = p[size_t(i + 1)].value;
      int64_t const span = TruncatePosition(p[size_t(i + 1)].position - p[size_t(i)].position);
      // A segment without height or length has no shape to draw and is treated as a plain run.
      if (v1 - v0 != 0 && span != 0)
      {
        m_flags |= 2;
        add(p[size_t(i)].position, v0);
        float table[101];
        GetFadeShapeTable(p[size_t(i)].flags, table);
        // Grows at least to double the capacity, so that several shaped segments do not each cause
        // a new allocation.
        if (m_curve.capacity() < m_curve.size() + 103)
          m_curve.reserve(std::max(m_curve.size() + 103, 2 * m_curve.capacity()));
        double const step = double(span) / 100;
        double position = p[size_t(i)].position;
        float const low = std::min(v0, v1);
        float const height = std::fabs(v1 - v0);
        bool const rising = v1 > v0;
        for (int k = 1; k < 100; ++k)
        {
          position += step;
          // In a segment of fewer than 100 frames several samples share a frame; the first of them
          // is kept. A falling segment reads the table backwards: at k = 25 it uses table[75], so
          // 1 to 0 mirrors 0 to 1.
          if (TruncatePosition(position) != last)
            add(position, low + height * table[rising ? k : 100 - k]);
        }
        if (i + 1 == e && lastPart)
        {
          add(p[size_t(i + 1)].position, v1);
          return;
        }
        // The end point of this segment is written when the next round starts from it.
        ++i;
        continue;
      }
    }
    int from = i;
    // The points are taken over as straight lines. Unless this is the last part, the shared end
    // point is left to the next part.
    int to = lastPart ? e : e - 1;
    if (flat && i == 0)
      from = 1;
    if (flat && i == 2)
      to -= 1;
    // The run's entries are the points one to one. Its start (read by the part before), its choice of
    // a plain run (a shape on its first point looks at the second) and its last entry when a smooth
    // part compares with it next must not come from the tracked point.
    if (trackedEntry && !flat && track >= from && track <= to && (track > from || from == 0) &&
        (from + 1 < track || !(p[size_t(from)].flags & kEnvPointShapeMask)))
    {
      bool const smoothNext = !lastPart && PartEndAfter(e) - e >= 2 && (p[size_t(e)].flags & EnvPointSmooth);
      if (track < to || !smoothNext)
        *trackedEntry = int(m_curve.size()) + (track - from);
    }
    for (int k = from; k <= to; ++k)
      add(p[size_t(k)].position, p[size_t(k)].value);
    if (lastPart)
      return;
    i = e;
  }
}

TClipEnvelope::TClipEnvelope(TClipEnvelope const& source, int pointIndex)
    : m_flags(source.m_flags), m_kind(source.m_kind), m_subKind(source.m_subKind)
{
  m_points.reserve(20);
  int const n = source.PointCount();
  if (pointIndex < 0 || pointIndex >= n)
    return;
  int s = 0;
  int e = n - 1;
  // Cuts out the part around the point as a template that ApplyFadeShape can paste at any size. An
  // envelope that is no level counts as one part.
  if (source.IsLevel())
  {
    s = source.PartStartAtOrBefore(pointIndex);
    e = source.PartEndAfter(pointIndex);
  }
  for (int k = s; k <= e; ++k)
  {
    TEnvelopePoint point = source.m_points[size_t(k)];
    if (point.object)
      point.object = point.object->CreateClone(nullptr);
    m_points.push_back(point);
  }
  TEnvelopePoint const& first = source.m_points[size_t(s)];
  TEnvelopePoint const& lastPoint = source.m_points[size_t(e)];
  double const span = lastPoint.position - first.position;
  bool const fadeIn = first.flags & EnvPointFadeInPart;
  bool const fadeOut = first.flags & EnvPointFadeOutPart;
  // Positions are scaled to 0 to 1, and the values of a fade to the level it reaches. A fade-in of
  // 200 frames up to 0.5 with a point at 50 and 0.25 becomes 0.25 and 0.5. Middle parts keep their
  // values. A part without length, or a fade whose level is 0, cannot be scaled and leaves an
  // empty template.
  if (span != 0 && !(fadeIn && lastPoint.value == 0) && !(fadeOut && first.value == 0))
  {
    for (TEnvelopePoint& point : m_points)
    {
      point.position = (point.position - first.position) / span;
      if (fadeIn)
        point.value /= lastPoint.value;
      else if (fadeOut)
        point.value /= first.value;
    }
  }
  else
  {
    ReleasePoints();
  }
}

bool TClipEnvelope::IsEqual(TClipEnvelope const& other) const
{
  if (m_kind != other.m_kind || m_points.size() != other.m_points.size())
    return false;
  // Selecting points does not make an envelope different. The curve, the sub-kind and the
  // envelope's own flags are not compared either, while objects are compared by their contents.
  uint32_t const ignored = EnvPointSelected | 0x80000000u;
  for (size_t k = 0; k < m_points.size(); ++k)
  {
    TEnvelopePoint const& a = m_points[k];
    TEnvelopePoint const& b = other.m_points[k];
    if (a.position != b.position || a.value != b.value || (a.flags & ~ignored) != (b.flags & ~ignored))
      return false;
    if (bool(a.object) != bool(b.object))
      return false;
    if (a.object && !a.object->IsEqual(*b.object, 0))
      return false;
  }
  return true;
}

QByteArray FormatEnvelopePointText(TEnvelopePoint const& point)
{
  // Position and value are written as encoded bytes, which keeps them exact. The flags are written
  // as a signed number, and ReadEnvelopePoint casts a negative one back to the same bits.
  QByteArray text = EncodeBase64(point.position).c_str();
  text += ',';
  text += EncodeBase64(point.value).c_str();
  text += ',';
  text += QByteArray::number(int32_t(point.flags));
  return text;
}

void TClipEnvelope::WriteState(TTaggedOutputStream& stream, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  if (stream.m_mode == EXmlMode)
  {
    // The text form is the count followed by the points, each after a '|'. The objects of the
    // points are written in neither form.
    QByteArray text = QByteArray::number(qlonglong(m_points.size()));
    for (size_t k = 0; k < m_points.size(); ++k)
    {
      text += '|';
      text += FormatEnvelopePointText(m_points[k]);
    }
    stream.SetValue(text.constData(), "pts");
  }
  else
  {
    QByteArray bytes;
    // The binary form is a count of 4 bytes and 16 bytes for each point: 8 position, 4 value, 4
    // flags. Two points take 36 bytes. ReadBinaryPoints depends on this layout.
    bytes.reserve(int(4 + 16 * m_points.size()));
    int32_t const count = int32_t(m_points.size());
    bytes.append(reinterpret_cast<char const*>(&count), 4);
    for (TEnvelopePoint const& point : m_points)
    {
      bytes.append(reinterpret_cast<char const*>(&point.position), 8);
      bytes.append(reinterpret_cast<char const*>(&point.value), 4);
      bytes.append(reinterpret_cast<char const*>(&point.flags), 4);
    }
    stream.SetBinary(bytes.constData(), bytes.size(), "pts");
  }
  stream.SetValue(int(m_kind), "fn");
  stream.SetValue(int(m_subKind), "sfn");
  stream.SetValue(int(m_flags), "fla");
}

namespace
{
template<class T> T DecodeValue(QByteArray const& text)
{
  T value = 0;
  if (text.isEmpty())
    return value;
  TString<char> const bytes = DecodeBase64(text.constData());
  // Text that decodes to too few bytes gives 0 instead of reading past its end.
  if (bytes.GetLength() >= int(sizeof(T)))
    std::memcpy(&value, bytes.c_str(), sizeof(T));
  return value;
}

} // namespace

TEnvelopePoint ReadEnvelopePoint(QByteArray const& text)
{
  QList<QByteArray> const fields = text.split(',');
  TEnvelopePoint point;
  // value() returns an empty array for a missing field, so a shortened text gives zeros and no
  // failure.
  point.position = DecodeValue<double>(fields.value(0));
  point.value = DecodeValue<float>(fields.value(1));
  point.flags = fields.size() > 2 ? uint32_t(std::strtoll(fields[2].constData(), nullptr, 10)) : 0;
  return point;
}

namespace
{
void ReadXmlPoints(QByteArray const& text, std::vector<TEnvelopePoint>& points)
{
  QList<QByteArray> const items = text.split('|');
  long long const count = std::strtoll(items.value(0).constData(), nullptr, 10);
  // The stored count and the items present both limit the loop.
  for (int k = 1; k < items.size() && k <= count; ++k)
  {
    points.push_back(ReadEnvelopePoint(items[k]));
  }
}

void ReadBinaryPoints(QByteArray const& bytes, std::vector<TEnvelopePoint>& points)
{
  if (bytes.size() < 4)
    return;
  int32_t count = 0;
  std::memcpy(&count, bytes.constData(), 4);
  // The count is a claim; only the points the bytes hold are read.
  long long const held = (bytes.size() - 4) / 16;
  // A negative count becomes 0. A count of 100 with 36 bytes reads the 2 points that are there.
  long long const take = std::min<long long>(std::max(count, 0), held);
  char const* at = bytes.constData() + 4;
  for (long long k = 0; k < take; ++k, at += 16)
  {
    TEnvelopePoint point;
    std::memcpy(&point.position, at, 8);
    std::memcpy(&point.value, at + 8, 4);
    std::memcpy(&point.flags, at + 12, 4);
    points.push_back(point);
  }
}
} // namespace

bool TClipEnvelope::RestoreState(TTaggedInputStream& stream, bool noCurve, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  // A missing group returns false and leaves the envelope as it was; TEnvelopeList::RestoreState
  // stops at that.
  if (!group.Exists())
    return false;
  if (stream.ExistKey("pts", 0, 0))
  {
    ReleasePoints();
    std::vector<TEnvelopePoint> points;
    if (stream.m_xmlSourced)
      ReadXmlPoints(stream.GetValueBS(QByteArray(), "pts"), points);
    else
      ReadBinaryPoints(stream.GetBinary(QByteArray(), "pts"), points);
    // A damaged file may hold anything: the curve walk needs finite, ordered positions.
    points.erase(std::remove_if(points.begin(), points.end(),
                                [](TEnvelopePoint const& point)
                                { return !std::isfinite(point.position) || !std::isfinite(point.value); }),
                 points.end());
    for (TEnvelopePoint& point : points)
    {
      point.position = std::clamp(point.position, 0.0, kMaxStoredPosition);
      point.value = ClampValue(point.value);
    }
    // The sort is stable, so points at one position, which form a vertical step, keep the order of
    // the file.
    std::stable_sort(points.begin(), points.end(),
                     [](TEnvelopePoint const& a, TEnvelopePoint const& b)
                     { return a.position < b.position; });
    m_points.swap(points);
  }
  m_kind = stream.GetValue(0, "fn");
  m_subKind = stream.GetValue(int(m_subKind), "sfn");
  for (TEnvelopePoint& point : m_points)
    point.flags &= ~uint32_t(EnvPointSelected);
  // With noCurve the old curve stays until the caller updates it.
  if (!noCurve)
    UpdateCurve();
  // Read after the curve is built, because building changes one of these flags and the stored
  // value has to win.
  m_flags = stream.GetValue(1, "fla");
  return true;
}

bool TClipEnvelope::SelectAllPoints(bool select)
{
  bool changed = false;
  for (TEnvelopePoint& point : m_points)
  {
    uint32_t const flags =
        select ? point.flags | EnvPointSelected : point.flags & ~uint32_t(EnvPointSelected);
    // Reports whether a flag really changed, so that selecting what is already selected counts as
    // no change.
    changed |= flags != point.flags;
    point.flags = flags;
  }
  return changed;
}

bool TClipEnvelope::HasSelectedPoints(bool ignoreFadePoints) const
{
  return CountSelectedPoints(ignoreFadePoints) > 0;
}

int TClipEnvelope::CountSelectedPoints(bool ignoreFadePoints) const
{
  int count = 0;
  // Junctions can be left out of the count, because DeleteSelectedPoints does not remove them.
  for (TEnvelopePoint const& point : m_points)
    if ((point.flags & EnvPointSelected) && !(ignoreFadePoints && IsFadePoint(point.flags)))
      ++count;
  return count;
}

int TClipEnvelope::FindFadePointIndex(bool fromEnd) const
{
  // The outer points cannot be junctions and are skipped. From the front this finds the end of the
  // fade-in, from the back the start of the fade-out. With a single junction both searches return
  // the same index.
  int const n = PointCount();
  if (fromEnd)
  {
    for (int i = n - 2; i >= 1; --i)
      if (IsFadePoint(m_points[size_t(i)].flags))
        return i;
  }
  else
  {
    for (int i = 1; i < n - 1; ++i)
      if (IsFadePoint(m_points[size_t(i)].flags))
        return i;
  }
  return -1;
}

TEnvelopePoint const* TClipEnvelope::FindFadePoint(bool fromEnd) const
{
  int const index = FindFadePointIndex(fromEnd);
  return index < 0 ? nullptr : &m_points[size_t(index)];
}

void TClipEnvelope::DeletePoint(int index)
{
  if (index < 0 || index >= PointCount())
    return;
  // Deletes the point whatever its role; the check for part ends is made in DeleteSelectedPoints.
  RemovePoints(index, index + 1);
  UpdateCurve();
}

bool TClipEnvelope::DeleteSelectedPoints()
{
  bool removed = false;
  // Runs backwards, so a removal does not shift the points still to be tested. Points that start
  // or end a part stay, as the envelope would lose its structure without them.
  for (int i = PointCount() - 1; i >= 0; --i)
  {
    uint32_t const flags = m_points[size_t(i)].flags;
    if ((flags & EnvPointSelected) && !(flags & (EnvPointPartStart | EnvPointPartEnd)))
    {
      RemovePoints(i, i + 1);
      removed = true;
    }
  }
  if (removed)
    UpdateCurve();
  return removed;
}

bool TClipEnvelope::ResetSelectedPoints()
{
  bool changed = false;
  // Sets the selected points to 1, junctions and outer points included.
  for (TEnvelopePoint& point : m_points)
    if ((point.flags & EnvPointSelected) && point.value != 1.0f)
    {
      point.value = 1.0f;
      changed = true;
    }
  if (changed)
    UpdateCurve();
  return changed;
}

bool TClipEnvelope::NormalizeFades()
{
  if (!IsLevel())
    return false;
  int const in = FindFadePointIndex(false);
  int const out = FindFadePointIndex(true);
  if (in < 0 || out < 0)
    return false;
  float const inValue = m_points[size_t(in)].value;
  float const outValue = m_points[size_t(out)].value;
  // The factors bring each junction to 1: a fade-in ending at 0.5 gets 2, and its inner point of
  // 0.25 becomes 0.5. A junction at 0 has no such factor and uses 1.
  float const c = inValue == 0 ? 1.0f : 1.0f / inValue;
  float const f = outValue == 0 ? 1.0f : 1.0f / outValue;
  // Both junctions are at 1 and no points lie between them, so there is nothing to do.
  if (c == 1.0f && f == 1.0f && out == in + 1)
    return false;
  for (int i = PointCount() - 1; i >= 0; --i)
  {
    uint32_t const flags = m_points[size_t(i)].flags;
    // The middle becomes a straight line at 1, so its inner points go.
    if ((flags & EnvPointMiddlePart) && !IsFadePoint(flags))
      RemovePoints(i, i + 1);
  }
  for (TEnvelopePoint& point : m_points)
  {
    if (IsFadePoint(point.flags))
      point.value = 1.0f;
    else if (point.flags & EnvPointFadeInPart)
      point.value *= c;
    else if (point.flags & EnvPointFadeOutPart)
      point.value *= f;
  }
  UpdateCurve();
  return true;
}

bool TClipEnvelope::InsertPoint(int64_t position, float value)
{
  // The first curve entry at or after the position. The test below ensures that it has an entry
  // before it, which the interpolation reads.
  auto const entry = std::lower_bound(m_curve.begin(), m_curve.end(), position,
                                      [](TEnvelopeCurveEntry const& e, int64_t p) { return e.position < p; });
  if (entry == m_curve.end() || position <= m_curve.front().position)
    return false;
  int const n = PointCount();
  if (n == 0 || double(position) <= m_points.front().position || double(position) > m_points.back().position)
    return false;
  int index = 0;
  while (index < n && m_points[size_t(index)].position < double(position))
    ++index;
  // There can be one point on a frame through this call; a second one is refused.
  if (index >= n || TruncatePosition(m_points[size_t(index)].position) == position)
    return false;
  // A negative value asks for the value the curve already has there, so that the new point does
  // not change the sound at its place. Between 0.0 at 0 and 1.0 at 100, position 25 gets 0.25.
  if (value < 0)
  {
    if (entry->position == position)
    {
      value = entry->value;
    }
    else
    {
      TEnvelopeCurveEntry const& a = *(entry - 1);
      TEnvelopeCurveEntry const& b = *entry;
      value = float(a.value + (double(b.value) - a.value) * (double(position) - double(a.position)) /
                                  (double(b.position) - double(a.position)));
    }
    value = ClampValue(value);
  }
  // The index is at least 1, since the position lies behind the first point.
  TEnvelopePoint& before = m_points[size_t(index - 1)];
  bool const smooth = (before.flags & EnvPointSmooth) && !(before.flags & kEnvPointShapeMask);
  // The shape described the whole way to the old next point and does not fit the two halves, so it
  // is dropped. A shaped segment also does not hand on smoothing.
  before.flags &= ~kEnvPointShapeMask;
  TEnvelopePoint point;
  point.position = double(position);
  point.value = value;
  point.flags = EnvPointKeep | (before.flags & kPartBits) | (smooth ? uint32_t(EnvPointSmooth) : 0u);
  m_points.insert(m_points.begin() + index, point);
  UpdateCurve();
  return true;
}

float TClipEnvelope::GetPointValueAt(double position) const
{
  int const n = PointCount();
  if (n == 0 || position < m_points.front().position)
    return 0;
  // Beyond the last point its value holds, and before the first the result is 0. In between, the
  // points are joined by straight lines, whatever shapes or smoothing the curve has.
  if (position >= m_points.back().position)
    return m_points.back().value;
  int k = 0;
  while (k + 1 < n && m_points[size_t(k + 1)].position <= position)
    ++k;
  TEnvelopePoint const& a = m_points[size_t(k)];
  TEnvelopePoint const& b = m_points[size_t(k + 1)];
  if (b.position == a.position)
    return b.value;
  return float(a.value + (double(b.value) - a.value) * (position - a.position) / (b.position - a.position));
}

// Editing

void TClipEnvelope::CreateFadeShape(bool fadeIn, TFadeTemplates const* montage, TClipEnvelope const* partner,
                                    int32_t creation)
{
  // Builds a two-point template with the given shape from a small temporary level envelope. Its
  // points lie at 0, 1, 2 and 3, so the fade-in part is found from point 0 and the fade-out part
  // from point 3.
  auto twoPoint = [&](uint32_t shape)
  {
    TClipEnvelope level;
    level.m_kind = 0x20002;
    level.InitLevelPoints(3, 1, true);
    if (fadeIn)
      level.SetFadeInShape(shape, false);
    else
      level.SetFadeOutShape(shape, false);
    return TClipEnvelope(level, fadeIn ? 0 : 3);
  };
  // An outer point of the envelope, which lies in the fade to be filled.
  int const target = fadeIn ? 0 : PointCount() - 1;
  auto pasteTemplate = [&](TClipEnvelope const* part)
  {
    // Without a template the fade keeps its points as they are. The curve is left to the caller in
    // every branch.
    if (part)
      ApplyFadeShape(target, *part, false, false);
  };
  TClipEnvelope const* fadeInTemplate = montage ? montage->fadeIn : nullptr;
  TClipEnvelope const* fadeOutTemplate = montage ? montage->fadeOut : nullptr;
  TClipEnvelope const* crossInTemplate = montage ? montage->crossfadeIn : nullptr;
  TClipEnvelope const* crossOutTemplate = montage ? montage->crossfadeOut : nullptr;
  if (partner && creation == FadeCrossfade)
  {
    // The partner's opposite fade is the one that sounds at the same time. Certain shapes are
    // taken over directly; the others go on to a template or a complement.
    uint32_t const shape = fadeIn ? partner->GetFadeOutShape() : partner->GetFadeInShape();
    uint32_t const code = (shape >> 20) & 0x1f;
    if (code != 0 && ((shape & 0xc0000) != 0 || code == 1 || code == 2))
    {
      ApplyFadeShape(target, twoPoint(shape & 0x1f00000), false, false);
      return;
    }
    // A fade-out takes the montage's template; only a fade-in is derived from the partner's
    // points.
    if (!fadeIn)
    {
      pasteTemplate(crossOutTemplate);
      return;
    }
    int const start = partner->FindFadePointIndex(true);
    int const last = partner->PointCount() - 1;
    double const span =
        start < 0 ? 0 : partner->m_points[size_t(last)].position - partner->m_points[size_t(start)].position;
    // A partner without a measurable fade-out gives nothing to mirror and would cause a division
    // by zero. The negated test also catches NaN.
    if (!(span > 1e-4))
    {
      pasteTemplate(crossInTemplate);
      return;
    }
    TClipEnvelope complement;
    complement.m_kind = 0x20002;
    for (int k = start; k <= last; ++k)
    {
      TEnvelopePoint const& source = partner->m_points[size_t(k)];
      TEnvelopePoint point;
      point.position = (source.position - partner->m_points[size_t(start)].position) / span;
      // The two fades add up to 1 at these points: where the partner is at 0.3, this one gets 0.7.
      // The positions are scaled to 0 to 1, as ApplyFadeShape expects.
      point.value = 1 - source.value;
      point.flags = (k == start ? 0x80C2u : k == last ? 0x10027u : 0x8001u) | (source.flags & EnvPointSmooth);
      complement.m_points.push_back(point);
    }
    ApplyFadeShape(target, complement, false, false);
    return;
  }
  if (creation == FadeLinear)
    ApplyFadeShape(target, twoPoint(0), false, false);
  else if (creation == FadeCrossfade)
    pasteTemplate(fadeIn ? crossInTemplate : crossOutTemplate);
  else
    pasteTemplate(fadeIn ? fadeInTemplate : fadeOutTemplate);
}

bool TClipEnvelope::MovePoint(int64_t length, int index, int64_t delta, bool multiply, bool force,
                              float value, TFadeTemplates const* montage, TClipEnvelope const* partner,
                              int32_t creation)
{
  if (!ChangePointForMove(length, index, delta, multiply, force, value, montage, partner, creation))
    return false;
  UpdateCurve();
  return true;
}

bool TClipEnvelope::MoveTrackedPoint(int64_t length, int index, int entry, int64_t delta, bool multiply,
                                     bool force, float value)
{
  // The quick way is for an ordinary point whose entry came from UpdateCurveTracking. A junction
  // moves its whole fade along, so it takes the full rebuild.
  if (index < 0 || index >= PointCount() || entry < 0 || size_t(entry) >= m_curve.size() ||
      IsFadePoint(m_points[size_t(index)].flags))
    return MovePoint(length, index, delta, multiply, force, value, nullptr, nullptr, FadeFromDefault);
  bool const moved =
      ChangePointForMove(length, index, delta, multiply, force, value, nullptr, nullptr, FadeFromDefault);
  TEnvelopePoint const& point = m_points[size_t(index)];
  TEnvelopeCurveEntry& at = m_curve[size_t(entry)];
  at.position = TruncatePosition(point.position);
  at.value = point.value;
  // Besides the point's own entry, only the slope of the entry before it and its own slope depend
  // on the point.
  if (entry > 0)
    SetSlope(m_curve[size_t(entry - 1)], at);
  if (size_t(entry) + 1 < m_curve.size())
    SetSlope(at, m_curve[size_t(entry + 1)]);
  else
    at.slope = 0;
  return moved;
}

bool TClipEnvelope::ChangePointForMove(int64_t length, int index, int64_t delta, bool multiply, bool force,
                                       float value, TFadeTemplates const* montage,
                                       TClipEnvelope const* partner, int32_t creation)
{
  if (delta == 0 && value == 0.0f)
    return false;
  int const n = PointCount();
  if (index < 0 || index >= n)
    return false;
  double const L = double(length);
  uint32_t const flags = m_points[size_t(index)].flags;
  // Both junctions are marked as start and end of a part. The one that also has the middle bit
  // starts the middle part and so ends the fade-in.
  bool const fadeOutStart = IsFadePoint(flags) && !(flags & EnvPointMiddlePart);
  bool const fadeInEnd = IsFadePoint(flags) && (flags & EnvPointMiddlePart);
  int i = index;
  if (fadeOutStart)
  {
    int const in = FindFadePointIndex(false);
    // The fade-out may start no earlier than one frame after the end of the fade-in, and no later
    // than the clip's end.
    double const lo = (in >= 0 ? m_points[size_t(in)].position : 0) + 1;
    if (!(L > lo))
      return false;
    double const P = m_points[size_t(i)].position;
    double const R = std::min(std::max(P + double(delta), lo), L);
    m_points[size_t(i)].position = R;
    double const N = L - R;
    double const O = L - P;
    if (N == 0)
    {
      // A fade without length keeps its junction and the end point; its inner points have no room.
      RemovePoints(i + 1, PointCount() - 1);
    }
    else
    {
      // Middle points that the junction has passed are removed. The junction's own index goes down
      // with each.
      while (i - 1 > in && m_points[size_t(i - 1)].position >= R)
      {
        RemovePoints(i - 1, i);
        --i;
      }
      int const last = PointCount() - 1;
      if (O != 0)
      {
        if (O > 1e-6 && last - i > 1)
        {
          double previous = R;
          for (int k = i + 1; k < last; ++k)
          {
            // Scales the inner points about the end of the clip. With L = 1000 and the junction
            // going from 800 to 900, the fade shrinks from 200 to 100 frames and a point at 900
            // moves to 950. The limit to previous keeps the order in spite of rounding.
            double q = L - (L - m_points[size_t(k)].position) * N / O;
            q = std::min(std::max(q, previous), L);
            m_points[size_t(k)].position = q;
            previous = q;
          }
        }
      }
      else
      {
        // The fade had no length before, so there is nothing to scale and a new shape is made.
        CreateFadeShape(false, montage, partner, creation);
      }
    }
    // Removals and a new shape may have moved the junction, so it is looked up again before its
    // value is changed.
    i = FindFadePointIndex(true);
  }
  else if (fadeInEnd)
  {
    int const out = FindFadePointIndex(true);
    // The fade-in has to end at least one frame before the fade-out starts; if that leaves no
    // room, nothing is moved.
    double const hi = (out >= 0 ? m_points[size_t(out)].position : 0) - 1;
    if (!(hi > 0))
      return false;
    double const P = m_points[size_t(i)].position;
    double R = P + double(delta);
    R = R < 0 ? 0 : std::min(R, hi);
    m_points[size_t(i)].position = R;
    if (R == 0)
    {
      RemovePoints(1, i);
    }
    else
    {
      int fadeOut = out;
      // Removes middle points the junction has passed, but stops at the start of the fade-out,
      // whose index goes down with each removal.
      while (i + 1 < fadeOut && m_points[size_t(i + 1)].position <= R)
      {
        RemovePoints(i + 1, i + 2);
        --fadeOut;
      }
      if (P != 0)
      {
        if (P > 1e-6)
          for (int k = 1; k < i; ++k)
            m_points[size_t(k)].position = std::min(m_points[size_t(k)].position * R / P, hi);
      }
      else
      {
        CreateFadeShape(true, montage, partner, creation);
      }
    }
    i = FindFadePointIndex(false);
  }
  else
  {
    // An ordinary point stays a frame away from its neighbours, so between points at 100 and 200
    // it can go from 101 to 199. Thus the order holds and no two points meet. At the ends the
    // clip's own limits apply.
    double const lo = (flags & 6) == 2 || i == 0 ? 0 : m_points[size_t(i - 1)].position + 1;
    double const hi = (flags & 6) == 4 || i == n - 1 ? L : m_points[size_t(i + 1)].position - 1;
    if (hi < lo)
      return false;
    // A point with a fixed position can still change its value below.
    if (!(flags & (EnvPointPositionFixed | EnvPointPositionLocked)))
      m_points[size_t(i)].position = std::min(std::max(m_points[size_t(i)].position + double(delta), lo), hi);
  }
  if (i >= 0 && i < PointCount() &&
      (force || !(m_points[size_t(i)].flags & (EnvPointValueFixed | EnvPointValueLocked))))
  {
    TEnvelopePoint& point = m_points[size_t(i)];
    float const w = point.value;
    // value is a factor with multiply and an offset without; the result is kept between 0 and 2.
    float const v = ClampValue(multiply ? value * w : value + w);
    point.value = v;
    if (fadeInEnd || fadeOutStart)
    {
      uint32_t const member = fadeInEnd ? EnvPointFadeInPart : EnvPointFadeOutPart;
      // The inner points of the fade follow the junction in proportion: from 1.0 to 0.5 they are
      // halved. A new value of 0 or an old one near 0 gives no usable ratio, and the inner points
      // are removed.
      if (v != 0 && w > 1e-4f)
      {
        float const ratio = v / w;
        for (TEnvelopePoint& other : m_points)
          if ((other.flags & member) && !IsFadePoint(other.flags))
            other.value *= ratio;
      }
      else if (fadeInEnd)
      {
        RemovePoints(1, i);
      }
      else
      {
        RemovePoints(i + 1, PointCount() - 1);
      }
    }
  }
  return true;
}

bool TClipEnvelope::SetFadeInLength(TFadeTemplates const* montage, int64_t fadeLength, int64_t length,
                                    TClipEnvelope const* partner, int32_t creation)
{
  int const in = FindFadePointIndex(false);
  if (in < 0 || double(fadeLength) == m_points[size_t(in)].position)
    return false;
  // MovePoint takes a distance: a junction at 100 and a wanted length of 250 give +150. An
  // unchanged length returns false and leaves the shape alone.
  return MovePoint(length, in, fadeLength - TruncatePosition(m_points[size_t(in)].position), false, false,
                   0.0f, montage, partner, creation);
}

bool TClipEnvelope::SetFadeOutLength(TFadeTemplates const* montage, int64_t fadeLength, int64_t length,
                                     TClipEnvelope const* partner, int32_t creation)
{
  int const out = FindFadePointIndex(true);
  if (out < 0)
    return false;
  // The fade-out is measured back from the clip's end. With length 1000 and the junction at 900 it
  // has 100 frames; a wanted 250 gives 100 - 250 = -150, a move towards the start.
  int64_t const current = length - TruncatePosition(m_points[size_t(out)].position);
  if (current == fadeLength)
    return false;
  return MovePoint(length, out, current - fadeLength, false, false, 0.0f, montage, partner, creation);
}

void TClipEnvelope::ApplyFadeShape(int index, TClipEnvelope const& part, bool update, bool keepPartBits)
{
  int const n = PointCount();
  // A template needs two points at least, its start and its end. This also covers the empty ones
  // that the part constructor leaves.
  if (part.PointCount() < 2 || index < 0 || index >= n)
    return;
  bool const level = IsLevel();
  int s = 0;
  int e = n - 1;
  if (level)
  {
    s = PartStartAtOrBefore(index);
    e = PartEndAfter(index);
  }
  uint32_t const firstFlags = part.m_points.front().flags;
  // Each part has a flag of its own, and IsPartEditable refuses a part whose flag is set. The flag
  // is taken over from the template; keepPartBits clears it instead.
  int32_t const bit = (firstFlags & EnvPointFadeInPart) ? 4 : (firstFlags & EnvPointFadeOutPart) ? 8 : 0x10;
  m_flags &= ~bit;
  if (!keepPartBits)
    m_flags |= part.m_flags & bit;
  // Without length there is nothing to spread the template over, so the part just loses its inner
  // points.
  if (m_points[size_t(s)].position == m_points[size_t(e)].position)
  {
    RemovePoints(s + 1, e);
    return;
  }
  double const g = m_points[size_t(s)].position;
  double const h = m_points[size_t(e)].position;
  double const W = h - g;
  // The end positions, the end values and the end flags are noted first, because the whole part is
  // removed, its ends included.
  float const o = m_points[size_t(s)].value;
  float const t = m_points[size_t(e)].value;
  uint32_t const endFlags = m_points[size_t(e)].flags;
  RemovePoints(s, e + 1);
  std::vector<TEnvelopePoint> inserted = part.m_points;
  // The template keeps its objects; the inserted points get clones.
  for (TEnvelopePoint& point : inserted)
    if (point.object)
      point.object = point.object->CreateClone(nullptr);
  m_points.insert(m_points.begin() + s, inserted.begin(), inserted.end());
  int const s2 = s;
  int const e2 = level ? PartEndAfter(s2) : PointCount() - 1;
  bool const middle = !(firstFlags & (EnvPointFadeInPart | EnvPointFadeOutPart));
  if (middle)
  {
    uint32_t& f = m_points[size_t(s2)].flags;
    f = (f & ~uint32_t(EnvPointMiddlePart | 0x67)) | (level ? 0x10027u : 0x10043u);
  }
  // The end point is shared with the next part, so it gets its old flags back; the template's
  // would no longer mark the start of that part.
  m_points[size_t(e2)].flags = endFlags;
  for (int k = s2; k <= e2; ++k)
    m_points[size_t(k)].position = m_points[size_t(k)].position * W + g;
  m_points[size_t(s2)].position = g;
  m_points[size_t(e2)].position = h;
  if (m_points[size_t(s2)].flags & (EnvPointFadeInPart | EnvPointFadeOutPart))
  {
    // The template's values are scaled to the height of this fade: from 0 to 0.8, a template value
    // of 0.5 gives 0.4. The ends get back the values they had.
    float const scale = std::fabs(t - o);
    for (int k = s2; k <= e2; ++k)
      m_points[size_t(k)].value = ClampValue(m_points[size_t(k)].value * scale);
    m_points[size_t(s2)].value = o;
    m_points[size_t(e2)].value = t;
  }
  else
  {
    // A pasted middle part keeps the copied values, so it equals what was copied.
    m_points[size_t(s2)].value = o;
    for (int k = s2; k <= e2; ++k)
      m_points[size_t(k)].value = ClampValue(m_points[size_t(k)].value);
  }
  if (update)
    UpdateCurve();
}

void TClipEnvelope::SetFadeInShape(uint32_t bits, bool update)
{
  if (m_points.empty())
    return;
  if (PointCount() >= 2)
  {
    int const in = FindFadePointIndex(false);
    // A shape and inner points exclude each other: the shape is drawn from the first point
    // straight to the junction, so the points in between are removed.
    if (in >= 2)
      RemovePoints(1, in);
  }
  uint32_t& flags = m_points.front().flags;
  // Smoothing is switched off, since a smooth part of three or more points would be drawn as a
  // spline.
  flags = (flags & ~(kEnvPointShapeMask | EnvPointSmooth)) | (bits & ~uint32_t(EnvPointSmooth));
  if (update)
    UpdateCurve();
}

void TClipEnvelope::SetFadeOutShape(uint32_t bits, bool update)
{
  // The shape of a fade-out stands on its first point, the junction. Without a junction there is
  // no fade-out to shape.
  int const out = FindFadePointIndex(true);
  if (out < 0)
    return;
  RemovePoints(out + 1, PointCount() - 1);
  uint32_t& flags = m_points[size_t(out)].flags;
  flags = (flags & ~(kEnvPointShapeMask | EnvPointSmooth)) | (bits & ~uint32_t(EnvPointSmooth));
  if (update)
    UpdateCurve();
}

uint32_t TClipEnvelope::GetFadeInShape() const
{
  return m_points.empty() ? 0 : m_points.front().flags & kEnvPointShapeMask;
}

uint32_t TClipEnvelope::GetFadeOutShape() const
{
  int const out = FindFadePointIndex(true);
  return out < 0 ? 0 : m_points[size_t(out)].flags & kEnvPointShapeMask;
}

bool TClipEnvelope::MoveSelectedPoints(int64_t length, int64_t delta, bool multiply, float value)
{
  // The value that changes nothing: 1 as a factor, 0 as an offset.
  bool const neutral = multiply ? value == 1.0f : value == 0.0f;
  int const n = PointCount();
  if ((delta == 0 && neutral) || n == 0)
    return false;
  auto selected = [&](int k) { return (m_points[size_t(k)].flags & EnvPointSelected) != 0; };
  // When an outer point is selected, the group cannot move past that end, but its values may still
  // change.
  if (selected(0) && delta < 0)
    delta = 0;
  if (selected(n - 1) && delta > 0)
    delta = 0;
  int lo = 0;
  int hi = n - 1;
  if (IsLevel())
  {
    if (n < 3)
      return false;
    // The silent outer points of a level envelope take part in no move.
    lo = 1;
    hi = n - 2;
  }
  if (delta == 0 && neutral)
    return false;
  double const L = double(length);
  if (delta != 0)
  {
    // The selected points move as a block, so the distance is shortened until the tightest of them
    // fits. Each round works with the distance left by the rounds before.
    for (int k = lo; k <= hi && delta != 0; ++k)
    {
      if (!selected(k))
        continue;
      double const p = m_points[size_t(k)].position;
      if (delta < 0)
      {
        if (k - 1 >= lo && !selected(k - 1) && m_points[size_t(k - 1)].position >= p + double(delta))
        {
          double const before = m_points[size_t(k - 1)].position;
          // Stops one frame behind the neighbour. A selected point at 300 with an unselected one
          // at 250 turns -100 into -50 + 1 = -49 and lands at 251.
          delta = before == p ? 0 : TruncatePosition(before - p) + 1;
        }
        if (k == lo && p + double(delta) < 0)
          delta = p == 0 ? 0 : TruncatePosition(-p) + 1;
      }
      else
      {
        if (k + 1 <= hi && !selected(k + 1) && m_points[size_t(k + 1)].position <= p + double(delta))
        {
          double const after = m_points[size_t(k + 1)].position;
          // The same to the right: from 300 with a neighbour at 350, +100 becomes 49 and the point
          // lands at 349.
          delta = after == p ? 0 : TruncatePosition(after - p) - 1;
        }
        if (k == hi && p + double(delta) > L)
          delta = p == L ? 0 : TruncatePosition(L - p) - 1;
      }
    }
    // No distance is left and the value changes nothing, so the curve need not be rebuilt.
    if (delta == 0 && neutral)
      return false;
  }
  for (int k = lo; k <= hi; ++k)
  {
    if (!selected(k))
      continue;
    TEnvelopePoint& point = m_points[size_t(k)];
    point.position += double(delta);
    point.value = ClampValue(multiply ? value * point.value : value + point.value);
  }
  UpdateCurve();
  return true;
}

bool TClipEnvelope::ChangePointLevels(bool multiply, float value)
{
  int const in = FindFadePointIndex(false);
  int const out = FindFadePointIndex(true);
  float inRatio = 0;
  float outRatio = 0;
  bool inKept = false;
  bool outKept = false;
  for (int k = 0; k < PointCount(); ++k)
  {
    TEnvelopePoint& point = m_points[size_t(k)];
    // The first pass changes the middle part and the junctions. The inner fade points come later,
    // as they follow the ratio of their junction.
    if (!(point.flags & EnvPointMiddlePart) && !IsFadePoint(point.flags))
      continue;
    float const old = point.value;
    point.value = ClampValue(multiply ? value * old : value + old);
    // A ratio exists when the junction was clearly above 0 and did not end at 0.
    if ((k == in || k == out) && point.value != 0 && old > 1e-4f)
    {
      (k == in ? inRatio : outRatio) = point.value / old;
      (k == in ? inKept : outKept) = true;
    }
  }
  if (IsLevel())
  {
    // Runs backwards because points may be removed. A fade whose junction gave no ratio loses its
    // inner points, the same as in ChangePointForMove.
    for (int k = PointCount() - 1; k >= 0; --k)
    {
      uint32_t const flags = m_points[size_t(k)].flags;
      if ((flags & 6) != 0)
        continue;
      bool const inner = flags & EnvPointFadeInPart;
      bool const outer = flags & EnvPointFadeOutPart;
      if (!inner && !outer)
        continue;
      if (inner ? inKept : outKept)
        m_points[size_t(k)].value *= inner ? inRatio : outRatio;
      else
        RemovePoints(k, k + 1);
    }
  }
  for (TEnvelopePoint& point : m_points)
    point.value = ClampValue(point.value);
  UpdateCurve();
  return true;
}

bool TClipEnvelope::SmoothingSpan(int index, int32_t* partPointCount, int* first, int* last) const
{
  int const n = PointCount();
  if (index < 0 || index >= n)
    return false;
  int s = 0;
  int e = n - 1;
  if (IsLevel())
  {
    s = PartStartAtOrBefore(index);
    e = PartEndAfter(index);
  }
  if (partPointCount)
    *partPointCount = e - s + 1;
  *first = s;
  *last = IsFadePoint(m_points[size_t(e)].flags) ? e - 1 : e;
  return true;
}

bool TClipEnvelope::ToggleSmoothing(int index, int32_t* partPointCount, bool update)
{
  int s = 0;
  int end = -1;
  if (!SmoothingSpan(index, partPointCount, &s, &end))
    return false;
  bool switchedOn = false;
  for (int k = s; k <= end; ++k)
  {
    // Each point is flipped by itself. In a part with mixed points some go on and others off, and
    // the result is true if one or more went on.
    switchedOn |= !(m_points[size_t(k)].flags & EnvPointSmooth);
    m_points[size_t(k)].flags ^= EnvPointSmooth;
  }
  if (update)
    UpdateCurve();
  return switchedOn;
}

void TClipEnvelope::SetSmoothing(int index, int32_t* partPointCount, bool update, bool on)
{
  int s = 0;
  int end = -1;
  if (!SmoothingSpan(index, partPointCount, &s, &end))
    return;
  // Sets all points of the part to one state, also when they differed before.
  for (int k = s; k <= end; ++k)
    m_points[size_t(k)].flags = on ? m_points[size_t(k)].flags | EnvPointSmooth
                                   : m_points[size_t(k)].flags & ~uint32_t(EnvPointSmooth);
  if (update)
    UpdateCurve();
}

void TClipEnvelope::ResetToNeutral(int64_t length, TObject const* prototype)
{
  ReleasePoints();
  // A straight line at 1 with a point at each end, each with a clone of its own. The kind is left
  // to the caller.
  m_points.push_back({0, 1.0f, 0x10043, 0, prototype ? prototype->CreateClone(nullptr) : nullptr});
  m_points.push_back(
      {double(length), 1.0f, 0x10045, 0, prototype ? prototype->CreateClone(nullptr) : nullptr});
  UpdateCurve();
}

void TClipEnvelope::Clear()
{
  // Points, curve memory and kind go; the flags and the sub-kind stay.
  ReleasePoints();
  FreeCurve();
  m_kind = 0;
}

void TClipEnvelope::FlipVertically()
{
  bool changed = false;
  for (TEnvelopePoint& point : m_points)
    if (point.value != 1.0f)
    {
      // Mirrors about 1, which is the middle of the range 0 to 2: 0.25 becomes 1.75.
      point.value = 2 - point.value;
      changed = true;
    }
  if (changed)
    UpdateCurve();
}

void TClipEnvelope::FlipHorizontally()
{
  int const n = PointCount();
  if (n == 0)
    return;
  double const L = m_points.back().position;
  bool changed = false;
  // Exchanges the points in pairs from both ends. With points at 0, 30 and 100, the middle one is
  // its own partner and moves to 70.
  for (int j = 0; j < (n + 1) / 2; ++j)
  {
    int const k = n - 1 - j;
    TEnvelopePoint& a = m_points[size_t(j)];
    TEnvelopePoint& b = m_points[size_t(k)];
    double const aOld = a.position;
    double const bOld = b.position;
    a.position = L - bOld;
    changed |= a.position != aOld;
    if (k != j)
    {
      b.position = L - aOld;
      changed |= b.position != bOld || a.value != b.value;
      // Positions and values change places, but flags and objects stay at their index, so the part
      // structure remains as it was.
      std::swap(a.value, b.value);
    }
  }
  if (changed)
    UpdateCurve();
}

bool TClipEnvelope::IsNeutral() const
{
  // A level envelope does not count, even if all its values are 1. RemoveNeutralPair uses this to
  // tell whether an envelope can go.
  return !IsLevel() && m_points.size() == 2 && m_points[0].value == 1.0f && m_points[1].value == 1.0f;
}

bool TClipEnvelope::IsFadeInTemplate() const
{
  // A template made from one part is known by the part bit of its first point; the two tests below
  // work in the same way.
  return !m_points.empty() && (m_points.front().flags & EnvPointFadeInPart);
}

bool TClipEnvelope::IsMiddleTemplate() const
{
  return !m_points.empty() && (m_points.front().flags & EnvPointMiddlePart);
}

bool TClipEnvelope::IsFadeOutTemplate() const
{
  return !m_points.empty() && (m_points.front().flags & EnvPointFadeOutPart);
}

bool TClipEnvelope::HasPlainFadeIn() const
{
  // The junction follows directly on the first point, so the fade has no inner points of its own.
  return IsLevel() && PointCount() >= 2 && FindFadePointIndex(false) == 1;
}

bool TClipEnvelope::HasPlainFadeOut() const
{
  return IsLevel() && PointCount() >= 2 && FindFadePointIndex(true) == PointCount() - 2;
}

bool TClipEnvelope::IsPointEditable(TEnvelopePoint const& point) const
{
  uint32_t const flags = point.flags;
  if (!(flags & EnvPointKeep))
    return false;
  bool const fade = IsFadePoint(flags);
  // A fade junction with the middle bit is passed on here and judged with the fade-in below, since
  // moving it changes that fade.
  if ((flags & EnvPointMiddlePart) && !fade)
    return !(m_flags & 0x10);
  if (flags & EnvPointFadeOutPart)
    return !(m_flags & 0x8);
  if ((flags & EnvPointFadeInPart) || fade)
    return !(m_flags & 0x4);
  return true;
}

bool TClipEnvelope::IsPartEditable(TEnvelopePoint const& point) const
{
  if (point.flags & EnvPointFadeInPart)
    return !(m_flags & 0x4);
  if (point.flags & EnvPointFadeOutPart)
    return !(m_flags & 0x8);
  // A point in neither fade is judged by the flag of the middle part.
  return !(m_flags & 0x10);
}

QString TClipEnvelope::GetName() const
{
  return EnvelopeKindName(m_kind);
}

bool TClipEnvelope::IsOneChannel(bool* firstChannel) const
{
  uint32_t const low = uint32_t(m_kind) & 0xffff;
  uint32_t const high = (uint32_t(m_kind) >> 16) & 0xffff;
  // Written in every case, but it tells something only if the function returns true. With both
  // halves set it is true as well.
  if (firstChannel)
    *firstChannel = low != 0;
  return (low == 0) != (high == 0);
}

// Length fitting

void TClipEnvelope::SetLength(int64_t frameCount, bool atStart, bool fixedFadePoints)
{
  int const n = PointCount();
  if (n == 0)
    return;
  double const M = m_points.back().position;
  // Positions are inclusive, so the last point goes to frameCount - 1. d is the change: negative
  // when frames are cut off, positive when they are added.
  double const c = double(frameCount - 1);
  double const d = c - M;
  if (c == M)
  {
    // The length fits already. The curve may have been freed, and only then is it built.
    if (m_curve.empty())
      UpdateCurve();
    return;
  }
  auto pos = [&](int k) -> double& { return m_points[size_t(k)].position; };
  auto val = [&](int k) -> float& { return m_points[size_t(k)].value; };
  // Without two junctions in order, the envelope is treated as a plain line further down.
  int i = IsLevel() ? FindFadePointIndex(false) : -1;
  int k = IsLevel() ? FindFadePointIndex(true) : -1;
  if (i >= 0 && k >= i)
  {
    // Both fades are copied as templates before a point moves, because they are drawn again at
    // their new size or level from these.
    TClipEnvelope const fadeIn(*this, 0);
    TClipEnvelope const fadeOut(*this, k);
    auto pasteIn = [&](double length)
    {
      // A fade without length gave an empty template. Then the whole envelope is set up again as a
      // level without fades.
      if (fadeIn.PointCount() < 2)
        InitLevelPoints(TruncatePosition(length), 0, false);
      else
        ApplyFadeShape(0, fadeIn, false, false);
    };
    auto pasteOut = [&](double length)
    {
      if (fadeOut.PointCount() < 2)
        InitLevelPoints(TruncatePosition(length), 0, false);
      else
        ApplyFadeShape(FindFadePointIndex(true), fadeOut, false, false);
    };
    double const B = std::ceil(pos(k) - pos(i));
    // Without fixedFadePoints the fades keep their lengths and the middle part takes up the
    // change.
    if (!fixedFadePoints)
    {
      if (atStart)
      {
        // The level the junction has after the cut. With the junction at 100 and d = -200, the old
        // position 300 lands there, so its value is read before the points shift.
        float const f = d < 0 ? (pos(k) <= pos(i) - d ? val(k) : GetPointValueAt(pos(i) - d)) : val(i);
        for (int j = i + 1; j < n; ++j)
          pos(j) += d;
        // More is cut off than the middle part has. The middle vanishes, the two junctions meet,
        // and the remaining fade is pasted in again.
        if (B < -d)
        {
          RemovePoints(i + 1, k);
          RemovePoints(1, i);
          i = 1;
          k = 2;
          // The cut even reaches the start of the fade-out, so the fade-in has no room left and
          // the fade-out covers the whole length.
          if (pos(k) <= 0)
          {
            pos(i) = 0;
            val(i) = val(k);
            RemovePoints(k + 1, PointCount() - 1);
            pos(k) = 0;
            pos(PointCount() - 1) = c;
            pasteOut(c);
          }
          else
          {
            pos(i) = pos(k);
            val(i) = f;
            pasteIn(m_points.back().position);
          }
        }
        else
        {
          // Middle points that the shift has pushed to or before the junction are cut off.
          while (i + 1 < k && pos(i + 1) <= pos(i))
          {
            RemovePoints(i + 1, i + 2);
            --k;
          }
          if (val(i) != f)
          {
            // With a new junction level the fade-in is pasted again, so that its inner points are
            // scaled to it.
            val(i) = f;
            if (fadeIn.PointCount() >= 2)
              ApplyFadeShape(0, fadeIn, false, false);
          }
        }
      }
      else
      {
        // The mirrored case at the end: the junction moves back by -d, and takes the level the
        // points had there.
        float const e = d < 0 ? (pos(i) >= pos(k) + d ? val(i) : GetPointValueAt(pos(k) + d)) : val(k);
        for (int j = k; j < n; ++j)
          pos(j) += d;
        if (B < -d)
        {
          RemovePoints(i + 1, k);
          k = i + 1;
          RemovePoints(k + 1, PointCount() - 1);
          // Only the fade-in is left within the new length, so it gets all of it.
          if (pos(i) >= c)
          {
            pos(k) = c;
            val(k) = val(i);
            RemovePoints(1, i);
            i = 1;
            k = 2;
            pos(0) = 0;
            pos(i) = c;
            pasteIn(c);
          }
          else
          {
            pos(k) = pos(i);
            val(k) = e;
            pasteOut(m_points.back().position);
          }
        }
        else
        {
          while (k - 1 > i && pos(k - 1) >= pos(k))
          {
            RemovePoints(k - 1, k);
            --k;
          }
          if (val(k) != e)
          {
            val(k) = e;
            if (fadeOut.PointCount() >= 2)
              ApplyFadeShape(k, fadeOut, false, false);
          }
        }
      }
    }
    else if (atStart)
    {
      // With fixedFadePoints the junctions stay on their place in the audio. Here the cut passes
      // the end of the fade-in, so the clip begins without a fade, at the level the points had at
      // the cut.
      if (pos(i) <= -d)
      {
        float const h = d < 0 ? (pos(k) <= -d ? val(k) : GetPointValueAt(-d)) : val(i);
        RemovePoints(1, i);
        i = 1;
        k = FindFadePointIndex(true);
        pos(i) = 0;
        val(i) = h;
        // Backwards again because of the removals. The middle points shift by d, and those at or
        // before the new start go.
        for (int j = k - 1; j > i; --j)
        {
          pos(j) += d;
          if (pos(j) <= 0)
            RemovePoints(j, j + 1);
        }
        k = FindFadePointIndex(true);
        bool raised = false;
        for (int j = k; j < PointCount(); ++j)
        {
          pos(j) += d;
          // The cut reached into the fade-out. Its points are held at 0 and the fade is drawn
          // again from its template.
          if (pos(j) < 0)
          {
            pos(j) = 0;
            raised = true;
          }
        }
        if (raised && fadeOut.PointCount() >= 2)
          ApplyFadeShape(k, fadeOut, false, false);
      }
      else
      {
        // The junction is still inside. It shifts with the audio while the first point stays at 0,
        // so the fade-in gets shorter or longer: a junction at 300 with d = -100 leaves 200
        // frames.
        for (int j = i; j < n; ++j)
          pos(j) += d;
        if (fadeIn.PointCount() >= 2)
          ApplyFadeShape(0, fadeIn, false, false);
      }
    }
    else
    {
      // The new end lies at or before the start of the fade-out, so the fade-out shrinks to
      // nothing at the end, with the level the points had there.
      if (pos(k) >= c)
      {
        float const g = d < 0 ? (c <= pos(i) ? val(i) : GetPointValueAt(c)) : val(k);
        RemovePoints(k + 1, PointCount() - 1);
        pos(k) = c;
        val(k) = g;
        pos(k + 1) = c;
        while (k - 1 > i && pos(k - 1) > c)
        {
          RemovePoints(k - 1, k);
          --k;
        }
        // The new end lies even inside the fade-in, whose junction is pulled back to it.
        if (pos(i) > c)
        {
          pos(i) = c;
          if (fadeIn.PointCount() >= 2)
            ApplyFadeShape(0, fadeIn, false, false);
        }
      }
      else
      {
        // The junction stays where it is and the fade-out is drawn from there to the new end.
        pos(PointCount() - 1) = c;
        if (fadeOut.PointCount() >= 2)
          ApplyFadeShape(k, fadeOut, false, false);
      }
    }
  }
  else if (atStart)
  {
    // A plain line: the first point stays at 0 and takes the value at the cut. With d = -200 this
    // is the value that stood at 200.
    if (d < 0)
      val(0) = GetPointValueAt(-d);
    for (int j = 1; j < n; ++j)
      pos(j) += d;
    if (PointCount() > 2)
    {
      int end = 1;
      while (end < PointCount() - 1 && pos(end) <= pos(0))
        ++end;
      // Removes the points that were shifted to or before the first one; the last point stays in
      // any case.
      RemovePoints(1, end);
    }
  }
  else
  {
    // The value at the new end is read before the last point moves there. Points at or behind the
    // new end are then removed.
    if (d < 0)
      val(n - 1) = GetPointValueAt(c);
    pos(n - 1) = c;
    if (n >= 3)
    {
      int first = n - 1;
      while (first > 1 && pos(first - 1) >= c)
        --first;
      RemovePoints(first, n - 1);
    }
  }
  UpdateCurve();
}

void TClipEnvelope::StretchToLength(int64_t frameCount)
{
  int const n = PointCount();
  if (n == 0)
    return;
  double L = m_points.back().position;
  // With all length at 0 there is no ratio, so a length of 1 is assumed.
  if (L == 0)
  {
    m_points.back().position = 1;
    L = 1;
  }
  double const s = double(frameCount - 1) / L;
  if (s == 1)
    return;
  // Multiplies the positions, unlike SetLength, which cuts or extends. The last point is set
  // directly to avoid rounding, and the first keeps its place.
  for (int k = 1; k < n - 1; ++k)
    m_points[size_t(k)].position *= s;
  m_points.back().position = double(frameCount - 1);
  // Rounding could put a point slightly behind its successor; going backwards, each is limited to
  // the one after it.
  for (int k = n - 2; k >= 0; --k)
    m_points[size_t(k)].position = std::min(m_points[size_t(k)].position, m_points[size_t(k + 1)].position);
  UpdateCurve();
}

// TEnvelopeList

void TEnvelopeList::Remove(int index)
{
  if (index >= 0 && index < Count())
    m_envelopes.erase(m_envelopes.begin() + index);
}

void TEnvelopeList::EnsureEnvelope(int32_t kind, int64_t length)
{
  // Any envelope in the list is enough to do nothing, whatever its kind.
  if (!m_envelopes.empty())
    return;
  TClipEnvelope envelope;
  envelope.ResetToNeutral(length, nullptr);
  // The flag that FindActiveEnvelope looks for.
  envelope.m_flags = 1;
  envelope.m_kind = kind;
  envelope.m_subKind = 0;
  m_envelopes.push_back(envelope);
}

void TEnvelopeList::UpdateCurves()
{
  for (TClipEnvelope& envelope : m_envelopes)
    envelope.UpdateCurve();
}

void TEnvelopeList::FreeCurves()
{
  for (TClipEnvelope& envelope : m_envelopes)
    envelope.FreeCurve();
}

int TEnvelopeList::IndexOf(TClipEnvelope const* envelope) const
{
  // Compares addresses, so the pointer has to come from this list. It is out of date once
  // envelopes are added or removed.
  for (int k = 0; k < Count(); ++k)
    if (&m_envelopes[size_t(k)] == envelope)
      return k;
  return -1;
}

int TEnvelopeList::IndexOfKind(int32_t kind) const
{
  for (int k = 0; k < Count(); ++k)
    if (m_envelopes[size_t(k)].m_kind == kind)
      return k;
  return -1;
}

int TEnvelopeList::FindByKind(int32_t kind, TClipEnvelope const** first, TClipEnvelope const** second) const
{
  TClipEnvelope const* a = nullptr;
  TClipEnvelope const* b = nullptr;
  int found = 0;
  int const exact = IndexOfKind(kind);
  if (exact >= 0)
  {
    // An envelope of exactly this kind serves both channels, so both pointers are the same and the
    // count is 1.
    a = b = &m_envelopes[size_t(exact)];
    found = 1;
  }
  else
  {
    uint32_t const low = uint32_t(kind) & 0xffff;
    uint32_t const high = uint32_t(kind) & 0xffff0000u;
    for (TClipEnvelope const& envelope : m_envelopes)
    {
      // Otherwise each half is looked up by itself: for 0x20002, envelopes of kind 2 and 0x20000
      // are found as first and second, and the count is 2.
      if (!a && (uint32_t(envelope.m_kind) & 0xffff) == low)
        a = &envelope;
      if (!b && (uint32_t(envelope.m_kind) & 0xffff0000u) == high)
        b = &envelope;
    }
    found = int(a != nullptr) + int(b != nullptr);
  }
  if (first)
    *first = a;
  if (second)
    *second = b;
  return found;
}

TClipEnvelope const* TEnvelopeList::FindLevelEnvelope(bool firstChannel) const
{
  for (TClipEnvelope const& envelope : m_envelopes)
    if (envelope.IsLevel() && envelope.m_kind != (firstChannel ? 0x20000 : 2))
      return &envelope;
  return nullptr;
}

TClipEnvelope const* TEnvelopeList::FindActiveEnvelope() const
{
  for (TClipEnvelope const& envelope : m_envelopes)
    if (envelope.m_flags & 1)
      return &envelope;
  return nullptr;
}

TClipEnvelope const* TEnvelopeList::FindPanEnvelope() const
{
  int const index = IndexOfKind(0x10001);
  return index < 0 ? nullptr : &m_envelopes[size_t(index)];
}

void TEnvelopeList::RemoveNeutralPair(TClipEnvelope const* envelope, TClipEnvelope const* partner)
{
  int const a = IndexOf(envelope);
  int const b = IndexOf(partner);
  if (a < 0 || b < 0 || !m_envelopes[size_t(a)].IsNeutral() || !m_envelopes[size_t(b)].IsNeutral())
    return;
  // The higher index goes first, since removing the lower one would shift it. If both pointers
  // name one envelope, it is removed once.
  Remove(std::max(a, b));
  if (a != b)
    Remove(std::min(a, b));
}

void TEnvelopeList::RemoveEffectLevelsFrom(int32_t slotCount)
{
  for (int k = 0; k < Count();)
  {
    uint32_t const kind = uint32_t(m_envelopes[size_t(k)].m_kind);
    uint32_t const low = kind & 0xffff;
    int slot = -1;
    // Effect slot n has the number n + 3 in a half, and the low half decides if it is set. With
    // slotCount 2, numbers 3 and 4 stay and 5 goes.
    if (low)
      slot = low >= 3 ? int(low) - 3 : -1;
    else if (kind >= 0x30000)
      slot = int(kind >> 16) - 3;
    if (slot >= 0 && slot >= slotCount)
      Remove(k);
    else
      ++k;
  }
}

void TEnvelopeList::RenumberEffectLevels(std::vector<int> const& storedSlots)
{
  auto const renumber = [&](uint32_t half) -> uint32_t
  {
    if (half < 3)
      return half;
    // A slot's new number is its place in storedSlots. With {0, 2}, number 5 (slot 2) becomes 4
    // (slot 1). Number 4 (slot 1) is not stored, gets slot 2 and is removed below.
    auto const found = std::find(storedSlots.begin(), storedSlots.end(), int(half) - 3);
    // Past the chain read, so that RemoveEffectLevelsFrom takes it.
    size_t const slot = found == storedSlots.end() ? storedSlots.size() : size_t(found - storedSlots.begin());
    return uint32_t(slot + 3);
  };
  for (TClipEnvelope& envelope : m_envelopes)
  {
    uint32_t const kind = uint32_t(envelope.m_kind);
    envelope.m_kind = int32_t(renumber(kind & 0xffff) | (renumber(kind >> 16) << 16));
  }
  RemoveEffectLevelsFrom(int32_t(storedSlots.size()));
}

bool TEnvelopeList::IsEqual(TEnvelopeList const& other) const
{
  if (Count() != other.Count())
    return false;
  // Compared in order: the same envelopes in another order are not equal.
  for (int k = 0; k < Count(); ++k)
    if (!m_envelopes[size_t(k)].IsEqual(other.m_envelopes[size_t(k)]))
      return false;
  return true;
}

void TEnvelopeList::CreateDefault(int32_t kind, int64_t length)
{
  // The list has to be empty, or EnsureEnvelope would do nothing.
  m_envelopes.clear();
  EnsureEnvelope(kind, length);
}

void TEnvelopeList::WriteState(TTaggedOutputStream& stream, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  stream.SetValue(Count(), "Siz");
  for (int k = 0; k < Count(); ++k)
    m_envelopes[size_t(k)].WriteState(stream, "E", k);
}

bool TEnvelopeList::RestoreState(TTaggedInputStream& stream, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  if (!group.Exists())
    return false;
  // The count is a claim: reading stops at the first missing entry.
  int const count = stream.GetValue(0, "Siz");
  for (int k = 0; k < count; ++k)
  {
    TClipEnvelope envelope;
    if (!envelope.RestoreState(stream, false, "E", k))
      break;
    // The envelopes read are added behind those already in the list.
    m_envelopes.push_back(std::move(envelope));
  }
  return true;
}

// Application

namespace
{
float Gain(float value, int32_t panMode, bool firstChannel, float gain)
{
  // A pan mode of -1 stands for no pan law.
  if (panMode != -1)
    GetPanLawGain(value, panMode, firstChannel);
  return value * gain;
}

bool IsConstantCurve(std::vector<TEnvelopeCurveEntry> const& curve)
{
  if (curve.size() == 2)
    return curve[0].value == curve[1].value;
  // Four entries with a step at each end also count, because only the values between the steps are
  // heard over a length.
  return curve.size() == 4 && curve[0].position == curve[1].position &&
         curve[2].position == curve[3].position && curve[1].value == curve[2].value;
}

// Within one stretch k stays below 1024, which a float holds exactly. Starting the line anew after
// each stretch keeps the rounding error small.
int64_t constexpr kStretch = 1024;

// 0, 1, 2 ... as floats: the steps of a line within one stretch of frames. Built by the compiler, so
// the audio thread never meets a first-use guard.
struct TRamp
{
  float steps[kStretch] = {};
  constexpr TRamp()
  {
    for (int64_t k = 0; k < kStretch; ++k)
      steps[k] = float(k);
  }
};

constexpr TRamp kRamp;

// Multiplies count frames of each buffer from offset on by the line first + step x k (k counted from
// the piece's first frame, at most one stretch), each factor formed once for all the buffers.
inline void MultiplyAlongLine(float* const* buffers, int channels, int64_t offset, int count, float first,
                              float step)
{
  float const* const ramp = kRamp.steps;
  // Two channels share a loop, so that the factor is worked out once for both.
  if (channels == 2)
  {
    float* const a = buffers[0] + offset;
    float* const b = buffers[1] + offset;
    for (int k = 0; k < count; ++k)
    {
      float const factor = first + step * ramp[k];
      a[k] *= factor;
      b[k] *= factor;
    }
    return;
  }
  for (int c = 0; c < channels; ++c)
  {
    float* const data = buffers[c] + offset;
    for (int k = 0; k < count; ++k)
      data[k] *= first + step * ramp[k];
  }
}

inline void MultiplyByConstant(float* const* buffers, int channels, int64_t offset, int count, float factor)
{
  for (int c = 0; c < channels; ++c)
    VectorMul(factor, buffers[c] + offset, count);
}

void SetLine(TStraightLine& line, double slope, double intercept, int32_t kind)
{
  line.slope = slope;
  line.intercept = intercept;
  line.kind = kind;
}

// The reader's steps follow, here so that the walk below takes them inline (the members call them
// too). panLaw tells whether the reader's pan mode is not -1, so that the walk without a pan law
// tests nothing of it per segment.

// Past the last entry its value holds. Apart, so that the step of every segment stays small.
void HoldLastValue(TEnvelopeCurveReader& reader)
{
  reader.m_factor = Gain(reader.m_current->value, reader.m_panMode, reader.m_firstChannel, reader.m_gain);
  SetLine(reader.m_line, 0, reader.m_factor, TStraightLine::eLineHorizontal);
  reader.m_constant = true;
}

// The line of the current segment and its constant state. knownGain, when given, is the gain of the
// current entry already found (the end of the segment before it).
template<bool panLaw> inline void StartSegment(TEnvelopeCurveReader& reader, float const* knownGain = nullptr)
{
  TEnvelopeCurveEntry const& current = *reader.m_current;
  TEnvelopeCurveEntry const* const next = reader.m_next;
  TStraightLine& line = reader.m_line;
  if (!next)
  {
    HoldLastValue(reader);
    return;
  }
  // Without a pan law the line is kept free of the gain, and ApplyPiece multiplies it in. With
  // one, the gain is already in the line.
  if constexpr (!panLaw)
  {
    // The curve's own line, from the entry's cached slope.
    bool const vertical = next->position == current.position;
    SetLine(line, current.slope, current.value,
            current.slope != 0 ? TStraightLine::eLineOblique
            : vertical         ? TStraightLine::eLineVertical
                               : TStraightLine::eLineHorizontal);
    reader.m_constant = current.slope == 0;
    // On a step this is the value after it, which holds from that position on.
    if (reader.m_constant)
      reader.m_factor = next->value * reader.m_gain;
    return;
  }
  float const g0 =
      knownGain ? *knownGain : Gain(current.value, reader.m_panMode, reader.m_firstChannel, reader.m_gain);
  // The pan law is worked out at the two entries, and the gain runs straight between them.
  float const g1 = Gain(next->value, reader.m_panMode, reader.m_firstChannel, reader.m_gain);
  if (next->position == current.position)
    SetLine(line, double(current.position), 0,
            g0 != g1 ? TStraightLine::eLineVertical : TStraightLine::eLineNone);
  else
  {
    // Through (0, g0) and (span, g1): the intercept is g0 itself.
    double const slope = (double(g1) - g0) / (double(next->position) - double(current.position));
    SetLine(line, slope, g0, slope == 0 ? TStraightLine::eLineHorizontal : TStraightLine::eLineOblique);
  }
  reader.m_constant = line.kind != TStraightLine::eLineOblique;
  // On a sloped segment the factor is the gain at its end, which the next segment begins with.
  reader.m_factor = g1;
}

// Steps to the segment that reaches the position; the reader has a next entry. With reuse, a single
// step takes the gain of the entry it lands on from the factor of the segment it leaves (which
// StartSegment set), so that the pan law is evaluated once per entry.
template<bool panLaw> inline void StepTo(TEnvelopeCurveReader& reader, int64_t position, bool reuse)
{
  // Kept before StartSegment overwrites the factor. It fits as the start gain only if a single
  // step was made, since further steps skip entries.
  float const landing = reader.m_factor;
  int steps = 0;
  // Takes at least one step and goes on past segments that end before the position, so several
  // entries within a few frames do no harm.
  do
  {
    reader.m_current = reader.m_next;
    ++reader.m_index;
    reader.m_next = reader.m_index < reader.m_lastIndex ? reader.m_current + 1 : nullptr;
    ++steps;
  } while (reader.m_next && reader.m_next->position < position);
  StartSegment<panLaw>(reader, reuse && steps == 1 ? &landing : nullptr);
}

// Multiplies the reader's current piece, frames [x, x + count) of the clip at element x - origin of
// each buffer, by its factors.
template<bool panLaw>
inline void ApplyPiece(TEnvelopeCurveReader const& reader, float* const* buffers, int channels,
                       int64_t origin, int64_t x, int count)
{
  int64_t const offset = x - origin;
  if (reader.m_constant)
  {
    MultiplyByConstant(buffers, channels, offset, count, reader.m_factor);
    return;
  }
  TEnvelopeCurveEntry const& current = *reader.m_current;
  if constexpr (!panLaw)
  {
    // The line's slope and intercept are the entry's own floats: taken from there, they need no
    // conversion. Within a segment the distance from its entry is exact enough in float.
    float const first = (current.value + current.slope * float(x - current.position)) * reader.m_gain;
    MultiplyAlongLine(buffers, channels, offset, count, first, current.slope * reader.m_gain);
    return;
  }
  // Anchored in double at the piece's first frame.
  double const slope = reader.m_line.slope;
  float const first = float(slope * (double(x) - double(current.position)) + reader.m_line.intercept);
  MultiplyAlongLine(buffers, channels, offset, count, first, float(slope));
}

// Multiplies [from, to) of the buffers (clip frames, buffer element = frame - origin) along the
// curve of the reader, which Init placed at from, piece by piece: a piece ends at the next entry or
// at the end of a stretch of frames counted from from. The reader is the walk's own copy, which the
// compiler keeps in registers.
template<bool panLaw>
void WalkWith(TEnvelopeCurveReader reader, float* const* buffers, int channels, int64_t origin, int64_t from,
              int64_t to)
{
  StartSegment<panLaw>(reader);
  int64_t x = from;
  while (x < to)
  {
    int64_t const stretchEnd = std::min(to, x + kStretch);
    while (x < stretchEnd)
    {
      // The frame of the next entry still belongs to this segment: with the entry at 100 the piece
      // ends before 101. Without a next entry the number lies beyond the stretch, so no step is
      // taken.
      int64_t const entryEnd = reader.m_next ? reader.m_next->position + 1 : stretchEnd + 1;
      int64_t const end = std::min(stretchEnd, entryEnd);
      ApplyPiece<panLaw>(reader, buffers, channels, origin, x, int(end - x));
      x = end;
      // A piece that reached the next entry steps on to the segment after it.
      if (end == entryEnd && x < to)
        StepTo<panLaw>(reader, x, true);
    }
  }
}

void Walk(TEnvelopeCurveReader const& reader, float* const* buffers, int count, int64_t origin, int64_t from,
          int64_t to)
{
  // The pan mode is tested once for the walk, not for each piece.
  if (reader.m_panMode == -1)
    WalkWith<false>(reader, buffers, count, origin, from, to);
  else
    WalkWith<true>(reader, buffers, count, origin, from, to);
}
} // namespace

bool TEnvelopeCurveReader::Init(int64_t position, TClipEnvelope const* envelope, int32_t panMode, float gain)
{
  m_panMode = panMode;
  m_gain = gain;
  m_constant = false;
  m_valid = false;
  // The caller sets the channel after Init, because Init resets it; it has to stand before Start
  // works out a gain.
  m_firstChannel = false;
  m_index = -1;
  m_current = m_next = nullptr;
  if (!envelope)
    return false;
  std::vector<TEnvelopeCurveEntry> const& curve = envelope->Curve();
  // A position before the curve has no value and makes the reader invalid.
  if (curve.empty() || position < curve.front().position)
    return false;
  // The last entry at or before the position; of several at one position the last.
  auto const after = std::upper_bound(curve.begin(), curve.end(), position,
                                      [](int64_t p, TEnvelopeCurveEntry const& e) { return p < e.position; });
  // With entries at 0, 100, 100 and 200, position 100 gives index 2, the value after the step.
  m_index = int32_t(after - curve.begin()) - 1;
  m_lastIndex = int32_t(curve.size()) - 1;
  m_current = &curve[size_t(m_index)];
  m_next = m_index < m_lastIndex ? m_current + 1 : nullptr;
  m_valid = true;
  return true;
}

void TEnvelopeCurveReader::Start()
{
  // Init only finds the place. The line and the factor are valid after this call.
  if (!m_valid)
    return;
  if (m_panMode == -1)
    StartSegment<false>(*this);
  else
    StartSegment<true>(*this);
}

bool TEnvelopeCurveReader::Advance(int64_t position)
{
  // False tells that the last entry is reached, whose value holds from there on.
  if (!m_valid || !m_next)
    return false;
  if (m_panMode == -1)
    StepTo<false>(*this, position, false);
  else
    StepTo<true>(*this, position, false);
  return true;
}

void ApplyEnvelope(TEnvelopeList const& list, int64_t clipLength, uint32_t kind, float* const* buffers,
                   int32_t channels, int64_t position, int32_t frames, float gain, int32_t panMode)
{
  if (frames <= 0 || channels <= 0 || !buffers)
    return;
  int64_t offset = 0;
  // Frames before the start of the clip are skipped and left as they are. With position -100 and
  // 256 frames, work begins at buffer element 100 with 156 frames.
  if (position < 0)
  {
    if (-position >= frames)
      return;
    frames -= int32_t(-position);
    offset = -position;
    position = 0;
  }
  TClipEnvelope const* first = nullptr;
  TClipEnvelope const* second = nullptr;
  list.FindByKind(int32_t(kind), &first, &second);
  if (!first && !second)
  {
    // Without an envelope the gain is all there is to apply.
    if (gain != 1.0f)
      for (int c = 0; c < channels; ++c)
        VectorMul(gain, buffers[c] + offset, frames);
    return;
  }
  bool const exact = first && first == second && uint32_t(first->m_kind) == kind;
  if (exact)
  {
    std::vector<TEnvelopeCurveEntry> const& curve = first->Curve();
    if (curve.size() < 2)
      return;
    // A constant curve needs no walk, just one factor for each channel, since a pan law can differ
    // between them. A factor of 1 leaves the buffer alone.
    if (IsConstantCurve(curve))
    {
      for (int c = 0; c < channels; ++c)
      {
        float const factor = Gain(curve[1].value, panMode, c == 0, gain);
        if (factor != 1.0f)
          VectorMul(factor, buffers[c] + offset, frames);
      }
      return;
    }
  }
  // Buffer element of clip frame f is f - origin.
  int64_t const origin = position - offset;
  int64_t from = position;
  int64_t to = position + frames;
  if (to > clipLength)
  {
    // The frames behind the clip's end. With clip length 1000, position 900 and 256 frames there
    // are 156, and the walk stops at 1000. A block wholly behind the end counts with all its
    // frames.
    int64_t const past = std::min<int64_t>(frames, to - clipLength);
    to -= past;
    // A level envelope leaves these frames untouched; for other kinds the last value of the curve
    // holds on.
    if (!IsLevelKind(int32_t(kind)))
    {
      for (int c = 0; c < channels; ++c)
      {
        TClipEnvelope const* envelope = c == 0 ? first : second;
        if (!envelope || envelope->Curve().empty())
          continue;
        float const factor = Gain(envelope->Curve().back().value, panMode, c == 0, gain);
        VectorMul(factor, buffers[c] + (to - origin), int(past));
      }
    }
    if (to <= from)
      return;
  }
  // One envelope without a pan law has the same factors for all channels, so a single walk serves
  // them together.
  bool const shared = first == second && panMode == -1;
  for (int c = 0; c < channels; ++c)
  {
    TEnvelopeCurveReader reader;
    // The first channel uses the first envelope and the others the second. A channel without an
    // envelope, or whose curve starts after this frame, is left as it is.
    if (!reader.Init(from, c == 0 ? first : second, panMode, gain))
      continue;
    if (panMode != -1)
      reader.m_firstChannel = c == 0;
    if (shared)
    {
      Walk(reader, buffers, channels, origin, from, to);
      return;
    }
    float* const buffer[1] = {buffers[c]};
    Walk(reader, buffer, 1, origin, from, to);
  }
}
