/*
 * Moves bytes to and from an open file by one of two routes: a raw descriptor, which reads, writes
 * and seeks test for first, or a stdio handle. A transfer goes past the observer, which may refuse
 * it, and then to the system. Stdio needs a repositioning between a read and a write, so
 * m_lastOperation records the latest direction and is reset wherever the code itself repositions
 * or flushes. Failures on the stdio route end up in m_firstError through noteError. On destruction
 * the file is closed first, then reported to the hook, and the path is released last.
 */
#include "source/framework/files/FFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tolvarine
{
namespace
{
FFileStream::WrittenHook g_writtenHook = nullptr;

FUnknown* CreateFileStream()
{
  return static_cast<FObject*>(new FFileStream(0));
}

// The stdio mode that fits what the descriptor was opened for; fdopen truncates nothing.
char const* StdioModeOf(int descriptor)
{
  // The mode has to agree with the descriptor's access rights, or fdopen refuses it. The access
  // mode is a small number and not a set of bits, hence the mask and the switch: O_RDWR with
  // O_APPEND gives "a+", without it "r+".
  int const flags = fcntl(descriptor, F_GETFL);
  if (flags < 0)
    return "r";
  bool const append = (flags & O_APPEND) != 0;
  switch (flags & O_ACCMODE)
  {
  case O_WRONLY:
    return append ? "a" : "w";
  case O_RDWR:
    return append ? "a+" : "r+";
  default:
    return "r";
  }
}
} // namespace

MetaClass FFileStream::metaClass;
static bool const g_fFileStreamRegistered = RegisterMetaClass(
    &FFileStream::metaClass, "FFileStream", &CreateFileStream, nullptr, &FStream::metaClass);

// The copy's m_lastOperation starts at kNone, since its own handle has done nothing yet. If dup or
// fdopen fails the copy is simply not open, which isOpen() shows.
FFileStream::FFileStream(FFileStream const& other)
    : FStream(other), ISizeableStream(), m_openMode(other.m_openMode), m_firstError(other.m_firstError),
      m_blockSize(other.m_blockSize), m_trackedPosition(other.m_trackedPosition),
      m_preallocated(other.m_preallocated), m_observer(other.m_observer)
{
  setPath(other.m_path);
  if (other.m_descriptor >= 0)
    m_descriptor = dup(other.m_descriptor);
  else if (other.m_handle)
  {
    // Brings the shared file position to where the original stands before both go their ways.
    std::fflush(other.m_handle);
    int const descriptor = dup(fileno(other.m_handle));
    if (descriptor >= 0)
    {
      // fdopen takes the descriptor over only when it succeeds; otherwise it must be closed here
      // or it would leak.
      m_handle = fdopen(descriptor, StdioModeOf(descriptor));
      if (!m_handle)
        ::close(descriptor);
    }
  }
}

FFileStream::~FFileStream()
{
  // Asked before close(), after which isOpen() is false. The hook runs after it, so buffered bytes
  // have been handed to the system by then, and before the release, because it is given the path.
  // A stream closed by hand earlier does not reach the hook.
  bool const written = isOpen() && isWritable();
  close();
  if (written && g_writtenHook)
    g_writtenHook(m_path);
  if (m_path)
    m_path->release();
}

void FFileStream::setWrittenHook(WrittenHook hook)
{
  g_writtenHook = hook;
}

bool FFileStream::close()
{
  bool closed = true;
  if (m_descriptor >= 0)
  {
    closed = ::close(m_descriptor) == 0;
    m_descriptor = -1;
  }
  if (m_handle)
  {
    // fclose stands first in the condition so that it runs even when closing the descriptor
    // failed. With nothing open the method returns true, so a second call does no harm.
    closed = std::fclose(m_handle) == 0 && closed;
    m_handle = nullptr;
  }
  return closed;
}

FFileStream* FFileStream::Clone() const
{
  return new FFileStream(*this);
}

tresult FFileStream::queryInterface(TUID const iid, void** object)
{
  if (object && ISizeableStream::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<ISizeableStream*>(this);
    return kResultOk;
  }
  return FStream::queryInterface(iid, object);
}

void FFileStream::setStdioHandle(FILE* handle)
{
  // A handle held before is not closed here; call close() first when replacing one.
  m_handle = handle;
  m_lastOperation = kNone;
}

void FFileStream::setFileDescriptor(int descriptor, int32 blockSize)
{
  m_descriptor = descriptor;
  m_blockSize = blockSize;
  m_trackedPosition = descriptor >= 0 ? lseek(descriptor, 0, SEEK_CUR) : 0;
}

void FFileStream::setPath(CmObject* path)
{
  // The new reference is taken before the old one is dropped, so passing the path already held
  // cannot destroy it in between.
  if (path)
    path->addRef();
  if (m_path)
    m_path->release();
  m_path = path;
}

void FFileStream::observe(int64 count)
{
  m_observer->setPosition(int32(m_observer->getPosition() + count));
}

void FFileStream::noteError(int32 error)
{
  // The first non-zero value stays; later errors do not replace it.
  if (m_firstError == 0 && error != 0)
    m_firstError = error;
}

void FFileStream::reseek()
{
  // Seeking to the current place moves nothing, but it is the positioning call that C requires
  // when an update stream changes between reading and writing.
  off_t const position = ftello(m_handle);
  if (position >= 0)
    fseeko(m_handle, position, SEEK_SET);
}

int64 FFileStream::readRaw(void* buffer, int64 size)
{
  // The observer advances by the requested size before the transfer, whatever count comes back. A
  // refusal returns -1 with the file untouched.
  if (m_observer)
  {
    if (m_observer->check(buffer, size) != 0)
      return -1;
    observe(size);
  }
  if (size <= 0)
    return 0;
  if (m_descriptor >= 0)
  {
    ssize_t const n = ::read(m_descriptor, buffer, size_t(size));
    if (n > 0)
      m_trackedPosition += n;
    return n;
  }
  if (!m_handle)
    return 0;
  if (m_lastOperation == kWrite)
    reseek();
  size_t const n = std::fread(buffer, 1, size_t(size), m_handle);
  noteError(std::ferror(m_handle));
  m_lastOperation = kRead;
  return int64(n);
}

int64 FFileStream::writeRaw(void const* buffer, int64 size)
{
  if (m_observer)
  {
    if (m_observer->check(buffer, size) != 0)
      return -1;
    observe(size);
  }
  if (size <= 0)
    return 0;
  if (m_descriptor >= 0)
  {
    bool const unbuffered = (m_openMode & kUnbuffered) != 0;
    // In an empty file a first write of 100 bytes finds 0 < 100 and reserves 8 MiB; later writes
    // skip this until they would pass byte 8388608. KEEP_SIZE leaves the visible file length
    // alone.
    if (unbuffered && m_preallocated < m_trackedPosition + size)
    {
      // Reserved past what the file holds or already reserved, so a file opened with content
      // grows its reservation too; a file system that cannot reserve gives nothing, and the write
      // goes on regardless.
      struct stat status;
      off_t end = fstat(m_descriptor, &status) == 0 ? status.st_size : 0;
      if (end < m_preallocated)
        end = off_t(m_preallocated);
      if (fallocate(m_descriptor, FALLOC_FL_KEEP_SIZE, end, kReserveStep) == 0)
        m_preallocated = end + kReserveStep;
    }
    ssize_t const n = ::write(m_descriptor, buffer, size_t(size));
    if (n > 0)
      m_trackedPosition += n;
    // The sync must come first, because pages not yet written out cannot be dropped from the
    // cache. Offset 0 with length 0 covers the whole file.
    if (unbuffered)
    {
      fsync(m_descriptor);
      // What was written need not stay in the cache.
      posix_fadvise(m_descriptor, 0, 0, POSIX_FADV_DONTNEED);
    }
    return n;
  }
  if (!m_handle)
    return 0;
  if (m_lastOperation == kRead)
    reseek();
  size_t const n = std::fwrite(buffer, 1, size_t(size), m_handle);
  noteError(std::ferror(m_handle));
  m_lastOperation = kWrite;
  return int64(n);
}

int64 FFileStream::seek(int64 position, int32 mode)
{
  if (m_observer)
  {
    if (mode == kSeekCurrent)
      m_observer->setPosition(int32(m_observer->getPosition() + position));
    else if (mode == kSeekSet)
      m_observer->setPosition(int32(position));
  }
  int const whence = mode == kSeekCurrent ? SEEK_CUR : mode == kSeekEnd ? SEEK_END : SEEK_SET;
  // An unknown mode would otherwise pass as SEEK_SET, the fallback of the line above.
  if (mode < kSeekSet || mode > kSeekEnd)
    return -1;
  if (m_descriptor >= 0)
  {
    off_t const result = lseek(m_descriptor, off_t(position), whence);
    if (result >= 0)
      m_trackedPosition = result;
    return result;
  }
  if (!m_handle)
    return -1;
  m_lastOperation = kNone;
  if (fseeko(m_handle, off_t(position), whence) != 0)
    return -1;
  return tell();
}

int64 FFileStream::tell()
{
  if (m_descriptor >= 0)
    return lseek(m_descriptor, 0, SEEK_CUR);
  if (m_handle)
    return ftello(m_handle);
  return -1;
}

void FFileStream::rewind()
{
  if (m_observer)
    m_observer->setPosition(0);
  if (m_descriptor >= 0)
  {
    off_t const result = lseek(m_descriptor, 0, SEEK_SET);
    if (result >= 0)
      m_trackedPosition = result;
  }
  else if (m_handle)
  {
    // This also clears stdio's own error flag; m_firstError still holds what was noted before.
    std::rewind(m_handle);
    m_lastOperation = kNone;
  }
}

void FFileStream::flush()
{
  if (!(m_openMode & kWriteModes) || !m_handle)
    return;
  if (std::fflush(m_handle) != 0)
    noteError(std::ferror(m_handle) ? std::ferror(m_handle) : 1);
  m_lastOperation = kNone;
  // fflush only hands the bytes to the system; fsync then asks for them to reach the storage. A
  // failure is noted as -1 unless an earlier error is held.
  int const synced = fsync(fileno(m_handle));
  noteError(synced);
}

tresult FFileStream::getStreamSize(int64& size)
{
  size = 0;
  if (m_descriptor >= 0)
  {
    // The size is found by going to the end and back, so the position is the same afterwards. With
    // nothing open the size is 0 and the result still kResultOk.
    off_t const here = lseek(m_descriptor, 0, SEEK_CUR);
    off_t const end = lseek(m_descriptor, 0, SEEK_END);
    lseek(m_descriptor, here, SEEK_SET);
    size = end > 0 ? end : 0;
  }
  else if (m_handle)
  {
    off_t const here = ftello(m_handle);
    fseeko(m_handle, 0, SEEK_END);
    off_t const end = ftello(m_handle);
    fseeko(m_handle, here, SEEK_SET);
    m_lastOperation = kNone;
    size = end > 0 ? end : 0;
  }
  return kResultOk;
}

tresult FFileStream::setStreamSize(int64 size)
{
  m_trackedPosition = size;
  int const descriptor = m_descriptor >= 0 ? m_descriptor : m_handle ? fileno(m_handle) : -1;
  // Buffered bytes go first, or they would land beyond the new end.
  if (m_handle)
    std::fflush(m_handle);
  if (descriptor < 0 || ftruncate(descriptor, off_t(size)) != 0)
    return kInternalError;
  return kResultOk;
}
} // namespace Tolvarine
