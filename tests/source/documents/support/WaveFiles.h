// Small real Wave files for documents over disk files, and a document opened on one.
#pragma once

#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// A 16-bit 44100 Hz Wave file of the interleaved samples.
inline void WriteWave16(QString const& path, std::vector<int16_t> const& samples, uint16_t channels)
{
  uint32_t const data = uint32_t(samples.size()) * 2u;
  QByteArray bytes("RIFF");
  auto put32 = [&](uint32_t v) { bytes.append(reinterpret_cast<char const*>(&v), 4); };
  auto put16 = [&](uint16_t v) { bytes.append(reinterpret_cast<char const*>(&v), 2); };
  put32(36 + data);
  bytes.append("WAVEfmt ");
  put32(16);
  put16(1);
  put16(channels);
  put32(44100);
  put32(44100u * 2u * channels);
  put16(uint16_t(2 * channels));
  put16(16);
  bytes.append("data");
  put32(data);
  bytes.append(reinterpret_cast<char const*>(samples.data()), int(data));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A 16-bit 44100 Hz Wave file of the frames, all zero.
inline void WriteSilentWave(QString const& path, uint32_t frames, uint16_t channels = 2)
{
  WriteWave16(path, std::vector<int16_t>(size_t(frames) * channels, 0), channels);
}

// The document over the opened file (which it takes), or null.
inline TWave* OpenWaveDocument(QString const& path)
{
  bool isNew = false;
  TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false);
  return file ? new TWave(file, TFileName(), true, TWaveMementoRef()) : nullptr;
}
