// Creating an audio file for streamed writing and finishing it once its samples are written: the
// header of a Wave, AIFF or AU file (headerless files have none), and the sizes patched afterwards
// by rewriting only the page that holds them. Runs on the writing thread; no locks of its own.
#pragma once

#include "source/audiofile/TSamplerSettings.h"
#include "source/audiofile/WaveFile.h"
#include "source/documents/base/FrameTypes.h"

#include <QByteArray>

#include <functional>

class TAudioFile;
class TAudioFileFormatConfig;
class TFile;
class TFileName;
class TMetaDataChunkList;
class TSamplePattern;
class TWave;

// Where the sizes of a created header sit, for the finishing step.
struct TStreamedFileHeader
{
  int32_t fileType = 0;
  TWaveHeaderLayout wave;
  // AU: the big-endian data size; -1: nothing to patch.
  int64_t dataSizePosition = -1;
  TSamplerSettingsRef sampler;
};

// The bytes of an AU header (".snd", data offset 24, data size, encoding, rate, channels), all
// big-endian; a data size of -1 is written as 0xFFFFFFFF (unknown). Throws TException for a sample
// format AU cannot hold.
QByteArray BuildAuHeader(TSamplePattern const& pattern, int64_t dataBytes);
// The AU encoding of the sample format, or 0 when AU has none.
int32_t AuEncodingOf(int32_t formatFlags);
// The sample format as a file of that type stores it (AU and big-endian headerless files keep
// big-endian samples, the others little-endian); 8-bit and companded codings stay.
TSamplePattern StoredPatternOf(int32_t fileType, TSamplePattern const& pattern);

// Creates the file (and its folder) with its header and returns an object for writing it, listed,
// with the stored pattern. frames: the expected frames in, the frames the header promises out.
// With a document, the sampler settings come from its loop markers (inside loopRange when given).
// Throws TException; the file is deleted first.
TAudioFile* CreateAudioFile(TFileName const& name, TAudioFileFormatConfig const& format,
                            TSamplePattern const& pattern, TMetaDataChunkList* sourceChunks,
                            QByteArray const& metaDataBlock, QByteArray const& headerBytes, int64_t& frames,
                            QByteArray const* waveFormatRecord, TWave const* document,
                            TFrameRange const* loopRange, TStreamedFileHeader& header,
                            std::function<bool(QByteArray&)> const* variables = nullptr);

// The bytes of an empty Wave file in the sample format (no frames, "data" of size 0) holding the
// meta-data chunks of the document's first audio file, the sampler chunks of its loop markers and,
// when given, the extra chunk: the ready-made file head a codec module of the lossless kind keeps.
QByteArray BuildEmptyFileImage(TWave& document, TSamplePattern const& pattern, Riff::Chunk const* extra);

// Patches the header for the samples written; false on failure (never throws). Waits for the file's
// write-behind writes in every case.
bool FinishStreamedFileHeader(TAudioFile& file, TFile& disk, TStreamedFileHeader const& header,
                              uint64_t dataBytes, int64_t factFrames, QByteArray const& trailingChunks);
// Rewrites the page holding the AU data size with the count, big-endian.
bool FinishAuHeader(TFile& disk, int64_t dataSizePosition, uint64_t dataBytes);
// Writes the file's data to the disk (fsync); false when the system refused.
bool SyncFileToDisk(TFileName const& name);
// Makes a rename in the folder durable (fsync of the folder); false when the system refused.
bool SyncFolderToDisk(TFileName const& folder);
