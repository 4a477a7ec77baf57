// The pages' navigator memory: pairs survive binary and XML streams, an empty map writes no group,
// the reader starts from an empty map and reads a damaged group as far as it holds.
#include "source/render/KeyValueMaps.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/files/TaggedValuePersistence.h"

#include <gtest/gtest.h>

namespace
{
QByteArray Written(EStreamMode mode, TKeyValueMap const& map)
{
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const scoped(out, "zBackstageOpen");
    WriteKeyValueMap(map, out, 0, "his", 0);
  }
  return out.GetAsByteArray();
}
} // namespace

TEST(KeyValueMapsTest, PairsRoundTripAndEmptyMapsWriteNothing)
{
  TKeyValueMap const map{{"Wave", 257}, {"AudioMontage", 512}, {"Podcast", QString("x")}};
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    QByteArray const bytes = Written(mode, map);
    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TTaggedInputStream::TScopedGroup const scoped(in, "zBackstageOpen");
    TKeyValueMap read{{"Stale", 1}};
    EXPECT_TRUE(ReadKeyValueMap(read, in, 0, "his", 0)) << mode;
    EXPECT_EQ(read, map) << mode;
    // The reader gave the position back: the group can be read again.
    TKeyValueMap second;
    EXPECT_TRUE(ReadKeyValueMap(second, in, 0, "his", 0));
    EXPECT_EQ(second, map);
  }
  QByteArray const empty = Written(ETaggedMode, {});
  TTaggedInputStream in(ETaggedMode, empty, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TTaggedInputStream::TScopedGroup const scoped(in, "zBackstageOpen");
  TKeyValueMap read{{"Stale", 1}};
  EXPECT_FALSE(ReadKeyValueMap(read, in, 0, "his", 0));
  EXPECT_TRUE(read.isEmpty());
}

TEST(KeyValueMapsTest, DamagedCountReadsThePairsThatExist)
{
  struct Case
  {
    int count;
    int expected;
  };
  for (Case const c : {Case{1000000, 2}, Case{-5, 0}, Case{1, 1}})
  {
    TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
    {
      TTaggedOutputStream::TScopedGroup const scoped(out, "his");
      out.SetValue(c.count, "cnt");
      WriteState_QByteArray("Wave", out, 0, "key", 0);
      WriteState_QVariant(256, out, 0, "val", 0);
      WriteState_QByteArray("AudioMontage", out, 0, "key", 1);
      WriteState_QVariant(513, out, 0, "val", 1);
      // A pair without its key is skipped.
      WriteState_QVariant(1, out, 0, "val", 2);
    }
    QByteArray const bytes = out.GetAsByteArray();
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TKeyValueMap read;
    EXPECT_TRUE(ReadKeyValueMap(read, in, 0, "his", 0));
    EXPECT_EQ(read.size(), c.expected) << c.count;
    if (c.expected > 0)
    {
      EXPECT_EQ(read.value("Wave"), QVariant(256));
    }
  }
}
