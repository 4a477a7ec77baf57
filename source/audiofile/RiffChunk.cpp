/*
 * Holds RIFF chunks as raw buffers in a list that deletes them when it goes, and turns them back
 * into bytes. A chunk's size counts its data without padding, while its buffer is rounded up to
 * even, and ChunkToBytes relies on that extra byte. Lookup and removal compare ids as 32-bit
 * numbers.
 */
#include "source/audiofile/RiffChunk.h"

#include <cstdlib>

namespace Riff
{
Chunk::Chunk(uint32_t id_, QByteArray const& bytes, uint16_t level_)
    : size(uint32_t(bytes.size())), id(id_), level(level_)
{
  if (size)
    std::memcpy(AllocateData(), bytes.constData(), size);
}

Chunk::~Chunk()
{
  FreeData();
}

uint8_t* Chunk::AllocateData()
{
  FreeData();
  // A size of 5 gets 6 bytes, and size 0 still gets one, so the result is never null. The
  // parentheses zero the buffer, so the pad byte is 0 unless a caller fills it.
  size_t const even = (size_t(size) + 1) & ~size_t(1);
  data = new uint8_t[even ? even : 1]();
  return data;
}

void Chunk::FreeData()
{
  delete[] data;
  data = nullptr;
}

QByteArray Chunk::DataBytes() const
{
  return data ? QByteArray(reinterpret_cast<char const*>(data), int(size)) : QByteArray();
}
} // namespace Riff

TMetaDataChunkList::~TMetaDataChunkList()
{
  DeleteAll();
}

void TMetaDataChunkList::AddChunk(Riff::Chunk* chunk, int currentFileType)
{
  // Chunks kept for another file type are deleted before the new one goes in.
  if (m_fileType != currentFileType)
  {
    DeleteAll();
    m_fileType = currentFileType;
  }
  Append(chunk);
}

void TMetaDataChunkList::RemoveChunks(uint32_t id)
{
  for (Riff::Chunk* chunk = GetHead(); chunk;)
  {
    // Fetched before the delete, which would take the link to the next chunk with it.
    Riff::Chunk* const next = GetNext(chunk);
    if (chunk->id == id)
      Delete(chunk);
    chunk = next;
  }
}

Riff::Chunk* TMetaDataChunkList::Find(uint32_t id) const
{
  for (Riff::Chunk* chunk : *this)
    if (chunk->id == id)
      return chunk;
  return nullptr;
}

void TMetaDataChunkList::TakeAllFrom(TMetaDataChunkList& other)
{
  // Taking the head each time keeps the order and leaves the other list empty. The chunks move
  // without a copy, and the file type is neither compared nor updated.
  while (Riff::Chunk* chunk = other.GetHead())
    Append(other.Detach(chunk));
}

bool IsPrintableChunkId(char const* id)
{
  for (int i = 0; i < 4; ++i)
    if (uint8_t(id[i]) < 0x20 || uint8_t(id[i]) > 0x7E)
      return false;
  return true;
}

bool IsPrintableChunkId(uint32_t id)
{
  char bytes[4];
  Riff::WriteU32(bytes, id);
  return IsPrintableChunkId(bytes);
}

QByteArray ChunkOrderKey(uint32_t id, uint32_t listType)
{
  QByteArray key = Riff::IdText(id);
  if (id == Riff::FourCC("LIST") && listType)
    key += Riff::IdText(listType);
  return key;
}

QByteArray ChunkOrderKey(Riff::Chunk const* chunk)
{
  uint32_t listType = chunk->listType;
  // Without a stored list type, the first four data bytes supply it, provided the chunk has that
  // many.
  if (!listType && chunk->id == Riff::FourCC("LIST") && chunk->data && chunk->size >= 4)
    listType = Riff::ReadU32(chunk->data);
  return ChunkOrderKey(chunk->id, listType);
}

QByteArray ChunkToBytes(Riff::Chunk const* chunk)
{
  if (!chunk)
    return {};
  QByteArray bytes;
  bytes.reserve(int(8 + ((chunk->size + 1) & ~1u)));
  Riff::AppendU32(bytes, chunk->id);
  Riff::AppendU32(bytes, chunk->size);
  if (chunk->size && chunk->data)
  {
    // The buffer holds the size rounded up to even: the pad byte goes back as it was read.
    bytes.append(reinterpret_cast<char const*>(chunk->data), int(chunk->size));
    if (chunk->size & 1)
      bytes.append(char(chunk->data[chunk->size]));
  }
  return bytes;
}

QByteArray ChunkBytes(uint32_t id, QByteArray const& data)
{
  QByteArray bytes;
  bytes.reserve(8 + data.size() + 1);
  Riff::AppendU32(bytes, id);
  Riff::AppendU32(bytes, uint32_t(data.size()));
  bytes.append(data);
  if (data.size() & 1)
    bytes.append('\0');
  return bytes;
}

void TakeChunks(TMetaDataChunkList& list, uint32_t id, uint32_t const* listType, QByteArray* bytes)
{
  for (Riff::Chunk* chunk = list.GetHead(); chunk;)
  {
    Riff::Chunk* const next = TMetaDataChunkList::GetNext(chunk);
    bool match = chunk->id == id;
    // A chunk of exactly four bytes, a list type with nothing after it, does not match and stays
    // in the list.
    if (match && listType)
      match = chunk->size >= 5 && chunk->data && Riff::ReadU32(chunk->data) == *listType;
    if (match)
    {
      if (bytes && chunk->data)
        bytes->append(reinterpret_cast<char const*>(chunk->data), int(chunk->size));
      list.Delete(chunk);
    }
    chunk = next;
  }
}

void RemoveSamplerChunks(TMetaDataChunkList& list)
{
  TakeChunks(list, Riff::FourCC("smpl"));
  TakeChunks(list, Riff::FourCC("inst"));
}
