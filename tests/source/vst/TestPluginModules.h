// The test modules built under tests/plugins and their call log: a fixture base that points
// VARNELO_TEST_PLUGIN_LOG at a fresh file, reads it back, and unloads every module at its end.
#pragma once

#include "source/PlugIns/PluginFramework.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "source/vst/VstModules.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// Checker programs at once in the tests' scans.
inline constexpr int kTestProbesAtOnce = 8;

inline QString TestVst3Module(char const* name)
{
  return QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/%1.vst3").arg(QLatin1String(name));
}

inline QString TestVst2Module(char const* name)
{
  return QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/vst/%1.so").arg(QLatin1String(name));
}

// The settings root is a folder of the test's own.
class TTempRootFramework : public THeadlessPluginFramework
{
public:
  TFileName GetSettingFile(QString const& relativePath, int) override
  {
    return TFileName(root + QLatin1Char('/') + relativePath);
  }
  TFileName GetSettingPath(int) override { return TFileName(root + QLatin1Char('/')); }

  QString root;
};

struct TPluginCall
{
  QString module;
  QString call;
  qint64 ms = 0;
};

class TTestModulesFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    m_framework.root = m_dir.filePath(QStringLiteral("settings"));
    m_scopedFramework = std::make_unique<TScopedPluginFramework>(&m_framework);
    m_log = m_dir.filePath(QStringLiteral("calls.log"));
    m_release = m_dir.filePath(QStringLiteral("release"));
    qputenv("VARNELO_TEST_PLUGIN_LOG", QFile::encodeName(m_log));
    qputenv("VARNELO_TEST_PLUGIN_RELEASE", QFile::encodeName(m_release));
    // The user setting pins every module; the tests see the unload unless they ask for the pin.
    m_keepLoaded = g_keepPluginsLoadedUntilExit;
    g_keepPluginsLoadedUntilExit = false;
  }
  void TearDown() override
  {
    ReleaseHangs();
    CleanupVstDlls();
    EXPECT_EQ(GetLoadedModuleCount(), 0);
    qunsetenv("VARNELO_TEST_PLUGIN_LOG");
    qunsetenv("VARNELO_TEST_PLUGIN_RELEASE");
    g_keepPluginsLoadedUntilExit = m_keepLoaded;
    m_scopedFramework.reset();
  }

  // Ends every HangInEntry hang.
  void ReleaseHangs()
  {
    QFile file(m_release);
    if (!file.exists())
    {
      file.open(QIODevice::WriteOnly);
      file.close();
    }
  }

  QList<TPluginCall> Calls() const
  {
    QList<TPluginCall> calls;
    QFile file(m_log);
    if (!file.open(QIODevice::ReadOnly))
      return calls;
    for (QByteArray const& line : file.readAll().split('\n'))
    {
      QList<QByteArray> const parts = line.split(' ');
      if (parts.size() == 3)
        calls.append({QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]), parts[2].toLongLong()});
    }
    return calls;
  }

  // The module's calls, in order, as "call" words.
  QStringList CallsOf(QString const& module) const
  {
    QStringList words;
    for (TPluginCall const& call : Calls())
      if (call.module == module)
        words << call.call;
    return words;
  }

  QTemporaryDir m_dir;
  QString m_log;
  QString m_release;
  bool m_keepLoaded = true;
  TTempRootFramework m_framework;
  std::unique_ptr<TScopedPluginFramework> m_scopedFramework;
};
