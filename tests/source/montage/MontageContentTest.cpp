// The montage content stream in both forms: the counted lists of media entries and tracks (an empty
// list, a missing one, a damaged item ending the list, the order kept).
#include "source/montage/MontageContent.h"

#include "source/montage/MediaFileLinks.h"
#include "source/montage/TAudioTrack.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
QByteArray Write(EStreamMode mode, std::function<void(TTaggedOutputStream&)> const& write)
{
  TTaggedOutputStream out(mode, "AudioMontage", EAutoDeleteItems);
  write(out);
  return out.GetAsByteArray();
}

std::vector<TAudioTrack> NamedTracks(std::vector<QString> const& names)
{
  std::vector<TAudioTrack> tracks;
  for (QString const& name : names)
  {
    TAudioTrack& track = AppendTrackCopy(tracks, TAudioTrack());
    track.m_name = name;
    track.m_index = int32_t(tracks.size()) - 1;
  }
  return tracks;
}

class CountedListsTest : public ::testing::TestWithParam<EStreamMode>
{
};
} // namespace

TEST_P(CountedListsTest, TracksComeBackInOrderAndADamagedItemEndsTheList)
{
  std::vector<TAudioTrack> const written = NamedTracks({"Voice", "Music", "Noise"});
  QByteArray const whole =
      Write(GetParam(), [&](TTaggedOutputStream& out) { WriteTrackList(written, out, "Tracks:tr", 0); });
  {
    TTaggedInputStream in(GetParam(), whole, EVerifyChecksum, ENoAutoDelete, ENoException);
    std::vector<TAudioTrack> read;
    ASSERT_TRUE(ReadTrackList(read, in, nullptr, "Tracks:tr", 0));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].m_name, "Voice");
    EXPECT_EQ(read[1].m_name, "Music");
    EXPECT_EQ(read[2].m_name, "Noise");
  }
  // The third item is a value where its group should be.
  QByteArray const damaged = Write(GetParam(),
                                   [&](TTaggedOutputStream& out)
                                   {
                                     TTaggedOutputStream::TScopedGroup const group(out, "Tracks:tr", 0);
                                     out.SetValue(3, "Siz");
                                     written[0].WriteState(out, "E", 0);
                                     written[1].WriteState(out, "E", 1);
                                     out.SetValue(7, "E", 2);
                                   });
  TTaggedInputStream in(GetParam(), damaged, EVerifyChecksum, ENoAutoDelete, ENoException);
  std::vector<TAudioTrack> read;
  ASSERT_TRUE(ReadTrackList(read, in, nullptr, "Tracks:tr", 0));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].m_name, "Music");
}

TEST_P(CountedListsTest, AnEmptyListReadsAsNothingAndAMissingOneAnswersFalse)
{
  QByteArray const bytes = Write(GetParam(),
                                 [](TTaggedOutputStream& out)
                                 {
                                   WriteMediaFileList({}, out, TFileName(), "ss", 0);
                                   WriteTrackList({}, out, "Tracks:tr", 0);
                                   out.SetValue(1, "after");
                                 });
  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TMediaReadContext context;
  std::vector<std::unique_ptr<TMediaFileEntry>> media;
  EXPECT_TRUE(ReadMediaFileList(media, in, context, "ss", 0));
  EXPECT_TRUE(media.empty());
  std::vector<TAudioTrack> tracks;
  EXPECT_TRUE(ReadTrackList(tracks, in, nullptr, "Tracks:tr", 0));
  EXPECT_TRUE(tracks.empty());
  EXPECT_FALSE(ReadMediaFileList(media, in, context, "ss", 1));
  EXPECT_FALSE(ReadTrackList(tracks, in, nullptr, "Other:ot", 0));
  // The stream is where it was.
  EXPECT_EQ(in.GetValue(0, "after"), 1);
}

TEST(MediaFileOrder, EntriesSortByUid)
{
  std::vector<std::unique_ptr<TMediaFileEntry>> list;
  for (int32_t uid : {5, -2, 9, 5, 1})
  {
    list.push_back(std::make_unique<TMediaFileEntry>());
    list.back()->m_reference.m_uid = uid;
  }
  EXPECT_EQ(CompareMediaFileUid(*list[0], *list[1]), 1);
  EXPECT_EQ(CompareMediaFileUid(*list[1], *list[0]), -1);
  EXPECT_EQ(CompareMediaFileUid(*list[0], *list[3]), 0);
  SortMediaFilesByUid(list);
  std::vector<int32_t> uids;
  for (auto const& entry : list)
    uids.push_back(entry->m_reference.m_uid);
  EXPECT_EQ(uids, (std::vector<int32_t>{-2, 1, 5, 5, 9}));
}

INSTANTIATE_TEST_SUITE_P(BothForms, CountedListsTest, ::testing::Values(ETaggedMode, EXmlMode));
