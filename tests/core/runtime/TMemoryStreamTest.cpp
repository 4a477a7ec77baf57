/*
 * Pins how streams over memory grow, align, clamp and swap bytes, and how a memory file holds its
 * data. An output stream writes at its current position into a buffer that it grows itself,
 * adopts, or borrows at a fixed size; position and m_size are separate, so the checks look at
 * both. An input stream reads a given block and stops at its end. The byte order passed at
 * construction applies to typed numbers, not to texts.
 */
#include "core/runtime/TMemoryStream.h"

#include "core/runtime/MemoryAllocation.h"
#include "core/text/TString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::string Bytes(TOutputMemoryStream const& s)
{
  // Takes the bytes up to the position, not up to m_size, since the tail may be allocated but
  // unwritten. The explicit length keeps embedded NULs.
  return std::string(reinterpret_cast<char const*>(s.m_start), s.GetCurrentPosition());
}
} // namespace

TEST(TOutputMemoryStream, GrowsByStepOrToWhatAWriteNeeds)
{
  // The step of 10 becomes 32. Writing 40 bytes needs more than one step and gets exactly 40; the
  // next byte needs 41 and gets 40 + 32 = 72.
  TOutputMemoryStream s(10, EAutoDeleteItems, ELittleEndian);
  EXPECT_EQ(s.m_allocationStep, 32u);
  char data[41] = {};
  EXPECT_EQ(s.WriteData(data, 40), 40u);
  EXPECT_EQ(s.m_size, 40u);
  s.WriteData(data, 1);
  EXPECT_EQ(s.m_size, 72u);
  // A null source reserves bytes like a real write.
  EXPECT_EQ(s.WriteData(nullptr, 8), 49u);
  EXPECT_EQ(s.WriteData(data, 0), 49u);
}

TEST(TOutputMemoryStream, AlignsAndPadsStrings)
{
  TOutputMemoryStream s(0, EAutoDeleteItems, ELittleEndian);
  s.WriteData("abcde", 5);
  EXPECT_EQ(s.Align(4, 0, false), 8u);
  EXPECT_EQ(s.Align(4, 0, false), 8u);
  EXPECT_EQ(s.WriteStringThenAlign("abc"), 12u);  // text and NUL: 4 bytes
  EXPECT_EQ(s.WriteStringThenAlign("abcd"), 20u); // 5 bytes and three zeros
  EXPECT_EQ(Bytes(s), std::string("abcde\0\0\0abc\0abcd\0\0\0\0", 20));
  // Position 20 is already aligned, so no 'x' is written; the last argument cuts the allocation
  // down to the position.
  s.Align(4, 'x', true);
  EXPECT_EQ(s.m_size, 20u);
}

TEST(TOutputMemoryStream, ExtendsCutsAndPrefills)
{
  TOutputMemoryStream s(0, EAutoDeleteItems, ELittleEndian);
  s.Reserve(64);
  s.WriteChars('a', 64);
  // Returns the old size, which is the offset of the new zeroed bytes, and grows by exactly 16
  // instead of a whole step.
  EXPECT_EQ(s.ExtendInternalBuffer(16), 64u);
  EXPECT_EQ(s.m_size, 80u);
  EXPECT_EQ(s.GetCurrentPosition(), 64u);
  for (int i = 64; i < 80; ++i)
    EXPECT_EQ(s.m_start[i], 0);

  EXPECT_EQ(s.InitBlock('z', 4), 64u);
  EXPECT_EQ(s.GetCurrentPosition(), 64u);
  EXPECT_EQ(s.m_start[67], 'z');

  TOutputMemoryStream t(0, EAutoDeleteItems, ELittleEndian);
  t.WriteData("0123456789", 10);
  t.Align(1, 0, true); // the size becomes the 10 bytes written
  // Drops the 3 bytes from offset 2, "234", moves the rest down and leaves the position at the
  // cut.
  t.CutSection(2, 3);
  EXPECT_EQ(t.m_size, 7u);
  EXPECT_EQ(t.GetCurrentPosition(), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(t.m_start), 7), "0156789");
}

