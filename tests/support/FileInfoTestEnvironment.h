// The file-information cache of a test: its cache files in a temporary settings folder, the
// openable extensions built, and the tables empty before and after.
#pragma once

#include "source/audiofile/FioPlugins.h"
#include "source/documents/FileInfoCache.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

class TFileInfoTestEnvironment
{
public:
  TFileInfoTestEnvironment() : m_savedConfig(qgetenv("XDG_CONFIG_HOME"))
  {
    qputenv("XDG_CONFIG_HOME", m_settings.path().toUtf8());
    BuildOpenableExtensions();
    Reset();
  }
  ~TFileInfoTestEnvironment()
  {
    Reset();
    qputenv("XDG_CONFIG_HOME", m_savedConfig);
  }
  TFileInfoTestEnvironment(TFileInfoTestEnvironment const&) = delete;
  TFileInfoTestEnvironment& operator=(TFileInfoTestEnvironment const&) = delete;

  static void Reset()
  {
    g_fileInfoFolders.clear();
    g_fileInfoDirtyFolders.clear();
    g_fileInfoLastChange = 0;
  }

private:
  QTemporaryDir m_settings;
  QByteArray m_savedConfig;
};
