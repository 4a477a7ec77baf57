// Small files for the text-file tests, in a temporary folder that goes away with the fixture.
#pragma once

#include "core/files/TFileName.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

class TextFileTest : public testing::Test
{
protected:
  TFileName Name(char const* title) const { return TFileName(m_folder.filePath(QString::fromUtf8(title))); }

  // Binary mode, without QIODevice::Text, keeps the line ends in content exactly as given. An
  // existing file of the same title is truncated.
  TFileName Write(char const* title, std::string const& content) const
  {
    TFileName const name = Name(title);
    QFile file(name.qString());
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.data(), static_cast<qint64>(content.size()));
    return name;
  }

  static std::string Read(TFileName const& name)
  {
    QFile file(name.qString());
    // A file that cannot be opened reads as "<missing>", so a comparison with expected content
    // fails instead of matching an empty string.
    if (!file.open(QIODevice::ReadOnly))
      return "<missing>";
    return file.readAll().toStdString();
  }

  static bool Exists(TFileName const& name) { return QFileInfo::exists(name.qString()); }

  QTemporaryDir m_folder;
};