TEST(TOutputMemoryStream, FixedBufferIsNeverWrittenPastItsEnd)
{
  char buffer[8] = {};
  // The stream is told of 6 of the 8 bytes. 4 + 3 = 7 exceeds that, so the write throws before
  // copying anything and buffer[4] stays 0.
  TOutputMemoryStream s(buffer, 6, ELittleEndian);
  s.WriteData("abcd", 4);
  EXPECT_ANY_THROW(s.WriteData("xyz", 3));
  EXPECT_EQ(s.GetCurrentPosition(), 4u);
  EXPECT_EQ(buffer[4], 0);
  s.SetCurrentPosition(100);
  EXPECT_EQ(s.GetCurrentPosition(), 6u);
  EXPECT_ANY_THROW(s.ExtendInternalBuffer(4));
}

TEST(TOutputMemoryStream, AdoptedBlockIsAppendedToAndFreed)
{
  void* block = malloc_ex(3);
  std::memcpy(block, "abc", 3);
  // The stream takes over the block, so the test does not free it; writing starts after the 3
  // bytes already there.
  TOutputMemoryStream s(0, EAutoDeleteItems, block, 3, ELittleEndian);
  s.WriteData("d", 1);
  EXPECT_EQ(Bytes(s), "abcd");
}

TEST(TOutputMemoryStream, SwapsTypedValues)
{
  TOutputMemoryStream s(0, EAutoDeleteItems, EBigEndian);
  s.Write(1);
  s.Write(static_cast<short>(0x0102));
  s.WriteString(u"A", false); // texts are never swapped
  int none[1] = {0};
  s.Write(none, 0);
  // 4 + 2 + 2 bytes: the int and the short have their high byte first, 'A' keeps its low byte
  // first, and the write of zero elements adds nothing.
  EXPECT_EQ(Bytes(s), std::string("\0\0\0\1\1\2A\0", 8));
}

TEST(TInputMemoryStream, ReadsLinesAsWritten)
{
  struct Case
  {
    std::string bytes;
    int max;
    std::string line;
    unsigned position;
    // Tells that a NUL ended the text, not that the block ran out: "abc" stops at its end with
    // false.
    bool atEnd;
  } const cases[] = {
      {"ab\r\ncd", 100, "ab", 4, false}, {"ab\rcd", 100, "ab", 3, false},
      {"ab\ncd", 100, "ab", 3, false},   {std::string("a\0b", 3), 100, "a", 2, true},
      {"abcdef", 2, "ab", 2, false},     {"abc", 100, "abc", 3, false},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.bytes);
    TInputMemoryStream s(c.bytes.data(), static_cast<unsigned>(c.bytes.size()), ELittleEndian);
    TString<char> line("junk");
    bool atEnd = false;
    s.ReadLine(line, c.max, &atEnd);
    EXPECT_STREQ(line.c_str(), c.line.c_str());
    EXPECT_EQ(s.GetCurrentPosition(), c.position);
    EXPECT_EQ(atEnd, c.atEnd);

    // The same through UTF-16 units.
    std::u16string wide(c.bytes.begin(), c.bytes.end());
    TInputMemoryStream w(wide.data(), static_cast<unsigned>(wide.size() * 2), ELittleEndian);
    TString<char16_t> wline;
    atEnd = false;
    // The maximum counts units while the position counts bytes: "abcdef" cut at 2 units stands at
    // byte 4.
    w.ReadLine(wline, c.max, &atEnd);
    EXPECT_EQ(std::u16string(wline.c_str()), std::u16string(c.line.begin(), c.line.end()));
    EXPECT_EQ(w.GetCurrentPosition(), 2 * c.position);
    EXPECT_EQ(atEnd, c.atEnd);
  }
}

