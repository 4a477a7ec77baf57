// Helpers of the Wave tests: sample formats, files written with our header writer, and the programs
// of the independent tools (sox, sndfile-info) run with their output captured.
#pragma once

#include "core/files/TFile.h"
#include "source/audiofile/WaveFile.h"
#include "source/documents/base/TSamplePattern.h"
#include "support/RunTool.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline TSamplePattern MakePattern(int32_t flags, int channels, int rate = 44100)
{
  TSamplePattern pattern;
  pattern.m_formatFlags = flags;
  pattern.m_bitsPerSample = WaveBitsFromFlags(flags);
  pattern.m_channelCount = channels;
  pattern.m_channelMask = channels >= 64 ? ~uint64_t(0) : (uint64_t(1) << channels) - 1;
  pattern.m_sampleRate = rate;
  return pattern;
}

// Sample bytes that are valid in every format (no NaN for float, every byte value for the 8-bit codes).
inline QByteArray TestSamples(int32_t flags, int channels, int64_t frames)
{
  int const size = WaveBytesPerSample(flags);
  QByteArray bytes(int(frames * channels * size), '\0');
  for (int64_t i = 0; i < frames * channels; ++i)
  {
    char* at = bytes.data() + i * size;
    if (flags & 0x10)
    {
      double const value = double((i * 37) % 201 - 100) / 128.0;
      if (size == 4)
      {
        float const f = float(value);
        std::memcpy(at, &f, 4);
      }
      else
        std::memcpy(at, &value, 8);
    }
    else
      for (int b = 0; b < size; ++b)
        at[b] = char((i * 7 + b * 13 + 1) & 0xFF);
  }
  return bytes;
}

// Writes a whole file: our header, the samples, and the finishing with the trailing chunk bytes.
inline TWaveHeaderLayout WriteTestWave(QString const& path, TSamplePattern const& pattern,
                                       QByteArray const& samples, QByteArray const& trailing = {},
                                       TWaveHeaderOptions options = {},
                                       TMetaDataChunkList* headerChunks = nullptr)
{
  TMetaDataChunkList none;
  TWaveHeaderLayout layout;
  int const frame = WaveBytesPerSample(pattern.m_formatFlags) * pattern.m_channelCount;
  WriteWaveHeader(TFileName(path), headerChunks ? *headerChunks : none, pattern, samples.size() / frame,
                  options, layout);
  TFile file(TFileName(path), TFile::kReadWrite);
  file.Seek(layout.dataOffset, TFile::ESeekBegin, ECanThrow);
  if (!samples.isEmpty())
    file.Write(samples.constData(), unsigned(samples.size()));
  FinishWaveHeader(file, layout, uint64_t(samples.size()), 0, trailing, options.riff64);
  file.Close();
  return layout;
}
