// A montage made of one audio file: the ranges its regions give (lone ends, repeated starts, a
// selected range, empty regions), and on a sox-made file the clips and imported markers of two
// regions and the one clip of the whole file.
#include "source/montage/MontageCreation.h"

#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Range collection is checked first on marker tables in memory, then the whole build on a real
// file. For the build, the fixture has sox write a sine wave, opens it as a TWave, places markers
// on it and turns it into montages that teardown deletes. Make has to run before Put and Build,
// which both use the wave it creates. The sox and soxi programs must be installed. Range ends are
// inclusive throughout, while a region's end marker sits one frame past the region's last frame.
struct TMarkerAt
{
  frame_t position;
  int type;
  char const* name;
};

// The range counts only when withRange is set; otherwise a null pointer is passed and the field is
// ignored. Expected ranges and names run in parallel, one name for each range, taken from the
// region's start marker.
struct TRangeCase
{
  char const* what;
  std::vector<TMarkerAt> markers;
  bool withRange;
  TFrameRange range;
  std::vector<TFrameRange> expected;
  QStringList names;
};

// A start at 100 and an end at 200 give 100 to 199. A second start replaces the one before it, an
// end without a start is skipped, and a region whose markers share a position has no frames and
// drops out together with its name.
TEST(MontageFromAudioFileTest, RegionsGiveTheRanges)
{
  constexpr int kStart = EMarkerRegionStart;
  constexpr int kEnd = EMarkerRegionEnd;
  TRangeCase const cases[] = {
      {"two regions",
       {{100, kStart, "a"}, {200, kEnd, "x"}, {300, kStart, "b"}, {450, kEnd, "y"}},
       false,
       {},
       {{100, 199}, {300, 449}},
       {"a", "b"}},
      {"a lone end", {{50, kEnd, "x"}, {100, kStart, "a"}, {200, kEnd, "y"}}, false, {}, {{100, 199}}, {"a"}},
      {"two starts",
       {{100, kStart, "a"}, {150, kStart, "b"}, {200, kEnd, "y"}},
       false,
       {},
       {{150, 199}},
       {"b"}},
      {"other markers pass",
       {{100, kStart, "a"}, {120, EMarkerGeneric, "g"}, {130, EMarkerCdTrackEnd, "c"}, {200, kEnd, "y"}},
       false,
       {},
       {{100, 199}},
       {"a"}},
      {"inside the range only",
       {{100, kStart, "a"}, {200, kEnd, "x"}, {300, kStart, "b"}, {450, kEnd, "y"}},
       true,
       {150, 460},
       {{300, 449}},
       {"b"}},
      {"an empty region",
       {{100, kStart, "a"}, {100, kEnd, "x"}, {300, kStart, "b"}, {400, kEnd, "y"}},
       false,
       {},
       {{300, 399}},
       {"b"}},
      {"only empty regions", {{100, kStart, "a"}, {100, kEnd, "x"}}, false, {}, {}, {}},
      {"no region", {{100, EMarkerGeneric, "g"}}, false, {}, {}, {}},
  };
  for (TRangeCase const& c : cases)
  {
    TMarkerSequence markers;
    for (TMarkerAt const& m : c.markers)
      markers.Insert(new TMarker(m.position, m.name, QString(), m.type, 0, 0));
    TFrameRangeList ranges;
    QStringList names;
    // With the selection 150 to 460, the region 100 to 199 is dropped whole and not trimmed to
    // 150, while 300 to 449 lies inside and stays. When no region is complete the lists stay
    // empty; there is no fallback to the 1000 frames of the file.
    CollectAudioFileRanges(markers, 1000, "file", c.withRange ? &c.range : nullptr, EMarkerRegionStart,
                           ranges, names);
    // A fatal check, because the loop below indexes the expected ranges by the same count.
    ASSERT_EQ(ranges.size(), int(c.expected.size())) << c.what;
    for (int i = 0; i < ranges.size(); ++i)
    {
      EXPECT_EQ(ranges[i].first, c.expected[size_t(i)].first) << c.what;
      EXPECT_EQ(ranges[i].last, c.expected[size_t(i)].last) << c.what;
    }
    EXPECT_EQ(names, c.names) << c.what;
  }

  TMarkerSequence markers;
  markers.Insert(new TMarker(100, "a", QString(), kStart, 0, 0));
  TFrameRangeList ranges;
  QStringList names;
  // A kind of -1 turns splitting off: the region start at 100 is ignored, and the result is the
  // single range 0 to 999 under the file's name.
  CollectAudioFileRanges(markers, 1000, "file", nullptr, -1, ranges, names);
  ASSERT_EQ(ranges.size(), 1);
  EXPECT_EQ(ranges[0].first, 0);
  EXPECT_EQ(ranges[0].last, 999);
  EXPECT_EQ(names, QStringList{"file"});
  TFrameRange const selection{20, 30};
  // The lists still hold the previous result here, so a size of one also shows that the function
  // empties them before filling.
  CollectAudioFileRanges(markers, 1000, "file", &selection, -1, ranges, names);
  ASSERT_EQ(ranges.size(), 1);
  EXPECT_EQ(ranges[0].first, 20);
  EXPECT_EQ(ranges[0].last, 30);
}

