/*
 * Answers a painter's questions about a clip's envelopes straight from the list it refers to,
 * keeping no copy. Envelopes are addressed by their index in that list, and the two searches
 * return such an index. The expanded curve and the editable points are separate sequences with
 * their own counts, so an index into one means nothing in the other.
 */
#include "source/montage/PaintedClipEnvelopes.h"

#include "source/montage/ClipEnvelope.h"

#include <algorithm>

int TPaintedClipEnvelopes::Count() const
{
  return m_list.Count();
}

int TPaintedClipEnvelopes::Flags(int envelope) const
{
  // Bit 0 active (shown), bit 1 a shaped or smooth part was expanded (drawn through the curve).
  return m_list[envelope].m_flags & 3;
}

int TPaintedClipEnvelopes::Kind(int envelope) const
{
  return m_list[envelope].m_kind;
}

int TPaintedClipEnvelopes::CurvePointCount(int envelope) const
{
  return int(m_list[envelope].Curve().size());
}

// The index is not checked: it must lie in 0 to CurvePointCount - 1.
IPaintedEnvelopes::TCurvePoint TPaintedClipEnvelopes::CurvePoint(int envelope, int index) const
{
  TEnvelopeCurveEntry const& entry = m_list[envelope].Curve()[size_t(index)];
  return {entry.position, entry.value};
}

int TPaintedClipEnvelopes::EditPointCount(int envelope) const
{
  return m_list[envelope].PointCount();
}

IPaintedEnvelopes::TEditPoint TPaintedClipEnvelopes::EditPoint(int envelope, int index) const
{
  TEnvelopePoint const& point = m_list[envelope].Point(index);
  return {point.position, point.value, point.flags};
}

bool TPaintedClipEnvelopes::IsEditPointShown(int envelope, int index) const
{
  TClipEnvelope const& clipEnvelope = m_list[envelope];
  return clipEnvelope.IsPointEditable(clipEnvelope.Point(index));
}

int TPaintedClipEnvelopes::FindLevelEnvelope(bool firstChannel) const
{
  return m_list.IndexOf(m_list.FindLevelEnvelope(firstChannel));
}

int TPaintedClipEnvelopes::FindPanEnvelope() const
{
  return m_list.IndexOf(m_list.FindPanEnvelope());
}

// Relies on the curve being sorted by position. With entries 1.0 at 0 and 0.5 at 100, position 50
// gives 1.0 + (0.5 - 1.0) * 50 / 100 = 0.75.
double TPaintedClipEnvelopes::FactorAt(int envelope, int64_t position) const
{
  // The curve, as the envelope sounds: straight between entries, constant outside them.
  std::vector<TEnvelopeCurveEntry> const& curve = m_list[envelope].Curve();
  // A curve without entries leaves the signal unchanged.
  if (curve.empty())
    return 1.0;
  // Finds the first entry strictly after the position. Where two entries share a position, the
  // later one therefore counts at that position, and the two neighbours used below always differ
  // in position, so the division never meets zero.
  auto const after = std::upper_bound(curve.begin(), curve.end(), position,
                                      [](int64_t p, TEnvelopeCurveEntry const& e) { return p < e.position; });
  if (after == curve.begin())
    return curve.front().value;
  if (after == curve.end())
    return curve.back().value;
  TEnvelopeCurveEntry const& a = *(after - 1);
  TEnvelopeCurveEntry const& b = *after;
  return a.value + (double(b.value) - a.value) * (double(position) - double(a.position)) /
                       (double(b.position) - double(a.position));
}
