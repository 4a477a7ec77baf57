// The painting of the track area: the cached picture, the rows and clips, the ruler and the cursors.
#include "source/montage/views/TTrackArea.h"

#include "core/runtime/TSlotSequence.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/PaintingServices.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "source/documents/TWave.h"
#include "source/montage/MagnetArray.h"
#include "source/montage/PaintedClipEnvelopes.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TAudioObjectWidget.h"
#include "source/montage/views/TTrackAreaPaintRows.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/preferences/TMontageStyle.h"
#include "source/waveeditor/TTimeRulerPainter.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/WaveformPainter.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Bits of TClip::m_flags and m_state the clip drawing reads.
constexpr int32_t kClipLockedFlag = 0x004;
// Read in three places: DrawClip passes it to the waveform as m_invert and shows the phase icon
// for it, and PictureClips checks it for icon room.
constexpr int32_t kClipPhaseFlag = 0x100;
// Shares the lock icon with kClipLockedFlag; either bit is enough to show it.
constexpr int32_t kClipTimeLockedFlag = 0x800;
// A clip with this bit gets a ruler and its document's markers in DrawClip, and PictureClips
// refuses to keep its picture.
constexpr int32_t kClipOwnRulerState = 0x004;
// Cursor bar coordinates stay within this many pixels of the widget.
constexpr int kCursorPixelLimit = 20000;

// Without the settings' buffer (a track area outside the application's start-up) the painting
// grows one of its own, kept for the process like the shared one.
uint8_t* ColumnCodes(int count)
{
  // The returned pointer holds until a later call grows the buffer, so DrawTracks fetches it once
  // and uses it for all its rows. Nothing is cleared here: ResetColumnCodes has to run before a
  // row's codes are read.
  TSlotSequence* shared = TrackAreaColumnBuffer();
  // Codes are indexed as plain bytes from slot 0, which only works with slots of one byte; any
  // other slot size falls through to the private buffer.
  if (shared && shared->GetSlotSize() == 1)
  {
    if (shared->GetCapacity() < count)
      shared->ResizeSlotBuffer(count, true);
    return static_cast<uint8_t*>(shared->GetSlot(0));
  }
  static std::vector<uint8_t> own;
  if (static_cast<int>(own.size()) < count)
    own.resize(static_cast<size_t>(count));
  return own.data();
}

// The waveform geometry of a clip view; a view that has no inner geometry yet paints its rectangle.
TWaveSceneLayout ClipWaveLayout(TClipView const& v)
{
  TWaveSceneLayout l;
  // Zone edges are exclusive, so an empty zone has right <= left or bottom <= top. PictureClips
  // repeats this test to find the same bottom edge; the two must stay alike.
  bool const zoned = v.m_zoneRight > v.m_zoneLeft && v.m_zoneBottom > v.m_zoneTop;
  l.m_left = zoned ? v.m_zoneLeft : v.m_left;
  l.m_top = zoned ? v.m_zoneTop : v.m_top;
  l.m_right = zoned ? v.m_zoneRight : v.m_right;
  l.m_bottom = zoned ? v.m_zoneBottom : v.m_bottom;
  // The ruler takes the space between the clip's top and its zone. Without a zone both tops are
  // equal, so the ruler and the marker line height below come out as 0.
  l.m_rulerHeight = std::max(0, l.m_top - v.m_top);
  l.m_markerLineHeight = std::min(v.m_markerBandHeight, l.m_rulerHeight);
  if (!v.m_nameBox.isEmpty())
  {
    l.m_labelLeft = v.m_nameBox.left();
    l.m_labelTop = v.m_nameBox.top();
    // QRect's right and bottom are the last pixels inside, while the layout wants exclusive edges,
    // hence the + 1.
    l.m_labelRight = v.m_nameBox.right() + 1;
    l.m_labelBottom = v.m_nameBox.bottom() + 1;
  }
  l.m_leftHandleWidth = v.m_fadeInWidth;
  l.m_rightHandleWidth = v.m_fadeOutWidth;
  // Lane 0 stands for both: when it has a height, the lanes laid out in the view are taken over as
  // they are.
  if (v.m_laneBottom[0] > v.m_laneTop[0])
  {
    for (int k = 0; k < 2; ++k)
    {
      l.m_channelTop[k] = v.m_laneTop[k];
      l.m_quarterLine[k] = v.m_laneQuarter[k];
      l.m_centreLine[k] = v.m_laneMiddle[k];
      l.m_threeQuarterLine[k] = v.m_laneThreeQuarter[k];
      l.m_channelBottom[k] = v.m_laneBottom[k];
    }
    // -1 stands for no separator line.
    l.m_separatorY = v.m_laneCount == 2 ? v.m_laneSplit : -1;
    l.m_channelHeight = v.m_laneBottom[0] - v.m_laneTop[0];
  }
  else
  {
    // One band per channel over the zone.
    int const lanes = v.m_laneCount == 2 ? 2 : 1;
    // The division rounds down and the last lane takes the rest. A zone of 10..51 with two lanes
    // gives height 20: lane 0 is 10..30 with lines at 15, 20 and 25, lane 1 is 30..51, and the
    // separator is at 30.
    int const height = std::max(0, l.m_bottom - l.m_top) / lanes;
    for (int k = 0; k < lanes; ++k)
    {
      int const top = l.m_top + k * height;
      l.m_channelTop[k] = top;
      l.m_quarterLine[k] = top + height / 4;
      l.m_centreLine[k] = top + height / 2;
      l.m_threeQuarterLine[k] = top + 3 * height / 4;
      l.m_channelBottom[k] = k == lanes - 1 ? l.m_bottom : top + height;
    }
    l.m_separatorY = lanes == 2 ? l.m_top + height : -1;
    l.m_channelHeight = height;
  }
  l.m_halfChannelHeight = l.m_channelHeight / 2;
  return l;
}

