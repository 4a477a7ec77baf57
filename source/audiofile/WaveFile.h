// The Wave format: reading the chunks of a RIFF or RF64 "WAVE" file, writing the header of a new
// one, finishing it after its samples were written, and the sampler chunks. Reading works on any byte
// source (a file, or memory for tests and fuzzing) and never changes the file; a refusal throws a
// TException with one of the reader's texts. Runs on the calling thread; no locks.
#pragma once

#include "source/audiofile/RiffChunk.h"
#include "source/audiofile/TSamplerSettings.h"
#include "source/documents/base/TSamplePattern.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class TFile;
class TFileName;

// Where the reader takes its bytes from.
class IWaveByteSource
{
public:
  virtual ~IWaveByteSource() = default;
  // Reads up to n bytes at pos; returns the count read (0 at or beyond the end).
  virtual int64_t ReadAt(int64_t pos, void* dst, int64_t n) = 0;
  virtual int64_t GetSize() const = 0;
};

class TMemoryWaveSource : public IWaveByteSource
{
public:
  TMemoryWaveSource(void const* data, int64_t size) : m_data(static_cast<uint8_t const*>(data)), m_size(size)
  {
  }
  int64_t ReadAt(int64_t pos, void* dst, int64_t n) override;
  int64_t GetSize() const override { return m_size; }

private:
  uint8_t const* m_data;
  int64_t m_size;
};

// The bytes of an open file; the file stays the caller's. A failed seek or read counts as the end.
class TFileWaveSource : public IWaveByteSource
{
public:
  explicit TFileWaveSource(TFile& file);
  int64_t ReadAt(int64_t pos, void* dst, int64_t n) override;
  int64_t GetSize() const override { return m_size; }

private:
  TFile& m_file;
  int64_t m_size;
};

struct TWaveReadOptions
{
  bool checkFormat = false; // refuse what IsSupportedWaveFormat rejects
  bool strictSizes = false; // a chunk running past the RIFF chunk fails without a text
  bool metaDataOnly = false;
  bool wantFormatRecord = false;
  bool wantId3Position = false;
  // Opening a file: a "data" chunk that ends past the end of the file (a cut file) warns as a
  // malformed header does, and the length is the whole frames present. Off for a header just
  // written, whose samples are still to come.
  bool checkDataEnd = false;
};

// What a read fills. With metaDataOnly the format, the data position and the length are left as given.
struct TWaveReadInfo
{
  TSamplePattern pattern;
  int32_t fileType = 3;
  int32_t kind = 3;
  bool rf64 = false;
  int64_t dataOffset = 0;
  int64_t dataSizePosition = -1;
  int64_t length = 0;      // frames (bytes for compressed data when the record was asked for)
  int64_t sampleCount = 0; // from "fact", else the frames
  QByteArray formatRecord; // the "fmt " record, at least 18 bytes, when asked for
  TMetaDataChunkList chunks;
  TSamplerSettingsRef sampler;
  QByteArray metaDataBlock;
  int64_t id3Position = -1;
  int malformedHeaderWarnings = 0;
};

// The texts of the reader; translated under "QFile", tokens replaced.
QString WaveNotWaveText();           // code 1: the first chunk header cannot be read
QString WaveWrongFormatText();       // no format or no data
QString WaveDamagedDataText();       // bad ids, overruns, short chunks
QString WaveUnsupportedFormatText(); // rejected by the format check
QString WaveMalformedHeaderText();   // the warning for tolerated overruns
// Shows that warning (option key "RiffError") through the installed host while the preference
// "WarnOnMalformedHeader" is on; the other readers of damaged headers share it.
void ShowMalformedHeaderWarning();
QString UnrecognizedFormatText(QString const& fileName);

// Walks the chunks of source into info (see TWaveReadOptions). Throws TException; on failure the
// chunk list is empty and no sampler settings are kept.
void ParseWaveChunks(IWaveByteSource& source, TWaveReadOptions const& options, TWaveReadInfo& info,
                     QString const& fileName);
// The same over a file on disk, opened for reading only.
void ReadWaveInfo(TFileName const& name, TWaveReadOptions const& options, TWaveReadInfo& info);

// The formats played in place; bits out gets the bits per sample, 0 when false.
bool IsSupportedWaveFormat(QByteArray const& formatRecord, int32_t* bits = nullptr);
// True when the record read from a file describes the pattern's samples (coding, channels, rate,
// container and valid bits): a file of that pattern can be written with it as it was read.
bool WaveFormatRecordFits(QByteArray const& formatRecord, TSamplePattern const& pattern);
// 18 + extension-size bytes of the record (bounded by the record), or empty.
QByteArray CopyWaveFormatEx(QByteArray const& formatRecord);

// The layout of a header written by WriteWaveHeader, needed to finish the file.
struct TWaveHeaderLayout
{
  int64_t dataOffset = 0;
  int64_t dataSizePosition = -1;
  int64_t factPosition = 0;  // 0: no "fact" chunk
  int64_t ds64Position = -1; // the data of a "ds64" chunk or of the "JUNK" chunk reserving its room
  int64_t endOfData = 0;     // data offset + data size rounded up to even
  int32_t blockAlign = 0;
  bool rf64 = false;
};

struct TWaveHeaderOptions
{
  bool paddingAllowed = false;
  bool wantFact = false;
  bool plainFormatOnly = false;
  QByteArray formatRecord; // written unchanged when given
  // The "Riff-64" preference: files of 4 GiB or more are written as RF64.
  bool riff64 = true;
  // The caller does not know the final length (recording, rendering): with riff64 a "JUNK" chunk
  // reserves the room of a "ds64" chunk so the file can become RF64 when it finishes.
  bool lengthUnknown = false;
};

// The header bytes up to the first sample byte. Consumes the chunks of the list (it is empty after).
// Throws TException with the writer's texts.
QByteArray BuildWaveHeader(TMetaDataChunkList& headerChunks, TSamplePattern const& pattern, int64_t frames,
                           TWaveHeaderOptions const& options, TWaveHeaderLayout& layout);
// Creates the file (replacing any of that name) with the header of BuildWaveHeader; a failed write
// leaves no file behind.
void WriteWaveHeader(TFileName const& name, TMetaDataChunkList& headerChunks, TSamplePattern const& pattern,
                     int64_t frames, TWaveHeaderOptions const& options, TWaveHeaderLayout& layout);

// After the samples were written (the file open for writing): writes the pad byte after odd data and
// the trailing chunk bytes, and patches the sizes (RF64 when the file reached 4 GiB and riff64 allows
// it). False, with a warning, when the sizes cannot hold the file or trailing chunks were left out.
bool FinishWaveHeader(TFile& file, TWaveHeaderLayout const& layout, uint64_t dataSize, int64_t factLength,
                      QByteArray const& trailingChunks, bool riff64);
// The text of the warning above.
QString WaveFileTooLargeText();

// The complete "smpl" and "inst" chunks (header and pad included), "smpl" first.
QList<QByteArray> BuildSamplerChunks(TSamplerSettings const& settings, int32_t sampleRate);

// The bit format helpers of the sample format value, by flag word.
int32_t WaveBitsFromFlags(int32_t flags);
int32_t WaveBytesPerSample(int32_t flags);
// Flags for a signed bit count (negative: float), little-endian.
int32_t WaveFlagsFromBits(int32_t signedBits);
