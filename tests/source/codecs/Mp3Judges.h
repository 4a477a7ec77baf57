// The outside judges of the MP3 tests: a test signal, lame to encode it and to decode what was
// encoded, and a correlation to compare decoded signals that an encoder shifted or padded.
#pragma once

#include "tests/support/SndfileRead.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

inline bool HasTool(char const* name)
{
  return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

// Whether the program ran and ended with 0.
inline bool ToolSucceeds(QString const& program, QStringList const& arguments)
{
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

// Frame k of channel c: a 440 Hz sine on the left, 660 Hz on the right, at half scale.
inline float TestTone(int64_t k, int c, int rate)
{
  double const frequency = c == 0 ? 440.0 : 660.0;
  return static_cast<float>(0.5 * std::sin(2.0 * M_PI * frequency * static_cast<double>(k) / rate));
}

inline std::vector<float> TestToneSamples(int rate, int channels, int64_t frames)
{
  std::vector<float> samples(static_cast<size_t>(frames * channels));
  for (int64_t k = 0; k < frames; ++k)
    for (int c = 0; c < channels; ++c)
      samples[static_cast<size_t>(k * channels + c)] = TestTone(k, c, rate);
  return samples;
}

inline std::vector<int16_t> ToSamples16(std::vector<float> const& samples)
{
  std::vector<int16_t> words(samples.size());
  for (size_t i = 0; i < samples.size(); ++i)
    words[i] = static_cast<int16_t>(std::lround(samples[i] * 32767.0f));
  return words;
}

// A 16-bit PCM Wave file of the samples.
inline bool WriteWave16(QString const& path, std::vector<float> const& samples, int rate, int channels)
{
  std::vector<int16_t> const words = ToSamples16(samples);
  auto const dataSize = static_cast<uint32_t>(words.size() * 2);
  QByteArray bytes;
  auto put32 = [&bytes](uint32_t v) { bytes.append(reinterpret_cast<char const*>(&v), 4); };
  auto put16 = [&bytes](uint16_t v) { bytes.append(reinterpret_cast<char const*>(&v), 2); };
  bytes.append("RIFF");
  put32(36 + dataSize);
  bytes.append("WAVEfmt ");
  put32(16);
  put16(1);
  put16(static_cast<uint16_t>(channels));
  put32(static_cast<uint32_t>(rate));
  put32(static_cast<uint32_t>(rate * channels * 2));
  put16(static_cast<uint16_t>(channels * 2));
  put16(16);
  bytes.append("data");
  put32(dataSize);
  bytes.append(reinterpret_cast<char const*>(words.data()), static_cast<int>(dataSize));
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What lame --decode makes of the file, as floats; empty on failure.
inline std::vector<float> DecodeWithLame(QString const& mp3, QString const& wave, int* channels)
{
  if (!ToolSucceeds(QStringLiteral("lame"),
                    {QStringLiteral("--quiet"), QStringLiteral("--decode"), mp3, wave}))
    return {};
  std::vector<int32_t> const words = SndfileWords(wave, channels);
  std::vector<float> samples(words.size());
  for (size_t i = 0; i < words.size(); ++i)
    samples[i] = static_cast<float>(words[i] / 2147483648.0);
  return samples;
}

// The correlation of channel c of a with channel c of b shifted by offset frames, over the frames both
// hold.
inline double Correlation(std::vector<float> const& a, std::vector<float> const& b, int channels, int c,
                          int64_t offset)
{
  int64_t const framesA = static_cast<int64_t>(a.size()) / channels;
  int64_t const framesB = static_cast<int64_t>(b.size()) / channels;
  double ab = 0;
  double aa = 0;
  double bb = 0;
  for (int64_t k = 0; k < framesA; ++k)
  {
    int64_t const j = k + offset;
    if (j < 0 || j >= framesB)
      continue;
    double const x = a[static_cast<size_t>(k * channels + c)];
    double const y = b[static_cast<size_t>(j * channels + c)];
    ab += x * y;
    aa += x * x;
    bb += y * y;
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}
