/*
 * Decides which run of consecutive tracks fits the available height and turns it into stacked row
 * rectangles. Layout works in two stages: it picks the run with nominal heights, then stretches
 * the unfolded rows over the real height. The first track and count it finds are stored and become
 * the defaults of the next call, so results build on each other. It clears the rows at each call,
 * so a row pointer from GetRow or FindTrackRow must not be kept across one. The lookups and the
 * hit test read the rows of the last layout.
 */
#include "source/montage/views/TTrackLayout.h"

#include "source/montage/TAudioTrack.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/ITrackAreaWindow.h"
#include "source/montage/views/TGuiObject.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackHeaders.h"

#include <QWidget>

#include <algorithm>

namespace
{
// Visible tracks changed.
constexpr int kVisibleTracksChanged = 106;

// A count of 0 is taken as one channel; otherwise an unfolded track would need no height and get
// no share of the window.
int ChannelsOf(TAudioTrack const& track)
{
  return std::max(1, track.m_channelCount);
}

// At least 1, because the result is used as a divisor.
int DivisorOf(TAudioTrack const& track)
{
  return std::max(1, track.m_heightDivisor);
}
} // namespace

// With h2 = 16 and h8 = 13: foldedHeight is 18, h is 13 + 2 * 3 = 19, rowUnit is 38 rounded down
// to a multiple of 4, so 36, and minRowSpace is 76 rounded down to a multiple of 8, so 72. That is
// twice rowUnit.
TTrackMetrics TTrackMetrics::FromFontHeights(int h2, int h8)
{
  TTrackMetrics metrics;
  metrics.headerA = h2 + 3;
  metrics.foldedHeight = h8 + 5;
  metrics.headerB = h8 + 2;
  metrics.h = h8 + 2 * ((metrics.foldedHeight - 12) / 2);
  metrics.rowUnit = (metrics.h + 19) / 4 * 4;
  metrics.minRowSpace = (2 * (metrics.h + 19)) / 8 * 8;
  metrics.computed = true;
  return metrics;
}

TTrackMetrics& TrackMetrics()
{
  static TTrackMetrics metrics;
  return metrics;
}

// Rows can outlive a change of the track count until the next layout, hence the clamp. The 0
// returned for a missing or empty montage is not a usable track index.
int TTrackRow::GetTrack() const
{
  int const count = montage != nullptr ? montage->GetTrackCount() : 0;
  if (track < 0 || count <= 0)
    return 0;
  return std::min(track, count - 1);
}

