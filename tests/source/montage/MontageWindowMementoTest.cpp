// The montage window's memento ("vm") in both stream forms: what it holds comes back, a count of -1
// keeps the layout's own, a group without keys keeps the defaults, and damaged values read as the
// default state.
#include "source/montage/MontageWindowMemento.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/base/SampleRangeStreams.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
class MontageWindowMementoTest : public ::testing::TestWithParam<EStreamMode>
{
protected:
  QByteArray Write(std::function<void(TTaggedOutputStream&)> const& write) const
  {
    TTaggedOutputStream out(GetParam(), "test", EAutoDeleteItems);
    write(out);
    out.CloseWriting();
    return out.GetAsByteArray();
  }
  // The stream is opened without exceptions, so a missing group has to come back as false from
  // RestoreState.
  bool Read(QByteArray const& bytes, TMontageViewDelayedMemento& memento) const
  {
    TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    return memento.RestoreState(in, 0, "vm", 0);
  }
};

TEST_P(MontageWindowMementoTest, WhatIsWrittenComesBackAndMinusOneKeepsTheLayoutsCount)
{
  // A count of -1 must pass through unchanged and not be treated as damage, unlike the other
  // values below 1 in the next test.
  for (int32_t const count : {3, -1})
  {
    TMontageViewDelayedMemento written;
    written.m_visibleRange = {44100, 441000};
    written.m_firstTrack = 5;
    written.m_trackCount = count;
    QByteArray const bytes = Write([&](TTaggedOutputStream& out) { written.WriteState(out, 0, "vm", 0); });
    TMontageViewDelayedMemento read;
    ASSERT_TRUE(Read(bytes, read));
    EXPECT_TRUE(read == written) << count;
  }
  TMontageViewDelayedMemento absent;
  // Nothing was written, so the group "vm" does not exist: the read reports false and leaves the
  // memento in its default state.
  EXPECT_FALSE(Read(Write([](TTaggedOutputStream&) {}), absent));
  EXPECT_TRUE(absent == TMontageViewDelayedMemento());
}

TEST_P(MontageWindowMementoTest, DamagedValuesReadAsTheDefaultState)
{
  struct TCase
  {
    TSampleRange range;
    TInt32Pair tracks;
    TSampleRange expectedRange;
    TInt32Pair expectedTracks;
  };
  // The two keys are repaired independently. A start of -10, or a start of 500 after an end of
  // 100, replaces the whole range with {0, -1} and leaves the tracks alone. A first track of -4
  // becomes 0 with its count kept, and a count of -7 or 0 becomes -1.
  TCase const cases[] = {
      {{-10, 100}, {2, 3}, {0, -1}, {2, 3}}, {{500, 100}, {2, 3}, {0, -1}, {2, 3}},
      {{0, 100}, {-4, 3}, {0, 100}, {0, 3}}, {{0, 100}, {1, -7}, {0, 100}, {1, -1}},
      {{0, 100}, {1, 0}, {0, 100}, {1, -1}},
  };
  for (TCase const& c : cases)
  {
    QByteArray const bytes = Write(
        [&](TTaggedOutputStream& out)
        {
          // Written by hand with the same group and keys that the memento reads, which lets the
          // cases put in values as they are.
          TTaggedOutputStream::TScopedGroup const group(out, "vm", 0);
          WriteSampleRange(out, c.range, "vfr");
          WriteInt32Pair(out, c.tracks, "tsc");
        });
    TMontageViewDelayedMemento read;
    // Damage does not make the read fail; it still returns true, with the values replaced.
    ASSERT_TRUE(Read(bytes, read));
    EXPECT_EQ(read.m_visibleRange, c.expectedRange) << c.range.first << " " << c.range.second;
    EXPECT_EQ(read.m_firstTrack, c.expectedTracks.first);
    EXPECT_EQ(read.m_trackCount, c.expectedTracks.second);
  }
}

// Pins the exact text, without a space after the comma, so a change of layout is caught even if
// writer and reader change together. It is a plain test because the text exists only in the XML
// form.
TEST(MontageWindowMementoXml, EachKeyIsTwoNumbersSeparatedByAComma)
{
  TMontageViewDelayedMemento written;
  written.m_visibleRange = {44100, 441000};
  written.m_firstTrack = 2;
  written.m_trackCount = 3;
  TTaggedOutputStream out(EXmlMode, "test", EAutoDeleteItems);
  written.WriteState(out, 0, "vm", 0);
  out.CloseWriting();
  QByteArray const bytes = out.GetAsByteArray();
  EXPECT_TRUE(bytes.contains("<vfr>44100,441000</vfr>")) << bytes.constData();
  EXPECT_TRUE(bytes.contains("<tsc>2,3</tsc>")) << bytes.constData();
}

// Runs the parameterised tests above once for each stream form.
INSTANTIATE_TEST_SUITE_P(BothForms, MontageWindowMementoTest, ::testing::Values(ETaggedMode, EXmlMode));
} // namespace
