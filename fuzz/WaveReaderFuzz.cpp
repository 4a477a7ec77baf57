// Feeds outside bytes to the Wave reader from memory. The first byte chooses the read options (format
// check, strict sizes, meta-data only, format record, ID3 position, the data's end checked against the
// file's); the rest is the file. A refusal must be one of the reader's texts (or the silent
// strict-size refusal); nothing else may come out.
#include "core/runtime/TException.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/WaveFile.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size < 1)
    return 0;
  uint8_t const mode = data[0];
  TWaveReadOptions options;
  options.checkFormat = mode & 1;
  options.strictSizes = mode & 2;
  options.metaDataOnly = mode & 4;
  options.wantFormatRecord = mode & 8;
  options.wantId3Position = mode & 16;
  options.checkDataEnd = mode & 32;
  TMemoryWaveSource source(data + 1, int64_t(size - 1));
  TWaveReadInfo info;
  QString const name = QStringLiteral("fuzz.wav");
  try
  {
    ParseWaveChunks(source, options, info, name);
  }
  catch (TException const& e)
  {
    QString const text = QString::fromUtf16(e.GetMessage());
    if (!e.HasMessage() && options.strictSizes)
      return 0;
    if (text != WaveNotWaveText() && text != WaveWrongFormatText() && text != WaveDamagedDataText() &&
        text != UnrecognizedFormatText(name) && text != WaveUnsupportedFormatText())
      std::abort();
    if (!info.chunks.IsEmpty() || info.sampler)
      std::abort();
    return 0;
  }
  // What was read must stay inside the file.
  if (!options.metaDataOnly && (info.dataOffset <= 0 || info.dataOffset > int64_t(size)))
    std::abort();
  // A cut file's length covers only the bytes present: frames, or bytes of compressed data.
  if (options.checkDataEnd && !options.metaDataOnly)
  {
    int64_t const present = int64_t(size - 1) - info.dataOffset;
    int64_t const frame = options.wantFormatRecord ? 1
                                                   : int64_t(WaveBytesPerSample(info.pattern.m_formatFlags)) *
                                                         info.pattern.m_channelCount;
    if (info.length < 0 || (frame > 0 && info.length > present / frame))
      std::abort();
  }
  (void)FindMetaDataChunk(info.metaDataBlock, "LIST", "INFO");
  (void)IsSupportedWaveFormat(info.formatRecord);
  (void)CopyWaveFormatEx(info.formatRecord);
  return 0;
}
