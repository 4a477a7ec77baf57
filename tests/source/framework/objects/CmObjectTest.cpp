/*
 * Pins down how the base object identifies, compares, hashes, clones and announces itself, and the
 * exact bytes strings take in an archive. The text tests run over an in-memory streamer whose byte
 * vector and single position are shared by reading and writing, so a test that reads back what it
 * wrote must first seek to the start. Expected bytes are spelled out by hand for the basic forms
 * and built with the library's own UTF-8 converter for the longer ones. Reading is judged by the
 * result, the text, its width and where the stream position ends up.
 */
#include "source/framework/objects/CmObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
// A streamer over a byte vector, so the archive text form is judged byte by byte.
class TByteStreamer : public FStreamer
{
public:
  // The order goes straight to FStreamer; 0 gives the little-endian lengths expected below and 1
  // the big-endian ones. Bytes passed in can be read at once, because the position starts at 0.
  explicit TByteStreamer(std::vector<uint8> bytes = {}, int16 order = 0)
      : FStreamer(order), m_bytes(std::move(bytes))
  {
  }

  // Hands out no more than what is left and reports that count, so a request for 10 bytes with 2
  // remaining returns 2. If the position is at or past the end, n is zero or negative and nothing
  // is copied.
  int64 readRaw(void* buffer, int64 size) override
  {
    int64 const n = std::min<int64>(size, int64(m_bytes.size()) - m_position);
    if (n <= 0)
      return 0;
    std::memcpy(buffer, m_bytes.data() + m_position, size_t(n));
    m_position += n;
    return n;
  }
  // Writes at the current position, overwriting bytes already there; the vector grows only when
  // the write reaches past its end. With 8 bytes stored and the position at 6, writing 4 bytes
  // replaces two and extends the vector to 10.
  int64 writeRaw(void const* buffer, int64 size) override
  {
    if (size <= 0)
      return 0;
    // Growing must come before the copy, which needs the whole target range to exist. If an
    // earlier seek went past the end, resize fills the gap with zeros.
    if (m_position + size > int64(m_bytes.size()))
      m_bytes.resize(size_t(m_position + size));
    std::memcpy(m_bytes.data() + m_position, buffer, size_t(size));
    m_position += size;
    return size;
  }
  // The target is not clamped to the data. A mode other than current or end counts from the start,
  // and a position past the end makes the next read return 0.
  int64 seek(int64 position, int32 mode) override
  {
    m_position = (mode == kSeekCurrent ? m_position
                  : mode == kSeekEnd   ? int64(m_bytes.size())
                                       : 0) +
                 position;
    return m_position;
  }
  int64 tell() override { return m_position; }

  std::vector<uint8> const& bytes() const { return m_bytes; }

private:
  std::vector<uint8> m_bytes;
  int64 m_position = 0;
};

// Puts a 4-byte little-endian length in front of the body. The length is a separate argument, not
// taken from the body, so a case can announce 10 bytes and supply 2.
std::vector<uint8> WithLength(int32 length, std::vector<uint8> body)
{
  // Built by appending, which GCC 12's bounds check does not misread the way it does an insert.
  std::vector<uint8> bytes;
  bytes.reserve(body.size() + 4);
  // Lowest byte first: 50001 is 0xC351 and becomes 51 C3 00 00. The cast to uint32 makes the shift
  // well defined for negative lengths, so -5 becomes FB FF FF FF.
  for (int32 shift : {0, 8, 16, 24})
    bytes.push_back(uint8(uint32(length) >> shift));
  for (uint8 byte : body)
    bytes.push_back(byte);
  return bytes;
}

// A plain Cm subclass, to see the base's change hook at work.
class TWatcher : public CmObject
{
public:
  // Keeps only the latest notification. The start values, a null pointer and -1, show that no call
  // has arrived.
  void ObjectChanged(CmObject* changed, int32 message) override
  {
    lastChanged = changed;
    lastMessage = message;
  }
  CmObject* lastChanged = nullptr;
  int32 lastMessage = -1;
};

