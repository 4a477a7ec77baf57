// The audio-range exchange: a range of a file travels between the documents and other applications as
// the program's "AudioRange" record, as region XML in plain text (what other applications read; what
// they write is read back), or as a single file URL. How a range is read from mime data, which form
// wins, whether the system clipboard holds audio, and building the audio clipboard document from it.
// Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QMimeData;
class QUrl;
class TMarkerRegion;

// The mime format of the record.
extern char const kAudioRangeMimeFormat[];
// The beginning of the region XML's second line.
extern char const kAudioRangeXmlHead[];

bool HasAudioRangeMimeData(QMimeData const* data);
// Plain text (without html) that is region XML another application wrote.
bool IsForeignRegionXml(QMimeData const* data);
bool IsForeignRegionXmlText(QString const& text);
void SetAudioRangeMimeData(QMimeData& data, QString const& fileName, TMarkerRegion const& region);
// Empty when the file does not exist on disk.
QString BuildRegionXml(QString const& fileName, TMarkerRegion const& region);
// The record wins, then a single supported file URL, then another application's region XML.
bool GetAudioRangeFromMimeData(QMimeData const* data, TMarkerRegion& region, QString& fileName,
                               bool* isFileReference = nullptr);
TMarkerRegion ReadAudioRangeRecord(QByteArray const& bytes, QString& fileName);
TMarkerRegion ParseRegionXml(QString const& text, QString& fileName);
// A local regular file of a known audio extension (special files are never opened).
bool IsSupportedAudioFileUrl(QUrl const& url);

// The application's clipboard hook calls it: the cached answer follows the system clipboard, and when
// that holds a range or a supported file of another application the internal clipboards give way.
void RefreshSystemClipboardAudio();
// The cached answer (SystemClipboardHasAudio, which this installs): another application's region XML
// or any URL.
bool SystemClipboardAnswer();
// The audio clipboard document exists, or was built from the system clipboard's range.
bool EnsureAudioClipboard();
// The local audio files the system clipboard's URLs name, each once, in order (none without a GUI
// application).
QStringList SystemClipboardAudioFiles();

// Clears the system clipboard / puts the text on it (nothing without a GUI application).
void ClearSystemClipboard();
void CopyTextToClipboard(QString const& text);
