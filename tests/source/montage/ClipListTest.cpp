// The clip as a list member and plug-in chain owner: ordering, copies and clones (ids, groups, media
// uses), deletion releasing the montage's media entry, the events of the plug-in chain, display
// names, the stored groups the clip cannot interpret written back as read, and the clip list's form.
#include "source/montage/TClip.h"

#include "source/montage/MediaFileLinks.h"
#include "source/montage/TMontage.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TEventSubscriber.h"
#include "source/documents/base/TAbstractMedia.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Stands in for real media with a fixed length and title: 44100 frames at a rate of 44100 is one
// second. Users are only counted, which lets the tests see when a montage takes up the media and
// lets it go.
class TFakeMedia : public TAbstractMedia
{
public:
  explicit TFakeMedia(TAudioObject* document) : TAbstractMedia(document) {}
  frame_t GetMediaLength(int) const override { return 44100; }
  bool GetSamplePattern(TSamplePattern& pattern) const override
  {
    pattern.m_sampleRate = 44100;
    return true;
  }
  QString GetMediaTitle(int) const override { return "Beach"; }
  void AddUser(TDocument*) override { ++users; }
  void RemoveUser(TDocument*) override { --users; }
  int users = 0;
};

// "61 60": the codes received, in order.
class TEventRecorder : public TEventSubscriber
{
public:
  TEventRecorder() : TEventSubscriber("TEventRecorder") {}
  // Keeps the codes as one text, so that order and count are checked together, and the value of
  // the last event alone.
  void OnNotification(int event, long value, double, void*, TEventPublisher*, int) override
  {
    received += (received.empty() ? "" : " ") + std::to_string(event);
    lastValue = value;
  }
  std::string received;
  long lastValue = 0;
};

// Writes the clip as group "E" under the root; the reading side must ask for the same name and
// index.
QByteArray Write(EStreamMode mode, TClip const& clip)
{
  TTaggedOutputStream out(mode, "Root", EAutoDeleteItems);
  clip.WriteState(out, "E", 0);
  return out.GetAsByteArray();
}

class TClipListForms : public ::testing::TestWithParam<EStreamMode>
{
};
} // namespace

TEST(ClipList, CompareOrdersByIdStartOrTrack)
{
  TClip a;
  TClip b;
  a.m_uid = 5;
  b.m_uid = 9;
  a.m_start = 100;
  b.m_start = 100;
  a.m_track = 3;
  b.m_track = 1;
  // Mode 0 compares ids, 5 before 9. In mode 2 the start decides first, and at equal starts the
  // track does: 3 against 1 puts a last, although its id is smaller.
  struct
  {
    long mode;
    frame_t bStart;
    int sign;
  } const cases[] = {{0, 100, -1}, {2, 100, 1}, {2, 50, 1}, {2, 150, -1}, {1, 50, 1}};
  for (auto const& c : cases)
  {
    b.m_start = c.bStart;
    int const result = a.Compare(b, c.mode);
    // Reduced to -1, 0 or 1, as only the sign of the result matters.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.mode << " " << c.bStart;
  }
}

