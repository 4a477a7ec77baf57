#include "source/montage/views/TTrackAreaPaintRows.h"

#include "platform/ambrel/PaintingServices.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/preferences/TMontageStyle.h"

#include <QBrush>
#include <QPainter>
#include <QPixmap>
#include <QRegion>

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

  struct TEntry
  {
    QColor top;
    QColor bottom;
    int height;
    QPixmap pixmap;
    // The colour of each line of the band, empty unless every line is one colour (a vertical
    // gradient is), so that the band can be written line by line.
    std::vector<QRgb> lines;
  };

  // Null for colours with transparency, which must blend.
  TEntry const* Get(QColor const& top, QColor const& bottom, int height)
  {
    if (top.alpha() != 255 || bottom.alpha() != 255 || height <= 0)
      return nullptr;
    for (TEntry const& e : m_entries)
      if (e.height == height && e.top == top && e.bottom == bottom)
        return &e;
    if (m_entries.size() >= 32)
      m_entries.clear();
    m_entries.push_back({top, bottom, height, QPixmap(kWidth, height), {}});
    TEntry& e = m_entries.back();
    e.pixmap.fill(top);
    {
      QPainter painter(&e.pixmap);
      QRect const band(0, 0, kWidth, height);
      GradientRectV(painter, band, band, top, bottom, 1, 0);
    }
    QImage const image = e.pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    e.lines.resize(static_cast<size_t>(height));
    for (int y = 0; y < height && !e.lines.empty(); ++y)
    {
      QRgb const* line = reinterpret_cast<QRgb const*>(image.constScanLine(y));
      e.lines[static_cast<size_t>(y)] = line[0];
      if (std::any_of(line, line + kWidth, [&](QRgb v) { return v != line[0]; }))
        e.lines.clear();
    }
    return &e;
  }

private:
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
  TGradientBands::TEntry const* band = GradientBands().Get(colors.top, colors.bottom, lane.height());
  if (!band)
  {
    GradientRectV(painter, lane, update, colors.top, colors.bottom, 1, 0);
    return;
  }
  int const y = area.top() - lane.top();
  for (int x = area.left(); x <= area.right(); x += TGradientBands::kWidth)
  {
    int const w = std::min(TGradientBands::kWidth, area.right() + 1 - x);
    painter.drawPixmap(QRect(x, area.top(), w, area.height()), band->pixmap, QRect(0, y, w, area.height()));
  }
}

void HatchMutedLane(QPainter& painter, QRect const& lane, QRect const& update, TLaneColors const& colors)
{
  QRect const area = lane & update;
  if (area.isEmpty())
    return;
  bool const dark = ColorInBetweenRgb(colors.top, colors.bottom, 0.5).lightnessF() < 0.5;
  painter.fillRect(area, QBrush(dark ? QColor(255, 255, 255, 50) : QColor(0, 0, 0, 50), Qt::BDiagPattern));
}

void PaintLane(QPainter& painter, QRect const& lane, QRect const& update, TRowLook const& row, uint8_t code,
               TLaneColors const& colors)
{
  int const value = code & 0x7f;
  if (value == kColumnEmpty)
  {
    FillGradient(painter, lane, update, colors);
    if (row.muted)
      HatchMutedLane(painter, lane, update, colors);
    return;
  }
  // Clips of unfolded picture, video and text tracks draw their own backgrounds.
  if (row.folded || row.audioTrack)
    FillGradient(painter, lane, update, colors);
}

// One lane of one run, in painting order.
struct TLaneFill
{
  QRect lane;
  uint8_t code;
  TLaneColors colors;
};