class MontageFromSoxFileTest : public ::testing::Test
{
protected:
  // Montages go first because their clips refer to the wave, then the wave, and last the audio
  // files waiting for deletion. The temporary folder goes later, with the fixture's members.
  void TearDown() override
  {
    for (TMontage* montage : m_montages)
      montage->DeleteSelf();
    m_wave.reset();
    DeleteCondemnedAudioFiles();
  }
  // A 20 s stereo file at 48000 Hz.
  TWave& Make()
  {
    m_path = m_dir.filePath("regions.wav");
    // The checks here are nonfatal because the function returns a value, and googletest's fatal
    // assertions work only in functions returning void. A failure is recorded but does not stop
    // Make.
    EXPECT_EQ(QProcess::execute("sox", {"-r", "48000", "-n", "-b", "16", "-c", "2", m_path, "synth", "20",
                                        "sine", "440", "vol", "0.5"}),
              0);
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(m_path), &isNew, false, true);
    EXPECT_TRUE(file);
    m_wave = std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef());
    return *m_wave;
  }
  TMarker* Put(frame_t position, int type, QString const& name, QString const& comment = QString())
  {
    auto* marker = new TMarker(position, name, comment, type, 0, 0);
    m_wave->GetMarkers()->Insert(marker);
    return marker;
  }
  TMontage* Build(bool importMarkers, int splitKind)
  {
    TMontage* montage =
        BuildMontageFromAudioFile(nullptr, m_wave.get(), nullptr, importMarkers, splitKind, 0);
    // A null result goes back to the test to judge and is not recorded, since teardown calls
    // DeleteSelf on every entry.
    if (montage)
      m_montages.push_back(montage);
    return montage;
  }

  // Declared first, so the folder and the file in it are removed after the other members are gone.
  QTemporaryDir m_dir;
  QString m_path;
  std::unique_ptr<TWave> m_wave;
  std::vector<TMontage*> m_montages;
};