TEST(ClipList, CopiesTakeNewIdsAndCloneIntoCountsTheTargetsMediaUse)
{
  // This montage serves just as the media's document and is declared first so that it outlives the
  // media.
  TMontage document;
  TFakeMedia media(&document);
  TMontage montage;
  TMediaReference const reference(&media);
  auto clip = std::make_unique<TClip>();
  clip->m_mediaUid = montage.AddMediaFile(reference);
  clip->m_media = &media;
  clip->m_group = 7;
  clip->m_siblingUid = 3;
  // Marks and the pickable flag are set against what a copy gets, so the checks show that a copy
  // resets them.
  clip->m_marks = 0;
  clip->m_name = "Wave";
  clip->m_pickable = false;
  TClip* const held = montage.AddClip(std::move(clip));

  // This copy keeps the group, the name and the montage, but gets a new id and no sibling, media
  // or old marks.
  std::unique_ptr<TClip> const kept(new TClip(*held, true));
  EXPECT_NE(kept->m_uid, held->m_uid);
  EXPECT_EQ(kept->m_group, 7);
  EXPECT_EQ(kept->m_siblingUid, 0);
  EXPECT_EQ(kept->m_marks, 8);
  EXPECT_EQ(kept->m_name, "Wave");
  EXPECT_TRUE(kept->m_pickable);
  EXPECT_EQ(kept->m_media, nullptr);
  EXPECT_EQ(kept->m_montage, &montage);

  // The other way round from the copy above: the clone loses group and montage but keeps the media
  // and its id.
  std::unique_ptr<TClip> const clone(static_cast<TClip*>(held->CreateClone(nullptr)));
  EXPECT_EQ(clone->m_group, 0);
  EXPECT_EQ(clone->m_montage, nullptr);
  EXPECT_EQ(clone->m_media, &media);
  EXPECT_EQ(clone->m_mediaUid, held->m_mediaUid);

  TMontage target;
  // CloneInto registers the media with the target, so the copy carries the id of the target's own
  // entry, whose use count starts at 1.
  TClip* const copy = held->CloneInto(&target, false, nullptr);
  EXPECT_EQ(copy->m_montage, &target);
  EXPECT_EQ(copy->m_media, &media);
  ASSERT_EQ(target.GetMediaFiles().size(), 1u);
  EXPECT_EQ(target.GetMediaFiles()[0]->m_useCount, 1);
  EXPECT_EQ(copy->m_mediaUid, target.GetMediaFiles()[0]->m_reference.m_uid);
  EXPECT_EQ(media.users, 1);
  // Deleting the copy lets the target's entry go, and the media counts one user less.
  copy->DeleteSelf();
  EXPECT_TRUE(target.GetMediaFiles().empty());
  EXPECT_EQ(media.users, 0);

  // The montage's own clip: its deletion ends the entry's last use.
  std::unique_ptr<TClip> removed = montage.RemoveClip(held, false, false);
  ASSERT_NE(removed, nullptr);
  ASSERT_EQ(montage.GetMediaFiles().size(), 1u);
  // Ownership is given up first, because DeleteSelf ends the clip itself and the pointer must not
  // delete it a second time.
  removed.release()->DeleteSelf();
  EXPECT_TRUE(montage.GetMediaFiles().empty());
}

TEST(ClipList, ThePluginChainAndDeletionTellTheMontage)
{
  TMontage montage;
  TEventRecorder recorder;
  // Subscribed before the clip is added, so the expected "61 60" also covers AddClip, which
  // contributes nothing.
  montage.SubscribeAll(recorder);
  TClip* const clip = montage.AddClip(std::make_unique<TClip>());
  clip->SetPluginsActive(false);
  EXPECT_FALSE(clip->m_pluginsActive);
  EXPECT_EQ(recorder.received, "61 60");
  // The last event carries the clip's address as its value.
  EXPECT_EQ(recorder.lastValue, reinterpret_cast<long>(clip));
  recorder.received.clear();
  // Removal and deletion together send the pair once.
  montage.RemoveClip(clip, false, false).release()->DeleteSelf();
  EXPECT_EQ(recorder.received, "61 60");
  montage.UnsubscribeAll(recorder);

  // Outside a montage nothing is told and nothing breaks.
  TClip alone;
  alone.SetPluginsActive(false);
  EXPECT_EQ(alone.GetOwnerDocument(), nullptr);
}

TEST(ClipList, DisplayNamesFollowTheMediaType)
{
  TMontage document;
  TFakeMedia media(&document);
  TClip clip;
  clip.m_name = "Intro";
  clip.m_media = &media;
  // Types 1 and 2 take the title of the media, type 0 the clip's own name, and type 3 a fixed word
  // whatever the name is.
  struct
  {
    int type;
    char const* name;
  } const cases[] = {{0, "Intro"}, {1, "Beach"}, {2, "Beach"}, {3, "Text"}};
  for (auto const& c : cases)
  {
    clip.m_mediaType = c.type;
    EXPECT_EQ(clip.GetDisplayName(), c.name) << c.type;
  }
  clip.m_mediaType = 0;
  EXPECT_FALSE(clip.HasSequencerProject());
  EXPECT_EQ(clip.GetUnitName(0), "Intro");
}