TEST(CmObjectTest, BaseBehaviour)
{
  CmObject a;
  CmObject b;
  EXPECT_EQ(a.getRefCount(), 1);
  EXPECT_TRUE(a.IsEqual(&a));
  EXPECT_FALSE(a.IsEqual(&b));
  EXPECT_FALSE(a.IsEqual(nullptr));
  EXPECT_EQ(a.Compare(&a), 0);
  // By address: the one at the lower address sorts first.
  CmObject* lower = std::less<CmObject*>()(&a, &b) ? &a : &b;
  CmObject* higher = lower == &a ? &b : &a;
  EXPECT_EQ(higher->Compare(lower), 1);
  EXPECT_EQ(lower->Compare(higher), -1);
  // The hash is the address without its low four bits, reduced to the table size, so the result
  // stays below size for each size tried. Two distinct objects may still share a value.
  for (uint32 size : {1u, 7u, 50u, 1024u})
    EXPECT_EQ(a.Hash(size), uint32((reinterpret_cast<uintptr_t>(&a) >> 4) % size)) << size;

  EXPECT_TRUE(a.Read(nullptr));
  EXPECT_TRUE(a.Write(nullptr));
  EXPECT_FALSE(a.Store(nullptr));
  EXPECT_FALSE(a.Restore(nullptr));
  EXPECT_EQ(a.HandleMessage(nullptr), 0);
  EXPECT_EQ(a.GetMetaClass(), &CmObject::metaClass);

  // The clone is a separate object that starts with one reference of its own, which the release
  // below gives back.
  CmObject* copy = a.Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &a);
  EXPECT_EQ(copy->getRefCount(), 1);
  EXPECT_STREQ(copy->className(), "CmObject");
  copy->release();

  EXPECT_STREQ(a.className(), "CmObject");
  // isA matches the class's own name alone. isTypeOf does the same when its second argument is
  // false and also accepts the names of base classes when it is true, which is why FObject gives
  // both answers here.
  EXPECT_TRUE(a.isA("CmObject"));
  EXPECT_FALSE(a.isA("FObject"));
  EXPECT_TRUE(a.isTypeOf("FObject", true));
  EXPECT_FALSE(a.isTypeOf("FObject", false));
  EXPECT_FALSE(a.isTypeOf("CmContainer", true));
}

TEST(CmObjectTest, UpdatePassesOnlyCmObjectsToObjectChanged)
{
  TWatcher watcher;
  CmObject changed;
  watcher.update(&changed, IDependent::kChanged);
  EXPECT_EQ(watcher.lastChanged, &changed);
  EXPECT_EQ(watcher.lastMessage, IDependent::kChanged);
  EXPECT_EQ(changed.getRefCount(), 1) << "the query's reference is dropped";

  // A fresh watcher is needed because the first one already remembers an object. Neither a plain
  // FObject nor null may reach ObjectChanged, and the failed query must leave the plain object's
  // count at 1.
  TWatcher other;
  FObject plain;
  other.update(&plain, IDependent::kChanged);
  other.update(nullptr, IDependent::kChanged);
  EXPECT_EQ(other.lastChanged, nullptr);
  EXPECT_EQ(plain.getRefCount(), 1);
}

TEST(CmObjectTest, RecordIsInTheFactoryAtLoad)
{
  // Nothing in this test registers the class, so the record must already have been entered. The
  // lookup has to return the address of the static metaClass itself, not an equal copy.
  ClassFactory* factory = ClassFactory::Instance(false);
  ASSERT_NE(factory, nullptr);
  MetaClass* record = factory->findClass("CmObject");
  ASSERT_EQ(record, &CmObject::metaClass);
  EXPECT_EQ(record->parentClass, nullptr);
  FUnknown* made = factory->createInstance("CmObject");
  ASSERT_NE(made, nullptr);
  auto* object = static_cast<CmObject*>(made);
  EXPECT_STREQ(object->className(), "CmObject");
  EXPECT_EQ(object->getRefCount(), 1);
  object->release();
}