bool TTrackLayout::Layout(int first, int last, int count, TAudioTrack const* keep, bool repaint)
{
  // Evaluated once, so that BeginNavigationStep and EndNavigationStep stay paired; a return added
  // between them would break the pair.
  bool const stepped = m_navigationDepth > 0 && m_window != nullptr;
  if (stepped)
    m_window->BeginNavigationStep(false, true);

  int const tracks = m_montage != nullptr ? m_montage->GetTrackCount() : 0;
  TTrackMetrics const& metrics = TrackMetrics();
  // While the metrics are still zero, a folded row and a channel count as one pixel.
  int const folded = std::max(1, metrics.foldedHeight);
  int const unit = std::max(1, metrics.rowUnit);
  // Nominal height, used for fitting alone: with a unit of 36, two channels and a divisor of 1
  // need 72. The index must be a valid track.
  auto needs = [&](int index)
  {
    TAudioTrack const& track = *m_montage->GetTrack(index);
    return track.m_folded ? folded : ChannelsOf(track) * unit / DivisorOf(track);
  };
  auto isFolded = [&](int index) { return m_montage->GetTrack(index)->m_folded; };

  bool firstGiven = first >= 0;
  int start = first >= 0 ? first : m_firstTrack;
  if (count < 1)
  {
    count = m_trackCount;
  }
  count = std::max(1, count);
  // A given last track anchors the run at its end and fits upwards: last 7 with count 3 takes 7, 6
  // and 5.
  int lastTrack = last >= 0 ? last : start + count - 1;
  bool upwards = last >= 0;
  // Stays -1 when keep is not a track of this montage, and then nothing is kept.
  int keepTrack = -1;
  if (keep != nullptr && m_montage != nullptr)
    for (int i = 0; i < tracks; ++i)
      if (m_montage->GetTrack(i) == keep)
        keepTrack = i;

  int windowFirst = 0;
  int taken = 0;
  // Keeping a track may redo the fitting once with the count found; a third pass changes nothing.
  for (int pass = 0; pass < 3 && tracks > 0; ++pass)
  {
    start = std::clamp(start, 0, tracks - 1);
    lastTrack = std::clamp(lastTrack, 0, tracks - 1);
    if (keepTrack >= 0)
    {
      if (keepTrack < start)
      {
        start = keepTrack;
        firstGiven = true;
        upwards = false;
      }
      else if (keepTrack > lastTrack)
      {
        lastTrack = keepTrack;
        upwards = true;
      }
    }

    bool failed = false;
    bool ranOut = false;
    int remaining = 0;
    int begin = upwards ? lastTrack : start;
    for (;;)
    {
      remaining = m_availableHeight;
      taken = 0;
      failed = false;
      int index = begin;
      while (taken < count && index >= 0 && index < tracks)
      {
        int const height = needs(index);
        if (remaining - height < 0)
        {
          failed = true;
          break;
        }
        remaining -= height;
        ++taken;
        index += upwards ? -1 : 1;
      }
      ranOut = !failed && (index < 0 || index >= tracks);
      bool allFolded = taken == count;
      for (int i = 0; allFolded && i < taken; ++i)
        allFolded = isFolded(upwards ? begin - i : begin + i);
      // Folded rows take little room, so while the run is all folded the count grows by one and
      // the fitting restarts. It ends when an unfolded track joins, a row no longer fits or the
      // tracks run out.
      if (!failed && !upwards && allFolded && index < tracks)
      {
        ++count;
        continue;
      }
      // Tracks above fill the room left: folded ones, and at most one unfolded one.
      if (!failed && (ranOut || allFolded))
      {
        // A first track that was asked for, or moved to the kept track, stays on top; a downward
        // run is extended above only when its start came from the previous layout.
        int above = -1;
        if (!upwards && start > 0 && !firstGiven)
          above = start - 1;
        else if (upwards && begin - taken >= 0)
          above = begin - taken;
        while (above >= 0)
        {
          int const height = needs(above);
          if (remaining - height < 0)
            break;
          remaining -= height;
          ++taken;
          if (!upwards)
            --start;
          bool const wasUnfolded = !isFolded(above);
          --above;
          if (wasUnfolded)
            break;
        }
      }
      break;
    }

    if (taken == 0)
      break;
    windowFirst = upwards ? lastTrack + 1 - taken : start;
    // The kept track lay in the requested range but did not fit. Example: start 0, count 4, keep
    // 3, room for two. The first pass shows 0 and 1, so count becomes 2 and lastTrack 1; the next
    // pass then sees 3 beyond the end, fits upwards and shows 2 and 3.
    if (keepTrack >= 0 && (keepTrack < windowFirst || keepTrack > windowFirst + taken - 1))
    {
      count = taken;
      start = windowFirst;
      lastTrack = windowFirst + taken - 1;
      continue;
    }
    break;
  }

  // Must be computed before the stored first track, count and height are overwritten below. When
  // no track fits, those two stored values survive for a later layout.
  bool const changed = m_availableHeight != m_laidOutHeight ||
                       (taken > 0 && (windowFirst != m_firstTrack || taken != m_trackCount));
  m_rows.clear();
  if (taken > 0)
  {
    m_firstTrack = windowFirst;
    m_trackCount = taken;

    int foldedRows = 0;
    double shares = 0;
    for (int i = 0; i < taken; ++i)
    {
      TAudioTrack const& track = *m_montage->GetTrack(windowFirst + i);
      if (track.m_folded)
        ++foldedRows;
      else
        shares += double(ChannelsOf(track)) / DivisorOf(track);
    }
    // Height per channel share after the folded rows are taken off. Example: 300 high, one folded
    // row of 18, a two-channel and a one-channel track with divisor 1: 282 / 3 = 94, giving rows
    // of 188, 94 and 18.
    int const scale = shares > 0 ? int((m_availableHeight - foldedRows * folded) / shares) : 0;
    int const right = m_trackArea != nullptr ? m_trackArea->width() : 0;
    int const headerWidth = m_headerWidget != nullptr ? m_headerWidget->width() : 0;
    int y = m_top;
    for (int i = 0; i < taken; ++i)
    {
      TAudioTrack const& track = *m_montage->GetTrack(windowFirst + i);
      int const height = track.m_folded ? folded : ChannelsOf(track) * scale / DivisorOf(track);
      TTrackRow row;
      row.montage = m_montage;
      row.track = windowFirst + i;
      row.left = 0;
      row.top = y;
      row.right = right;
      row.bottom = y + height;
      row.offsetBefore = y - m_top;
      row.headerWidth = headerWidth;
      row.offsetAfter = row.offsetBefore + height;
      y += height;
      m_rows.push_back(row);
    }
    if (m_trackArea != nullptr)
    {
      // The last row reaches down to the edge of the track area, which absorbs the pixels lost to
      // rounding and the rest of the room when all rows are folded.
      TTrackRow& lastRow = m_rows.back();
      lastRow.bottom = std::max(lastRow.top, m_trackArea->height());
      lastRow.offsetAfter = std::max(1, m_trackArea->height() - m_top);
    }
  }

  m_laidOutHeight = m_availableHeight;
  if (m_headerWidget != nullptr && m_window != nullptr)
  {
    ++m_reentrancy;
    m_window->UpdateVerticalScrollBar(m_firstTrack, m_trackCount, tracks);
    --m_reentrancy;
    m_window->RelayoutTrackHeaders();
  }
  m_rowCount = static_cast<int>(m_rows.size());
  if (m_trackArea != nullptr)
    m_trackArea->SetDirty(true);
  if (repaint)
  {
    if (m_trackArea != nullptr)
      m_trackArea->Redraw(true);
    if (m_headerWidget != nullptr)
      m_headerWidget->update();
  }
  // Sent after the rows, scroll bar and headers are updated, so that receivers read the new
  // layout.
  if (changed && m_montage != nullptr)
    m_montage->SendNotification(kVisibleTracksChanged);
  if (stepped)
    m_window->EndNavigationStep();
  return changed;
}

