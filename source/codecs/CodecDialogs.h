// The dialogs the headless codec modules open from their settings and meta-data callbacks. The
// application fills the table from the user interface at start-up; a callback whose entry is null
// answers -1 and edits nothing. Each entry runs its dialog modally over the window with that id (0:
// the active window) and answers true when the user accepted it. Main thread.
#pragma once

#include <QtGlobal>

class QByteArray;
class TAudioFileFormatConfig;
class TSamplePattern;
struct TFileTagRow;
struct TMetaDataOptions;
template<class T> class TTagStringSet;

struct TCodecDialogs
{
  // MP3: the output's sample format and the current 44-byte settings block (null: the settings last
  // chosen in the dialog); the accepted block goes to result.
  bool (*runMp3EncodingDialog)(quintptr windowId, TSamplePattern const& format, QByteArray const* current,
                               QByteArray* result) = nullptr;

  // Ogg Vorbis: the 52-byte settings block, edited in place.
  bool (*runOggEncodingDialog)(quintptr windowId, QByteArray* settings) = nullptr;

  // FLAC: the 44-byte settings block, edited in place.
  bool (*runFlacEncodingDialog)(quintptr windowId, QByteArray* settings) = nullptr;

  // WavPack: the compression level (0 to 2), edited in place.
  bool (*runWavPackEncodingDialog)(quintptr windowId, qint32* level) = nullptr;

  // File tags (the Vorbis comments of Ogg Vorbis and FLAC): the tag table up to its end row and the
  // current set; true when the user accepted a change, which then is in result.
  bool (*editFileTags)(quintptr windowId, TFileTagRow const* rows, TTagStringSet<char16_t> const& current,
                       TTagStringSet<char16_t>* result) = nullptr;

  // Meta-data blocks (MP3, AAC): the meta-data editor over the block for the configuration, with the
  // mask of editable kinds (id3Only: its ID3 page alone), the options and the sample rate (0: 44100).
  // The text variables are the shared ones of the audio file format dialog with that window id, else
  // the user variables over the current operation document. True when the user accepted a change,
  // which then is in the block.
  bool (*editMetaData)(quintptr windowId, TAudioFileFormatConfig* config, QByteArray* block, int kinds,
                       bool id3Only, TMetaDataOptions* options, int sampleRate) = nullptr;
};

// The one table, filled by the application.
TCodecDialogs& CodecDialogs();
