// The audio-range exchange through the system clipboard: the program's audio ranges travel as
// "text/plain" holding an XML block that begins "<vst-xml version="1.1">". Main thread only. Copying
// and pasting ranges are not here yet; only the system clipboard's state is followed.
#pragma once

#include <QString>

class QMimeData;
class TMarkerRegion;

// The beginning of the program's audio-range text.
extern char const kAudioRangeXmlHead[];

// The data holds an audio range of the program, or file URLs.
bool HoldsAudioRangeOrFiles(QMimeData const* data);

// When the system clipboard holds an audio range of the program or file URLs, marks the clipboard as
// external and drops the internal audio and montage clipboards; otherwise nothing changes.
void RereadSystemClipboard();

// Set once the system clipboard holds data that the internal clipboards gave way to.
bool IsSystemClipboardExternal();
void SetSystemClipboardExternal(bool external);

// Least form (the editing engine's own takes its place): the region of the file as the program's
// audio-range text, and the file's URL.
void SetAudioRangeMimeData(QMimeData& data, QString const& fileName, TMarkerRegion const& region);
