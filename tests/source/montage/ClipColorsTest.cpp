// Clip colours chosen by the conditions of the montage colour style: the first matching colour, the
// user's choice kept, a colour given back when nothing matches any more, and a change of the style
// recolouring the open montages once.
#include "source/montage/ClipColors.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "platform/ambrel/TDocManager.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/montage/MediaFileLinks.h"
#include "source/preferences/StyleThemes.h"
#include "source/preferences/TMontageStyle.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using montage_test::TFakeMedia;

// The media of an open audio file of the pattern.
class TAudioFileMedia : public TFakeMedia
{
public:
  TAudioFileMedia(TAudioObject* document, QString const& name, int bits)
      : TFakeMedia(document, 10000), m_name(name), m_bits(bits)
  {
  }
  // Answering with a document makes the extension, bit depth and channel conditions apply to a
  // clip of this media.
  TAudioObject* GetDocument() const override { return GetMediaDocument(); }
  bool GetSamplePattern(TSamplePattern& pattern) const override
  {
    // One channel is what the channel condition of the last test matches; the bit depth differs
    // for each instance.
    pattern = TSamplePattern(0x8105, 1, true, 44100);
    pattern.m_bitsPerSample = m_bits;
    return true;
  }
  void GetFileNames(TFileName* name, TFileName* second, TFileName const*, QString* compact) const override
  {
    // Each output is optional, so each pointer is tested on its own.
    if (name)
      *name = TFileName(m_name);
    if (second)
      *second = TFileName();
    if (compact)
      compact->clear();
  }
  QString m_name;
  int m_bits;
};

// The conditions live in the global g_montageStyle, not in the montage. The fixture therefore
// swaps in a fresh style for each test and holds the earlier one in m_savedStyle.
class ClipColorsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SetApplicationDocManager(&m_manager);
    m_montage = std::make_unique<TMontage>(TSamplePattern(0x8105, 1, true, 44100), 0, "M");
    m_savedStyle = std::move(g_montageStyle);
    g_montageStyle = std::make_unique<TMontageStyle>();
  }
  void TearDown() override
  {
    // The hook goes first, so nothing can call it during the teardown. The montage is destroyed
    // while the test's style and document manager are still installed, and only then are these two
    // replaced.
    InstallMontageDocumentsRefresh(nullptr);
    m_montage.reset();
    g_montageStyle = std::move(m_savedStyle);
    SetApplicationDocManager(nullptr);
  }
  TClip& AddClip(TAbstractMedia& media, QString const& name)
  {
    auto clip = std::make_unique<TClip>();
    // The end is inclusive: 0 to 999 are 1000 frames.
    clip->m_end = 999;
    clip->m_sourceEnd = 999;
    clip->m_name = name;
    // The uid from the montage's media list is what RefreshClipColors later selects by, while the
    // pointer set below gives the clip its media directly.
    clip->m_mediaUid = m_montage->AddMediaFile(TMediaReference(&media));
    clip->m_media = &media;
    return *m_montage->AddClip(std::move(clip));
  }
  TWaveStyleCondition& Condition(int color) { return g_montageStyle->m_schemes[color].m_condition; }

  TDocManager m_manager;
  TMontage m_document;
  TAudioFileMedia m_wav16{&m_document, "/tmp/Take1.wav", 16};
  TAudioFileMedia m_wav24{&m_document, "/tmp/Take2.wav", 24};
  TFakeMedia m_other{&m_document};
  std::unique_ptr<TMontage> m_montage;
  std::unique_ptr<TMontageStyle> m_savedStyle;
};

TEST_F(ClipColorsTest, TheBitDepthRangeTakesSixteenBitsAndNotTwentyFour)
{
  // Both ends of the range count: 16 lies in 8 to 16 and matches, 24 does not.
  Condition(3).m_useBits = true;
  Condition(3).m_lowestBits = 8;
  Condition(3).m_highestBits = 16;
  TClip& sixteen = AddClip(m_wav16, "a");
  TClip& twentyFour = AddClip(m_wav24, "b");
  // The answer tells whether the colour changed, not whether a condition matched.
  EXPECT_TRUE(sixteen.UpdateConditionalColour());
  EXPECT_EQ(sixteen.m_color, 3);
  EXPECT_NE(sixteen.m_flags & kConditionalClipColorFlag, 0);
  EXPECT_FALSE(twentyFour.UpdateConditionalColour());
  EXPECT_EQ(twentyFour.m_color, 0);

  // Matching nothing any more gives the colour back.
  Condition(3).m_highestBits = 8;
  // The range is now 8 to 8, so 16 bits fall outside; the colour returns to 0 and the flag that
  // marked it as conditional is cleared.
  EXPECT_TRUE(sixteen.UpdateConditionalColour());
  EXPECT_EQ(sixteen.m_color, 0);
  EXPECT_EQ(sixteen.m_flags & kConditionalClipColorFlag, 0);
}

