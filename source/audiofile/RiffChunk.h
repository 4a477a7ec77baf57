// Riff::Chunk and TMetaDataChunkList: the chunks of a RIFF-style file that are neither its format nor
// its samples, as read from a file or to be written to one, plus the byte helpers every chunk reader
// and writer shares (little-endian numbers, four-character ids). Plain values, no locks.
#pragma once

#include "core/runtime/TFlexList.h"
#include "core/runtime/TObject.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstring>

namespace Riff
{
// The id in file order packed into 32 bits ("RIFF" reads as the bytes 'R' 'I' 'F' 'F').
constexpr uint32_t FourCC(char const (&id)[5])
{
  return uint32_t(uint8_t(id[0])) | uint32_t(uint8_t(id[1])) << 8 | uint32_t(uint8_t(id[2])) << 16 |
         uint32_t(uint8_t(id[3])) << 24;
}
inline QByteArray IdText(uint32_t id)
{
  char const text[4] = {char(id & 0xFF), char((id >> 8) & 0xFF), char((id >> 16) & 0xFF), char(id >> 24)};
  return QByteArray(text, 4);
}
inline uint32_t IdFromBytes(char const* bytes)
{
  return uint32_t(uint8_t(bytes[0])) | uint32_t(uint8_t(bytes[1])) << 8 | uint32_t(uint8_t(bytes[2])) << 16 |
         uint32_t(uint8_t(bytes[3])) << 24;
}

inline uint16_t ReadU16(void const* at)
{
  auto const* b = static_cast<uint8_t const*>(at);
  return uint16_t(b[0] | b[1] << 8);
}
inline uint32_t ReadU32(void const* at)
{
  auto const* b = static_cast<uint8_t const*>(at);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
inline uint64_t ReadU64(void const* at)
{
  auto const* b = static_cast<uint8_t const*>(at);
  return uint64_t(ReadU32(b)) | uint64_t(ReadU32(b + 4)) << 32;
}
inline void WriteU16(void* at, uint16_t value)
{
  auto* b = static_cast<uint8_t*>(at);
  b[0] = uint8_t(value);
  b[1] = uint8_t(value >> 8);
}
inline void WriteU32(void* at, uint32_t value)
{
  auto* b = static_cast<uint8_t*>(at);
  for (int i = 0; i < 4; ++i)
    b[i] = uint8_t(value >> (8 * i));
}
inline void WriteU64(void* at, uint64_t value)
{
  WriteU32(at, uint32_t(value));
  WriteU32(static_cast<uint8_t*>(at) + 4, uint32_t(value >> 32));
}
inline void AppendU16(QByteArray& bytes, uint16_t value)
{
  char b[2];
  WriteU16(b, value);
  bytes.append(b, 2);
}
inline void AppendU32(QByteArray& bytes, uint32_t value)
{
  char b[4];
  WriteU32(b, value);
  bytes.append(b, 4);
}

// One chunk. For a "LIST" chunk read from a file the data starts with the list type and the size is
// the chunk's full size.
class Chunk : public TListElement
{
public:
  Chunk() = default;
  Chunk(uint32_t id, uint32_t size, uint32_t listType = 0, uint16_t level = 1)
      : size(size), id(id), listType(listType), level(level)
  {
  }
  // Takes a copy of the bytes as data; the size is their count.
  Chunk(uint32_t id, QByteArray const& bytes, uint16_t level = 1);
  Chunk(Chunk const&) = delete;
  Chunk& operator=(Chunk const&) = delete;
  ~Chunk() override;

  // Allocates the buffer for the size rounded up to even, zeroed.
  uint8_t* AllocateData();
  void FreeData();
  QByteArray DataBytes() const;

  uint32_t size = 0;
  uint32_t id = 0;
  uint32_t listType = 0;
  uint16_t level = 1;
  uint8_t* data = nullptr;
};
} // namespace Riff

// The meta-data chunks of one file; owns its entries. The file type tells for which type of file the
// chunks were gathered (0 for a new list).
class TMetaDataChunkList : public TFlexList<Riff::Chunk>
{
public:
  TMetaDataChunkList() : TFlexList<Riff::Chunk>(EAutoDeleteItems) {}
  TMetaDataChunkList(TMetaDataChunkList const&) = delete;
  TMetaDataChunkList& operator=(TMetaDataChunkList const&) = delete;
  TMetaDataChunkList(TMetaDataChunkList&& other) noexcept : TFlexList<Riff::Chunk>(EAutoDeleteItems)
  {
    TakeAllFrom(other);
    m_fileType = other.m_fileType;
    m_order = std::move(other.m_order);
    m_formatRecord = std::move(other.m_formatRecord);
    m_keepsLayout = other.m_keepsLayout;
  }
  TMetaDataChunkList& operator=(TMetaDataChunkList&& other) noexcept
  {
    if (this != &other)
    {
      DeleteAll();
      TakeAllFrom(other);
      m_fileType = other.m_fileType;
      m_order = std::move(other.m_order);
      m_formatRecord = std::move(other.m_formatRecord);
      m_keepsLayout = other.m_keepsLayout;
    }
    return *this;
  }
  ~TMetaDataChunkList() override;

  // Empties the list first when it holds the chunks of another file type.
  void AddChunk(Riff::Chunk* chunk, int currentFileType);
  void RemoveChunks(uint32_t id);
  Riff::Chunk* Find(uint32_t id) const;
  // Moves every entry of the other list to the end of this one.
  void TakeAllFrom(TMetaDataChunkList& other);

  int32_t m_fileType = 0;
  // The source file's layout, for a save that keeps its format: the order keys (ChunkOrderKey) of
  // every chunk it had, "fmt " and "data" among them, in file order; empty when not read from a file.
  QList<QByteArray> m_order;
  // The source's Wave format record, as read.
  QByteArray m_formatRecord;
  // Set by the writer when the file written keeps the source's format: its chunks go where they were.
  bool m_keepsLayout = false;
};

// Id, and for a "LIST" chunk its list type (the list type field or else the first data bytes): what
// tells the chunks of a file apart when their order is kept.
QByteArray ChunkOrderKey(uint32_t id, uint32_t listType);
QByteArray ChunkOrderKey(Riff::Chunk const* chunk);

// True when each of the four bytes lies in 0x20..0x7E.
bool IsPrintableChunkId(char const* id);
bool IsPrintableChunkId(uint32_t id);

// Id, size, data and a zero pad byte when the size is odd; a chunk without data gives its header;
// null gives an empty array.
QByteArray ChunkToBytes(Riff::Chunk const* chunk);
// Header, data and pad for an id and data bytes.
QByteArray ChunkBytes(uint32_t id, QByteArray const& data);

// Deletes every chunk with that id (and, with a list type, of at least 5 bytes whose first 4 data bytes
// are that type); with a byte array its data is appended to the array first.
void TakeChunks(TMetaDataChunkList& list, uint32_t id, uint32_t const* listType = nullptr,
                QByteArray* bytes = nullptr);
// Deletes every "smpl" chunk, then every "inst" chunk.
void RemoveSamplerChunks(TMetaDataChunkList& list);
