// Whole-file reads and writes for tests that check the exact bytes a file holds.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// The file's bytes; empty when it cannot be read.
inline QByteArray ReadAll(QString const& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QByteArray();
  return file.readAll();
}

// The file's bytes, or "<missing>" when it cannot be read: for checks that must tell a missing file
// from an empty one.
inline QByteArray ReadAllOrMissing(QString const& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QByteArray("<missing>");
  return file.readAll();
}

// Replaces the file's content; a failure fails the calling test.
inline void WriteAll(QString const& path, QByteArray const& bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}