TEST(TInputMemoryStream, ReadsStringsAndAlignedStrings)
{
  char const data[] = "abc\0abcd\0\0\0\0x";
  TInputMemoryStream s(data, 13, ELittleEndian);
  EXPECT_EQ(s.FindStringLenA(), 3u);
  TString<char> text;
  EXPECT_EQ(s.ReadStringThenAlign(text), 4u);
  EXPECT_STREQ(text.c_str(), "abc");
  EXPECT_EQ(s.ReadStringThenAlign(text), 12u);
  EXPECT_STREQ(text.c_str(), "abcd");
  EXPECT_EQ(s.GetChar(), 'x');
  EXPECT_EQ(s.GetChar(), -1);
  EXPECT_EQ(s.GetChar(), -1);
  EXPECT_EQ(s.GetCurrentPosition(), 13u);

  s.SetCurrentPosition(0);
  EXPECT_EQ(s.ReadString(text), 4u);
  s.UngetChar(0); // the byte just read: nothing is written
  EXPECT_EQ(s.GetCurrentPosition(), 3u);
}

// Reads of outside bytes stop at the block's end, whatever the caller asks.
TEST(TInputMemoryStream, ReadsNeverLeaveTheBlock)
{
  std::vector<char> block = {'a', 'b', 'c'}; // no NUL anywhere
  TInputMemoryStream s(block.data(), 3, ELittleEndian);
  EXPECT_EQ(s.FindStringLenA(), 3u);
  // Three bytes hold one whole 16-bit unit; the odd byte is not counted.
  EXPECT_EQ(s.FindStringLenW(), 1u);
  char text[8];
  EXPECT_EQ(s.ReadString(text), 3u);
  EXPECT_STREQ(text, "abc");

  s.SetCurrentPosition(1);
  // Starting from -1, with all bits set, shows that ReadData itself writes the zeros for the two
  // missing bytes.
  int value = -1;
  EXPECT_EQ(s.ReadData(&value, 4), 3u);
  EXPECT_EQ(value, 'b' | 'c' << 8); // the missing bytes are zeros

  s.SetCurrentPosition(1000);
  EXPECT_EQ(s.GetCurrentPosition(), 3u);
  TString<char16_t> wide(u"x");
  // At the end of the block the result is 0, not the position 3, and the old text is emptied.
  EXPECT_EQ(s.ReadString(wide), 0u);
  EXPECT_EQ(wide.GetLength(), 0);

  s.SetCurrentPosition(1);
  EXPECT_EQ(s.Align(16), 3u);
  long long big[2] = {1, 1};
  s.SetCurrentPosition(0);
  s.Read(big, 2);
  EXPECT_EQ(big[1], 0);

  TString<char> line;
  s.SetCurrentPosition(2);
  s.ReadLine(line, 1000, nullptr);
  EXPECT_STREQ(line.c_str(), "c");
}

TEST(TInputMemoryStream, SwapsTypedReads)
{
  unsigned char const data[] = {0, 0, 0, 5, 0, 7};
  TInputMemoryStream s(data, 6, EBigEndian);
  int i = 0;
  short h = 0;
  s.Read(&i, 1);
  s.Read(&h, 1);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(h, 7);
}

TEST(TMemoryFile, OwnsOrBorrowsItsBytes)
{
  TMemoryFile owned(16);
  EXPECT_EQ(owned.GetKind(), TFileObject::EMemoryFile);
  EXPECT_EQ(owned.GetFileSize(), 16);
  EXPECT_NE(owned.GetData(), nullptr);
  EXPECT_TRUE(owned.GetFileName().isEmpty());

  static char data[4] = {1, 2, 3, 4};
  struct Released
  {
    void* user = nullptr;
    char* data = nullptr;
    int size = 0;
  } released;
  {
    // The inner scope ends the file's life, and with it comes the release call checked below. The
    // lambda captures nothing, so it reaches the result through the user pointer.
    TMemoryFile borrowed(
        data, 4,
        [](void* user, char* d, int n)
        {
          auto* r = static_cast<Released*>(user);
          r->user = user;
          r->data = d;
          r->size = n;
        },
        &released);
    EXPECT_EQ(borrowed.GetFileSize(), 4);
  }
  EXPECT_EQ(released.data, data);
  EXPECT_EQ(released.size, 4);

  TMemoryFile empty(0);
  EXPECT_EQ(empty.GetFileSize(), 0);
}
