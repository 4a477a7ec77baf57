// Helpers of the Ogg Vorbis module's tests: the registered module, the reference tools run with their
// output captured, files decoded through the module and tag sets built from texts.
#pragma once

#include "core/text/TTagStringSet.h"
#include "source/audiofile/FioPlugins.h"
#include "source/codecs/ogg/OggVorbisModule.h"
#include "source/codecs/vorbiscomments/FileTags.h"
#include "support/RunTool.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

inline TFioPlugin const* OggModule()
{
  TFioPlugin* module = FindFioPlugin(16);
  if (!module)
    module = RegisterFioPlugin(&InitOggVorbisPlugin);
  return module;
}

// The judge's path, or empty when its package is not installed.
inline QString FindTool(char const* name)
{
  return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

#define REQUIRE_TOOL(variable, name, package)                                                                \
  QString const variable = FindTool(name);                                                                   \
  if (variable.isEmpty())                                                                                    \
  GTEST_SKIP() << "skipped: package " package " missing"

inline QByteArray TagBlock(std::vector<std::pair<QString, QString>> const& entries)
{
  TTagStringSet<char16_t> set(false);
  for (auto const& entry : entries)
    set.SetTagString(reinterpret_cast<char16_t const*>(entry.first.utf16()),
                     reinterpret_cast<char16_t const*>(entry.second.utf16()));
  return set.Externalize();
}

inline std::vector<std::pair<QString, QString>> TagsOf(QByteArray const& block)
{
  std::vector<std::pair<QString, QString>> entries;
  TTagStringSet<char16_t> const set = TagStringSetOfBlock(block);
  for (int i = 0; i < set.GetCount(); ++i)
    entries.emplace_back(set.GetTag(i).qString(), set.GetString(i).qString());
  return entries;
}

// The whole file through open-input and read as interleaved 16-bit frames; false when it does not open
// or a read fails.
inline bool DecodeWithModule(QString const& path, std::vector<int16_t>* samples, int* channels)
{
  TFioPlugin const* module = OggModule();
  void* file = OpenFioInputHandle(path);
  if (!file)
    return false;
  TFIO_FileProperties properties;
  bool ok = module->GetProperties(file, &properties, nullptr) == 0;
  void* decoder = ok ? module->OpenInput(file, &properties, 0) : nullptr;
  ok = decoder != nullptr;
  *channels = properties.channels;
  std::vector<int16_t> block(size_t(4096 * std::max(1, properties.channels)));
  while (ok)
  {
    double progress = 0;
    int32_t const got = module->Read(decoder, block.data(), 4096, &progress, 65536);
    if (got < 0)
      ok = false;
    if (got <= 0)
      break;
    samples->insert(samples->end(), block.begin(), block.begin() + got * properties.channels);
  }
  if (decoder)
    module->CloseInput(decoder);
  CloseFioHandle(file);
  return ok;
}
