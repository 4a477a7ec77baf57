#include "source/montage/views/TTrackAreaPaintRows.h"

#include "platform/ambrel/PaintingServices.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/preferences/TMontageStyle.h"

#include <QBrush>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <vector>

namespace
{
// Bits of TClip::m_flags and m_state the row colours read.
constexpr int32_t kClipLockedFlag = 0x004;
constexpr int32_t kClipMidSideState = 0x010;

struct TLaneColors
{
  QColor top;
  QColor bottom;
};

// The colours of lane k for a run of the code; inSelection: the run lies in the selected span.
TLaneColors RunColors(TMontageStyle const& style, uint8_t code, int k, bool inSelection)
{
  int const value = code & 0x7f;
  bool const selectedClip = (code & kColumnSelected) != 0;
  auto pick = [&](TStateColors const& colors) -> QColor const&
  {
    if (inSelection)
      return colors.m_selected;
    return selectedClip ? colors.m_highlighted : colors.m_normal;
  };
  if (value == kColumnEmpty)
  {
    if (inSelection)
      return {style.m_backgroundTop.m_selected, style.m_backgroundBottom.m_selected};
    return {style.m_backgroundTop.m_normal, style.m_backgroundBottom.m_normal};
  }
  if (value >= kColumnEdgeBase)
  {
    TWaveChannelStyle const& lane = style.m_schemes[value - kColumnEdgeBase].m_channels[k & 1];
    return {pick(lane.m_edge), QColor()};
  }
  TWaveChannelStyle const& lane = style.m_schemes[value - kColumnBodyBase].m_channels[k & 1];
  return {pick(lane.m_backgroundTop), pick(lane.m_backgroundBottom)};
}

// Opaque gradient bands drawn once and copied into runs: a row of many clips repeats a handful of
// colour pairs, and a copy costs less than a gradient fill that computes every pixel.
class TGradientBands
{
public:
  // Wide enough that most runs take one copy.
  static constexpr int kWidth = 512;

  // Null for colours with transparency, which must blend.
  QPixmap const* Get(QColor const& top, QColor const& bottom, int height)
  {
    if (top.alpha() != 255 || bottom.alpha() != 255 || height <= 0)
      return nullptr;
    for (TEntry const& e : m_entries)
      if (e.height == height && e.top == top && e.bottom == bottom)
        return &e.pixmap;
    if (m_entries.size() >= 32)
      m_entries.clear();
    m_entries.push_back({top, bottom, height, QPixmap(kWidth, height)});
    TEntry& e = m_entries.back();
    e.pixmap.fill(top);
    QPainter painter(&e.pixmap);
    QRect const band(0, 0, kWidth, height);
    GradientRectV(painter, band, band, top, bottom, 1, 0);
    return &e.pixmap;
  }

private:
  struct TEntry
  {
    QColor top;
    QColor bottom;
    int height;
    QPixmap pixmap;
  };
  std::vector<TEntry> m_entries;
};

TGradientBands& GradientBands()
{
  static TGradientBands bands;
  return bands;
}

void FillGradient(QPainter& painter, QRect const& lane, QRect const& update, TLaneColors const& colors)
{
  QRect const area = lane & update;
  if (area.isEmpty())
    return;
  if (!colors.bottom.isValid() || colors.bottom == colors.top)
  {
    painter.fillRect(area, colors.top);
    return;
  }
  QPixmap const* band = GradientBands().Get(colors.top, colors.bottom, lane.height());
  if (!band)
  {
    GradientRectV(painter, lane, update, colors.top, colors.bottom, 1, 0);
    return;
  }
  int const y = area.top() - lane.top();
  for (int x = area.left(); x <= area.right(); x += TGradientBands::kWidth)
  {
    int const w = std::min(TGradientBands::kWidth, area.right() + 1 - x);
    painter.drawPixmap(QRect(x, area.top(), w, area.height()), *band, QRect(0, y, w, area.height()));
  }
}

void PaintLane(QPainter& painter, QRect const& lane, QRect const& update, TRowLook const& row, uint8_t code,
               TLaneColors const& colors)
{
  int const value = code & 0x7f;
  if (value == kColumnEmpty)
  {
    FillGradient(painter, lane, update, colors);
    if (row.muted)
    {
      QRect const area = lane & update;
      if (area.isEmpty())
        return;
      bool const dark = ColorInBetweenRgb(colors.top, colors.bottom, 0.5).lightnessF() < 0.5;
      painter.fillRect(area,
                       QBrush(dark ? QColor(255, 255, 255, 50) : QColor(0, 0, 0, 50), Qt::BDiagPattern));
    }
    return;
  }
  // Clips of unfolded picture, video and text tracks draw their own backgrounds.
  if (row.folded || row.audioTrack)
    FillGradient(painter, lane, update, colors);
}
} // namespace