TEST(ArchiveTextTest, WritesTheBytesOfEachForm)
{
  // One row pairs a write call with the complete stream it must leave, length included.
  struct TCase
  {
    char const* what;
    std::function<bool(FStreamer*)> write;
    std::vector<uint8> bytes;
  };
  // The length counts the bytes that follow it: 3 characters and a terminator give 4, and a 16-bit
  // text adds the 3-byte UTF-8 mark for 7. Empty texts of either width shrink to a bare zero
  // length, so their width is not recorded.
  std::vector<TCase> const cases = {
      {"8-bit abc",
       [](FStreamer* s) { return WriteStringToStream(String("abc"), s); },
       {0x04, 0, 0, 0, 0x61, 0x62, 0x63, 0x00}},
      {"16-bit abc",
       [](FStreamer* s) { return WriteStringToStream(String(u"abc"), s); },
       {0x07, 0, 0, 0, 0x61, 0x62, 0x63, 0x00, 0xEF, 0xBB, 0xBF}},
      {"empty", [](FStreamer* s) { return WriteStringToStream(String(), s); }, {0, 0, 0, 0}},
      {"empty 16-bit", [](FStreamer* s) { return WriteStringToStream(String(u""), s); }, {0, 0, 0, 0}},
      {"text8 measured",
       [](FStreamer* s) { return WriteText8ToStream(s, "xy", -1); },
       {0x03, 0, 0, 0, 'x', 'y', 0}},
      // The counted characters and a terminator, whatever follows them.
      {"text8 counted",
       [](FStreamer* s) { return WriteText8ToStream(s, "xyz", 2); },
       {0x03, 0, 0, 0, 'x', 'y', 0}},
      {"text8 null", [](FStreamer* s) { return WriteText8ToStream(s, nullptr, 5); }, {0, 0, 0, 0}},
      {"text8 count 0", [](FStreamer* s) { return WriteText8ToStream(s, "xy", 0); }, {0, 0, 0, 0}},
      {"text16 count 0", [](FStreamer* s) { return WriteText16ToStream(s, u"xy", 0); }, {0, 0, 0, 0}},
      {"text16 null", [](FStreamer* s) { return WriteText16ToStream(s, nullptr, -1); }, {0, 0, 0, 0}},
      // The whole terminated text goes, as UTF-8.
      {"text16 umlaut",
       [](FStreamer* s) { return WriteText16ToStream(s, u"\u00e4b", 1); },
       {0x07, 0, 0, 0, 0xC3, 0xA4, 'b', 0x00, 0xEF, 0xBB, 0xBF}},
  };
  for (TCase const& c : cases)
  {
    TByteStreamer s;
    EXPECT_TRUE(c.write(&s)) << c.what;
    EXPECT_EQ(s.bytes(), c.bytes) << c.what;
  }
  // In a big-endian streamer the length turns round.
  TByteStreamer big({}, 1);
  EXPECT_TRUE(WriteStringToStream(String("abc"), &big));
  EXPECT_EQ(big.bytes(), (std::vector<uint8>{0, 0, 0, 0x04, 0x61, 0x62, 0x63, 0x00}));
}

TEST(ArchiveTextTest, ReadsEachFormBack)
{
  // The text and width are compared in rows that succeed. The end position is compared in all of
  // them: it is 4 plus the body bytes consumed, so a length of 10 with 2 bytes present ends at 6.
  struct TCase
  {
    char const* what;
    std::vector<uint8> bytes;
    bool ok;
    bool wide;
    std::u16string text;
    int64 endsAt;
  };
  std::vector<TCase> const cases = {
      {"8-bit", WithLength(4, {'a', 'b', 'c', 0}), true, false, u"abc", 8},
      {"16-bit", WithLength(7, {'a', 'b', 'c', 0, 0xEF, 0xBB, 0xBF}), true, true, u"abc", 11},
      {"mark in front", WithLength(7, {0xEF, 0xBB, 0xBF, 'a', 'b', 'c', 0}), true, true, u"abc", 11},
      {"UTF-8 umlaut", WithLength(6, {0xC3, 0xA4, 0, 0xEF, 0xBB, 0xBF}), true, true, u"\u00e4", 10},
      // A lost terminator keeps the last character.
      {"no terminator", WithLength(3, {'a', 'b', 'c'}), true, false, u"abc", 7},
      // An emptied String has no buffer and, as the SDK's empty String, the 16-bit width.
      {"empty", WithLength(0, {}), true, true, u"", 4},
      {"negative", WithLength(-5, {}), true, true, u"", 4},
      {"short bytes", WithLength(10, {'a', 'b'}), false, false, u"", 6},
      {"short length", {0x04, 0x00}, false, false, u"keep", 2},
  };
  for (TCase const& c : cases)
  {
    TByteStreamer s(c.bytes);
    // The starting text differs from each expected result, so a read that reports success without
    // replacing the String would be noticed, the empty rows included.
    String text("keep");
    EXPECT_EQ(ReadStringFromStream(text, &s), c.ok) << c.what;
    if (c.ok)
    {
      EXPECT_EQ(text.isWide(), c.wide) << c.what;
      String expected(c.text.c_str());
      EXPECT_EQ(text.compare(expected), 0) << c.what;
    }
    EXPECT_EQ(s.tell(), c.endsAt) << c.what;
  }

  // Above 50000 bytes the text is skipped, not read, and the String is left alone.
  std::vector<uint8> body(50001, 'x');
  TByteStreamer s(WithLength(50001, body));
  String text("keep");
  // The first length over the limit. The position still moves past the body, to 50005, so a caller
  // could go on with whatever follows in the stream.
  EXPECT_FALSE(ReadStringFromStream(text, &s));
  EXPECT_EQ(s.tell(), 4 + 50001);
  EXPECT_STREQ(text.text8(), "keep");

  // 50000 bytes is still read.
  std::vector<uint8> longest(50000, 'y');
  longest.back() = 0;
  TByteStreamer t(WithLength(50000, longest));
  EXPECT_TRUE(ReadStringFromStream(text, &t));
  // The last of the 50000 bytes is the terminator, which does not count as text.
  EXPECT_EQ(text.length(), 49999);
}