// The montage window around the area, whose blink shows or hides the edit cursor.
TAudioObjectWidget const* FindObjectWidget(QWidget const* widget)
{
  // The walk starts with the widget itself and ends with null at a top-level widget without a
  // match, which DrawCursorBars takes as "show the cursor".
  for (QWidget const* w = widget; w != nullptr; w = w->parentWidget())
    if (auto const* view = qobject_cast<TAudioObjectWidget const*>(w))
      return view;
  return nullptr;
}

// Bumped whenever the global style differs from the one the clip pictures were drawn in.
int64_t StyleGeneration(TMontageStyle const& style)
{
  static std::unique_ptr<TMontageStyle> seen;
  static int64_t generation = 0;
  // The whole style is compared by value with a private copy, so edits in place are noticed too.
  // Going from one style to another and back counts 1, 2, 3: pictures of generation 1 are not
  // taken up again.
  if (!seen || !(*seen == style))
  {
    seen = std::make_unique<TMontageStyle>(style);
    ++generation;
  }
  return generation;
}

// Turns a value into a key word by its bytes, without conversion: gains of 0.5 and 0.6 stay
// different, where a cast to integer would make both 0. T must be trivially copyable.
template<class T> int64_t Bits(T value)
{
  static_assert(sizeof(T) <= sizeof(int64_t), "one word");
  // Starting from 0 fixes the bytes a smaller T does not fill; otherwise equal values could give
  // different words.
  int64_t bits = 0;
  std::memcpy(&bits, &value, sizeof(T));
  return bits;
}

// The pixmaps are made on the first call, not at program start, because QPixmap needs a running
// application object. Any number other than 0 and 1 gives the sequencer icon.
QPixmap const& NamedPixmap(int which)
{
  static QPixmap const phase = Pixmap(QStringLiteral("phase 16"));
  static QPixmap const locked = Pixmap(QStringLiteral("locked_horizontal 16"));
  static QPixmap const sequencer = Pixmap(QStringLiteral("sequencer_edit 16"));
  return which == 0 ? phase : which == 1 ? locked : sequencer;
}
} // namespace

// Stands in this source file because delete needs the complete type to run its destructor.
void TTrackArea::TPeakColumnsDeleter::operator()(TWaveColumnCache* columns) const
{
  delete columns;
}

// The status the last painting left in the clip's peak columns, or -1 when there are none: no
// entry, a null entry or an empty cache. PictureComplete treats 0 as finished.
int TTrackArea::GetPaintedPeakStatus(TClip const* clip) const
{
  auto const found = m_peakColumns.find(clip);
  return found == m_peakColumns.end() || !found->second || found->second->IsEmpty() ? -1
                                                                                    : found->second->m_status;
}

// Finds or creates the clip's peak columns and uses up the view's m_refill, so one request empties
// them once. DrawTracks must test m_refill before DrawClip calls this. Entries outlive their views
// for a while: with 10 views, DrawTracks starts dropping the unviewed ones at 85 entries (more
// than 2 * 10 + 64).
TWaveColumnCache& TTrackArea::PeakColumns(TClipView& view)
{
  auto& columns = m_peakColumns[view.m_clip];
  if (!columns)
    columns.reset(new TWaveColumnCache(-1, true));
  if (view.m_refill)
  {
    columns->Reset();
    view.m_refill = false;
  }
  return *columns;
}

namespace
{
// Copies the rectangle of the picture into the kept image, into its own buffer where that has the
// size and is not shared: a clip keeping its pixels while it is drawn again and again would
// otherwise allocate and free one image per drawing.
void KeepPixels(QImage const& picture, QRect const& r, QImage& kept)
{
  // The row copy below reads straight from the picture's memory, so a rectangle reaching outside
  // must not get there; copy() does its own bounds handling.
  if (!picture.rect().contains(r) || r.isEmpty())
  {
    kept = picture.copy(r);
    return;
  }
  // With a shared buffer, bits() below would first duplicate pixels that are about to be
  // overwritten. Size and format must match because the rows are copied byte for byte.
  if (kept.size() != r.size() || kept.format() != picture.format() || !kept.isDetached())
    kept = QImage(r.size(), picture.format());
  // Takes whole bytes per pixel: at 32 bits a 100 pixel row is 400 bytes. The two images step by
  // their own bytesPerLine, since the picture's rows are as wide as the whole area and rows may be
  // padded.
  size_t const bytes = size_t(r.width()) * size_t(picture.depth() / 8);
  qsizetype const from = picture.bytesPerLine();
  qsizetype const to = kept.bytesPerLine();
  uchar const* source = picture.constBits() + r.top() * from + r.left() * (picture.depth() / 8);
  uchar* target = kept.bits();
  for (int y = 0; y < r.height(); ++y, source += from, target += to)
    std::memcpy(target, source, bytes);
}
} // namespace

