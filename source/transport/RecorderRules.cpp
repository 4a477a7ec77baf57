/*
 * Works out the buffer, pause and split sizes of a recording, picks a free name for a numbered
 * file and finds start IDs in the input. The sizing functions are plain arithmetic on their
 * arguments, and the name search asks which files exist. Only the detector keeps state between
 * calls.
 */
#include "source/transport/RecorderRules.h"

#include "core/files/TFile.h"

#include <algorithm>
#include <cmath>

int RecordBlockBytes(int channels, int blockBytes)
{
  return blockBytes > 0 ? blockBytes : channels * 8192;
}

int RecordBlockCount(int sampleRate, int channels, int blockBytes, bool monitorOnly)
{
  if (channels <= 0 || sampleRate <= 0)
    return 4;
  // A sample takes 4 bytes. Two channels with block size 0 make 16384 / 8 = 2048 frames, so 44100
  // Hz needs 220500 / 2048 = 107 blocks.
  int const frames = RecordBlockBytes(channels, blockBytes) / (channels * 4);
  if (frames <= 0)
    return 4;
  int const span = monitorOnly ? sampleRate / 4 : sampleRate * 5;
  return std::max(4, span / frames);
}

int64_t PauseMemoryFrames(int sampleRate, int milliseconds)
{
  if (milliseconds <= 0 || sampleRate <= 0)
    return 0;
  return int64_t(sampleRate / 1000) * milliseconds;
}

double LevelSmoothingCoefficient(int sampleRate)
{
  int const tenth = sampleRate / 10;
  return tenth > 0 ? std::exp(-1.0 / double(tenth)) : 0.0;
}

int64_t RecordSplitLength(int bitsPerSample, int channelsPerFile)
{
  int const bits = bitsPerSample == 20 ? 24 : bitsPerSample <= 0 ? 16 : bitsPerSample;
  int64_t const frames = int64_t(0x7FF5FFFF) * 8 / bits;
  // For 16 bits, 1073414143 frames go down to 16378 x 65536 = 1073348608; two channels per file
  // halve that.
  int64_t const aligned = frames / 65536 * 65536;
  return aligned / std::max(1, channelsPerFile);
}

TFileName NumberedRecordName(TFileName const& base, int number, int retry, QString const& extension)
{
  QString text = base.qString() + QString::number(number).rightJustified(3, QLatin1Char('0'));
  if (retry > 0)
    text += QLatin1Char('#') + QString::number(retry);
  return TFileName(text + extension);
}

TFileName NextFreeRecordName(TFileName const& base, int number, QString const& extension)
{
  for (int retry = 0; retry < 1000; ++retry)
  {
    TFileName name = NumberedRecordName(base, number, retry, extension);
    if (!TFile::Exist(name))
      return name;
  }
  return TFileName();
}

void TStartIdDetector::Reset()
{
  *this = TStartIdDetector();
}

bool TStartIdDetector::ScanChunk(int32_t const* words, int frames)
{
  if (m_longestRun == 2)
  {
    if (m_counter <= 3)
      m_longestRun = 0;
    m_counter = 0;
  }
  else
    ++m_counter;
  for (int i = 0; i < frames; ++i)
  {
    for (int c = 0; c < 2; ++c)
    {
      m_run = (words[2 * i + c] & 2) ? m_run + 1 : 0;
      m_longestRun = std::max(m_longestRun, m_run);
    }
    // Bad frames raise m_hysteresis up to 10 and good ones lower it, so after a long bad stretch
    // m_valid returns with the eleventh good frame.
    if (m_longestRun != 1 && m_longestRun != 2)
    {
      if (m_hysteresis <= 9)
      {
        m_valid = false;
        ++m_hysteresis;
      }
    }
    else if (m_hysteresis > 0)
      --m_hysteresis;
    else
      m_valid = true;
  }
  return m_valid && m_longestRun == 2 && m_counter >= 4;
}