int ClipColorSet(TClip const& clip, TAudioTrack const& track)
{
  if (clip.IsMuted() || track.m_muted)
    return kMutedClipSet;
  if ((clip.m_flags & kClipLockedFlag) != 0)
    return kLockedClipSet;
  if ((clip.m_state & kClipMidSideState) != 0 || track.m_midSideLink != 0)
    return kMidSideClipSet;
  int const set = clip.m_color != 0 ? clip.m_color : track.m_color;
  // A colour number no code can carry falls back to the default set.
  return set >= 0 && set <= kLastCodedClipSet ? set : 0;
}

void ResetColumnCodes(uint8_t* codes, int t, int u)
{
  int const n = u - t + 1;
  if (n > 0)
    std::fill(codes, codes + n, kColumnEmpty);
  codes[std::max(n, 0)] = 0;
}

bool AddClipColumns(uint8_t* codes, int t, int u, TColumnClip const& clip)
{
  int const first = std::max(clip.first, t);
  int const last = std::min(clip.last, u);
  if (first > last)
    return false;
  uint8_t const selected = clip.selected ? kColumnSelected : 0;
  uint8_t const body = static_cast<uint8_t>((kColumnBodyBase + clip.set) | selected);
  uint8_t const edge = static_cast<uint8_t>((kColumnEdgeBase + clip.set) | selected);
  for (int x = first; x <= last; ++x)
  {
    uint8_t& code = codes[x - t];
    int const old = code & 0x7f;
    if (old == kColumnEmpty)
      code = body;
    else if (old < kColumnEdgeBase)
      code = kColumnBodyBase + kOverlapClipSet;
    else
      code = static_cast<uint8_t>(old);
  }
  if (clip.startEdge >= t && clip.startEdge <= u)
    codes[clip.startEdge - t] = edge;
  if (clip.endEdge >= t && clip.endEdge <= u)
    codes[clip.endEdge - t] = edge;
  return true;
}

void PaintRowRuns(QPainter& painter, QRect const& update, TRowLook const& row, TMontageStyle const& style,
                  uint8_t const* codes, int t, int u, int s0, int s1)
{
  if (u < t || row.bottom <= row.top)
    return;
  int const lanes = row.channels == 2 ? 2 : 1;
  int const middle = row.top + (row.bottom - row.top) / 2;
  // Segments: before, inside and after the selected span (one segment without a span).
  int bounds[4] = {t, u + 1, u + 1, u + 1};
  bool const hasSpan = s0 <= s1;
  if (hasSpan)
  {
    bounds[1] = std::clamp(s0, t, u + 1);
    bounds[2] = std::clamp(s1 + 1, bounds[1], u + 1);
  }
  for (int segment = 0; segment < 3; ++segment)
  {
    bool const inSelection = hasSpan && segment == 1;
    int x = bounds[segment];
    int const end = bounds[segment + 1];
    while (x < end)
    {
      uint8_t const code = codes[x - t];
      int runEnd = x + 1;
      while (runEnd < end && codes[runEnd - t] == code)
        ++runEnd;
      TLaneColors const first = RunColors(style, code, 0, inSelection);
      if (lanes == 1)
        PaintLane(painter, QRect(x, row.top, runEnd - x, row.bottom - row.top), update, row, code, first);
      else
      {
        TLaneColors const second = RunColors(style, code, 1, inSelection);
        if (first.top == second.top)
          PaintLane(painter, QRect(x, row.top, runEnd - x, row.bottom - row.top), update, row, code, first);
        else
        {
          PaintLane(painter, QRect(x, row.top, runEnd - x, middle - row.top), update, row, code, first);
          PaintLane(painter, QRect(x, middle, runEnd - x, row.bottom - middle), update, row, code, second);
        }
      }
      x = runEnd;
    }
  }
  if (!row.lastRow)
    painter.fillRect(QRect(0, row.bottom - 1, row.widgetWidth, 1) & update, Qt::black);
}

TClipIconPlaces PlaceClipIcons(int left, int right, bool phase, bool locked, int phaseWidth)
{
  TClipIconPlaces places;
  int next = left + 2;
  if (phase)
  {
    if (left + 18 < right)
      places.phase = left + 2;
    next = left + phaseWidth + 3;
  }
  if (locked && next + 16 < right)
    places.lock = next;
  return places;
}