// Works in two layers: DrawTracks brings the cached picture up to date, then the picture is copied
// to the widget and the cursor bars are drawn over it. Moving a bar therefore needs no new drawing
// of clips.
void TTrackArea::paintEvent(QPaintEvent* event)
{
  if (!m_layout || m_layout->GetRowCount() == 0)
    return;
  // Read before PrepareCachedImage, which may replace the picture; afterwards the old size could
  // no longer be compared.
  QSize const lastSize = m_cache.GetSize();
  if (!PrepareCachedImage(m_cache, size()))
  {
    if (size().isEmpty())
      return;
  }
  else
  {
    // A new pixmap holds nothing yet: all of it is drawn.
    QRect const area = lastSize != size() ? rect() : event->rect();
    // A painter on an image does not take over the widget's font and colours, so they are set by
    // hand. It ends with this block, before the picture is drawn to the widget.
    QPainter cache(&m_cache.GetImage());
    cache.setFont(font());
    cache.setPen(palette().color(QPalette::WindowText));
    cache.setBackground(palette().window());
    DrawTracks(cache, area);
    m_cache.SetDirty(false);
  }
  QPainter painter(this);
  DrawCachedImage(painter, m_cache, event->region());
  DrawCursorBars(painter);
}

// Gives the column of a position, or -1 when it is outside the visible range or further left than
// the limit. Small negative columns can come back as they are, so DrawCursorBars tests for x < 0
// and not for -1. A column of 25000 becomes 20000.
int TTrackArea::CursorBarPixel(frame_t position) const
{
  if (position < m_visibleStart || position > m_visibleEnd)
    return -1;
  int const x = PositionToPixel(position);
  if (x < -kCursorPixelLimit)
    return -1;
  return std::min(x, kCursorPixelLimit);
}

// Draws straight on the widget, from bottom to top: edit cursor, play cursor, drop lines, snap
// indicator. It uses m_layout unchecked and relies on paintEvent having returned early without
// one.
void TTrackArea::DrawCursorBars(QPainter& painter)
{
  TMontageStyle const* style = g_montageStyle.get();
  if (!style || !m_montage)
    return;
  int const top = m_layout->GetTop();
  // Row bottoms are exclusive and the bar's rectangle is built from its last pixel, hence the - 1.
  int const bottom = m_layout->GetRowCount() > 0 ? m_layout->GetRows().back().bottom - 1 : height() - 1;
  int const barWidth = std::max(1, style->m_schemes[0].m_cursorWidth);
  auto bar = [&](frame_t position, QColor const& color)
  {
    int const x = CursorBarPixel(position);
    if (x < 0 || x > width())
      return;
    DrawCursorBar(painter, QRect(QPoint(x, top), QPoint(x + barWidth - 1, bottom)), color);
  };
  // The window's blink hides the edit cursor; an area outside a montage window always shows it.
  TAudioObjectWidget const* window = FindObjectWidget(this);
  if (window == nullptr || window->GetBlinkCountdown() > 0)
  {
    QWidget const* focus = QApplication::focusWidget();
    // Focus on a widget that encloses the area counts as well, so the cursor keeps its focused
    // colour while a surrounding window holds the focus.
    bool const focused = focus && (focus == this || focus->isAncestorOf(this));
    bar(m_montage->GetCursorPosition(), focused ? style->m_editCursor : style->m_editCursorNoFocus);
  }
  if (m_montage->IsBeingPlayed())
    bar(m_montage->GetCurrentPosition(), style->m_playCursor);
  // Row 0 means that no drop is shown. The line comes in two pieces, one above the tracks and one
  // over the target's height, leaving the rows between them untouched.
  if (m_dropRow != 0)
  {
    DrawPositionLine(painter, m_dropX, 0, top);
    DrawPositionLine(painter, m_dropX, m_dropTop, m_dropBottom);
  }
  if (m_snapColumn >= 0)
  {
    // Without a snap row, or when the layout has none of that number, the indicator runs over all
    // rows.
    TTrackRow const* row = m_snapRow >= 0 ? m_layout->GetRow(m_snapRow) : nullptr;
    DrawSnapIndicator(painter, m_snapColumn, row ? row->top : top, row ? row->bottom - 1 : bottom);
  }
}

