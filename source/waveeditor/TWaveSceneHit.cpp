/*
 * Decides what lies under the pointer in a wave view and which cursor to show. ComputeWaveSceneHit
 * settles points left or right of the surface, then sends points outside the ruler strip to
 * WaveArea; inside the strip it tries the overview's range box before the time scale and the
 * marker line. The helpers fill one TWaveSceneHit and test in order of priority, so reordering the
 * tests changes what wins where targets overlap.
 */
#include "source/waveeditor/TWaveSceneHit.h"

#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/TZoomFactor.h"

#include <algorithm>

namespace
{
int const c_edgeReach = 5;
int const c_pixelLimit = 20000;
int const c_labelStart = 6;
int const c_labelEnd = 38;
uint32_t const c_startKinds = 0xAD44;
uint32_t const c_endKinds = 0x15298;

// Far columns are held at 20000 either way, which keeps the later edge sums within int.
int Limit(int64_t x)
{
  return int(std::clamp<int64_t>(x, -c_pixelLimit, c_pixelLimit));
}

bool OnEditCursor(TWaveHitContext const& c, int x)
{
  if (c.cursor < 0)
    return false;
  int const column = Limit(c.zoom->FramesToPixels(c.cursor - c.firstVisible));
  // Column 100 with a cursor width of 1 accepts 99 to 102.
  return x >= column - 1 && x <= column + c.cursorWidth + 1;
}

void WaveArea(TWaveHitContext const& c, QPoint const& p, TWaveSceneHit& hit)
{
  TWaveSceneLayout const& l = *c.layout;
  if (!ChannelRect(l, -1).contains(p))
    return;
  bool const stereo = c.channelCount == 2;
  int const band = stereo && l.m_separatorY >= 0 && p.y() >= l.m_separatorY ? 1 : 0;
  hit.flags = band == 0 ? EWaveHitChannel1 : EWaveHitChannel2;
  hit.flags |= p.y() > l.m_centreLine[band] ? EWaveHitBelowCentre : EWaveHitAboveCentre;
  // Forced stereo marks both channels, unless Shift is held without Ctrl, which leaves only the
  // pointed one.
  if (stereo && c.forceStereoSelection && !(c.shift && !c.control))
    hit.flags |= EWaveHitChannel1 | EWaveHitChannel2;
  int const x = p.x();
  if (c.selectionEnd >= c.selectionStart && c.tool == EWaveToolSelect)
  {
    int const s = Limit(c.zoom->FramesToPixels(c.selectionStart - c.firstVisible));
    int const e = Limit(c.zoom->FramesToPixelsEnd(c.selectionEnd - c.firstVisible));
    // The start edge is tested first and wins where both reaches meet: with edges at 100 and 104,
    // x 103 is the start and 106 the end. Shift turns both edges off.
    if (!c.shift && x >= s - c_edgeReach && x <= s + c_edgeReach)
    {
      hit.flags |= EWaveHitSelectionStart;
      hit.cursor = EWaveHitCursor::SizeHorizontal;
      return;
    }
    if (!c.shift && x >= e - c_edgeReach && x <= e + c_edgeReach)
    {
      hit.flags |= EWaveHitSelectionEnd;
      hit.cursor = EWaveHitCursor::SizeHorizontal;
      return;
    }
    // The inside counts only if a pointed channel is also selected; otherwise the point is treated
    // like one outside the selection.
    if (s <= x && x <= e && (hit.flags & c.selectedChannels & 3))
    {
      if (c.shift && OnEditCursor(c, x))
      {
        hit.flags |= EWaveHitEditCursor;
        hit.cursor = EWaveHitCursor::SizeHorizontal;
      }
      else
      {
        hit.flags |= EWaveHitInSelection;
        hit.cursor = c.control && c.shift ? EWaveHitCursor::RangeMove : EWaveHitCursor::Drag;
      }
      return;
    }
  }
  if (c.tool != EWaveToolPlay && c.shift && OnEditCursor(c, x))
  {
    hit.flags |= EWaveHitEditCursor;
    hit.cursor = EWaveHitCursor::SizeHorizontal;
    return;
  }
  // The flags are compared as a whole, so with both channels forced neither outer half matches and
  // the plain cursors are used.
  bool const upper = stereo && hit.flags == (EWaveHitChannel1 | EWaveHitAboveCentre);
  bool const lower = stereo && hit.flags == (EWaveHitChannel2 | EWaveHitBelowCentre);
  switch (c.tool)
  {
  case EWaveToolPlay:
    hit.cursor = upper   ? EWaveHitCursor::PlayUpperChannel
                 : lower ? EWaveHitCursor::PlayLowerChannel
                         : EWaveHitCursor::Play;
    break;
  case EWaveToolZoom:
    hit.cursor = EWaveHitCursor::Zoom;
    break;
  case EWaveToolThree:
    hit.cursor = EWaveHitCursor::ToolThree;
    break;
  default:
    hit.cursor = upper   ? EWaveHitCursor::SelectUpperChannel
                 : lower ? EWaveHitCursor::SelectLowerChannel
                         : EWaveHitCursor::Default;
    break;
  }
}

void RangeBox(TWaveHitContext const& c, QPoint const& p, TWaveSceneHit& hit)
{
  int const x = p.x();
  int const d = Limit(c.zoom->FramesToPixels(c.mainFirst - c.firstVisible));
  int const f = Limit(c.zoom->FramesToPixelsEnd(c.mainLast - c.firstVisible));
  if ((d < -1 && f > c.width) || x < d - 4 || x > f + 4)
    return;
  uint32_t flag;
  // A box under 9 pixels stays movable over its whole width and is resized from just outside: for
  // 100 to 106, x 96 to 99 is left, 100 to 105 inside, 106 to 110 right. A box from 100 to 200 is
  // left up to 103 and inside up to 196.
  if (f - d < 9)
    flag = x < d ? EWaveHitRangeBoxLeft : x < f ? EWaveHitRangeBoxInside : EWaveHitRangeBoxRight;
  else
    flag = x < d + 4 ? EWaveHitRangeBoxLeft : x <= f - 4 ? EWaveHitRangeBoxInside : EWaveHitRangeBoxRight;
  hit.flags |= flag;
  hit.cursor = flag == EWaveHitRangeBoxInside ? EWaveHitCursor::RangeMove : EWaveHitCursor::SizeHorizontal;
}

void Markers(TWaveHitContext const& c, QPoint const& p, QRect const& line, TWaveSceneHit& hit)
{
  if (!c.markers)
    return;
  int index = -1;
  if (!c.markers->FindAtOrBefore(c.lastVisible, &index))
    return;
  // Walking back from the last visible marker lets the rightmost one win an overlap. The first
  // marker of a visible type left of the surface ends the search, since the rest lie no further
  // right.
  for (; index >= 0; --index)
  {
    TMarker* const marker = c.markers->At(index);
    frame_t const position = marker->GetPosition();
    int64_t const column = c.zoom->FramesToPixels(position - c.firstVisible);
    if (!c.markers->IsVisibleType(marker->GetType()) || position > c.lastVisible || column > c.width - 1)
      continue;
    if (position < c.firstVisible || column < 0)
      return;
    int const t = int(column);
    int a = 0;
    int b = 0;
    MarkerHandleSpan(marker->GetType(), &a, &b);
    int const from = t + a - 1;
    int const to = t + b + 1;
    // For a start kind at column 50 the handle takes 49 to 57 and the label 57 to 87; at 57 the
    // handle wins because it is tested first.
    if (p.x() >= from && p.x() < to && line.contains(p))
    {
      hit.flags |= EWaveHitMarkerHandle;
      hit.marker = marker;
      hit.handle = QRect(QPoint(from, line.top()), QPoint(to - 1, line.bottom()));
      hit.cursor = EWaveHitCursor::MarkerHandle;
      return;
    }
    if (t + c_labelStart < p.x() && p.x() < t + c_labelEnd)
    {
      hit.flags |= EWaveHitMarkerLabel;
      hit.marker = marker;
      hit.cursor = EWaveHitCursor::MarkerLabel;
      return;
    }
  }
}
} // namespace

