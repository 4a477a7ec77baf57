/*
 * Names cache files after their source: an info record takes a snapshot of the source's name,
 * write time and size, and a builder turns that record into a name in its cache folder. Time and
 * size can enter the key, so a changed source then maps to another cache file. An info whose name
 * is empty yields an empty result.
 */
#include "core/files/TFileCacheInfo.h"

#include "core/files/TFile.h"

#include <QByteArray>

TFileCacheInfo::TFileCacheInfo(TFileName const& name, bool readNow)
{
  if (!readNow || !TFile::Exist(name, TFile::ETypeFile))
    return;
  this->name = name;
  size = TFile::GetSize(name, ENoException);
  // A negative size, the sign of a failed query, is stored as 0.
  if (size < 0)
    size = 0;
  TFile::GetDateTime(name, nullptr, nullptr, &lastWriteTime);
}

TFileCacheInfo::TFileCacheInfo(TFileCacheInfo const* other)
{
  if (other)
    *this = *other;
}

TFileCacheBuilder::TFileCacheBuilder(TFileName const& cacheFolder, bool keepTitle, char const* extension,
                                     bool keyWithDate, bool keyWithSize)
    : cacheFolder(cacheFolder), keepTitle(keepTitle), keyWithDate(keyWithDate), keyWithSize(keyWithSize)
{
  SetFileExtension(extension);
}

TFileCacheBuilder::TFileCacheBuilder(TFileCacheBuilder const* other)
{
  if (other)
    *this = *other;
}

void TFileCacheBuilder::SetFileExtension(char const* text)
{
  extension.Clear();
  if (!text)
    return;
  // The step through unsigned char prevents sign extension of bytes from 0x80 up: 0xE9 becomes
  // U+00E9, not U+FFE9.
  for (; *text; ++text)
    extension.Append(static_cast<char16_t>(static_cast<unsigned char>(*text)));
}

TFileName TFileCacheBuilder::GetEncodedFileName(TFileCacheInfo const& info) const
{
  if (info.name.IsEmpty())
    return TFileName();
  // The bytes as they lie in memory, so that keys stay those of the caches already written.
  QByteArray extra;
  // Time goes before size; swapping them would change the keys that use both.
  if (keyWithDate)
    extra.append(reinterpret_cast<char const*>(&info.lastWriteTime), sizeof(info.lastWriteTime));
  if (keyWithSize)
    extra.append(reinterpret_cast<char const*>(&info.size), sizeof(info.size));
  TString<char16_t> text;
  if (keepTitle)
  {
    text = info.name.GetTitle(BWithExtension);
    text.Append(u'-');
  }
  text.Append(WStr(info.name.GetUniqueHexKey(extra)));
  if (extension.HasStuff())
  {
    text.Append(u'.');
    text.Append(extension);
  }
  return TFileName(cacheFolder, text);
}