// Brings the part rect of the picture up to date. The order matters: the ruler comes first because
// the rows use its grid positions; within a row come backgrounds, grid, cue lines, clips and the
// lock hatching; then the empty space, the marker band and the cursors taken out at the start.
void TTrackArea::DrawTracks(QPainter& painter, QRect const& rect)
{
  TMontageStyle const* style = g_montageStyle.get();
  if (!style || !m_montage || !m_layout)
    return;
  if (m_dirty)
    UpdateClipViews();
  // Peak columns of clips that left the view go when they outnumber the views.
  if (m_peakColumns.size() > 2 * m_clipViews.size() + 64)
    for (auto it = m_peakColumns.begin(); it != m_peakColumns.end();)
      it = FindClipView(it->first) ? std::next(it) : m_peakColumns.erase(it);
  int const w = width();
  int const tracksTop = m_layout->GetTop();
  // Nothing outside the part is touched: icons and markers blend, and drawn twice they would darken.
  painter.setClipRect(rect);

  // The cursors are not kept in the picture.
  bool const whole = rect.contains(this->rect());
  // A cursor drawn into the picture is taken out before a partial repaint and put back at the end.
  // A whole repaint covers it anyway, so its slot is just marked empty with -1.
  frame_t taken[2] = {-1, -1};
  for (int kind = 0; kind < 2; ++kind)
  {
    taken[kind] = m_cursorSlots[kind].position;
    if (taken[kind] < 0)
      continue;
    if (!whole)
      UpdateCursor(-1, taken[kind], kind, false);
    else
      m_cursorSlots[kind].position = -1;
  }

  TMontage::TOptions const& options = m_montage->GetOptions();
  TTimeRulerFormat const format = m_montage->GetTimeRulerFormatRecord();
  bool const grid = options.m_stg;
  if (m_timeRuler)
  {
    // The ruler gets a pointer to a local record, so it must be set back to null before this
    // function returns.
    m_timeRuler->m_format = &format;
    frame_t const first = m_visibleStart;
    // With the grid on, the ruler is handed m_gridPositions, which the rows read further down.
    m_timeRuler->Paint(painter, &first, QRect(0, m_markerBandHeight, w, tracksTop - m_markerBandHeight),
                       &rect, grid ? &m_gridPositions : nullptr, GetMagnets());
    m_timeRuler->m_format = nullptr;
  }
  // Without this, positions from an earlier painting would still be drawn as grid lines.
  if (!grid || !m_timeRuler)
    m_gridPositions.resize(0);

  painter.setFont(TCommonFontSet::Font(8, 0));
  painter.setPen(Qt::black);
  QPen cuePen(style->m_cuePoint, 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
  QPen endCuePen(style->m_endCuePoint, 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);

  // First and last column to paint, both inclusive and kept inside the widget. A part wholly
  // outside gives u < t, and the row loop does not run.
  int const t = std::max(rect.left(), 0);
  int const u = std::min(rect.right(), w - 1);
  frame_t const selectionStart = m_montage->GetSelectionStart();
  frame_t const selectionEnd = m_montage->GetSelectionEnd();
  bool const selection = selectionEnd >= selectionStart;
  // s1 < s0 stands for no selected columns, the form PaintRowRuns expects.
  int s0 = 0, s1 = -1;
  if (selection && selectionStart <= m_visibleEnd && selectionEnd >= m_visibleStart)
  {
    // Positions are cut to the visible range before conversion, then the columns to t..u. A
    // selection over columns 100..200 with a part of 150..180 gives 150..180; with a part starting
    // at 250 it gives s0 = 250 and s1 = 200, thus nothing.
    s0 = std::max(PositionToPixel(std::max(selectionStart, m_visibleStart)), t);
    s1 = std::min(PositionToPixelEnd(std::min(selectionEnd, m_visibleEnd)), u);
  }
  // One byte per column plus the closing 0 that ResetColumnCodes writes: columns 10..19 need 11
  // bytes. The lower limit of 1 covers an empty part.
  uint8_t* codes = ColumnCodes(std::max(u - t + 2, 1));
  int const trackCount = m_montage->GetTrackCount();
  int const rowCount = m_layout->GetRowCount();
  // Taken once for the whole painting, so all pictures kept in it carry the same number.
  int64_t const generation = StyleGeneration(*style);
  // The clip names' font, which a theme may change.
  int64_t const fontKey = qHash(TCommonFontSet::Font(8).key());

  for (int r = 0; r < rowCount && t <= u && trackCount > 0; ++r)
  {
    TTrackRow const& row = m_layout->RowAt(r);
    // rect.bottom() is inclusive and row.bottom exclusive: a row of 40..60 is skipped for a part
    // that starts at 60 and painted for one that ends at 40.
    if (!(row.top <= rect.bottom() && rect.top() < row.bottom))
      continue;
    // The clamp needs at least one track, which the loop condition ensures.
    TAudioTrack const& track = *m_montage->GetTrack(std::clamp(row.track, 0, trackCount - 1));
    std::vector<TClipView*> const& views = GetRowClipViews(r);
    // painted and columns run parallel to views by index. A clip skipped below keeps painted 0 and
    // is left out by PictureClips and the drawing passes.
    std::vector<char> painted(views.size(), 0);
    std::vector<TColumnClip> columns(views.size());

    // Column codes.
    ResetColumnCodes(codes, t, u);
    // All clips must be laid over the columns before PaintRowRuns, because a later clip can turn
    // an earlier one's body into overlap.
    for (size_t i = 0; i < views.size(); ++i)
    {
      TClipView const& view = *views[i];
      TClip const& clip = *view.m_clip;
      TColumnClip column;
      frame_t const first = std::max(clip.m_start, m_visibleStart);
      frame_t const last = std::min(clip.m_end, m_visibleEnd);
      if (first > last)
        continue;
      column.first = PositionToPixel(first);
      column.last = PositionToPixelEnd(last);
      column.set = ClipColorSet(clip, track);
      column.selected = clip.IsSelected();
      // An edge is passed on only if the clip's real start or end is visible; a clip cut off by
      // the window has none there. m_right is exclusive, so the end edge is the column before it.
      column.startEdge = view.IsStartVisible() ? view.m_left : -1;
      column.endEdge = view.IsEndVisible() ? view.m_right - 1 : -1;
      painted[i] = AddClipColumns(codes, t, u, column) ? 1 : 0;
      columns[i] = column;
    }

    // Backgrounds, bodies and edges.
    bool const highlight = track.m_timeSelectionChannels != 0;
    // Tracks without time selection channels get the empty range 0, -1 and show no selection.
    TRowLook look;
    look.top = row.top;
    look.bottom = row.bottom;
    look.channels = track.m_channelCount;
    look.muted = track.m_muted;
    look.folded = track.m_folded;
    look.audioTrack = track.m_trackType == 0;
    look.lastRow = r == rowCount - 1;
    look.widgetWidth = w;
    PaintRowRuns(painter, rect, look, *style, codes, t, u, highlight ? s0 : 0, highlight ? s1 : -1);

    // Time grid over empty columns.
    if (grid && !m_gridPositions.isEmpty())
    {
      // Grid lines are left out where a clip lies. The mask removes the selection bit, so the
      // comparison looks at the column's kind alone. A line is two points, hence count / 2.
      TThreadPointArray& lines = GetThreadPointArray(0);
      lines.Clear();
      for (int x : m_gridPositions)
        if (x >= t && x <= u && (codes[x - t] & 0x7f) == kColumnEmpty)
        {
          lines.Add(x, row.top);
          lines.Add(x, row.bottom - 1);
        }
      if (lines.count > 0)
      {
        painter.setPen(style->m_trackGroup);
        painter.drawLines(lines.points.constData(), lines.count / 2);
      }
    }

    // Cue point lines.
    for (int kind = 0; kind < 2; ++kind)
    {
      // The same shared array as the grid's: its lines are already drawn, so it can be cleared and
      // filled again, once for the cue points and once for the end cue points.
      TThreadPointArray& lines = GetThreadPointArray(0);
      lines.Clear();
      for (TClipView const* view : views)
      {
        int const x = kind == 0 ? view->m_cueX : view->m_endCueX;
        if (x == TClipView::kNoCue)
          continue;
        lines.Add(x, view->m_top + 1);
        lines.Add(x, view->m_bottom);
      }
      if (lines.count > 0)
      {
        painter.setPen(kind == 0 ? cuePen : endCuePen);
        painter.drawLines(lines.points.constData(), lines.count / 2);
      }
    }

    // Clips: the selected ones lie on top. A clip that keeps its picture is copied back; which ones
    // may keep one is decided for the row first.
    std::vector<char> const kept = PictureClips(painter, rect, views, painted, columns, codes, t, u);
    // Pass 0 draws the unselected clips and pass 1 the selected ones.
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < views.size(); ++i)
        if (painted[i] && views[i]->m_clip->IsSelected() == (pass == 1))
        {
          TClipView& view = *views[i];
          std::array<int64_t, TClipView::kPictureKeySize> key{};
          if (kept[i])
          {
            PictureKey(view, track, r, generation, fontKey, key);
            // The picture is used again if no redraw or refill is asked for and key, name and size
            // all match. The name is compared apart because the key holds numbers only.
            if (!view.m_refresh && !view.m_refill && !view.m_picture.isNull() && key == view.m_pictureKey &&
                view.m_name == view.m_pictureName && view.m_picture.size() == view.GetRect().size())
            {
              // The picture includes the clip's background and cue lines, so it replaces what was
              // just painted there. PictureClips has made sure that no other clip or cue line has
              // a part in those columns.
              painter.drawImage(view.m_left, view.m_top, view.m_picture);
              continue;
            }
          }
          // Uses up m_refill through PeakColumns when the clip has a waveform.
          DrawClip(painter, rect, track, view, format);
          view.m_refresh = false;
          // Asked after DrawClip, because the peak status it reads comes from that painting.
          if (kept[i] && PictureComplete(view))
          {
            // Only a clip drawn twice alike keeps its pixels: while it scrolls or zooms it never does,
            // and copying them would only cost.
            if (view.m_pictureKeyValid && key == view.m_pictureKey && view.m_name == view.m_pictureName)
              KeepPixels(m_cache.GetImage(), view.GetRect(), view.m_picture);
            else
            {
              // The first drawing with a new key records just the key, the second alike keeps the
              // pixels, and from the third on they are copied back.
              view.m_picture = QImage();
              view.m_pictureKey = key;
              view.m_pictureName = view.m_name;
              view.m_pictureKeyValid = true;
            }
          }
          else
          {
            // Forgetting the key as well means that a clip must again be drawn twice alike before
            // it keeps a picture.
            view.m_picture = QImage();
            view.m_pictureKeyValid = false;
          }
        }

    // Must come after the clips: the hatching is translucent, and if it got into a kept picture it
    // would be laid on again at each copy and grow darker.
    if (track.m_locked)
      painter.fillRect(row.GetRect() & rect, QBrush(QColor(0, 0, 0, 50), Qt::BDiagPattern));
  }

  // Below the last row (and above the rows without a ruler) nothing else paints: the new pixmap's
  // undefined pixels must not show there.
  int const rowsBottom = rowCount > 0 ? m_layout->GetRows().back().bottom : 0;
  // With no tracks the row loop paints nothing, so the fill starts right below the ruler.
  int const paintedBottom = trackCount > 0 ? rowsBottom : tracksTop;
  painter.fillRect(QRect(0, paintedBottom, w, height() - paintedBottom) & rect, palette().window());
  if (!m_timeRuler)
    painter.fillRect(QRect(0, 0, w, tracksTop) & rect, palette().window());

  // Marker band.
  QRect const band(0, 0, w, m_markerBandHeight);
  if (m_timeRuler && m_markerBandHeight > 0 && band.intersects(rect))
  {
    painter.fillRect(QRect(0, 0, w, m_markerBandHeight - 1),
                     GetModernStyleData().Color(EStyleRulerBackground));
    painter.fillRect(QRect(0, m_markerBandHeight - 1, w, 1), palette().color(QPalette::Dark));
    PaintMarkerStrip(painter, QRect(0, 0, w, m_markerBandHeight), m_zoom, m_visibleStart,
                     m_montage->GetMontageMarkers(),
                     (rowCount > 0 ? rowsBottom : height()) - m_markerBandHeight, 8, true, GetMagnets(),
                     kMagnetMarker, 0, nullptr, style->m_marker, m_timeRuler->m_style.textColor, true);
  }

  // Comes last, so that nothing painted above covers the cursors.
  for (int kind = 0; kind < 2; ++kind)
    if (taken[kind] >= 0)
      UpdateCursor(taken[kind], -1, kind, false);
}

