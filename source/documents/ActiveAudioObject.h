// The active audio document, as the document signallers know it: the document of the active audio
// file view, else that of the active montage view. The signallers belong to the views, so the view
// layer installs the query (SetActiveAudioObjectQuery); without it there is none. Main thread only.
#pragma once

class TAudioObject;

// The active audio file document, else the active montage, else null.
TAudioObject* GetActiveAudioObject();

using TActiveAudioObjectQuery = TAudioObject* (*)();
void SetActiveAudioObjectQuery(TActiveAudioObjectQuery query);
