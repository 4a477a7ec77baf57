// A folder of 5,000 small files whose audio properties are already in the file information cache,
// as after a first visit, for the file browser benchmarks.
#pragma once

#include "source/documents/FileInfoCache.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

inline constexpr int kCachedFolderRows = 5000;

inline void MakeCachedFolder(QTemporaryDir const& dir)
{
  for (int i = 0; i < kCachedFolderRows; ++i)
  {
    QString const path = dir.filePath(QStringLiteral("take%1.wav").arg(i, 5, 10, QLatin1Char('0')));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
      file.write("RIFF....WAVE");
    file.close();
    TFileInfoRecord record;
    record.Edit().sampleRate = 44100;
    record.Edit().channels = 2;
    record.Edit().bitDepth = 24;
    record.Edit().frames = 1000 + int64_t(i) * 7919 % 1000003;
    StoreFileInfo(QFileInfo(path), record);
  }
}
