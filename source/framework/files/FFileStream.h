// A stream over an open file: a stdio handle (buffered) or a descriptor (unbuffered mode 0x20, which
// reserves room in 8 MiB steps and syncs every write). Whoever opens the file hands the stream its
// handle; the stream closes it. Errors show in the counts and in the first error, never thrown.
#pragma once

#include "source/framework/files/FStream.h"

#include <cstdio>

namespace Tolvarine
{
class FFileStream : public FStream, public ISizeableStream
{
public:
  enum OpenMode : int32
  {
    kWriteModes = 0x0A,
    kUnbuffered = 0x20
  };
  enum LastOperation : int32
  {
    kNone = -1,
    kRead = 1,
    kWrite = 2
  };
  // Room an unbuffered file reserves ahead of its writes at once.
  static constexpr int64 kReserveStep = 8 * 1024 * 1024;

  explicit FFileStream(int32 openMode = 0) : m_openMode(openMode) {}
  ~FFileStream() override;
  FFileStream& operator=(FFileStream const&) = delete;

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  FClassID className() const override { return "FFileStream"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FFileStream") || (askBaseClass && FStream::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  // Duplicates the handle and takes its own reference to the path: each stream closes its own.
  FFileStream* Clone() const override;

  int64 readRaw(void* buffer, int64 size) override;
  int64 writeRaw(void const* buffer, int64 size) override;
  int64 seek(int64 position, int32 mode) override;
  int64 tell() override;
  using FStream::seek;
  using FStream::tell;

  void rewind() override;
  void flush() override;
  void setObserver(FStreamObserver* observer) override { m_observer = observer; }

  tresult getStreamSize(int64& size) override;
  tresult setStreamSize(int64 size) override;

  // The stream takes over the handle (and closes it); it holds at most one of the two.
  void setStdioHandle(FILE* handle);
  void setFileDescriptor(int descriptor, int32 blockSize = 0);
  // The file's path object; the stream holds a reference.
  void setPath(CmObject* path);
  // Closes the handle or descriptor; false when the system reports an error (unwritten data).
  bool close();
  bool isOpen() const { return m_handle || m_descriptor >= 0; }
  bool isWritable() const { return (m_openMode & kWriteModes) != 0; }

  // Told the path of a writable stream destroyed while its file was still open; the file system
  // installs it to report the change.
  using WrittenHook = void (*)(CmObject* path);
  static void setWrittenHook(WrittenHook hook);

  int32 openMode() const { return m_openMode; }
  int32 firstError() const { return m_firstError; }
  FILE* stdioHandle() const { return m_handle; }
  int fileDescriptor() const { return m_descriptor; }
  int64 preallocated() const { return m_preallocated; }
  CmObject* path() const { return m_path; }

  static MetaClass metaClass;

private:
  FFileStream(FFileStream const& other);
  void observe(int64 count);
  void reseek();
  void noteError(int32 error);

  CmObject* m_path = nullptr;
  int32 m_openMode;
  int32 m_firstError = 0;
  int32 m_blockSize = 0;
  FILE* m_handle = nullptr;
  int32 m_lastOperation = kNone;
  int m_descriptor = -1;
  int64 m_trackedPosition = 0;
  int64 m_preallocated = 0;
  FStreamObserver* m_observer = nullptr;
};
} // namespace Tolvarine
