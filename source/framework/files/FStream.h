// The framework's one stream abstraction: a Cm object that is at once a typed streamer over four raw
// operations and a VST3 byte stream. The IBStream façade is built once here over the raw operations;
// every stream starts little-endian. Not locked: one thread at a time.
#pragma once

#include "source/framework/objects/CmObject.h"

#include "platform/tolvarine/Vst3Interfaces.h"

namespace Tolvarine
{
// The published VST3 result for a failure inside the stream.
constexpr tresult kInternalError = 4;

// Watches a file stream's transfers: a non-zero check refuses one; the stream keeps its position.
class FStreamObserver
{
public:
  virtual ~FStreamObserver() {}
  virtual int32 check(void const* buffer, int64 count) = 0;
  virtual void setPosition(int32 position) = 0;
  virtual int32 getPosition() = 0;
};

class FStream : public CmObject, public FStreamer, public IBStream
{
public:
  // Bytes a copy between two streams moves at once, through a buffer on the stack.
  static constexpr int32 kCopyChunk = 1024;

  FStream() = default;
  // Copies the byte order.
  FStream(FStream const& other) : CmObject(other), FStreamer(other.byteOrder()), IBStream() {}
  ~FStream() override {}

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  FClassID className() const override { return "FStream"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FStream") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  FStream* Clone() const override = 0;

  virtual void rewind() = 0;
  virtual void flush() {}
  virtual bool isValid() { return true; }
  // Moves count bytes from the source, 1024 at a time; true when all of them came.
  virtual bool readFrom(FStream* source, int64 count);
  // Everything from the start into the destination; false when a write fell short.
  virtual bool writeTo(FStream* destination);
  virtual void setObserver(FStreamObserver*) {}

  // The IBStream operations, over the raw ones.
  tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override;
  tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
  tresult seek(int64 pos, int32 mode, int64* result) override;
  tresult tell(int64* pos) override;
  // The raw seek and tell.
  using FStreamer::seek;
  using FStreamer::tell;

  static MetaClass metaClass;
};
} // namespace Tolvarine
