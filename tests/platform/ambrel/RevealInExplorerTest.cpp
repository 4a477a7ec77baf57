// The alternative file browser gets the path as one argument of its own command line, whatever the
// path holds: a fake browser script records the argv it was started with.
#include "platform/ambrel/RevealInExplorer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace
{

struct TAltBrowser
{
  TAltBrowser() : saved{g_useAltFileBrowser, g_altFileBrowser, g_altFileBrowserCmdLine} {}
  ~TAltBrowser()
  {
    g_useAltFileBrowser = saved.use;
    g_altFileBrowser = saved.program;
    g_altFileBrowserCmdLine = saved.commandLine;
  }
  struct
  {
    bool use;
    TFileName program;
    QString commandLine;
  } saved;
};

// Waits, with a generous bound, until the detached script has written its record.
QStringList ReadRecord(QString const& path)
{
  QDeadlineTimer const deadline(60000);
  while (!deadline.hasExpired())
  {
    QFile done(path + ".done");
    if (done.exists())
    {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly))
        return {};
      QList<QByteArray> parts = file.readAll().split('\0');
      if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
      QStringList lines;
      for (QByteArray const& part : parts)
        lines.append(QString::fromUtf8(part));
      return lines;
    }
    QThread::msleep(20);
  }
  return {"(no record)"};
}

} // namespace

TEST(RevealInExplorer, CommandLinesAreSplitOnceAndThePathFillsItsOwnWord)
{
  struct
  {
    char const* commandLine;
    QStringList expected;
  } const rows[] = {
      {"--select %1", {"--select", "/a b/it's;$(id)`id`.wav"}},
      {"\"--open=%1\" --new-window", {"--open=/a b/it's;$(id)`id`.wav", "--new-window"}},
      {"", {"/a b/it's;$(id)`id`.wav"}},
      {"-x \"two words\"", {"-x", "two words", "/a b/it's;$(id)`id`.wav"}},
  };
  for (auto const& r : rows)
    EXPECT_EQ(AltFileBrowserArguments(QString::fromLatin1(r.commandLine), "/a b/it's;$(id)`id`.wav"),
              r.expected)
        << r.commandLine;
}

TEST(RevealInExplorer, TheAlternativeBrowserGetsQuotesSemicolonsAndSubstitutionsAsOneArgument)
{
  TAltBrowser const restore;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString const record = dir.filePath("argv.bin");
  // What a shell would create in the working folder, the test's.
  QString const marker = QStringLiteral("varnelo-reveal-ran-a-command");
  QFile::remove(marker);
  // The fake browser writes each argument, NUL-terminated, then a completion marker.
  QString const script = dir.filePath("fake browser.sh");
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1'\ntouch '%1.done'\n")
            .arg(record)
            .toUtf8());
    f.close();
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  }
  // File names a shell would take as commands: they must arrive as text.
  QStringList const names = {
      QStringLiteral("quote\" '; touch %1; '.wav").arg(marker),
      QStringLiteral("semi; touch %1;.wav").arg(marker),
      QStringLiteral("$(touch %1).wav").arg(marker),
      QStringLiteral("`touch %1`.wav").arg(marker),
      QStringLiteral("percent %1 %%1.wav"),
  };
  g_useAltFileBrowser = true;
  g_altFileBrowser = TFileName(script);
  g_altFileBrowserCmdLine = QStringLiteral("--reveal \"%1\"");
  for (QString const& name : names)
  {
    QString const path = dir.filePath(name);
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    QFile::remove(record);
    QFile::remove(record + ".done");
    ASSERT_TRUE(RevealInExplorer(path)) << name.toStdString();
    QStringList const argv = ReadRecord(record);
    ASSERT_EQ(argv.size(), 2) << name.toStdString() << ": " << argv.join('|').toStdString();
    EXPECT_EQ(argv[0], "--reveal");
    EXPECT_EQ(argv[1], QFileInfo(path).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(marker)) << name.toStdString();
  }
  // A path that does not exist starts nothing.
  QFile::remove(record + ".done");
  EXPECT_FALSE(RevealInExplorer(dir.filePath("missing.wav")));
  EXPECT_FALSE(QFileInfo::exists(record + ".done"));
}
