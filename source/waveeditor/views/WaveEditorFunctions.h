// What other parts of the program ask of the audio file editor without knowing its windows: the
// edit mode of a document's view, the main pane of a document's first window and its time origin,
// the copy of a range into a new document. Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <cstdint>

class QMenu;
class QWidget;
class TPickedStuffDelivery;
struct TPickedStuff;
class TDocument;
class TFilePlacement;
class TWave;
class TWaveControl;

// Left and right channels are edited as they are: always 0.
int GetMidSideMode(TWave const* document);
int GetActiveMidSideMode();
// The main pane of the document's first view when that is an audio file editor window, else null.
TWaveControl* GetMainWaveControl(TWave const* document);

// A range (null: the whole document, or the process range for a merge) and channels of the document
// as a new document opened in the project. With allowMerge, both channels of a stereo document are
// merged into a new mono one instead (option 2: the mask takes both; option 4: the process range
// does), mergeFlag subtracting; that runs as a processing job and answers null. Other options go to
// the copy (8: the range as given). Null for an empty document or after a failure, which the user
// is shown.
TDocument* CopyRangeToNewDocument(QWidget* parent, TWave* document, int mergeMode, int options,
                                  TFrameRange const* range, bool allowMerge, bool mergeFlag,
                                  uint64_t channels, TFilePlacement const& placement);

// The callback of the ribbon's insert menus: the first picked audio file goes whole into the document
// of the focused audio file editor pane at its start (where 0), its end (1) or its cursor (2), as one
// undo step "Insert Audio File". Nothing without such a pane or while its document is processed; a
// picked file that was opened only for this is closed again on every way out.
void InsertPickedAudioFile(TPickedStuff& picked, int where);

// The menu of the open audio files; flag 2 gives it the theme-coloured icon "wave_ribbon 16".
QMenu* CreateWaveSelectionMenu(QWidget* parent, int selectionCap, int flags,
                               TPickedStuffDelivery const& callback);
