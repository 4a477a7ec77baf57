// Small real Wave files for documents over disk files, and a document opened on one.
#pragma once

#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>

// A 16-bit 44100 Hz Wave file of the frames, all zero.
inline void WriteSilentWave(QString const& path, uint32_t frames, uint16_t channels = 2)
{
  uint32_t const data = frames * 2u * channels;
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
  bytes.append(QByteArray(int(data), '\0'));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The document over the opened file (which it takes), or null.
inline TWave* OpenWaveDocument(QString const& path)
{
  bool isNew = false;
  TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false);
  return file ? new TWave(file, TFileName(), true, TWaveMementoRef()) : nullptr;
}