TEST_P(TClipListForms, StoredChainMediaDataAndFileListComeBackAsRead)
{
  // The stored form is written by hand, so the groups hold content the clip could not have
  // produced itself. It is read into a clip, written again, read into a second clip, and the two
  // writings are compared.
  TTaggedOutputStream out(GetParam(), "Root", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const element(out, "E");
    out.SetValue(41, "uid");
    out.SetValue(1, "typ");
    {
      TTaggedOutputStream::TScopedGroup const mediaData(out, "mda");
      out.SetValue("slide", "kind");
      out.SetValue(2.5, "zoom");
    }
    {
      // The three groups nest in each other and close in reverse order at the brace; "bpa" is then
      // back on the clip's own level.
      TTaggedOutputStream::TScopedGroup const laq(out, "laq");
      TTaggedOutputStream::TScopedGroup const eff(out, "eff");
      out.SetValue(1, "Siz");
      TTaggedOutputStream::TScopedGroup const slot(out, "E");
      out.SetValue("Equalizer", "uid");
    }
    out.SetValue(1, "bpa");
  }
  QByteArray const hand = out.GetAsByteArray();
  TClip clip;
  {
    TTaggedInputStream in(GetParam(), hand, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    ASSERT_TRUE(clip.RestoreState(in, "E", 0, nullptr));
  }
  // "bpa" comes after the groups, so reading it shows that they don't disturb the plain values
  // around them.
  EXPECT_EQ(clip.m_bypassAll, 1);
  clip.m_fileList.Append(new TFileName(QStringLiteral("/music/notes.txt")));
  QByteArray const saved = Write(GetParam(), clip);

  TClip back;
  {
    TTaggedInputStream in(GetParam(), saved, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    ASSERT_TRUE(back.RestoreState(in, "E", 0, nullptr));
  }
  // Compared as whole bytes, so anything lost, added or reordered on the second trip shows up.
  EXPECT_EQ(Write(GetParam(), back), saved);
  ASSERT_EQ(back.m_fileList.GetCount(), 1);
  EXPECT_EQ(back.m_fileList.GetHead()->qString(), "/music/notes.txt");

  // Opens the saved bytes without the clip, since the equality above would also hold if both
  // writings had dropped the groups.
  TTaggedInputStream in(GetParam(), saved, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TTaggedInputStream::TScopedGroup const element(in, "E");
  {
    TTaggedInputStream::TScopedGroup const mediaData(in, "mda");
    EXPECT_STREQ(in.GetValueA("", "kind").c_str(), "slide");
    // The fallback of 0.0 differs from the stored 2.5, so a lost key can't pass.
    EXPECT_DOUBLE_EQ(in.GetValue(0.0, "zoom"), 2.5);
  }
  TTaggedInputStream::TScopedGroup const laq(in, "laq");
  TTaggedInputStream::TScopedGroup const eff(in, "eff");
  TTaggedInputStream::TScopedGroup const slot(in, "E");
  EXPECT_STREQ(in.GetValueA("", "uid").c_str(), "Equalizer");
}

TEST_P(TClipListForms, TheListReadsItsClipsForTheMontage)
{
  TClipList list;
  // Two clips: A at 0 to 99 with id 300, and B at 1000 to 1099 with id 301.
  for (int i = 0; i < 2; ++i)
  {
    auto* clip = new TClip;
    clip->m_uid = 300 + i;
    clip->m_start = 1000 * i;
    clip->m_end = 1000 * i + 99;
    clip->m_sourceEnd = 99;
    clip->m_name = i ? "B" : "A";
    list.Append(clip);
  }
  TClipList const copy(list);
  ASSERT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(copy[1]->m_name, "B");

  TTaggedOutputStream out(GetParam(), "Root", EAutoDeleteItems);
  list.WriteState(out, "ac", 0);
  QByteArray const bytes = out.GetAsByteArray();
  TMontage montage;
  TClipList back;
  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  // The montage is handed in so that each clip read points to it. Unlike copies, clips read back
  // keep their stored ids.
  ASSERT_TRUE(back.RestoreState(in, &montage, "ac", 0));
  ASSERT_EQ(back.GetCount(), 2);
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_EQ(back[i]->m_uid, 300 + i);
    EXPECT_EQ(back[i]->m_montage, &montage);
    EXPECT_EQ(back[i]->m_start, 1000 * i);
  }
  EXPECT_EQ(back[1]->m_name, "B");
}

// Every check of this fixture runs once for the tagged form and once for XML.
INSTANTIATE_TEST_SUITE_P(BothForms, TClipListForms, ::testing::Values(ETaggedMode, EXmlMode));
