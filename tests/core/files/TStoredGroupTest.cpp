#include "core/files/TStoredGroup.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <string>

namespace
{
// A chain as plug-in hosting stores it: a slot list with indexed slot groups, values of every
// width and alignment, a long value, texts that XML keeps plain and ones it puts in CDATA, and a
// value and a group after the kept one that must not be taken into it.
QByteArray WriteChain(EStreamMode mode)
{
  TTaggedOutputStream out(mode, "Chain", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const laq(out, "laq");
    TTaggedOutputStream::TScopedGroup const eff(out, "eff");
    out.SetValue(2, "Siz");
    for (int slot = 0; slot < 2; ++slot)
    {
      TTaggedOutputStream::TScopedGroup const e(out, "E", slot);
      out.SetValue("Reverb <large>", "key");
      out.SetValue(u"Hall \u00e9", "na8");
      out.SetValue(true, "bypassedLongName");
      out.SetValue(static_cast<short>(-7), "ver");
      out.SetValue(0.25, "mix");
      out.SetValue(1.5f, "wet");
      out.SetValue(static_cast<long long>(1) << 40, "lat");
      std::string state(300 + slot, static_cast<char>('a' + slot));
      out.SetBinary(state.data(), static_cast<int>(state.size()), "sta");
      TTaggedOutputStream::TScopedGroup const program(out, "prg", 3);
      out.SetValue(slot, "num");
    }
  }
  out.SetValue(1, "bpa");
  {
    TTaggedOutputStream::TScopedGroup const after(out, "after");
    out.SetValue(5, "x");
  }
  return out.GetAsByteArray();
}

// Reads the chain's group back and writes it where a chain's owner would, with what follows it.
QByteArray RewriteChain(QByteArray const& stored, EStreamMode from, EStreamMode to)
{
  TTaggedInputStream in(from, stored, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TStoredGroup kept;
  EXPECT_TRUE(kept.Read(in, "laq"));
  TTaggedOutputStream out(to, "Chain", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const laq(out, "laq");
    kept.Write(out);
  }
  out.SetValue(in.GetValue(0, "bpa"), "bpa");
  {
    TTaggedInputStream::TScopedGroup const after(in, "after");
    TTaggedOutputStream::TScopedGroup const afterOut(out, "after");
    out.SetValue(in.GetValue(0, "x"), "x");
  }
  return out.GetAsByteArray();
}
} // namespace

TEST(StoredGroupTest, WritesTheGroupBackAsReadInEachForm)
{
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(mode);
    QByteArray const stored = WriteChain(mode);
    QByteArray const rewritten = RewriteChain(stored, mode, mode);
    EXPECT_EQ(stored, rewritten);
    if (mode == EXmlMode)
    {
      EXPECT_NE(stored.indexOf("<E-1>"), -1);
      EXPECT_NE(stored.indexOf("<na8>"), -1);
    }
  }
}

TEST(StoredGroupTest, KeepsTheTreeAcrossForms)
{
  // XML read, binary written: the same groups and texts are found by the same tags.
  QByteArray const binary = RewriteChain(WriteChain(EXmlMode), EXmlMode, ETaggedMode);
  TTaggedInputStream in(ETaggedMode, binary, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TTaggedInputStream::TScopedGroup const laq(in, "laq");
  TTaggedInputStream::TScopedGroup const eff(in, "eff");
  EXPECT_EQ("2", QString(in.GetValueA("", "Siz").c_str()));
  TTaggedInputStream::TScopedGroup const e(in, "E", 1);
  ASSERT_TRUE(e.Exists());
  EXPECT_EQ("Reverb <large>", QString(in.GetValueA("", "key").c_str()));
  TTaggedInputStream::TScopedGroup const program(in, "prg", 3);
  EXPECT_EQ("1", QString(in.GetValueA("", "num").c_str()));
}

TEST(StoredGroupTest, AnAbsentGroupKeepsNothing)
{
  QByteArray const stored = WriteChain(ETaggedMode);
  TTaggedInputStream in(ETaggedMode, stored, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TStoredGroup kept;
  EXPECT_TRUE(kept.Read(in, "laq"));
  EXPECT_FALSE(kept.Read(in, "none"));
  EXPECT_TRUE(kept.IsEmpty());
}

TEST(StoredGroupTest, ATagThatIsNoElementNameStaysOutOfXml)
{
  // A binary file may hold any tag; written as XML it must not become markup.
  TTaggedOutputStream binary(ETaggedMode, "Chain", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const laq(binary, "laq");
    binary.SetValue(1, "a><b");
    binary.SetValue(2, "ok");
  }
  QByteArray const bytes = binary.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TStoredGroup kept;
  ASSERT_TRUE(kept.Read(in, "laq"));
  TTaggedOutputStream xml(EXmlMode, "Chain", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const laq(xml, "laq");
    kept.Write(xml);
  }
  QByteArray const text = xml.GetAsByteArray();
  EXPECT_EQ(text.indexOf("<b"), -1);
  EXPECT_NE(text.indexOf("<ok>"), -1);
}

TEST(StoredGroupTest, ElementsWithoutContentReadBackTheSameAfterTheFirstSave)
{
  // Malformed nesting leaves groups without values; XML cannot carry an empty element, so the first
  // save leaves them out and every later save writes the same.
  QByteArray const text =
      "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<Chain><laq>\r\n\tl version=\"1.0\" encoding=\"utf-8\" "
      "?>\r\n<Root>\r\n\t<ac>\t</laq>\r\n\t\t<bpa>\r0\n";
  QByteArray first;
  QByteArray current = text;
  for (int round = 0; round < 3; ++round)
  {
    TTaggedInputStream in(EXmlMode, current, EVerifyChecksum, ENoAutoDelete, ENoException);
    TStoredGroup kept;
    kept.Read(in, "laq");
    TTaggedOutputStream out(EXmlMode, "Chain", EAutoDeleteItems);
    {
      TTaggedOutputStream::TScopedGroup const laq(out, "laq");
      kept.Write(out);
    }
    current = out.GetAsByteArray();
    if (round == 0)
      first = current;
    EXPECT_EQ(current, first) << round;
  }
}
