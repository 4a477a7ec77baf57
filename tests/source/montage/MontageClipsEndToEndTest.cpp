// A 44100 Hz stereo montage on two sox-made Wave files: three clips on two tracks are found,
// selected and focused with their exact events; the clips, the media entries and the tracks come
// back from both stream forms; a file rendered again longer is followed by the clip playing all of
// it; deleting the clips lets every media entry go.
#include "source/montage/MediaFileLinks.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/waveeditor/support/EditFixture.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TEventSubscriber.h"
#include "platform/ambrel/TDocManager.h"
#include "source/documents/RenderedFileRefresh.h"

#include <QFile>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kRate = 44100;

// "34b 33 54c/1": codes, the clip's letter for 34 and 54, the value of 54.
class TEvents : public TEventSubscriber
{
public:
  TEvents() : TEventSubscriber("TEvents") {}
  void OnNotification(int event, long value, double number, void*, TEventPublisher*, int) override
  {
    if (!log.empty())
      log += ' ';
    log += std::to_string(event);
    if (event == 34 || event == 54)
      log += names.count(value) ? names[value] : '?';
    if (event == 54)
      log += "/" + std::to_string(static_cast<int>(number));
  }
  std::map<long, char> names;
  std::string log;
};

class MontageClipsEndToEndTest : public EditFixture
{
protected:
  MontageClipsEndToEndTest() { SetApplicationDocManager(&m_manager); }
  ~MontageClipsEndToEndTest() override { SetApplicationDocManager(nullptr); }

  TWave& Open(QString const& path)
  {
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false, true);
    EXPECT_TRUE(file);
    return Keep(new TWave(file, TFileName(path), true, TWaveMementoRef(), &m_manager));
  }

  TClip* Add(TMontage& montage, char name, int track, frame_t start, frame_t sourceStart, frame_t sourceEnd,
             int32_t mediaUid, TAbstractMedia* media, bool whole)
  {
    auto clip = std::make_unique<TClip>(&montage);
    clip->m_name = QString(QChar(name));
    clip->m_track = track;
    clip->m_start = start;
    clip->m_end = start + sourceEnd - sourceStart;
    clip->m_sourceStart = sourceStart;
    clip->m_sourceEnd = sourceEnd;
    clip->m_channelMask = 3;
    clip->m_channelCount = 2;
    clip->m_mediaUid = mediaUid;
    clip->m_media = media;
    clip->m_wholeMedia = whole;
    TClip* const added = montage.AddClip(std::move(clip));
    m_events.names[reinterpret_cast<long>(added)] = name;
    return added;
  }

  // Every clip, media entry and track of the montage, in one stream.
  static QByteArray WriteAll(TMontage& montage, EStreamMode mode)
  {
    TTaggedOutputStream out(mode, "AudioMontage", EAutoDeleteItems);
    int index = 0;
    for (TMediaFileEntry* entry : montage.GetMediaFiles())
      entry->WriteState(out, "ss", index++, nullptr);
    for (int track = 0; track < montage.GetTrackCount(); ++track)
      montage.GetTrack(track)->WriteState(out, "tr", track);
    index = 0;
    for (TClip* clip : montage.GetClips())
      clip->WriteState(out, "E", index++);
    return out.GetAsByteArray();
  }

  TDocManager m_manager;
  TEvents m_events;
};
} // namespace

