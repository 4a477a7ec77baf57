// The 24-bit stereo 48 kHz Wave file of fixed noise that the audio-file benchmarks read: made once in
// VARNELO_BENCH_DIR (default /tmp) and kept while it holds the frames.
#pragma once

#include "core/files/TFile.h"
#include "source/audiofile/WaveFile.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace BenchWave
{
// Returns the path of a noise file, building it first if the one on disk is too small. The header
// goes in before the samples and leaves their offset in the layout, the noise is written from
// there, and FinishWaveHeader completes the header afterwards with the byte count. The fixed seed
// makes a rebuilt file carry the same samples.
inline QString NoiseFile(QString const& fileName, int64_t frames)
{
  char const* dir = std::getenv("VARNELO_BENCH_DIR");
  QString const folder = dir && *dir ? QString::fromUtf8(dir) : QStringLiteral("/tmp");
  QString const name = folder + QLatin1Char('/') + fileName;
  // Six bytes per frame (two channels of 24 bits): an hour at 48 kHz needs 1,036,800,000. Only the
  // size is checked, so a longer file of that name is kept.
  if (QFileInfo(name).size() < frames * 6)
  {
    TSamplePattern pattern;
    pattern.m_formatFlags = 0x20105;
    pattern.m_bitsPerSample = 24;
    pattern.m_channelCount = 2;
    pattern.m_channelMask = 3;
    pattern.m_sampleRate = 48000;
    TMetaDataChunkList none;
    TWaveHeaderLayout layout;
    WriteWaveHeader(TFileName(name), none, pattern, frames, {}, layout);
    TFile file(TFileName(name), TFile::kReadWrite);
    file.Seek(layout.dataOffset, TFile::ESeekBegin, ECanThrow);
    std::vector<char> block(6 << 20);
    uint32_t state = 12345;
    for (int64_t done = 0; done < frames * 6; done += int64_t(block.size()))
    {
      for (char& b : block)
      {
        state = state * 1664525u + 1013904223u;
        b = char(state >> 24);
      }
      file.Write(block.data(), unsigned(std::min<int64_t>(int64_t(block.size()), frames * 6 - done)));
    }
    FinishWaveHeader(file, layout, uint64_t(frames) * 6, 0, {}, true);
    file.Close();
  }
  return name;
}
} // namespace BenchWave
