// Opening audio files for documents: files read in place, files a codec module can only decode (made
// into a cached PCM copy once), compressed audio inside Wave files, and Wave files of a partner
// sequencer's project (opened through a shadow copy in the cache, so the project's own file is never
// held). Cache names: the source's title with extension, "-", the MD5 key of its full name. Runs on the
// caller's thread (the main thread for documents).
#pragma once

#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/TSamplerSettings.h"
#include "source/documents/base/FrameTypes.h"

#include <QString>

class QObject;
class TAudioFile;
class TAudioFileFormatConfig;
class TFileCacheBuilder;
class TFileCacheInfo;
class TFileName;
class TSamplePattern;

// Fills the buffers with up to maxFrames frames and the fraction done; 0 at the end, negative on error.
using TSampleStreamCallback = int (*)(void* data, float* const* buffers, int maxFrames, double* fraction);
// Writes the blocks the callback produces in the configuration into the output name or, with a cache
// entry, into the cache (an up-to-date copy is used as it is); the object produced goes to *produced.
// False on failure or cancel, with nothing left on disk. The documents install their sample stream
// writer (it runs the file output task) once, before main; until then no decoded copy can be made.
using TDecodedStreamWriter = bool (*)(QObject* parent, QString const& title, TSamplePattern const& input,
                                      TSampleStreamCallback callback, void* data, TFileName const* outputName,
                                      TFileCacheInfo const* cacheEntry, TFileCacheBuilder const* namer,
                                      TAudioFileFormatConfig const& config, bool buildPeaks, int writerOption,
                                      int blockSize, TAudioFile** produced);
void InstallDecodedStreamWriter(TDecodedStreamWriter writer);

// Open types.
enum EAudioFileOpenType : int
{
  EOpenNormal = 0,
  EOpenTemporary = 1, // deleted when closed
  EOpenCachedCopy = 2
};

// The object on the file (or on its decoded or shadow copy), listed and open for reading, or null;
// never throws. With warn the reason is shown to the user. A headerless file's samples lie between
// the bounds.
TAudioFile* OpenAudioFileDecoding(QObject* parent, TFileName const& name, TFileName const* peakName,
                                  bool warn, TSamplePattern const* headerless, frame_t length, int openType,
                                  bool buildPeaks, bool createWithoutClassification, bool noDecoding,
                                  bool checkProjectAsset, THeaderlessBounds const& bounds = {});
// The file opened from its shadow copy in the cache, copied first unless a copy not older than it
// exists.
TAudioFile* ReopenOrCreateShadowCopy(QObject* parent, TFileName const& name, TFileName const* peakName,
                                     bool warn, TSamplePattern const* headerless, frame_t length,
                                     int openType, bool buildPeaks, bool createWithoutClassification,
                                     bool noDecoding, THeaderlessBounds const& bounds = {});
// Decodes the file through the module of the type record into a cached copy (or the output name).
// Throws TException: with DecodingFailedText() when no module can decode the file, with
// DamagedDecodingText() when its decoder refuses the data or nothing decodes, without a message when
// the copy is cancelled or cannot be written. *damaged: the decoder
// stopped early or skipped damaged data (the copy holds what decoded).
TAudioFile* DecodeToCachedFile(QObject* parent, TFileName const& name, TAudioFileType const& type,
                               TFileName const* outputName, bool buildPeaks, int writerOption,
                               bool* damaged = nullptr);
// Decodes the MPEG audio of the file (MPEG Layer-3 inside a Wave file; the pattern gives its channels
// and rate) through the "mpfh" decoder into a cached 32-bit float copy (or the output name). The
// object opened on the copy, or null when the decoder is missing or the data cannot be decoded.
TAudioFile* DecodeMp3FileToCache(QObject* parent, TFileName const& name, TSamplePattern const& pattern,
                                 TFileName const* outputName, bool buildPeaks);
// A file just written, opened like a document's; null for an empty name or on failure.
TAudioFile* OpenWrittenAudioFile(QObject* parent, TFileName const& name, TFileName const* peakName,
                                 TSamplePattern const* headerless, frame_t length, int openType,
                                 TSamplerSettingsRef const& sampler);

// The namer of cached copies: the cache folder, the title kept, the key over the name only.
TFileCacheBuilder GetAudioCacheNamer(char const* extension);

// The refusal of a file of more than two channels; %1 the file, %2 the count.
QString TooManyChannelsText(QString const& fileName, int channels);
QString DecodingFailedText();
// The damaged-data refusal followed by the file's name in parentheses on its own paragraph.
QString DamagedDecodingText(QString const& fileName);
QString MpegLayer2Text();
