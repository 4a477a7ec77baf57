// The upload action's checks before a file goes to the upload application: only a saved, unchanged
// file of one piece can go; otherwise the user is told why in an exclamation. Main thread.
#pragma once

class TDocument;

// True when the document's file was handed over (the description written and the start tried).
bool UploadActiveAudioFile(TDocument* document);
