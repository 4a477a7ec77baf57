/*
 * Saves and restores a table of tagged byte ranges on a stream it shares by reference count. When
 * writing, storeHeader leaves a zero where the position of the table belongs, storeChunk appends
 * data and remembers its range, and storeChunkList writes the table and fills in that position.
 * When reading, loadChunkList follows the position back to the table and fills the same entry
 * array. The methods work at the stream's current position, so other use of the stream between
 * these calls would misplace data.
 */
#include "platform/tolvarine/Vst3PresetFile.h"

#include <cstring>

namespace Tolvarine
{
namespace Vst
{
namespace
{
// The six ids of the format, addressed by ChunkType.
char const kChunkIds[] = "VST3CompContProgInfoList";
constexpr int32 kFormatVersion = 1;
// Where the list position is kept: 4 bytes of id, 4 of version and 32 of class id text come before
// it.
constexpr int64 kListOffsetAt = 40;
} // namespace

PresetFile::PresetFile(IBStream* stream) : m_stream(stream)
{
  std::memset(m_entries, 0, sizeof(m_entries));
  if (m_stream)
    m_stream->addRef();
}

PresetFile::~PresetFile()
{
  if (m_stream)
    m_stream->release();
}

char const* PresetFile::ChunkId(ChunkType type)
{
  // The ids lie end to end, four characters apiece, so type 1 starts at character 4, "Comp". The
  // result has no terminator after its id and has to be compared by length.
  return kChunkIds + 4 * int(type);
}

PresetFile::Entry const* PresetFile::getEntry(ChunkType type) const
{
  for (int32 i = 0; i < m_entryCount; ++i)
    if (std::memcmp(m_entries[i].id, ChunkId(type), 4) == 0)
      return &m_entries[i];
  return nullptr;
}

bool PresetFile::ReadBytes(void* bytes, int32 n)
{
  int32 got = 0;
  return m_stream && m_stream->read(bytes, n, &got) == kResultOk && got == n;
}

bool PresetFile::WriteBytes(void const* bytes, int32 n)
{
  int32 put = 0;
  return m_stream && m_stream->write(const_cast<void*>(bytes), n, &put) == kResultOk && put == n;
}

bool PresetFile::ReadInt32(int32& value)
{
  uint8_t b[4];
  if (!ReadBytes(b, 4))
    return false;
  value = int32(uint32(b[0]) | uint32(b[1]) << 8 | uint32(b[2]) << 16 | uint32(b[3]) << 24);
  return true;
}

bool PresetFile::ReadInt64(int64& value)
{
  uint8_t b[8];
  if (!ReadBytes(b, 8))
    return false;
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i)
    v = v << 8 | b[i];
  value = int64(v);
  return true;
}

bool PresetFile::WriteInt32(int32 value)
{
  uint8_t b[4];
  for (int i = 0; i < 4; ++i)
    b[i] = uint8_t(uint32(value) >> (8 * i));
  return WriteBytes(b, 4);
}

bool PresetFile::WriteInt64(int64 value)
{
  uint8_t b[8];
  for (int i = 0; i < 8; ++i)
    b[i] = uint8_t(uint64_t(value) >> (8 * i));
  return WriteBytes(b, 8);
}

bool PresetFile::SeekTo(int64 position)
{
  int64 reached = -1;
  return m_stream && m_stream->seek(position, IBStream::kIBSeekSet, &reached) == kResultOk &&
         reached == position;
}

bool PresetFile::storeHeader()
{
  if (!SeekTo(0) || !WriteBytes(ChunkId(kHeader), 4) || !WriteInt32(kFormatVersion))
    return false;
  char text[33];
  m_classId.toString(text);
  int32 put = 0;
  tresult const result = m_stream->write(text, 32, &put);
  if (!((result == kResultOk && put == 32) || result == kNotImplemented))
    return false;
  // Zero stands for no list yet. loadChunkList refuses a position of zero, so a file abandoned
  // before storeChunkList does not load.
  return WriteInt64(0);
}

bool PresetFile::storeChunk(void const* data, int32 size, ChunkType type)
{
  if (getEntry(type) || m_entryCount >= kMaxEntries || !m_stream || size < 0)
    return false;
  int64 offset = 0;
  if (m_stream->tell(&offset) != kResultOk)
    return false;
  if (size > 0)
  {
    tresult const result = m_stream->write(const_cast<void*>(data), size, nullptr);
    if (result != kResultOk && result != kNotImplemented)
      return false;
  }
  int64 end = 0;
  if (m_stream->tell(&end) != kResultOk)
    return false;
  Entry& entry = m_entries[m_entryCount++];
  std::memcpy(entry.id, ChunkId(type), 4);
  entry.offset = offset;
  // The size comes from the stream positions, as the write above asks for no count. From 48 to 148
  // gives an entry of 100 bytes.
  entry.size = end - offset;
  return true;
}

bool PresetFile::storeChunkList()
{
  int64 pos = 0;
  if (!m_stream || m_stream->tell(&pos) != kResultOk)
    return false;
  // Filling in the position leaves the stream at 48, where the first chunk lies. Without the seek
  // back to pos the list would overwrite it.
  if (!SeekTo(kListOffsetAt) || !WriteInt64(pos) || !SeekTo(pos))
    return false;
  if (!WriteBytes(ChunkId(kChunkList), 4) || !WriteInt32(m_entryCount))
    return false;
  for (int32 i = 0; i < m_entryCount; ++i)
    if (!WriteBytes(m_entries[i].id, 4) || !WriteInt64(m_entries[i].offset) || !WriteInt64(m_entries[i].size))
      return false;
  return true;
}

bool PresetFile::loadChunkList()
{
  if (!m_stream)
    return false;
  m_stream->seek(0, IBStream::kIBSeekSet, nullptr);
  m_entryCount = 0;
  char id[4];
  int32 version = 0;
  if (!ReadBytes(id, 4) || std::memcmp(id, ChunkId(kHeader), 4) != 0 || !ReadInt32(version))
    return false;
  char text[33] = {};
  int32 got = 0;
  tresult const result = m_stream->read(text, 32, &got);
  if (!((result == kResultOk && got == 32) || result == kNotImplemented))
    return false;
  int64 listOffset = 0;
  if (!ReadInt64(listOffset) || listOffset <= 0 || !SeekTo(listOffset))
    return false;
  FUID classId;
  if (classId.fromString(text))
    m_classId = classId;
  else
    m_classId = FUID();
  int32 count = 0;
  if (!ReadBytes(id, 4) || std::memcmp(id, ChunkId(kChunkList), 4) != 0 || !ReadInt32(count) || count < 1)
    return false;
  if (count > kMaxEntries)
    count = kMaxEntries;
  for (int32 i = 0; i < count; ++i)
  {
    Entry entry;
    // A list that ends early keeps the entries read in full before the break.
    if (!ReadBytes(entry.id, 4) || !ReadInt64(entry.offset) || !ReadInt64(entry.size))
      break;
    m_entries[m_entryCount++] = entry;
  }
  return m_entryCount > 0;
}
} // namespace Vst
} // namespace Tolvarine