// Draws a clip's contents over the background that PaintRowRuns has already laid: the waveform for
// media type 0, then the icons. Needs g_montageStyle, which DrawTracks has checked.
void TTrackArea::DrawClip(QPainter& painter, QRect const& rect, TAudioTrack const& track, TClipView& view,
                          TTimeRulerFormat const& format)
{
  TMontageStyle const& style = *g_montageStyle;
  TClip const& clip = *view.m_clip;
  // The drawn part in montage positions and in the source.
  frame_t const left = std::max<frame_t>(PixelToPosition(view.m_left), 0);
  frame_t const right = std::max<frame_t>(PixelToPosition(view.m_right - 1), 0);
  frame_t sourceStart = clip.m_sourceStart;
  frame_t sourceEnd = clip.m_sourceEnd;
  // Shifts the source range by what is cut off. For a clip at 1000 with source 200..700 and a
  // drawn part of 1100..1300, the start becomes 200 + 100 = 300 and the end 200 + 300 = 500. Both
  // stop at m_sourceEnd.
  if (left > clip.m_start)
    sourceStart = std::min(clip.m_sourceStart + (left - clip.m_start), clip.m_sourceEnd);
  if (right > clip.m_start)
    sourceEnd = std::min(clip.m_sourceStart + (right - clip.m_start), clip.m_sourceEnd);

  // Starts as an empty range; columns are filled in when the selection meets the drawn part and
  // the track has selection channels.
  int32_t selection[2] = {0, -1};
  frame_t const selectionStart = std::max(m_montage->GetSelectionStart(), left);
  frame_t const selectionEnd = std::min(m_montage->GetSelectionEnd(), right);
  bool const highlight = selectionEnd >= selectionStart && track.m_timeSelectionChannels != 0;
  if (highlight)
  {
    selection[0] = PositionToPixel(selectionStart);
    selection[1] = PositionToPixelEnd(selectionEnd);
  }

  // The same function chose the row's column codes, so waveform and background agree on the colour
  // set.
  int const set = ClipColorSet(clip, track);
  TWaveSceneLayout const layout = ClipWaveLayout(view);
  bool const active = clip.m_uid == m_activeClipId;
  if (clip.m_mediaType == 0)
  {
    // Stays null without media or when its document is not a TWave; the painter is called all the
    // same.
    TWave* document = clip.m_media ? dynamic_cast<TWave*>(clip.m_media->GetDocument()) : nullptr;
    TPaintedClipEnvelopes const envelopes(clip.m_envelopes);
    TMontage::TOptions const& options = m_montage->GetOptions();
    // Holds pointers to locals such as layout, envelopes, selection formats and names, so it is
    // good for this one PaintWaveform call and must not be kept.
    TWavePaintParams p;
    p.m_painter = &painter;
    p.m_context = 2;
    p.m_updateRect = rect;
    p.m_layout = &layout;
    p.m_verticalZoom = options.m_verticalZoom;
    p.m_level = clip.m_gain;
    p.m_pan = clip.m_panValue;
    p.m_gainMode = options.m_mwe ? 1 : 0;
    // The row's runs painted the clip's background, overlaps included.
    p.m_paintBackground = false;
    p.m_style = &style.m_schemes[set];
    p.m_highlighted = clip.IsSelected();
    // This call also empties the columns if a refill was asked for, so it belongs before
    // PaintWaveform.
    p.m_columns = &PeakColumns(view);
    p.m_document = document;
    p.m_labelIcon = clip.HasSequencerProject() ? &NamedPixmap(2) : nullptr;
    p.m_label = &view.m_name;
    p.m_range[0] = sourceStart;
    p.m_range[1] = sourceEnd;
    p.m_channelMask = static_cast<int64_t>(clip.m_channelMask);
    p.m_selectionPixels[0] = selection[0];
    p.m_selectionPixels[1] = selection[1];
    p.m_selectedChannels = highlight ? int64_t(track.m_timeSelectionChannels) : 0;
    p.m_zoom = &m_zoom;
    p.m_envelopes = &envelopes;
    p.m_envelopeOrigin = clip.m_sourceStart;
    bool const ownRuler = (clip.m_state & kClipOwnRulerState) != 0;
    p.m_rulerFormat = ownRuler ? &format : nullptr;
    p.m_rulerStyle = &style.m_schemes[set].m_timeRuler;
    // Transparent, so the background laid by the row's runs shows through the ruler.
    p.m_rulerBackground = QColor(Qt::transparent);
    p.m_markers = ownRuler && document ? document->GetMarkers() : nullptr;
    p.m_markerLineColor = style.m_markerSelected;
    // Takes a source position to a montage position. With the clip at 1000 and its source starting
    // at 200 the offset is 800, so a marker at source 300 falls on 1100.
    p.m_markerOffset = clip.m_start - clip.m_sourceStart;
    p.m_owner = &clip;
    p.m_magnets = GetMagnets();
    p.m_activeLabel = active;
    p.m_activeEnvelope = active ? clip.m_activeEnvelope : -1;
    p.m_invert = (clip.m_flags & kClipPhaseFlag) != 0;
    PaintWaveform(p);
  }

  // Icons along the bottom of the zone.
  int const zoneLeft = layout.m_left;
  int const zoneRight = layout.m_right;
  // PictureClips tests with the same 18 pixels whether the icons rise above the clip; change both
  // together.
  int const iconTop = layout.m_bottom - 18;
  QPixmap const& phase = NamedPixmap(0);
  // The width 16 stands in when the phase pixmap did not load, so the lock icon still gets its
  // usual place.
  TClipIconPlaces const icons = PlaceClipIcons(zoneLeft, zoneRight, (clip.m_flags & kClipPhaseFlag) != 0,
                                               (clip.m_flags & (kClipLockedFlag | kClipTimeLockedFlag)) != 0,
                                               phase.isNull() ? 16 : phase.width());
  if (icons.phase >= 0)
    painter.drawPixmap(icons.phase, iconTop, phase);
  if (icons.lock >= 0)
    painter.drawPixmap(icons.lock, iconTop, NamedPixmap(1));
  if (clip.m_pluginsActive && clip.CountPlugins() > 0)
  {
    QColor const tint =
        active ? style.m_schemes[set].m_activeClipNameColor : style.m_schemes[set].m_clipNameColor;
    // The icon starts at the name box, or at the zone without one, but not left of the clip.
    int const x = std::max(view.m_nameBox.isEmpty() ? zoneLeft : view.m_nameBox.left(), view.m_left);
    painter.drawPixmap(x, layout.m_bottom - 16, Pixmap(QStringLiteral("plugin 16"), tint, EColorizeFill));
  }
}

