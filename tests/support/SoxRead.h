// What sox makes of a file we wrote: an independent reader judges our output.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>
#include <vector>

// soxi's answer to one option ("-r", "-c", "-b", "-s", ...) about the file.
inline QString Soxi(QString const& option, QString const& file)
{
  QProcess soxi;
  soxi.start(QStringLiteral("soxi"), {option, file});
  soxi.waitForFinished(30000);
  return QString::fromUtf8(soxi.readAllStandardOutput()).trimmed();
}

// The file's samples as 32-bit integers, interleaved (sox scales every resolution to the full word).
inline std::vector<int32_t> SoxWords(QString const& file)
{
  QProcess sox;
  sox.start(QStringLiteral("sox"), {file, QStringLiteral("-t"), QStringLiteral("s32"), QStringLiteral("-")});
  sox.waitForFinished(60000);
  QByteArray const bytes = sox.readAllStandardOutput();
  std::vector<int32_t> words(size_t(bytes.size()) / 4);
  std::memcpy(words.data(), bytes.constData(), words.size() * 4);
  return words;
}

// sox's "Pk lev dB" of a minus b: "-inf" when they hold the same samples.
inline QString SoxDifferencePeak(QString const& a, QString const& b)
{
  QProcess sox;
  sox.start("sox", {"-m", a, "-v", "-1", b, "-n", "stats"});
  sox.waitForFinished(120000);
  for (QString const& line : QString::fromUtf8(sox.readAllStandardError()).split('\n'))
    if (line.startsWith("Pk lev dB"))
      return line.split(' ', Qt::SkipEmptyParts).last();
  return "no stats";
}