TEST_F(MontageFromSoxFileTest, TwoRegionsBecomeTwoClipsWithTheirMarkers)
{
  Make();
  constexpr frame_t kSecond = 48000;
  Put(1 * kSecond, EMarkerRegionStart, "ten");
  Put(3 * kSecond, EMarkerGeneric, "inside", "a note");
  Put(11 * kSecond, EMarkerRegionEnd, "ten end");
  Put(11 * kSecond + 100, EMarkerGeneric, "between");
  Put(12 * kSecond, EMarkerRegionStart, "five");
  Put(17 * kSecond, EMarkerRegionEnd, "five end");
  // Called once all markers are in place and before the build reads them.
  m_wave->GetMarkers()->UpdateRegions();

  TMontage* montage = Build(true, EMarkerRegionStart);
  ASSERT_NE(montage, nullptr);
  std::vector<TClip*> const clips = montage->GetClips();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0]->m_start, 0);
  // Source frames 48000 to 527999 land at 0 to 479999, so the second of audio before the first
  // region leaves no gap at the front.
  EXPECT_EQ(clips[0]->m_end, 10 * kSecond - 1);
  EXPECT_EQ(clips[0]->m_sourceStart, 1 * kSecond);
  EXPECT_EQ(clips[0]->m_sourceEnd, 11 * kSecond - 1);
  EXPECT_EQ(clips[0]->m_name, "ten");
  // Two seconds of silence separate the clips: the first ends at 479999, so the second starts at
  // 480000 + 96000 = 576000.
  EXPECT_EQ(clips[1]->m_start, clips[0]->m_end + 1 + 2 * kSecond);
  EXPECT_EQ(clips[1]->m_end - clips[1]->m_start + 1, 5 * kSecond);
  EXPECT_EQ(clips[1]->m_sourceEnd, 17 * kSecond - 1);
  EXPECT_EQ(clips[1]->m_name, "five");

  TMontageMarkerSequence const& markers = montage->GetMontageMarkers();
  // Six markers were put and one is left out. The end marker at 11 s still comes along, although
  // it sits one frame past the clip's last source frame.
  ASSERT_EQ(markers.GetCount(), 5) << "the marker between the regions stays out";
  // Markers move with their audio: 3 s in the file, less the region's start at 1 s, is 2 s in the
  // montage.
  TMarker const* inside = markers.FindAt(2 * kSecond);
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->GetName(), "inside");
  EXPECT_EQ(inside->GetComment(), "a note");
  EXPECT_EQ(inside->GetClip(), clips[0]);
  EXPECT_EQ(inside->GetClipReferenceKind(), 3);
  // The type mask narrows the search to region starts, so another kind of marker at this position
  // could not satisfy it.
  TMarker const* secondStart = markers.FindAt(clips[1]->m_start, MarkerTypeBit(EMarkerRegionStart));
  ASSERT_NE(secondStart, nullptr);
  EXPECT_EQ(secondStart->GetClip(), clips[1]);
  // Building the montage is not an edit the user could undo.
  EXPECT_EQ(montage->GetHistory().GetNumUndoableOperations(), 0);

  // A second montage from the same wave, whose markers are all still there, shows that the flag
  // alone keeps them out while the split into clips is unchanged.
  TMontage* plain = Build(false, EMarkerRegionStart);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetClips().size(), 2u);
  EXPECT_TRUE(plain->GetMontageMarkers().IsEmpty());
}

TEST_F(MontageFromSoxFileTest, TheWholeFileIsOneClipOfAllItsFrames)
{
  Make();
  // A region start without an end, which must not affect the whole-file build and gives no clip in
  // the split build below.
  Put(48000, EMarkerRegionStart, "lone");
  TMontage* montage = Build(false, -1);
  ASSERT_NE(montage, nullptr);
  std::vector<TClip*> const clips = montage->GetClips();
  ASSERT_EQ(clips.size(), 1u);
  // soxi counts the file's frames on its own.
  QProcess soxi;
  soxi.start("soxi", {"-s", m_path});
  ASSERT_TRUE(soxi.waitForFinished(60000));
  // The output ends in a line break, hence the trim. Text that is not a number converts to 0 and
  // fails the next check.
  frame_t const frames = soxi.readAllStandardOutput().trimmed().toLongLong();
  ASSERT_EQ(frames, 20 * 48000);
  EXPECT_EQ(clips[0]->m_start, 0);
  EXPECT_EQ(clips[0]->m_end - clips[0]->m_start + 1, frames);
  EXPECT_EQ(clips[0]->m_sourceStart, 0);
  EXPECT_EQ(clips[0]->m_sourceEnd, frames - 1);

  // Splitting by regions when none is complete still returns a montage, only without clips, so
  // callers cannot take a non-null result to mean there is audio in it.
  TMontage* none = Build(true, EMarkerRegionStart);
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->GetClips().empty()) << "no complete region";
}
} // namespace
