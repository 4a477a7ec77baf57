// The program's start loads only what a start uses: Qt Test and Qt Multimedia (with what they pull
// in: PulseAudio, the codec libraries) come from the two libraries beside the program that it loads
// on demand.
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace
{
// The shared libraries an ELF file names as needed, from the linker's own tool.
QStringList NeededLibraries(QString const& file)
{
  QProcess readelf;
  readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), file});
  if (!readelf.waitForFinished(60000) || readelf.exitCode() != 0)
    return {QStringLiteral("<readelf failed>")};
  QStringList needed;
  QRegularExpression const entry(QStringLiteral("\\(NEEDED\\).*\\[(.+)\\]"));
  for (QString const& line : QString::fromLocal8Bit(readelf.readAllStandardOutput()).split(QLatin1Char('\n')))
  {
    QRegularExpressionMatch const match = entry.match(line);
    if (match.hasMatch())
      needed << match.captured(1);
  }
  return needed;
}
} // namespace

TEST(StartupLibrariesTest, TheProgramNeedsNeitherQtTestNorQtMultimedia)
{
  QString const program = QStringLiteral(VARNELO_PROGRAM_PATH);
  QStringList const needed = NeededLibraries(program);
  ASSERT_TRUE(needed.contains(QStringLiteral("libQt5Widgets.so.5"))) << qPrintable(needed.join(' '));
  EXPECT_FALSE(needed.contains(QStringLiteral("libQt5Test.so.5")));
  EXPECT_FALSE(needed.contains(QStringLiteral("libQt5Multimedia.so.5")));

  // What the program loads instead, beside it, with the modules it keeps out of the start.
  QString const folder = QFileInfo(program).absolutePath();
  EXPECT_TRUE(NeededLibraries(folder + QStringLiteral("/libvarnelo_selftests.so"))
                  .contains(QStringLiteral("libQt5Test.so.5")));
  EXPECT_TRUE(NeededLibraries(folder + QStringLiteral("/libvarnelo_alarm.so"))
                  .contains(QStringLiteral("libQt5Multimedia.so.5")));
}
