// Abstract file object: a memory file, a memory-mapped file or a disk file, each answering its
// size and its name. The kind is set by the derived constructor and never changes.
#pragma once

#include <QString>

#include <cstdint>

#pragma GCC visibility push(default)

class TFileObject
{
public:
  enum EKind : int
  {
    EMemoryFile = 1,
    EMemoryMappedFile = 2,
    EDiskFile = 3
  };

  explicit TFileObject(int kind) : m_kind(kind) {}
  TFileObject(TFileObject const&) = delete;
  TFileObject& operator=(TFileObject const&) = delete;
  virtual ~TFileObject() {}

  virtual long long GetFileSize() const = 0;
  virtual QString GetFileName() const = 0;

  int GetKind() const { return m_kind; }

protected:
  int32_t m_kind;
};

#pragma GCC visibility pop
