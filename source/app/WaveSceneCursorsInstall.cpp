// Installs the application's cursors for the audio file panes.
#include "source/app/TVarneloApplication.h"
#include "source/waveeditor/views/WaveSceneCursors.h"

namespace
{
// Looks the cursor up at each call, so registering this function needs no application object yet.
// Upper channel cursors for playing come from the L picture, lower channel ones from the R
// picture.
QCursor ApplicationCursor(EWaveSceneCursor cursor)
{
  // Without an application object there are no pictures to take; a default QCursor, the plain
  // arrow, is given instead.
  if (!g_varneloApplication)
    return QCursor();
  TApplicationPixmaps const& p = g_varneloApplication->GetPixmaps();
  switch (cursor)
  {
  case EWaveSceneCursor::Play:
    return p.cursorPlayFrom;
  case EWaveSceneCursor::PlayUpperChannel:
    return p.cursorPlayFromL;
  case EWaveSceneCursor::PlayLowerChannel:
    return p.cursorPlayFromR;
  case EWaveSceneCursor::SelectUpperChannel:
    return p.cursorSelectUpperChannel;
  case EWaveSceneCursor::SelectLowerChannel:
    return p.cursorSelectLowerChannel;
  case EWaveSceneCursor::MarkerMove:
    return p.cursorDragMarker;
  case EWaveSceneCursor::MarkerDelete:
    return p.cursorMarkerDel;
  case EWaveSceneCursor::StartMarkerMove:
    return p.cursorDragStartMarker;
  case EWaveSceneCursor::StartMarkerDelete:
    return p.cursorMarkerStartDel;
  case EWaveSceneCursor::EndMarkerMove:
    return p.cursorDragEndMarker;
  case EWaveSceneCursor::EndMarkerDelete:
    return p.cursorMarkerEndDel;
  case EWaveSceneCursor::SpliceMove:
    return p.cursorDragFrontierMarker;
  case EWaveSceneCursor::SpliceDelete:
    return p.cursorMarkerFrontierDel;
  // Count and values outside the enumeration also get the arrow.
  case EWaveSceneCursor::Count:
  default:
    return QCursor();
  }
}

// Constructed with the program's other static objects, which registers the source without a call
// from elsewhere.
struct TInstall
{
  TInstall() { SetWaveSceneCursorSource(&ApplicationCursor); }
} const s_install;
} // namespace