// Decides for a row which clips may have their pixels kept: those whose rectangle holds nothing
// but their own drawing. It gives one flag per view, all 0 when the row as a whole is ruled out.
// The codes must already hold all clips of the row.
std::vector<char> TTrackArea::PictureClips(QPainter const& painter, QRect const& rect,
                                           std::vector<TClipView*> const& views,
                                           std::vector<char> const& painted,
                                           std::vector<TColumnClip> const& columns, uint8_t const* codes,
                                           int t, int u) const
{
  std::vector<char> kept(views.size(), 0);
  // The pixels are copied out of the cached picture; a forced repaint draws everything anew.
  if (painter.device() != &m_cache.GetImage() || g_forceRepaintAll || u < t)
    return kept;
  // A plug-in icon may reach past its clip, phase and lock icons above a low row: their marks would
  // stay in the neighbours' pictures.
  for (size_t i = 0; i < views.size(); ++i)
  {
    // Looks at the painted clips for icons that could spill over. One such clip rules out the
    // whole row, because its icon may lie in a neighbour's rectangle.
    if (!painted[i])
      continue;
    TClipView const& v = *views[i];
    TClip const& clip = *v.m_clip;
    if (clip.m_pluginsActive && clip.CountPlugins() > 0)
      return kept;
    bool const zoned = v.m_zoneRight > v.m_zoneLeft && v.m_zoneBottom > v.m_zoneTop;
    int const zoneBottom = zoned ? v.m_zoneBottom : v.m_bottom;
    if ((clip.m_flags & (kClipPhaseFlag | kClipLockedFlag | kClipTimeLockedFlag)) != 0 &&
        zoneBottom - 18 < v.m_top)
      return kept;
  }
  // The clip whose cue lines cross each column: -1 none, -2 several.
  std::vector<int> owners(static_cast<size_t>(u - t + 1), -1);
  // Covers all views, painted or not, as the cue lines were drawn for all of them. Two lines of
  // the same clip leave it the owner; a line of a second clip makes the column -2, which then
  // stays.
  for (size_t i = 0; i < views.size(); ++i)
    for (int x : {views[i]->m_cueX, views[i]->m_endCueX})
      if (x != TClipView::kNoCue && x >= t && x <= u)
      {
        int& owner = owners[static_cast<size_t>(x - t)];
        owner = owner == -1 || owner == int(i) ? int(i) : -2;
      }
  for (size_t i = 0; i < views.size(); ++i)
  {
    TClipView const& v = *views[i];
    TClip const& clip = *v.m_clip;
    TColumnClip const& c = columns[i];
    // The clip must lie wholly inside the repainted part, since pixels outside it were not drawn
    // this time. Clips with their own ruler or with envelopes are drawn anew each time.
    if (!painted[i] || clip.m_mediaType != 0 || (clip.m_state & kClipOwnRulerState) != 0 ||
        clip.m_envelopes.Count() != 0 || v.Width() <= 0 || v.Height() <= 0 || !rect.contains(v.GetRect()) ||
        v.m_left < t || v.m_right - 1 > u || c.first != v.m_left || c.last != v.m_right - 1)
      continue;
    uint8_t const selected = c.selected ? kColumnSelected : 0;
    // The codes the clip would leave if it lay there alone. Set 5 and selected gives body 2 + 5 =
    // 7, with bit 7 set 0x87, and edge 37 + 5 = 42, with bit 7 set 0xAA.
    uint8_t const body = static_cast<uint8_t>((kColumnBodyBase + c.set) | selected);
    uint8_t const edge = static_cast<uint8_t>((kColumnEdgeBase + c.set) | selected);
    bool alone = true;
    for (int x = v.m_left; x < v.m_right && alone; ++x)
    {
      // Where another clip overlaps a body the code is 25 (2 + 23), so a differing code shows that
      // the column is shared. One such column, or one foreign cue line, is enough to refuse the
      // picture.
      uint8_t const expected = x == c.startEdge || x == c.endEdge ? edge : body;
      int const owner = owners[static_cast<size_t>(x - t)];
      alone = codes[x - t] == expected && (owner == -1 || owner == int(i));
    }
    kept[i] = alone ? 1 : 0;
  }
  return kept;
}

