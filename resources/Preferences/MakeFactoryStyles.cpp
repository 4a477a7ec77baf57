// Writes the built-in themes' style files below the folder given, from the table of
// source/preferences/FactoryStyles.cpp; run through make-styles.sh.
#include "source/preferences/FactoryStyles.h"

#include "platform/ambrel/ModernStyleColors.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
  // The command line takes exactly one folder. A wrong call returns 2, a failed write 1.
  QCoreApplication application(argc, argv);
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: MakeFactoryStyles <resources folder>\n");
    return 2;
  }
  QString const root = QString::fromLocal8Bit(argv[1]);
  bool ok = true;
  for (int theme : FactoryThemes())
  {
    QString const audio = root + QLatin1Char('/') + AudioFileStyleFileName(theme);
    QString const montage = root + QLatin1Char('/') + MontageStyleFileName(theme);
    QDir().mkpath(QFileInfo(audio).path());
    // The write stands to the left of ok, so it runs even after an earlier failure. With the
    // operands swapped, the first failed file would make && skip the files that follow.
    ok = WriteWaveStyleFile(FactoryWaveStyles(theme), TFileName(audio), "DualWaveStyle", ETaggedMode) && ok;
    ok = WriteMontageStyleFile(FactoryMontageStyle(theme), TFileName(montage), "AmStyle", ETaggedMode) && ok;
  }
  return ok ? 0 : 1;
}