// Where every lane of the row is filled with opaque colours, the row's pixels are the same as the
// fills would make them, written line by line into one image and copied with one call: a row of a
// hundred clips would otherwise cost some hundreds of painter calls. False (nothing painted) where a
// fill blends, leaves columns to the clips or the painter would not copy the image as it is.
bool FillRowAtOnce(QPainter& painter, QRect const& update, TRowLook const& row,
                   std::vector<TLaneFill> const& fills, int t, int u, int middle)
{
  if (painter.opacity() != 1.0 || !painter.transform().isIdentity() ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver)
    return false;
  QRect const area = QRect(QPoint(t, row.top), QPoint(u, row.bottom - 1)) & update;
  if (area.isEmpty())
    return true;
  // A colour class per distinct fill: one value, or one per line of its band from the lane's top.
  struct TClass
  {
    QRgb solid;
    int lines; // offset into ramps, -1 for a solid colour
    int count;
    int laneTop;
  };
  static std::vector<TClass> classes;
  static std::vector<QRgb> ramps;
  static std::vector<uint8_t> upper, lower;
  static std::vector<QRgb> palette;
  static QImage image;
  classes.clear();
  ramps.clear();
  int const width = area.width();
  upper.assign(static_cast<size_t>(width), 0);
  lower.assign(static_cast<size_t>(width), 0);
  for (TLaneFill const& f : fills)
  {
    int const value = f.code & 0x7f;
    if (value != kColumnEmpty && !row.folded && !row.audioTrack)
      return false;
    QRect const lane = f.lane & area;
    if (lane.isEmpty())
      continue;
    TLaneColors const& c = f.colors;
    if (!c.top.isValid() || c.top.alpha() != 255)
      return false;
    TClass k{c.top.rgba(), -1, 0, f.lane.top()};
    if (c.bottom.isValid() && c.bottom != c.top)
    {
      TGradientBands::TEntry const* band = GradientBands().Get(c.top, c.bottom, f.lane.height());
      if (!band || band->lines.empty())
        return false;
      k.lines = static_cast<int>(ramps.size());
      k.count = static_cast<int>(band->lines.size());
      ramps.insert(ramps.end(), band->lines.begin(), band->lines.end());
    }
    size_t index = 0;
    while (index < classes.size() &&
           !(k.lines < 0 ? classes[index].lines < 0 && classes[index].solid == k.solid
                         : classes[index].lines >= 0 && classes[index].laneTop == k.laneTop &&
                               classes[index].count == k.count &&
                               std::equal(ramps.begin() + k.lines, ramps.end(),
                                          ramps.begin() + classes[index].lines)))
      ++index;
    if (index == classes.size())
    {
      if (classes.size() == 256)
        return false;
      classes.push_back(k);
    }
    else if (k.lines >= 0)
      ramps.resize(static_cast<size_t>(k.lines));
    uint8_t const id = static_cast<uint8_t>(index);
    bool const top = f.lane.top() < middle;
    bool const bottom = f.lane.bottom() > middle;
    for (int x = lane.left(); x <= lane.right(); ++x)
    {
      if (top)
        upper[static_cast<size_t>(x - area.left())] = id;
      if (bottom)
        lower[static_cast<size_t>(x - area.left())] = id;
    }
  }
  if (classes.empty())
    return false;
  // Into the painter's own image where the painter would only copy the pixels there (and the image
  // is not shared: the write would copy it away from the painter's buffer).
  QImage* target = painter.device() != nullptr && painter.device()->devType() == QInternal::Image
                       ? static_cast<QImage*>(painter.device())
                       : nullptr;
  bool direct =
      target != nullptr &&
      (target->format() == QImage::Format_RGB32 || target->format() == QImage::Format_ARGB32_Premultiplied) &&
      target->rect().contains(area) && target->isDetached();
  if (direct && painter.hasClipping())
  {
    QRegion const clip = painter.clipRegion();
    direct = clip.rectCount() == 1 && clip.boundingRect().contains(area);
  }
  if (!direct && (image.width() < width || image.height() < area.height()))
    image =
        QImage(std::max(width, image.width()), std::max(area.height(), image.height()), QImage::Format_RGB32);
  palette.resize(classes.size());
  uchar* const bits = direct ? target->bits() : image.bits();
  qsizetype const stride = direct ? target->bytesPerLine() : image.bytesPerLine();
  for (int y = area.top(); y <= area.bottom(); ++y)
  {
    for (size_t k = 0; k < classes.size(); ++k)
    {
      TClass const& c = classes[k];
      palette[k] = c.lines < 0 ? c.solid : ramps[static_cast<size_t>(c.lines + y - c.laneTop)];
    }
    uint8_t const* ids = y < middle ? upper.data() : lower.data();
    QRgb* line = reinterpret_cast<QRgb*>(direct ? bits + y * stride : bits + (y - area.top()) * stride) +
                 (direct ? area.left() : 0);
    QRgb const* colors = palette.data();
    for (int x = 0; x < width; ++x)
      line[x] = colors[ids[x]];
  }
  if (!direct)
    painter.drawImage(area.topLeft(), image, QRect(0, 0, width, area.height()));
  return true;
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
  // Main thread only: the list is kept for the next row.
  static std::vector<TLaneFill> fills;
  fills.clear();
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
        fills.push_back({QRect(x, row.top, runEnd - x, row.bottom - row.top), code, first});
      else
      {
        TLaneColors const second = RunColors(style, code, 1, inSelection);
        if (first.top == second.top)
          fills.push_back({QRect(x, row.top, runEnd - x, row.bottom - row.top), code, first});
        else
        {
          fills.push_back({QRect(x, row.top, runEnd - x, middle - row.top), code, first});
          fills.push_back({QRect(x, middle, runEnd - x, row.bottom - middle), code, second});
        }
      }
      x = runEnd;
    }
  }
  if (FillRowAtOnce(painter, update, row, fills, t, u, middle))
  {
    // The hatches lie over their own lanes only, so they may follow all the fills.
    if (row.muted)
      for (TLaneFill const& f : fills)
        if ((f.code & 0x7f) == kColumnEmpty)
          HatchMutedLane(painter, f.lane, update, f.colors);
  }
  else
    for (TLaneFill const& f : fills)
      PaintLane(painter, f.lane, update, row, f.code, f.colors);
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
