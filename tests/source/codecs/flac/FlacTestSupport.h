// What the FLAC module tests share: fixtures made by sox and flac, the tag-set block of the
// properties and the tools that judge the files.
#pragma once

#include "../../audiofile/WaveTestSupport.h"
#include "core/text/TTagStringSet.h"
#include "source/audiofile/FioInterface.h"
#include "source/audiofile/FioPlugins.h"
#include "source/codecs/flac/FlacModule.h"
#include "source/codecs/vorbiscomments/FileTags.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstring>
#include <utility>
#include <vector>

// The Debian package of a judge that is not installed, or empty when all are.
inline QString MissingFlacJudge()
{
  if (QStandardPaths::findExecutable(QStringLiteral("flac")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("metaflac")).isEmpty())
    return QStringLiteral("flac");
  if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
    return QStringLiteral("sox");
  return QString();
}

#define SKIP_WITHOUT_FLAC_JUDGES()                                                                           \
  do                                                                                                         \
  {                                                                                                          \
    QString const missing = MissingFlacJudge();                                                              \
    if (!missing.isEmpty())                                                                                  \
      GTEST_SKIP() << "skipped: package " << missing.toStdString() << " missing";                            \
  } while (false)

// The tag-set block of (name, value) pairs, names compared without regard to case.
inline QByteArray TagBlock(std::vector<std::pair<QString, QString>> const& tags)
{
  TTagStringSet<char16_t> set(false);
  for (auto const& tag : tags)
    set.SetTagString(reinterpret_cast<char16_t const*>(tag.first.utf16()),
                     reinterpret_cast<char16_t const*>(tag.second.utf16()));
  return set.Externalize();
}

// The block's entries in order, as "name=value".
inline QStringList TagEntries(QByteArray const& block)
{
  QStringList entries;
  TTagStringSet<char16_t> const set = TagStringSetOfBlock(block);
  for (int i = 0; i < set.GetCount(); ++i)
    entries << set.GetTag(i).qString() + QLatin1Char('=') + set.GetString(i).qString();
  return entries;
}

inline QByteArray LevelBlock(int32_t level)
{
  TFlacEncoderSettings settings;
  settings.level = level;
  return settings.ToBlock();
}

// The module as the program registers it, once per test program.
inline TFioPlugin const* FlacModule()
{
  if (TFioPlugin const* module = FindFioPlugin(33))
    return module;
  return RegisterFioPlugin(&InitFlacPlugin);
}