TEST_F(ClipColorsTest, TheFirstMatchingColourWinsAndTheUsersChoiceStays)
{
  // Colour 2 by extension, colour 5 by keyword; a colour without a condition never matches.
  Condition(2).m_useExtension = true;
  Condition(2).m_extensionText = "WAV, aif";
  // The conditions match against word lists built from the text, so the lists are rebuilt after
  // each change of the text.
  Condition(2).UpdateWordLists();
  Condition(5).m_useKeyword = true;
  Condition(5).m_keywordText = "vocal";
  Condition(5).UpdateWordLists();
  TClip& take = AddClip(m_wav16, "Vocal take");
  take.UpdateConditionalColour();
  // The take fits both conditions, .wav against "WAV" and "Vocal" against "vocal", whatever the
  // case; the lower colour number wins.
  EXPECT_EQ(take.m_color, 2);
  // The keyword alone judges a clip that plays no audio document.
  TClip& placeholder = AddClip(m_other, "vocal");
  placeholder.UpdateConditionalColour();
  EXPECT_EQ(placeholder.m_color, 5);

  EXPECT_TRUE(SetUserClipColor(take, 7));
  EXPECT_FALSE(take.UpdateConditionalColour());
  EXPECT_EQ(take.m_color, 7);
  // Colour 0 lets the conditions choose again.
  EXPECT_TRUE(SetUserClipColor(take, 0));
  // The conditions ran within SetUserClipColor, with no separate update.
  EXPECT_EQ(take.m_color, 2);
  // A colour number out of range is refused.
  EXPECT_FALSE(SetUserClipColor(take, 21));
}

TEST_F(ClipColorsTest, RefreshingATrackOrAMediaGivesOnlyThoseClipsTheirOwnColourBack)
{
  TClip& onTrack = AddClip(m_wav16, "a");
  onTrack.m_track = 1;
  TClip& ofMedia = AddClip(m_wav24, "b");
  TClip& other = AddClip(m_wav16, "c");
  for (TClip* clip : {&onTrack, &ofMedia, &other})
    ASSERT_TRUE(SetUserClipColor(*clip, 7));

  // Track -1 and media 0 each stand for no choice, so together they select no clip.
  EXPECT_FALSE(m_montage->RefreshClipColors(-1, 0));
  EXPECT_TRUE(m_montage->RefreshClipColors(1, 0));
  EXPECT_EQ(onTrack.m_color, 0);
  EXPECT_EQ(onTrack.m_flags & kUserClipColorFlag, 0);
  EXPECT_EQ(ofMedia.m_color, 7);
  EXPECT_TRUE(m_montage->RefreshClipColors(-1, ofMedia.m_mediaUid));
  EXPECT_EQ(ofMedia.m_color, 0);
  // This clip shares its media with the first one but lies on another track, so neither refresh
  // reached it.
  EXPECT_EQ(other.m_color, 7);
  EXPECT_FALSE(m_montage->RefreshClipColors(1, ofMedia.m_mediaUid)) << "nothing left to change";
}

TEST_F(ClipColorsTest, AStyleChangeRecoloursTheOpenMontagesOnce)
{
  static int s_refreshes = 0;
  // The static counter lets the lambda do without a capture; it is zeroed here because it keeps
  // its value when the test is repeated in one process.
  s_refreshes = 0;
  InstallMontageDocumentsRefresh(
      []
      {
        ++s_refreshes;
        RefreshMontageClipColors();
      });
  TClip& take = AddClip(m_wav16, "Take");
  Condition(4).m_useChannels = true;
  Condition(4).m_channels = 1;
  RefreshMontageDocuments();
  EXPECT_EQ(s_refreshes, 1);
  EXPECT_EQ(take.m_color, 4);
}
} // namespace
