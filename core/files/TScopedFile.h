// TScopedFile: the memory image of a whole file, loaded at construction and, when asked, written back
// as the whole file. The write replaces an existing file only once the new content is on the disk, so
// a failed save leaves the old file as it was. One thread at a time; sizes in bytes.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TBuffer.h"

#pragma GCC visibility push(default)

class TFile;

class TScopedFile : public TBuffer<char>
{
public:
  // load: the buffer gets max(file size, size) bytes and the file's bytes (a missing file throws);
  // a size of 0 or less becomes the number of bytes read. Without load, size bytes, not cleared.
  // When the memory cannot be had the buffer stays empty and nothing is loaded.
  TScopedFile(TFileName const& name, int size, bool load, bool saveOnClose);
  // On an open file, read from its start; it has no name, so it is never saved.
  TScopedFile(TFile& file, int size, bool load, bool saveOnClose);
  // Saves when still asked to; a failure is logged and handed to the warn-user callback, since a
  // destructor cannot throw.
  ~TScopedFile() override;
  TScopedFile(TScopedFile const&) = delete;
  TScopedFile& operator=(TScopedFile const&) = delete;

  char* GetData() { return data; }
  char const* GetData() const { return data; }
  int GetCapacity() const { return size; }
  int GetDataSize() const { return m_dataSize; }
  // Clamped to the capacity.
  void SetDataSize(int n);
  TFileName const& GetName() const { return m_name; }

  // Writes the first data-size bytes as the whole named file now (creating its folder) and no more
  // at destruction. Throws the file layer's messages; the old file survives a failure.
  void Save();

private:
  void Allocate(long long n);
  void LoadFrom(TFile& file, int size);

  TFileName m_name;
  int m_dataSize = 0;
  bool m_saveOnClose = false;
  // The asked-for memory could not be had: there is nothing that could be saved.
  bool m_allocationFailed = false;
};

#pragma GCC visibility pop
