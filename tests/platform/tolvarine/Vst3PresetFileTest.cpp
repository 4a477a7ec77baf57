// The preset file's writer and reader on a plain memory stream of the test's own.
#include "platform/tolvarine/Vst3PresetFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace Tolvarine;
using namespace Tolvarine::Vst;

namespace
{
// Holds the file as public bytes, so a test can inspect or damage them. The count only records
// references: release never deletes, as the tests keep the stream on the stack.
class TMemoryStream : public IBStream
{
public:
  tresult queryInterface(TUID const, void** object) override
  {
    *object = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return ++refs; }
  uint32 release() override { return --refs; }
  tresult read(void* buffer, int32 n, int32* got) override
  {
    // Limited to what is left and never below 0. A short read still copies and moves on by that
    // much, but answers kResultFalse.
    int32 const k = std::max<int32>(0, std::min<int32>(n, int32(bytes.size()) - int32(pos)));
    std::memcpy(buffer, bytes.data() + pos, size_t(k));
    pos += size_t(k);
    if (got)
      *got = k;
    return k == n ? kResultOk : kResultFalse;
  }
  tresult write(void* buffer, int32 n, int32* put) override
  {
    // Grows only when the write passes the end, so writing at an earlier position replaces bytes
    // in place.
    if (bytes.size() < pos + size_t(n))
      bytes.resize(pos + size_t(n));
    std::memcpy(&bytes[pos], buffer, size_t(n));
    pos += size_t(n);
    if (put)
      *put = n;
    return kResultOk;
  }
  tresult seek(int64 to, int32 mode, int64* result) override
  {
    int64 const target = mode == kIBSeekCur   ? int64(pos) + to
                         : mode == kIBSeekEnd ? int64(bytes.size()) + to
                                              : to;
    // The end itself is a valid target, from which a write appends. A refused seek leaves the
    // position as it was.
    if (target < 0 || target > int64(bytes.size()))
      return kResultFalse;
    pos = size_t(target);
    if (result)
      *result = target;
    return kResultOk;
  }
  tresult tell(int64* at) override
  {
    *at = int64(pos);
    return kResultOk;
  }

  std::string bytes;
  size_t pos = 0;
  uint32 refs = 1;
};

TEST(Vst3PresetFileTest, WritesHeaderChunksAndListThatReadBack)
{
  TMemoryStream stream;
  FUID const id(0x01234567, 0x89ABCDEF, 0x00112233, 0x44556677);
  {
    // The inner scope ends the writer, so the count after it shows that its reference was given
    // back.
    PresetFile file(&stream);
    EXPECT_EQ(2u, stream.refs);
    file.setClassID(id);
    ASSERT_TRUE(file.storeHeader());
    ASSERT_TRUE(file.storeChunk("abc", 3, PresetFile::kComponentState));
    // One chunk of each id only.
    EXPECT_FALSE(file.storeChunk("x", 1, PresetFile::kComponentState));
    ASSERT_TRUE(file.storeChunk(nullptr, 0, PresetFile::kControllerState));
    ASSERT_TRUE(file.storeChunkList());
  }
  EXPECT_EQ(1u, stream.refs);
  // The header takes 48 bytes and the chunk 3. The list takes 48 more: its 4-byte id, a 4-byte
  // count and two entries of 20 bytes.
  EXPECT_EQ(size_t(48 + 3 + 48), stream.bytes.size());
  EXPECT_EQ("VST3", stream.bytes.substr(0, 4));
  EXPECT_EQ("0123456789ABCDEF0011223344556677", stream.bytes.substr(8, 32));
  EXPECT_EQ("List", stream.bytes.substr(51, 4));

  PresetFile read(&stream);
  ASSERT_TRUE(read.loadChunkList());
  EXPECT_EQ(id, read.getClassID());
  ASSERT_EQ(2, read.getEntryCount());
  PresetFile::Entry const* comp = read.getEntry(PresetFile::kComponentState);
  ASSERT_NE(nullptr, comp);
  EXPECT_EQ(48, comp->offset);
  EXPECT_EQ(3, comp->size);
  // The empty chunk takes no room, so its offset of 48 + 3 is also where the list begins.
  EXPECT_EQ(51, read.getEntry(PresetFile::kControllerState)->offset);
  EXPECT_EQ(nullptr, read.getEntry(PresetFile::kProgramData));

  // A list offset of 0 or past the end fails the reader.
  for (char const* offset : {"\0\0\0\0\0\0\0\0", "\xFF\0\0\0\0\0\0\0"})
  {
    TMemoryStream damaged;
    damaged.bytes = stream.bytes;
    // Bytes 40 to 47 hold the list offset, lowest byte first; 0xFF gives 255, past the 99 bytes of
    // the file. The length is passed because the text contains zero bytes.
    damaged.bytes.replace(40, 8, offset, 8);
    PresetFile file(&damaged);
    EXPECT_FALSE(file.loadChunkList());
    EXPECT_EQ(0, file.getEntryCount());
  }
}

TEST(Vst3PresetFileTest, AtMostTheMaximumOfEntries)
{
  TMemoryStream stream;
  PresetFile file(&stream);
  ASSERT_TRUE(file.storeHeader());
  std::string list = "List";
  int32 const count = 300;
  list.append(reinterpret_cast<char const*>(&count), 4);
  for (int i = 0; i < count; ++i)
    list.append("Info").append(16, '\0');
  // Points the header at offset 48 (0x30), right behind itself, where the handmade list is
  // appended.
  stream.bytes.replace(40, 8, "\x30\0\0\0\0\0\0\0", 8);
  stream.bytes += list;
  // Too many entries are no failure: the load succeeds and keeps kMaxEntries of the 300.
  ASSERT_TRUE(file.loadChunkList());
  EXPECT_EQ(PresetFile::kMaxEntries, file.getEntryCount());
}
} // namespace
