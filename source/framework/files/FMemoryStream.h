// A stream over a block of bytes: its own growable block (whole multiples of 4096 bytes), or caller
// memory that it never frees or grows. A failed growth sets the allocation error, after which writes
// do nothing and isValid is false.
#pragma once

#include "source/framework/files/FStream.h"

namespace Tolvarine
{
// Tells a memory stream from other IBStreams; no operations of its own.
class IMemoryStream : public FUnknown
{
public:
  static constexpr FUID iid = MakeFuid(0x0E7533ED, 0x80DA4E2B, 0x9DC36529, 0xC304A5DF);
};

class FMemoryStream : public FStream, public IMemoryStream, public ISizeableStream
{
public:
  static constexpr int64 kBlockStep = 4096;

  FMemoryStream() = default;
  // Over caller memory of that many bytes, all of them valid.
  FMemoryStream(void* memory, int32 size);
  ~FMemoryStream() override;
  FMemoryStream(FMemoryStream const&) = delete;
  FMemoryStream& operator=(FMemoryStream const&) = delete;

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  FClassID className() const override { return "FMemoryStream"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FMemoryStream") || (askBaseClass && FStream::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  // A new owning stream holding these bytes, standing at their end.
  FMemoryStream* Clone() const override;

  int64 readRaw(void* buffer, int64 size) override;
  int64 writeRaw(void const* buffer, int64 size) override;
  int64 seek(int64 position, int32 mode) override;
  int64 tell() override { return m_position; }
  using FStream::seek;
  using FStream::tell;

  void rewind() override { m_position = 0; }
  bool isValid() override { return !m_allocationError; }
  bool readFrom(FStream* source, int64 count) override;
  bool writeTo(FStream* destination) override;

  tresult getStreamSize(int64& size) override;
  tresult setStreamSize(int64 size) override;

  // The valid bytes become size; the block never shrinks while size is positive, and 0 frees it.
  void setSize(int64 size);

  // The archive form of the bytes: a 32-bit count, then the bytes. Reading believes the count only as
  // the bytes arrive, 64 KiB at a time; false when the source ends first.
  bool WriteData(FStreamer* stream) const;
  bool ReadData(FStreamer* stream);

  char* data() const { return m_data; }
  int64 size() const { return m_size; }
  int64 allocated() const { return m_allocated; }
  bool ownsMemory() const { return m_ownsMemory; }
  bool allocationError() const { return m_allocationError; }

  // Defined with the object archives, through the archive's stream.
  bool Read(FArchive* archive) override;
  bool Write(FArchive* archive) const override;

  static MetaClass metaClass;

private:
  char* m_data = nullptr;
  int64 m_allocated = 0;
  int64 m_size = 0;
  bool m_ownsMemory = true;
  bool m_allocationError = false;
  int64 m_position = 0;
};
} // namespace Tolvarine
