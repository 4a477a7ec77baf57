// The action maps of a montage document on the main window's action registry: which commands are
// re-evaluated when which signal of the active montage, its window or the application fires, made
// when the montage becomes the active document and removed when it stops being one. Main thread only.
#pragma once

#include <QByteArrayList>

class QObject;
class TActionRegistry;
class TMontage;
class TTimeFormatSupplier;

// What of the main window the attachment works with; any part may be null (a test's registry alone).
struct TMontageWorkspaceParts
{
  TActionRegistry* registry = nullptr;
  // The application object, sender of the clipboard signals.
  QObject* application = nullptr;
  // The main window and its transport bar, the montage's connections to which go at the detach.
  QObject* workspace = nullptr;
  QObject* transportBar = nullptr;
  TTimeFormatSupplier* timeFormats = nullptr;
};

// The key lists, built once per process: the clip list (76 keys), the selection (12), cursor (7) and
// scroll (5) actions.
QByteArrayList const& MontageClipActionKeys();
QByteArrayList const& MontageSelectionActionKeys();
QByteArrayList const& MontageCursorActionKeys();
QByteArrayList const& MontageScrollActionKeys();

// The montage became the active document with the view (may be null or another kind of view): the
// maps in their order (the navigation pairs only on a montage view), the scroll actions following the
// active montage's visible range, event 54 to the montage's subscribers when the view is a montage
// view, and the time format announced when the main window has one for the montage.
void AttachMontageToWorkspace(TMontageWorkspaceParts const& parts, TMontage& montage, QObject* view);
// It stops being the active one; view is the view that was active (may be null). Every map of the
// view, of the montage and of the application's clipboard signals goes, the montage's connections to
// the main window and its transport bar too, and the remote devices get the montage's values again.
void DetachMontageFromWorkspace(TMontageWorkspaceParts const& parts, TMontage& montage, QObject* view);
