#include "source/montage/views/TTrackLayout.h"

#include "source/montage/TMontage.h"

TTrackMetrics TTrackMetrics::FromFontHeights(int h2, int h8)
{
  TTrackMetrics metrics;
  metrics.headerA = h2 + 3;
  metrics.foldedHeight = h8 + 5;
  metrics.headerB = h8 + 2;
  metrics.h = h8 + 2 * ((metrics.foldedHeight - 12) / 2);
  metrics.rowUnit = (metrics.h + 19) / 4 * 4;
  metrics.minRowSpace = 2 * (metrics.h + 19) / 8 * 8;
  metrics.computed = true;
  return metrics;
}

TTrackMetrics& TrackMetrics()
{
  static TTrackMetrics metrics;
  return metrics;
}

int TTrackRow::GetTrack() const
{
  return track;
}

bool TTrackLayout::Layout(int first, int last, int count, TAudioTrack const* keep, bool repaint)
{
  (void)first;
  (void)last;
  (void)count;
  (void)keep;
  (void)repaint;
  return false;
}

bool TTrackLayout::UpdateAfterTrackChange(bool repaint)
{
  return Layout(m_firstTrack, -1, m_trackCount, nullptr, repaint);
}

int TTrackLayout::TrackAtY(int y, bool addTop, int current) const
{
  (void)y;
  (void)addTop;
  (void)current;
  return -1;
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

void TTrackLayout::SetRowsRight(int right)
{
  for (TTrackRow& row : m_rows)
    row.right = right;
}