TEST_F(MontageClipsEndToEndTest, ClipsAreFoundSelectedStoredFollowTheirFilesAndGo)
{
  QString const pathA = Synth("a.wav", {"synth", "1", "sine", "440"}, 2);
  QString const pathB = Synth("b.wav", {"synth", "2", "sine", "660"}, 2);
  TWave& waveA = Open(pathA);
  TWave& waveB = Open(pathB);
  ASSERT_EQ(waveA.GetLength(), kRate);
  ASSERT_EQ(waveB.GetLength(), 2 * kRate);

  auto montage = std::make_unique<TMontage>(&m_manager);
  montage->m_sampleRate = kRate;
  montage->Set(2, 3, 0, TChannelSet::TypeForCount(2));
  TMediaReference const referenceA(static_cast<TAbstractMedia*>(&waveA));
  TMediaReference const referenceB(static_cast<TAbstractMedia*>(&waveB));
  // One counted use of an entry per clip.
  int32_t const uidA = montage->AddMediaFile(referenceA);
  ASSERT_EQ(montage->AddMediaFile(referenceA), uidA);
  int32_t const uidB = montage->AddMediaFile(referenceB);
  TClip* const a = Add(*montage, 'a', 0, 0, 0, kRate - 1, uidA, &waveA, true);
  TClip* const b = Add(*montage, 'b', 0, 2 * kRate, 1000, kRate / 2 - 1, uidA, &waveA, false);
  TClip* const c = Add(*montage, 'c', 1, kRate / 2, 0, 2 * kRate - 1, uidB, &waveB, true);
  ASSERT_EQ(montage->GetTrackCount(), 2);
  montage->GetTrack(0)->m_name = "Voice";
  montage->GetTrack(1)->m_name = "Music";
  ASSERT_EQ(montage->GetMediaFiles().size(), 2u);

  // Found.
  std::vector<TClip*> found;
  montage->GetClipsInRange(found, kRate / 2, kRate, -1, 0, -1, false, false);
  EXPECT_EQ(found, (std::vector<TClip*>{a, c}));
  montage->GetClipsInRange(found, kRate, 3 * kRate, 0, 0, 0, false, false);
  EXPECT_EQ(found, (std::vector<TClip*>{b}));
  EXPECT_EQ(montage->FindClipEndingAt(-1, kRate / 2 + 2 * kRate - 1, -1), c);
  EXPECT_EQ(montage->FindClipById(b->m_uid), b);

  // Selected and focused, with their events.
  montage->SubscribeAll(m_events);
  montage->SelectClip(b, false, false, false);
  EXPECT_EQ(m_events.log, "34b 33");
  m_events.log.clear();
  montage->SetFocusedClip(c, true);
  EXPECT_EQ(m_events.log, "54c/1 34b 34c 33");
  m_events.log.clear();
  montage->SelectClipsFrom(0, 0);
  EXPECT_EQ(m_events.log, "34a 34b 33");
  EXPECT_EQ(montage->GetClipForAction(b), b);
  montage->UnsubscribeAll(m_events);

  // Stored and read back in both forms: the same bytes again, the clips on their entries.
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(mode);
    QByteArray const stored = WriteAll(*montage, mode);
    TMontage back(&m_manager);
    back.m_sampleRate = kRate;
    TTaggedInputStream in(mode, stored, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TMediaReadContext context;
    context.find = [&](int32_t, TMediaFileNames const& names, TSamplePattern const&) -> TAbstractMedia*
    {
      if (names.first.qString() == pathA)
        return &waveA;
      return names.first.qString() == pathB ? &waveB : nullptr;
    };
    std::vector<int32_t> readUids;
    for (int index = 0; index < 2; ++index)
    {
      TMediaFileEntry entry;
      ASSERT_TRUE(entry.ReadState(in, "ss", index, context));
      TTaggedOutputStream again(mode, "AudioMontage", EAutoDeleteItems);
      entry.WriteState(again, "ss", index, nullptr);
      TTaggedOutputStream original(mode, "AudioMontage", EAutoDeleteItems);
      montage->GetMediaFiles()[static_cast<size_t>(index)]->WriteState(original, "ss", index, nullptr);
      EXPECT_EQ(again.GetAsByteArray(), original.GetAsByteArray());
      // The entry joins the montage under a uid of its own; clips follow the stored one to it.
      readUids.push_back(back.AddMediaFile(entry.m_reference));
      back.AddMediaUidRemap(entry.m_reference.m_uid, readUids.back());
      entry.Release();
    }
    for (int track = 0; track < 2; ++track)
    {
      TAudioTrack read;
      ASSERT_TRUE(read.RestoreState(in, "tr", track, &back));
      TTaggedOutputStream again(mode, "AudioMontage", EAutoDeleteItems);
      read.WriteState(again, "tr", track);
      TTaggedOutputStream original(mode, "AudioMontage", EAutoDeleteItems);
      montage->GetTrack(track)->WriteState(original, "tr", track);
      EXPECT_EQ(again.GetAsByteArray().toStdString(), original.GetAsByteArray().toStdString());
    }
    for (int index = 0; index < 3; ++index)
    {
      auto clip = std::make_unique<TClip>(&back);
      ASSERT_TRUE(clip->RestoreState(in, "E", index, &back));
      back.AddClip(std::move(clip));
    }
    // Reading took one use per clip; the uses of joining the entries go again.
    for (int32_t uid : readUids)
      back.ReleaseMediaFile(uid, false);
    ASSERT_EQ(back.GetClips().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
      TClip const& was = *montage->GetClips()[i];
      TClip const& read = *back.GetClips()[i];
      EXPECT_EQ(read.m_uid, was.m_uid);
      EXPECT_EQ(read.m_name, was.m_name);
      EXPECT_EQ(read.m_track, was.m_track);
      EXPECT_EQ(read.m_start, was.m_start);
      EXPECT_EQ(read.m_end, was.m_end);
      EXPECT_EQ(read.m_sourceStart, was.m_sourceStart);
      EXPECT_EQ(read.m_sourceEnd, was.m_sourceEnd);
      EXPECT_EQ(read.m_channelMask, 3u);
      EXPECT_EQ(read.IsSelected(), was.IsSelected());
      EXPECT_EQ(read.m_media, was.m_media);
    }
    ASSERT_EQ(back.GetMediaFiles().size(), 2u);
    EXPECT_EQ(back.GetMediaFiles()[0]->m_useCount + back.GetMediaFiles()[1]->m_useCount, 3);
  }

  // The first file is rendered again 1 s longer: the clip playing all of it follows, the part stays.
  ASSERT_TRUE(QFile::remove(pathA));
  Synth("a.wav", {"synth", "2", "sine", "440"}, 2);
  ASSERT_TRUE(ReloadRenderedSequencerFile(TFileName(pathA),
                                          [](TFileName const& name)
                                          {
                                            bool again = false;
                                            return GetOrOpenAudioFile(name, &again, false, true);
                                          }));
  EXPECT_EQ(a->m_sourceEnd, 2 * kRate - 1);
  EXPECT_EQ(a->m_end, 2 * kRate - 1);
  EXPECT_EQ(b->m_sourceEnd, kRate / 2 - 1);
  EXPECT_EQ(c->m_sourceEnd, 2 * kRate - 1);

  // Deleted one after another, the clips let their entries go with the last use.
  std::vector<size_t> const entriesLeft = {2, 1, 0};
  TClip* const order[] = {a, c, b};
  for (size_t i = 0; i < 3; ++i)
  {
    montage->RemoveClip(order[i], false, true).release()->DeleteSelf();
    EXPECT_EQ(montage->GetMediaFiles().size(), entriesLeft[i]) << i;
  }
  montage.reset();
}
