/*
 * Chooses the mouse cursors for an audio pane, preferring the pictures of an installed source and
 * falling back to Qt's standard shapes. The source is one file-wide function pointer asked anew on
 * each call, so installing another takes effect from the next request. MarkerDragCursor only picks
 * the kind, which WaveSceneCursor then turns into a cursor.
 */
#include "source/waveeditor/views/WaveSceneCursors.h"

#include "source/markers/TMarkerSequence.h"

#include <QPixmap>

namespace
{
TWaveSceneCursorSource s_source = nullptr;

Qt::CursorShape StandardShape(EWaveSceneCursor cursor)
{
  switch (cursor)
  {
  case EWaveSceneCursor::Play:
  case EWaveSceneCursor::PlayUpperChannel:
  case EWaveSceneCursor::PlayLowerChannel:
    return Qt::PointingHandCursor;
  case EWaveSceneCursor::SelectUpperChannel:
    return Qt::UpArrowCursor;
  case EWaveSceneCursor::MarkerDelete:
  case EWaveSceneCursor::StartMarkerDelete:
  case EWaveSceneCursor::EndMarkerDelete:
  case EWaveSceneCursor::SpliceDelete:
    return Qt::ForbiddenCursor;
  case EWaveSceneCursor::MarkerMove:
  case EWaveSceneCursor::StartMarkerMove:
  case EWaveSceneCursor::EndMarkerMove:
  case EWaveSceneCursor::SpliceMove:
    return Qt::SplitHCursor;
  // The lower channel has no counterpart to the up arrow used above, so it shares the plain arrow
  // with unknown values.
  case EWaveSceneCursor::SelectLowerChannel:
  case EWaveSceneCursor::Count:
  default:
    return Qt::ArrowCursor;
  }
}
} // namespace

void SetWaveSceneCursorSource(TWaveSceneCursorSource source)
{
  s_source = source;
}

QCursor WaveSceneCursor(EWaveSceneCursor cursor)
{
  if (s_source)
  {
    QCursor const own = s_source(cursor);
    // Only a bitmap cursor with a real pixmap is accepted; a source that returns a default QCursor
    // gets the standard shape instead.
    if (own.shape() == Qt::BitmapCursor && !own.pixmap().isNull())
      return own;
  }
  return QCursor(StandardShape(cursor));
}

EWaveSceneCursor MarkerDragCursor(int markerType, bool deletes)
{
  switch (markerType)
  {
  case EMarkerCdTrackStart:
  case EMarkerLoopStart:
  case EMarkerRegionStart:
  case EMarkerErrorStart:
  case EMarkerCorrectionStart:
    return deletes ? EWaveSceneCursor::StartMarkerDelete : EWaveSceneCursor::StartMarkerMove;
  // Moves like a start marker but has the general delete cursor, so it can't join the group above.
  case EMarkerPlaybackStart:
    return deletes ? EWaveSceneCursor::MarkerDelete : EWaveSceneCursor::StartMarkerMove;
  case EMarkerCdTrackEnd:
  case EMarkerLoopEnd:
  case EMarkerRegionEnd:
  case EMarkerErrorEnd:
  case EMarkerCorrectionEnd:
    return deletes ? EWaveSceneCursor::EndMarkerDelete : EWaveSceneCursor::EndMarkerMove;
  case EMarkerCdTrackSplice:
    return deletes ? EWaveSceneCursor::SpliceDelete : EWaveSceneCursor::SpliceMove;
  default:
    return deletes ? EWaveSceneCursor::MarkerDelete : EWaveSceneCursor::MarkerMove;
  }
}