TEST(ArchiveTextTest, WrittenTextsReadBackInBothByteOrders)
{
  for (int16 order : {int16(0), int16(1)})
    for (String const& original : {String("abc"), String(u"a\u20acz"), String()})
    {
      TByteStreamer s({}, order);
      ASSERT_TRUE(WriteStringToStream(original, &s));
      // Writing leaves the position at the end, where a read would find nothing.
      s.seek(0, FStreamer::kSeekSet);
      String back("old");
      EXPECT_TRUE(ReadStringFromStream(back, &s));
      EXPECT_EQ(back.isWide(), original.isWide());
      EXPECT_EQ(back.compare(original), 0) << order;
    }
}

// Short texts are encoded and decoded without the code-page converter: the bytes and the texts read
// back must be the converter's, for every range of characters and past the short length.
TEST(ArchiveTextTest, ShortTextsGiveTheConvertersBytes)
{
  // 400 two-byte characters followed by one outside the 16-bit plane, which takes two char16 units
  // and four UTF-8 bytes: 804 bytes before the terminator. The 339 three-byte characters in the
  // list make 1017.
  std::u16string longText(400, u'\u00e9');
  longText += u"\U0001F600";
  for (std::u16string const& text :
       {std::u16string(u"plain"), std::u16string(u"\u00e4\u00df"), std::u16string(u"\u20ac\uffff"),
        std::u16string(u"a\U0001F600b"), std::u16string(339, u'\u4e2d'), longText})
  {
    // Called without a buffer, the converter reports the room needed; the second call fills it.
    // The count includes the terminator, so "plain" gives 6 and the stored length below is 6 + 3 =
    // 9.
    int32 const room = ConstString::wideStringToMultiByte(nullptr, text.c_str(), 0, kCP_Utf8);
    std::vector<char8> utf8(size_t(room) + 1);
    int32 const written = ConstString::wideStringToMultiByte(utf8.data(), text.c_str(), room, kCP_Utf8);
    ASSERT_GT(written, 0);
    TByteStreamer expected;
    expected.writeInt32(written + 3);
    expected.writeRaw(utf8.data(), written);
    expected.writeRaw("\xEF\xBB\xBF", 3);
    TByteStreamer s;
    ASSERT_TRUE(WriteText16ToStream(&s, text.c_str(), -1));
    EXPECT_EQ(s.bytes(), expected.bytes()) << text.size();
    s.seek(0, FStreamer::kSeekSet);
    String back;
    EXPECT_TRUE(ReadStringFromStream(back, &s));
    EXPECT_EQ(back.compare(String(text.c_str())), 0) << text.size();
  }
  // Malformed UTF-8 (an overlong form, a lone continuation, a cut sequence) is left to the converter.
  for (std::vector<uint8> const& bad :
       {std::vector<uint8>{0xC0, 0x80}, std::vector<uint8>{0x80}, std::vector<uint8>{'a', 0xE2, 0x82}})
  {
    // None of the malformed samples contains a zero byte, so c_str() passes the whole sample on to
    // the String.
    std::string const raw(bad.begin(), bad.end());
    String converted(raw.c_str());
    // The converter's own verdict on the same bytes becomes the expectation, so the test does not
    // fix whether such input is accepted. On success the String holds the text to compare with.
    bool const convertible = converted.toWideString(kCP_Utf8);
    TByteStreamer s;
    // The extra 4 covers the terminator and the three mark bytes written after the sample. For C0
    // 80 the length is 6.
    s.writeInt32(int32(bad.size()) + 4);
    s.writeRaw(bad.data(), int64(bad.size()));
    // The count is given explicitly because the literal begins with a zero byte and would measure
    // as empty.
    s.writeRaw("\0\xEF\xBB\xBF", 4);
    s.seek(0, FStreamer::kSeekSet);
    String back;
    EXPECT_EQ(ReadStringFromStream(back, &s), convertible);
    if (convertible)
    {
      EXPECT_EQ(back.compare(converted), 0);
    }
  }
}
} // namespace
} // namespace Tolvarine
