// Where a clip's envelopes lie in the track area: the lane of an envelope kind inside a clip view (the
// rows the waveform painter draws the curve in) and the pixel of a point. Main thread, pure arithmetic
// on the view's geometry.
#pragma once

#include "source/montage/ClipEnvelope.h"
#include "source/montage/TClip.h"
#include "source/montage/views/TClipView.h"
#include "source/montage/views/TTrackArea.h"

#include <QPoint>

#include <algorithm>

// The row of value 0 (base) and the rows of one unit of value (scale): y = base - value x scale.
struct TEnvelopeLane
{
  int base = 0;
  double scale = 1;

  int Y(double value) const { return base - int(value * scale); }
  double Value(int y) const { return scale > 0 ? (base - y) / scale : 0; }
};

inline TEnvelopeLane EnvelopeLaneOf(TClipView const& v, TClip const& clip, int32_t kind)
{
  int top[2] = {0, -1};
  int bottom[2] = {0, -1};
  int height = 0;
  bool const zoned = v.m_zoneRight > v.m_zoneLeft && v.m_zoneBottom > v.m_zoneTop;
  int const zoneTop = zoned ? v.m_zoneTop : v.m_top;
  int const zoneBottom = zoned ? v.m_zoneBottom : v.m_bottom;
  if (v.m_laneBottom[0] > v.m_laneTop[0])
  {
    for (int k = 0; k < 2; ++k)
    {
      top[k] = v.m_laneTop[k];
      bottom[k] = v.m_laneBottom[k];
    }
    height = v.m_laneBottom[0] - v.m_laneTop[0];
  }
  else
  {
    int const lanes = v.m_laneCount == 2 ? 2 : 1;
    height = std::max(0, zoneBottom - zoneTop) / lanes;
    for (int k = 0; k < lanes; ++k)
    {
      top[k] = zoneTop + k * height;
      bottom[k] = k == lanes - 1 ? zoneBottom : top[k] + height;
    }
  }
  TEnvelopeLane lane;
  if (clip.m_channelMask == 3)
  {
    bool const upper = (uint32_t(kind) >> 16) != 0;
    bool const lower = (kind & 0xffff) != 0;
    if (upper && lower)
    {
      lane.base = bottom[1];
      lane.scale = height + 1;
    }
    else
    {
      lane.scale = height / 2 + 1;
      lane.base = !lower ? bottom[1] : bottom[0];
    }
  }
  else
  {
    lane.base = bottom[0];
    lane.scale = height / 2;
  }
  return lane;
}

// The pixel of point index of the envelope of the clip shown by the view.
inline QPoint EnvelopePointPixel(TTrackArea const& area, TClipView const& view, TClip const& clip,
                                 TClipEnvelope const& envelope, int index)
{
  TEnvelopePoint const& point = envelope.Point(index);
  frame_t const position = clip.m_start + frame_t(point.position);
  bool const end = index == envelope.PointCount() - 1;
  int const x = end ? area.PositionToPixelEnd(position) : area.PositionToPixel(position);
  return QPoint(x, EnvelopeLaneOf(view, clip, envelope.m_kind).Y(point.value));
}
