// The montage's media file list: one counted entry per file whatever the number of clips, releases
// down to the removal, the stored form of an entry in both stream forms with its old keys, and stored
// uids that would let the uid counter overflow given new ones.
#include "source/montage/MediaFileLinks.h"

#include "source/montage/TMontage.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "source/documents/base/TAbstractMedia.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
// An open media: it belongs to a document (a montage serves), and counts its users.
class TFakeMedia : public TAbstractMedia
{
public:
  // With a null document the media does not count as open; the test of a reference without source
  // relies on this.
  explicit TFakeMedia(TAudioObject* document) : TAbstractMedia(document) {}
  frame_t GetMediaLength(int) const override { return 44100; }
  bool GetSamplePattern(TSamplePattern& pattern) const override
  {
    pattern.m_sampleRate = 44100;
    return true;
  }
  // Counts calls from the entry side only, which lets a test tell a registered user from a mere
  // addition to the list.
  void AddUser(TDocument*) override { ++users; }
  void RemoveUser(TDocument*) override { --users; }
  int users = 0;
};

// The bytes are fetched only after the callback has returned, when every group opened in it has
// been closed.
QByteArray WriteEntry(EStreamMode mode, std::function<void(TTaggedOutputStream&)> const& write)
{
  TTaggedOutputStream out(mode, "Root", EAutoDeleteItems);
  write(out);
  return out.GetAsByteArray();
}

// The stream verifies the checksum, so even hand-made entries have to be produced by the real
// output stream. The element name "ss" and index 0 must match those used for writing.
bool ReadEntry(EStreamMode mode, QByteArray const& bytes, TMediaFileEntry& entry, TMediaReadContext& context)
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  return entry.ReadState(in, "ss", 0, context);
}

// An entry element written by hand: the keys given, nothing else.
QByteArray HandEntry(EStreamMode mode, std::function<void(TTaggedOutputStream&)> const& keys)
{
  return WriteEntry(mode,
                    [&](TTaggedOutputStream& out)
                    {
                      // The scope closes the element when the callback ends. It must end before
                      // the bytes are taken, or the element would be incomplete.
                      TTaggedOutputStream::TScopedGroup const group(out, "ss", 0);
                      keys(out);
                    });
}

// Whatever uid, names or pattern are asked for, the search returns the given media. Both pointers
// are captured by value, so the context can be returned, but what they point to must outlive it.
// When seen is given, it receives the names as the reader decoded them.
TMediaReadContext FindingEverything(TAbstractMedia* media, TMediaFileNames* seen = nullptr)
{
  TMediaReadContext context;
  context.find = [media, seen](int32_t, TMediaFileNames const& names, TSamplePattern const&)
  {
    if (seen)
      *seen = names;
    return media;
  };
  return context;
}
} // namespace

// The use count goes 1, 2 by the two additions, 3 by the lookup, then down to 0 by three valid
// releases, where the entry disappears.
TEST(MediaFileList, ClipsOfOneFileShareOneCountedEntryUntilTheLastRelease)
{
  TMontage document;
  TFakeMedia media(&document);
  TMontage montage;
  TMediaReference const reference(&media);
  ASSERT_TRUE(reference.IsMediaOpen());
  int32_t const uid = montage.AddMediaFile(reference);
  // The second addition finds the same file and returns the uid it already has; only the use count
  // grows.
  EXPECT_EQ(montage.AddMediaFile(reference), uid);
  ASSERT_EQ(montage.GetMediaFiles().size(), 1u);
  EXPECT_EQ(montage.GetMediaFiles()[0]->m_useCount, 2);
  // The montage is subscribed to the media under both 0 and 1 as long as the entry exists; the end
  // of the test checks that both subscriptions are gone.
  EXPECT_NE(media.GetMediaPublisher().Find(0, montage), nullptr);
  EXPECT_NE(media.GetMediaPublisher().Find(1, montage), nullptr);

  // Reading registers users through the uid, each telling the media.
  TMediaFileEntry* const entry = montage.FindMediaFileByUid(uid);
  ASSERT_NE(entry, nullptr);
  // The lookup is no plain query: it adds a use, here the third, and calls AddUser on the media.
  // The two additions before it did not, so users is 1. Each such lookup needs its own release.
  EXPECT_EQ(entry->m_useCount, 3);
  EXPECT_EQ(media.users, 1);
  // 0 and negative uids belong to no entry and must give null.
  EXPECT_EQ(montage.FindMediaFileByUid(0), nullptr);
  EXPECT_EQ(montage.FindMediaFileByUid(-1), nullptr);

  // An unknown uid and 0 are ignored. Only the two valid releases that follow count, which leaves
  // 3 - 2 = 1.
  montage.ReleaseMediaFile(uid + 1000, false);
  montage.ReleaseMediaFile(0, false);
  montage.ReleaseMediaFile(uid, false);
  montage.ReleaseMediaFile(uid, false);
  ASSERT_EQ(montage.GetMediaFiles().size(), 1u);
  EXPECT_EQ(montage.GetMediaFiles()[0]->m_useCount, 1);
  montage.ReleaseMediaFile(uid, false);
  EXPECT_TRUE(montage.GetMediaFiles().empty());
  EXPECT_EQ(media.GetMediaPublisher().Find(0, montage), nullptr);
  EXPECT_EQ(media.GetMediaPublisher().Find(1, montage), nullptr);
}

