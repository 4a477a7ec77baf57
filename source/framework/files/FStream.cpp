/*
 * Builds the IBStream calls and the copies between streams on the raw operations that derived
 * classes supply. Both copy loops work through a stack buffer and stop at the first short write.
 */
#include "source/framework/files/FStream.h"

namespace Tolvarine
{
MetaClass FStream::metaClass;
// No factory is given, as the class is abstract.
static bool const g_fStreamRegistered =
    RegisterMetaClass(&FStream::metaClass, "FStream", nullptr, nullptr, &CmObject::metaClass);

tresult FStream::queryInterface(TUID const iid, void** object)
{
  if (object && IBStream::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<IBStream*>(this);
    return kResultOk;
  }
  return FObject::queryInterface(iid, object);
}

bool FStream::readFrom(FStream* source, int64 count)
{
  if (!source || count < 0)
    return false;
  char buffer[kCopyChunk];
  int64 copied = 0;
  while (copied < count)
  {
    // A count of 2500 goes in pieces of 1024, 1024 and 452.
    int64 const want = count - copied < kCopyChunk ? count - copied : kCopyChunk;
    int64 const got = source->readRaw(buffer, want);
    if (got <= 0)
      break;
    int64 const written = writeRaw(buffer, got);
    if (written > 0)
      copied += written;
    if (written != got)
      break;
  }
  return copied == count;
}

bool FStream::writeTo(FStream* destination)
{
  if (!destination)
    return false;
  if (tell() != 0)
    rewind();
  char buffer[kCopyChunk];
  for (;;)
  {
    int64 const got = readRaw(buffer, kCopyChunk);
    if (got <= 0)
      return true;
    if (destination->writeRaw(buffer, got) < got)
      return false;
    // A chunk that is not full is taken as the end, which saves one more read.
    if (got < kCopyChunk)
      return true;
  }
}

tresult FStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
  int64 const n = readRaw(buffer, numBytes);
  // One byte is enough for success, so callers must look at numBytesRead; write, in contrast,
  // fails on any short count.
  if (n < 1)
    return kResultFalse;
  if (numBytesRead)
    *numBytesRead = int32(n);
  return kResultOk;
}

tresult FStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
  int64 const n = writeRaw(buffer, numBytes);
  if (n < 0 || n < numBytes)
    return kResultFalse;
  if (numBytesWritten)
    *numBytesWritten = int32(n);
  return n == numBytes ? kResultOk : kResultFalse;
}

tresult FStream::seek(int64 pos, int32 mode, int64* result)
{
  // Modes from 3 up count as a seek from the start, so the raw seek does not see them.
  if (mode >= 3)
    mode = kSeekSet;
  int64 const p = seek(pos, mode);
  if (result)
    *result = p;
  return p < 0 ? kResultFalse : kResultOk;
}

tresult FStream::tell(int64* pos)
{
  if (!pos)
    return kInvalidArgument;
  *pos = tell();
  return kResultOk;
}
} // namespace Tolvarine
