// A byte buffer that is also a Cm object, so binary values can be compared, cloned and archived. Its
// binary form: the allocated size and the fill size as unsigned 32-bit values in the streamer's byte
// order, then the allocated bytes. Not locked: one thread at a time.
#pragma once

#include "source/framework/objects/CmObject.h"

#include "platform/tolvarine/SdkBuffer.h"

namespace Tolvarine
{
class CmBuffer : public Buffer, public CmObject
{
public:
  CmBuffer() = default;
  // That many bytes allocated, none filled.
  explicit CmBuffer(uint32 size) : Buffer(size) {}
  // Allocated and filled with a copy of the bytes.
  CmBuffer(void const* bytes, uint32 count) : Buffer(bytes, count) {}
  CmBuffer(CmBuffer const& other) : Buffer(other), CmObject(other) {}
  ~CmBuffer() override {}

  FClassID className() const override { return "CmBuffer"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "CmBuffer") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  CmBuffer* Clone() const override { return new CmBuffer(*this); }

  // Same allocated size and bytes; the fill sizes are not compared.
  bool IsEqual(CmObject const* other) const override;

  // The binary form; false when a write fell short.
  bool WriteData(FStreamer* stream) const;
  // The binary form into this buffer, which keeps its content unless the whole form arrived. The block
  // grows as the bytes arrive, so a size the stream does not back costs little.
  bool ReadData(FStreamer* stream);

  // Defined with the object archives, through the archive's stream.
  bool Read(FArchive* archive) override;
  bool Write(FArchive* archive) const override;

  static MetaClass metaClass;
};
} // namespace Tolvarine
