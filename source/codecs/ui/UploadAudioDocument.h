// Hands a saved audio file to the upload application. Only a saved, unchanged file of one piece can
// go: otherwise the user is told why in an exclamation. Least form until the upload issue writes the
// upload description and starts the application: the hand-over is logged as "not yet". Main thread.
#pragma once

class TWave;

// True when the file would have been handed over.
bool UploadAudioDocument(TWave& document);
