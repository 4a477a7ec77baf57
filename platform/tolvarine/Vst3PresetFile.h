// The VST3 preset file (".vstpreset") on a stream: a header with the class id, the chunks' data, and
// the chunk list at the end. Writes in order (header, chunks, list); reads the list and leaves the
// chunks to the caller. Integers little-endian. One thread at a time.
#pragma once

#include "platform/tolvarine/Vst3Interfaces.h"

namespace Tolvarine
{
namespace Vst
{
class PresetFile
{
public:
  enum ChunkType : int32
  {
    kHeader = 0,
    kComponentState = 1,
    kControllerState = 2,
    kProgramData = 3,
    kMetaInfo = 4,
    kChunkList = 5
  };
  static constexpr int32 kMaxEntries = 128;
  // Header id, version, class-id text and list offset.
  static constexpr int32 kHeaderSize = 48;

  struct Entry
  {
    char id[4];
    int64 offset;
    int64 size;
  };

  // Adds a reference to the stream for the file's life.
  explicit PresetFile(IBStream* stream);
  virtual ~PresetFile();
  PresetFile(PresetFile const&) = delete;
  PresetFile& operator=(PresetFile const&) = delete;

  FUID const& getClassID() const { return m_classId; }
  void setClassID(FUID const& id) { m_classId = id; }
  int32 getEntryCount() const { return m_entryCount; }
  Entry const& at(int32 index) const { return m_entries[index]; }
  // The first entry of the chunk's id, or null.
  Entry const* getEntry(ChunkType type) const;

  bool storeHeader();
  bool storeChunk(void const* data, int32 size, ChunkType type);
  bool storeChunkList();
  // Reads header and chunk list; true with at least one complete entry.
  bool loadChunkList();

  // The four characters of a chunk id.
  static char const* ChunkId(ChunkType type);

private:
  bool ReadBytes(void* bytes, int32 n);
  bool WriteBytes(void const* bytes, int32 n);
  bool ReadInt32(int32& value);
  bool ReadInt64(int64& value);
  bool WriteInt32(int32 value);
  bool WriteInt64(int64 value);
  bool SeekTo(int64 position);

  IBStream* m_stream;
  FUID m_classId;
  Entry m_entries[kMaxEntries];
  int32 m_entryCount = 0;
};
} // namespace Vst
} // namespace Tolvarine