void MarkerHandleSpan(int type, int* first, int* last)
{
  // A type outside 0 to 31 would make the shift undefined, so it gets no bit and falls to the
  // centred span.
  uint32_t const bit = type >= 0 && type < 32 ? uint32_t(1) << type : 0;
  if (bit & c_startKinds)
    *first = 0, *last = 7;
  else if (bit & c_endKinds)
    *first = -7, *last = 0;
  else
    *first = -3, *last = 3;
}

TWaveSceneHit ComputeWaveSceneHit(TWaveHitContext const& c, QPoint const& p)
{
  TWaveSceneHit hit;
  if (p.x() < 0)
  {
    hit.flags = EWaveHitLeftOfSurface;
    return hit;
  }
  if (p.x() > c.width - 1)
  {
    hit.flags = EWaveHitRightOfSurface;
    return hit;
  }
  TWaveSceneLayout const& l = *c.layout;
  if (!RulerStripRect(l).contains(p))
  {
    WaveArea(c, p, hit);
    return hit;
  }
  QRect const scale = TimeScaleRect(l);
  QRect const line = MarkerLineRect(l);
  // The box comes first because a hit on it keeps the cursor from being replaced below and shuts
  // out the markers.
  if (c.overview && !c.control && scale.contains(p))
    RangeBox(c, p, hit);
  bool const inBox = (hit.flags & EWaveHitRangeBox) != 0;
  if (scale.contains(p))
  {
    hit.flags |= EWaveHitTimeScale;
    if (!inBox && c.rulerMode == 2)
      hit.cursor = c.tool == EWaveToolPlay ? EWaveHitCursor::Play : EWaveHitCursor::SizeAll;
  }
  if (line.contains(p))
  {
    hit.flags |= EWaveHitMarkerLine;
    if (!inBox)
    {
      if (c.rulerMode == 2)
        hit.cursor = EWaveHitCursor::MarkerLine;
      Markers(c, p, line, hit);
    }
  }
  return hit;
}