// Gathers the values the clip's drawing depends on, in a fixed order, so that equal keys mean
// equal pictures. Anything new that changes how a clip looks has to be added here, or an outdated
// picture is copied back. The name is kept beside the key and compared in DrawTracks.
void TTrackArea::PictureKey(TClipView const& v, TAudioTrack const& track, int row, int64_t generation,
                            int64_t fontKey, std::array<int64_t, TClipView::kPictureKeySize>& key) const
{
  size_t n = 0;
  auto put = [&](int64_t value)
  {
    // Values past the end of the array are dropped without a sign, so kPictureKeySize must grow
    // along with the list: 66 values and their count take 67 words.
    if (n < key.size())
      key[n++] = value;
  };
  TClip const& clip = *v.m_clip;
  TTrackRow const& r = m_layout->RowAt(row);
  put(generation);
  put(fontKey);
  put(r.top);
  put(r.bottom);
  for (int value : {v.m_left,
                    v.m_top,
                    v.m_right,
                    v.m_bottom,
                    v.m_edges,
                    v.m_zoneLeft,
                    v.m_zoneTop,
                    v.m_zoneRight,
                    v.m_zoneBottom,
                    v.m_markerBandHeight,
                    v.m_rulerHeight,
                    v.m_nameBox.left(),
                    v.m_nameBox.top(),
                    v.m_nameBox.right(),
                    v.m_nameBox.bottom(),
                    v.m_fadeInWidth,
                    v.m_fadeOutWidth,
                    v.m_laneCount,
                    v.m_laneSplit,
                    v.m_cueX,
                    v.m_endCueX})
    put(value);
  for (int k = 0; k < 2; ++k)
    for (int value :
         {v.m_laneTop[k], v.m_laneQuarter[k], v.m_laneMiddle[k], v.m_laneThreeQuarter[k], v.m_laneBottom[k]})
      put(value);
  put(m_visibleStart);
  put(m_visibleEnd);
  put(m_zoom.m_framesPerPixel);
  put(m_zoom.m_pixelsPerFrame);
  put(Bits(m_zoom.m_factor));
  put(m_montage->GetSelectionStart());
  put(m_montage->GetSelectionEnd());
  put(track.m_timeSelectionChannels);
  put(track.m_channelCount);
  put(track.m_folded);
  put(track.m_trackType);
  // The set stands for the muted and locked states and the clip's or track's colour, so these need
  // no entries of their own.
  put(ClipColorSet(clip, track));
  put(clip.IsSelected());
  put(clip.m_start);
  put(clip.m_end);
  put(clip.m_sourceStart);
  put(clip.m_sourceEnd);
  put(Bits(clip.m_gain));
  put(Bits(clip.m_panValue));
  put(static_cast<int64_t>(clip.m_channelMask));
  put(clip.m_flags);
  put(clip.m_state);
  put(clip.m_uid == m_activeClipId ? 1 : 0);
  // The active envelope counts for the active clip alone, as in DrawClip; for others the constant
  // -1 keeps their pictures valid.
  put(clip.m_uid == m_activeClipId ? clip.m_activeEnvelope : -1);
  put(clip.HasSequencerProject());
  // Media and document enter as addresses, for comparison only. The document's length is added
  // because it can change while the address stays the same.
  put(Bits(static_cast<void const*>(clip.m_media)));
  TWave* document = clip.m_media ? dynamic_cast<TWave*>(clip.m_media->GetDocument()) : nullptr;
  put(Bits(static_cast<void const*>(document)));
  put(document ? document->GetLength() : -1);
  TMontage::TOptions const& options = m_montage->GetOptions();
  put(Bits(options.m_verticalZoom));
  put(options.m_mwe);
  put(g_wavePaintOptions.interpolatedZoomedCurve);
  put(static_cast<int64_t>(n));
  // Clears what follows the last value, so that leftovers in the caller's array cannot make equal
  // keys differ.
  std::fill(key.begin() + static_cast<std::ptrdiff_t>(n), key.end(), 0);
}

// Tells whether the drawing just made is final. Without media or a TWave document there are no
// peaks to wait for; otherwise the clip's peak columns must exist with status 0. Any other status
// keeps DrawTracks from storing the picture.
bool TTrackArea::PictureComplete(TClipView const& view) const
{
  TClip const& clip = *view.m_clip;
  if (!clip.m_media || !dynamic_cast<TWave*>(clip.m_media->GetDocument()))
    return true;
  auto const it = m_peakColumns.find(view.m_clip);
  return it != m_peakColumns.end() && it->second && it->second->m_status == 0;
}