// Uid 0 means that there is no entry. Adding a reference whose media is not open returns 0, and
// registering it leaves its uid at 0, so the list stays empty.
TEST(MediaFileList, AReferenceWithoutSourceAddsNothing)
{
  TMontage montage;
  TFakeMedia closed(nullptr);
  TMediaReference reference(&closed);
  EXPECT_FALSE(reference.IsMediaOpen());
  EXPECT_EQ(reference.m_uid, 0);
  EXPECT_EQ(montage.AddMediaFile(reference), 0);
  montage.RegisterMediaReference(reference);
  EXPECT_EQ(reference.m_uid, 0);
  EXPECT_TRUE(montage.GetMediaFiles().empty());
}

// These references hold only a path and a pattern, with no open media, so files are matched by
// their names here.
TEST(MediaFileList, EntriesStaySortedAndSpecsOfOneFileMerge)
{
  TMontage montage;
  TSamplePattern const pattern;
  TMediaReference a;
  a.SetFileSpec(TFileName(QString("/m/a.wav")), pattern);
  TMediaReference b;
  b.SetFileSpec(TFileName(QString("/m/b.wav")), pattern);
  int32_t const ua = montage.AddMediaFile(a);
  int32_t const ub = montage.AddMediaFile(b);
  EXPECT_EQ(montage.AddMediaFile(a), ua);
  ASSERT_EQ(montage.GetMediaFiles().size(), 2u);
  // The list is ordered by uid.
  EXPECT_LT(montage.GetMediaFiles()[0]->m_reference.m_uid, montage.GetMediaFiles()[1]->m_reference.m_uid);
  EXPECT_NE(montage.FindMediaFile(b), nullptr);
  EXPECT_EQ(montage.FindMediaFile(b)->m_reference.m_uid, ub);
  EXPECT_TRUE(a.IsSameFile(montage.GetMediaFiles()[0]->m_reference));
  EXPECT_FALSE(a.IsSameFile(b));
}

// Each test below runs once per stream form, so both writers and readers must keep the same rules.
class MediaFileEntryForms : public ::testing::TestWithParam<EStreamMode>
{
};

TEST_P(MediaFileEntryForms, AnEntrySurvivesARoundTripWithItsNamesAndLength)
{
  TMontage document;
  TFakeMedia media(&document);
  TMediaFileEntry entry;
  entry.m_reference.SetFileSpec(TFileName(QString("{take 1}")), TSamplePattern());
  entry.m_reference.m_uid = 41;
  // The last argument is the path of the montage file that the entry is written for.
  QByteArray const bytes =
      WriteEntry(GetParam(), [&](TTaggedOutputStream& out)
                 { entry.WriteState(out, "ss", 0, TFileName(QString("/music/a.mon"))); });

  TMediaFileNames seen;
  TMediaReadContext context = FindingEverything(&media, &seen);
  TMediaFileEntry back;
  ASSERT_TRUE(ReadEntry(GetParam(), bytes, back, context));
  EXPECT_EQ(back.m_reference.m_uid, 41);
  EXPECT_EQ(back.m_reference.GetMedia(), &media);
  EXPECT_EQ(seen.first.qString(), "{take 1}");
  // A placeholder name stays the reference's file record.
  EXPECT_TRUE(back.m_reference.IsPlaceholderName());
  // The stored uid 41 was accepted as it is, so there is nothing to remap.
  EXPECT_TRUE(context.uidRemap.empty());
  // The counter must have moved past 41, or a later file could get the same uid. It is shared by
  // the whole process and may already be higher, hence no exact value.
  EXPECT_GE(NewMediaUid(), 42);
}

// The old key "P" holds the absolute and the relative name in one string, split at the bar.
// Backslashes become slashes in both parts, and the second name stays empty since nothing was
// stored for it.
TEST_P(MediaFileEntryForms, OldFilesGiveTheirNameUnderPWithBackslashes)
{
  TMontage document;
  TFakeMedia media(&document);
  TMediaFileNames seen;
  TMediaReadContext context = FindingEverything(&media, &seen);
  TMediaFileEntry entry;
  ASSERT_TRUE(ReadEntry(GetParam(),
                        HandEntry(GetParam(),
                                  [](TTaggedOutputStream& out)
                                  {
                                    out.SetValue(5, "uid");
                                    out.SetValue("C:\\audio\\a.wav|audio\\a.wav", "P");
                                  }),
                        entry, context));
  EXPECT_EQ(seen.first.qString(), "C:/audio/a.wav");
  EXPECT_EQ(seen.firstRelative.qString(), "audio/a.wav");
  EXPECT_TRUE(seen.second.IsEmpty());
}

