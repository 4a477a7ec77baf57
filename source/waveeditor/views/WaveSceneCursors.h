// The mouse cursors of an audio file pane beyond the framework's standard ones: the play cursors,
// the channel selection cursors and the marker move and delete cursors. The application installs
// its own pictures; until then standard cursors stand in. Main thread only.
#pragma once

#include <QCursor>

enum class EWaveSceneCursor : int
{
  Play,
  PlayUpperChannel,
  PlayLowerChannel,
  SelectUpperChannel,
  SelectLowerChannel,
  MarkerMove,
  MarkerDelete,
  StartMarkerMove,
  StartMarkerDelete,
  EndMarkerMove,
  EndMarkerDelete,
  SpliceMove,
  SpliceDelete,
  Count
};

// The application's cursor for the kind; a null cursor pixmap lets the standard one stand in.
using TWaveSceneCursorSource = QCursor (*)(EWaveSceneCursor cursor);
void SetWaveSceneCursorSource(TWaveSceneCursorSource source);
QCursor WaveSceneCursor(EWaveSceneCursor cursor);

// The cursor of a marker drag, by the marker's type and whether releasing there deletes it.
EWaveSceneCursor MarkerDragCursor(int markerType, bool deletes);
