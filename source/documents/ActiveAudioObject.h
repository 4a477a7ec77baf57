// The active audio document, as the document signallers know it: the document of the active audio
// file view, else that of the active montage view. The signallers belong to the views, so the view
// layer installs the query (SetActiveAudioObjectQuery); without it there is none. Main thread only.
#pragma once

class TAudioObject;

// The active audio file document, else the active montage, else null.
TAudioObject* GetActiveAudioObject();
// Whether an audio file view or a montage view is active with its document.
bool HasActiveAudioObject();
// The active audio document; without one, the last active audio file document, else the last
// active montage, that the signallers remember; else null.
TAudioObject* GetActiveOrLastAudioObject();

using TActiveAudioObjectQuery = TAudioObject* (*)();
// Answers the query it replaces, so that whoever swaps it can put it back.
TActiveAudioObjectQuery SetActiveAudioObjectQuery(TActiveAudioObjectQuery query);
// The last active one of the signallers, installed beside the active one; answers the one it replaces.
TActiveAudioObjectQuery SetLastAudioObjectQuery(TActiveAudioObjectQuery query);
