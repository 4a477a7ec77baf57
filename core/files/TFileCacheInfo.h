// The two records from which cache files are named: TFileCacheInfo (the source file of a cache entry:
// name, modification time, size) and TFileCacheBuilder (cache folder, whether the name keeps the
// source's title, what the key covers, extension). Plain values; reading the source never throws.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/PlatformServices.h"
#include "core/text/TString.h"

#include <cstdint>

#pragma GCC visibility push(default)

class TFileCacheInfo
{
public:
  TFileCacheInfo() = default;
  // Empty unless readNow is set and the name is an existing file.
  TFileCacheInfo(TFileName const& name, bool readNow);
  // A copy, or empty for null.
  explicit TFileCacheInfo(TFileCacheInfo const* other);
  TFileCacheInfo(TFileCacheInfo const& other) = default;
  TFileCacheInfo& operator=(TFileCacheInfo const& other) = default;

  TFileName name;
  // UTC file time.
  _FILETIME lastWriteTime{0, 0};
  int64_t size = 0;
};

class TFileCacheBuilder
{
public:
  TFileCacheBuilder() = default;
  // extension: 8-bit, may be null.
  TFileCacheBuilder(TFileName const& cacheFolder, bool keepTitle, char const* extension, bool keyWithDate,
                    bool keyWithSize);
  // A copy, or empty for null.
  explicit TFileCacheBuilder(TFileCacheBuilder const* other);
  TFileCacheBuilder(TFileCacheBuilder const& other) = default;
  TFileCacheBuilder& operator=(TFileCacheBuilder const& other) = default;

  // Each byte becomes one UTF-16 unit.
  void SetFileExtension(char const* extension);

  // In the cache folder: [title-]key[.extension], the key the MD5 hex key of the source name over
  // the time and size bytes the builder asks for. An empty source name gives an empty name.
  TFileName GetEncodedFileName(TFileCacheInfo const& info) const;

  TFileName cacheFolder;
  bool keepTitle = false;
  bool keyWithDate = false;
  bool keyWithSize = false;
  TString<char16_t> extension;
};

#pragma GCC visibility pop