// Passing the first track explicitly pins it: the layout does not fill spare room with tracks
// above it.
bool TTrackLayout::UpdateAfterTrackChange(bool repaint)
{
  return Layout(m_firstTrack, -1, m_trackCount, nullptr, repaint);
}

int TTrackLayout::TrackAtY(int y, bool addTop, int current) const
{
  if (m_rows.empty())
    return -1;
  if (addTop)
    y += m_top;
  size_t index = 0;
  // The search stops at the last row, so a y below the rows gives the last track and a y above
  // them the first.
  while (index + 1 < m_rows.size() && y >= m_rows[index].bottom)
    ++index;
  TTrackRow const& row = m_rows[index];
  int const track = row.GetTrack();
  if (current < 0 || track == current)
    return track;
  // Example: a row from 100 to 190 has a third of 30. Coming from the track above, the row takes
  // over at y 130; coming from the track below, at 160. A jump of more than one track switches at
  // once.
  int const third = (row.bottom - row.top) / 3;
  if (track == current + 1)
    return y >= row.top + third ? track : current;
  if (track == current - 1)
    return y <= row.bottom - third ? track : current;
  return track;
}

TTrackRow* TTrackLayout::GetRow(int track)
{
  for (TTrackRow& row : m_rows)
    if (row.track == track)
      return &row;
  return nullptr;
}

TTrackRow const* TTrackLayout::GetRow(int track) const
{
  for (TTrackRow const& row : m_rows)
    if (row.track == track)
      return &row;
  return nullptr;
}

TTrackRow* TTrackLayout::FindTrackRow(int track)
{
  if (m_rows.empty())
    return nullptr;
  TTrackRow* const row = GetRow(track);
  return row ? row : &m_rows.back();
}

// Walks the header objects at each call instead of caching, since RebuildObjects replaces them. A
// header widget that is null or of another class gives null.
TButtonObject* TTrackLayout::FindHeaderButton(int track, int type) const
{
  auto* const headers = qobject_cast<TTrackHeaders*>(m_headerWidget);
  if (!headers)
    return nullptr;
  for (TGuiObject* object = headers->GetObjects().GetHead(); object;
       object = TFlexList<TGuiObject>::GetNext(object))
    if (object->GetKind() == TGuiObject::kButton && object->GetTrackIndex() == track)
      if (auto* const button = dynamic_cast<TButtonObject*>(object); button && button->GetType() == type)
        return button;
  return nullptr;
}

// Row heights do not depend on the width, so a width change needs no new layout.
void TTrackLayout::SetRowsRight(int right)
{
  for (TTrackRow& row : m_rows)
    row.right = right;
}
