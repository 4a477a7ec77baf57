// What sox makes of a file we wrote: an independent reader judges our output.
#pragma once

#include "support/RunTool.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// sox's "Pk lev dB" of a minus b: "-inf" when they hold the same samples.
inline QString SoxDifferencePeak(QString const& a, QString const& b)
{
  for (QString const& line :
       RunTool(QStringLiteral("sox"), {"-m", a, "-v", "-1", b, "-n", "stats"}).Err().split('\n'))
    if (line.startsWith(QLatin1String("Pk lev dB")))
      return line.split(' ', Qt::SkipEmptyParts).last();
  return QStringLiteral("no stats");
}

// soxi's answer to one option ("-r", "-c", "-b", "-s", ...) about the file.
inline QString Soxi(QString const& option, QString const& file)
{
  return RunTool(QStringLiteral("soxi"), {option, file}).Out().trimmed();
}

// The file's samples as 32-bit integers, interleaved (sox scales every resolution to the full word).
inline std::vector<int32_t> SoxWords(QString const& file)
{
  TToolRun const sox = RunTool(QStringLiteral("sox"),
                               {file, QStringLiteral("-t"), QStringLiteral("s32"), QStringLiteral("-")});
  QByteArray const& bytes = sox.out;
  std::vector<int32_t> words(size_t(bytes.size()) / 4);
  std::memcpy(words.data(), bytes.constData(), words.size() * 4);
  return words;
}

// sox's reading of the file, interleaved: as doubles at full scale 1.0 (exact for every depth up to
// 32 bits), or as 16-bit integers (the top half of each word, exact for files of 16 bits or fewer).
template<class T = double> std::vector<T> SoxSamples(QString const& file)
{
  static_assert(std::is_same<T, double>::value || std::is_same<T, int16_t>::value, "double or int16_t");
  std::vector<T> samples;
  for (int32_t word : SoxWords(file))
  {
    if constexpr (std::is_same<T, double>::value)
      samples.push_back(double(word) / 2147483648.0);
    else
      samples.push_back(int16_t(word >> 16));
  }
  return samples;
}