// The highest uid taken over is 1 << 30, that is 1073741824. One more, the largest int32 and
// negative values are replaced, so the counter keeps room to count up without turning negative.
TEST_P(MediaFileEntryForms, StoredUidsOutsideTheCounterRangeGetNewOnes)
{
  struct
  {
    int32_t stored;
    bool taken;
  } const cases[] = {{57, true},
                     {1 << 30, true},
                     {(1 << 30) + 1, false},
                     {std::numeric_limits<int32_t>::max(), false},
                     {-1, false},
                     {-5, false},
                     {0, false}};
  TMontage document;
  TFakeMedia media(&document);
  for (auto const& c : cases)
  {
    TMediaReadContext context = FindingEverything(&media);
    TMediaFileEntry entry;
    ASSERT_TRUE(ReadEntry(
        GetParam(), HandEntry(GetParam(), [&](TTaggedOutputStream& out) { out.SetValue(c.stored, "uid"); }),
        entry, context));
    // Drawn right after the read, to see what the stored uid did to the counter.
    int32_t const next = NewMediaUid();
    EXPECT_GT(next, 0) << c.stored;
    EXPECT_TRUE(IsAcceptableStoredId(entry.m_reference.m_uid) || entry.m_reference.m_uid > 0) << c.stored;
    if (c.taken)
    {
      EXPECT_EQ(entry.m_reference.m_uid, c.stored);
      EXPECT_GT(next, c.stored);
      EXPECT_TRUE(context.uidRemap.empty());
    }
    else
    {
      EXPECT_NE(entry.m_reference.m_uid, c.stored);
      EXPECT_GT(entry.m_reference.m_uid, 0);
      // A replaced uid is recorded as a pair of old and new, so that users of the old one can be
      // redirected. A stored 0 named no entry, so it gets a new uid without a record.
      if (c.stored != 0)
      {
        ASSERT_EQ(context.uidRemap.size(), 1u) << c.stored;
        EXPECT_EQ(context.uidRemap[0].first, c.stored);
        EXPECT_EQ(context.uidRemap[0].second, entry.m_reference.m_uid);
      }
    }
  }
}

// The context is left at its defaults, with no search function, so neither file can be found. The
// missing audio file throws, while the entry with type 2 is read as a placeholder without media
// and marks the context changed.
TEST_P(MediaFileEntryForms, AMissingFileStopsANonInteractiveReadAndOtherMediaGetPlaceholders)
{
  QByteArray const audio =
      HandEntry(GetParam(), [](TTaggedOutputStream& out) { out.SetValue(u"/gone.wav", "P8"); });
  TMediaReadContext context;
  TMediaFileEntry entry;
  EXPECT_THROW(ReadEntry(GetParam(), audio, entry, context), TException);

  QByteArray const video = HandEntry(GetParam(),
                                     [](TTaggedOutputStream& out)
                                     {
                                       out.SetValue(2, "typ");
                                       out.SetValue(u"/clip.mp4", "P8");
                                     });
  TMediaFileEntry placeholder;
  ASSERT_TRUE(ReadEntry(GetParam(), video, placeholder, context));
  EXPECT_TRUE(context.changed);
  EXPECT_FALSE(placeholder.m_reference.IsMediaOpen());
  EXPECT_EQ(placeholder.m_reference.m_mediaType, 0);

  TMediaFileEntry absent;
  // The stream holds no "ss" element at all. That is reported by false, not by an exception.
  EXPECT_FALSE(ReadEntry(GetParam(), WriteEntry(GetParam(), [](TTaggedOutputStream&) {}), absent, context));
}

INSTANTIATE_TEST_SUITE_P(BothForms, MediaFileEntryForms, ::testing::Values(ETaggedMode, EXmlMode));

// The duplicate cannot be made by AddMediaFile, which would merge it at once. The test therefore
// adds two files and then gives the second entry the path of the first.
TEST(MediaFileList, MergingKeepsTheFirstEntryOfAFileAndRecordsTheDroppedUid)
{
  TMontage montage;
  TSamplePattern const pattern;
  TMediaReference a;
  a.SetFileSpec(TFileName(QString("/m/a.wav")), pattern);
  TMediaReference b;
  b.SetFileSpec(TFileName(QString("/m/b.wav")), pattern);
  int32_t const ua = montage.AddMediaFile(a);
  int32_t const ub = montage.AddMediaFile(b);
  // A second entry of b's file, as a file holding it twice gives after reading.
  b.SetFileName("/m/a.wav");
  TMediaFileEntry* const entryB = montage.FindMediaFileByUid(ub);
  ASSERT_NE(entryB, nullptr);
  entryB->m_reference.SetFileName("/m/a.wav");
  montage.MergeDuplicateMediaFiles(true);
  ASSERT_EQ(montage.GetMediaFiles().size(), 1u);
  EXPECT_EQ(montage.GetMediaFiles()[0]->m_reference.m_uid, ua);
  // Clips that still carry the dropped uid are led to the surviving entry by this mapping; a uid
  // that was kept maps to itself.
  EXPECT_EQ(montage.RemapMediaUid(ub), ua);
  EXPECT_EQ(montage.RemapMediaUid(ua), ua);
}
