/*
 * Checks a clip's own envelope and fade helpers on a small montage, without going through the undo
 * history. The tests call the clip's methods directly and then read its envelope list, manual
 * fades, cue point and flags. These values move together: a new fade length can rewrite the
 * matching manual fade and, depending on the flags, the cue point. The later tests bring in the
 * montage too, as publisher of the clip's events and as owner of the default envelopes that supply
 * fade shapes.
 */
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "core/runtime/TEventSubscriber.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Keeps the number and integer value of the notifications in arrival order, so a test can check
// both which events came and how many.
class TEventLog : public TEventSubscriber
{
public:
  TEventLog() : TEventSubscriber("TEventLog") {}
  void OnNotification(int event, long value, double, void*, TEventPublisher*, int) override
  {
    events.push_back({event, value});
  }
  std::vector<std::pair<int, long>> events;
};

class ClipEnvelopeHelpersTest : public ::testing::Test
{
protected:
  // Ends are inclusive, hence the - 1: a length of 10000 gives m_end 9999 and a source range of
  // 1000 to 10999. The montage takes ownership, and the returned reference is to the clip it
  // holds.
  TClip& AddClip(frame_t length, int32_t mediaType = 0)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_mediaType = mediaType;
    clip->m_sourceStart = 1000;
    clip->m_sourceEnd = 1000 + length - 1;
    clip->m_end = length - 1;
    return *m_montage.AddClip(std::move(clip));
  }

  TMontage m_montage{TSamplePattern(0x8105, 2, true, 44100), 0, "M"};
};

TEST_F(ClipEnvelopeHelpersTest, TheLevelEnvelopeTakesTheDefaultFadesAndTheManualFadesFollow)
{
  TClip& clip = AddClip(44100);
  // The first argument asks for the default fades, the second for keeping an envelope that is
  // already there.
  clip.EnsureLevelEnvelope(true, false);
  ASSERT_EQ(clip.m_envelopes.Count(), 1);
  EXPECT_EQ(clip.m_envelopes[0].m_kind, 0x20002);
  // 20 ms at 44100 Hz.
  EXPECT_EQ(clip.GetFadeInLength(), 882);
  EXPECT_EQ(clip.GetFadeOutLength(), 882);
  EXPECT_EQ(clip.m_manualFadeIn, 882);
  EXPECT_EQ(clip.m_manualFadeOut, 882);
  // A new clip's cue point is tied to its fade-in, so it lands on 882 as well.
  EXPECT_EQ(clip.m_cuePoint, 882);

  // Kept as it is when asked, emptied to a flat one otherwise.
  clip.EnsureLevelEnvelope(false, true);
  EXPECT_EQ(clip.GetFadeInLength(), 882);
  clip.EnsureLevelEnvelope(false, false);
  ASSERT_EQ(clip.m_envelopes.Count(), 1);
  EXPECT_EQ(clip.GetFadeInLength(), 0);
  EXPECT_EQ(clip.m_manualFadeOut, 0);

  // Media type 1 gets no level envelope even when default fades are requested, and the fade getter
  // then answers 0.
  TClip& picture = AddClip(1000, 1);
  picture.EnsureLevelEnvelope(true, false);
  EXPECT_EQ(picture.m_envelopes.Count(), 0);
  EXPECT_EQ(picture.GetFadeInLength(), 0);
}

TEST_F(ClipEnvelopeHelpersTest, FadeSettersUpdateTheManualFadesAndTheCuePointOnRequest)
{
  TClip& clip = AddClip(10000);
  clip.EnsureLevelEnvelope(false, false);
  // With false as second argument the envelope reads 300 while the manual fade stays 0. With true
  // the length is stored as the manual fade too, and the cue point follows to 400.
  EXPECT_TRUE(clip.SetFadeInLength(300, false, nullptr, 4));
  EXPECT_EQ(clip.GetFadeInLength(), 300);
  EXPECT_EQ(clip.m_manualFadeIn, 0);
  EXPECT_TRUE(clip.SetFadeInLength(400, true, nullptr, 4));
  EXPECT_EQ(clip.m_manualFadeIn, 400);
  EXPECT_EQ(clip.m_cuePoint, 400);

  // 0x020 alone ties the cue point to the start of the fade-out, counted back from the inclusive
  // end: 9999 - 250 = 9749.
  clip.m_flags = 0x020;
  EXPECT_TRUE(clip.SetFadeOutLength(250, true, nullptr, 4));
  EXPECT_EQ(clip.GetFadeOutLength(), 250);
  EXPECT_EQ(clip.m_manualFadeOut, 250);
  EXPECT_EQ(clip.m_cuePoint, 9999 - 250);
  // Setting the length already in place returns false, so the result tells whether anything
  // changed.
  EXPECT_FALSE(clip.SetFadeOutLength(250, true, nullptr, 4));

  clip.m_manualRangeEnd = clip.m_sourceEnd;
  clip.m_sourceStart += 100;
  clip.UpdateManualRange(true);
  EXPECT_EQ(clip.m_manualRangeStart, 1100);
  // An end of 50 lies before the start of 1100, so the two are swapped and the range keeps its
  // start below its end.
  clip.m_manualRangeEnd = 50;
  clip.UpdateManualRange(true);
  EXPECT_EQ(clip.m_manualRangeStart, 50);
  EXPECT_EQ(clip.m_manualRangeEnd, 1100);
}

TEST_F(ClipEnvelopeHelpersTest, OneEnvelopeIsActiveAtATime)
{
  TClip& clip = AddClip(1000);
  clip.EnsureLevelEnvelope(false, false);
  constexpr int32_t kPan = 0x10001;

  // The last argument selects the action: 1 activates, 2 deactivates and 5 toggles.
  EXPECT_FALSE(clip.SetEnvelopeActive(kPan, -1, 2)) << "deactivating a missing envelope";
  EXPECT_TRUE(clip.SetEnvelopeActive(kPan, -1, 1)) << "activating makes it";
  ASSERT_EQ(clip.m_envelopes.Count(), 2);
  EXPECT_TRUE(clip.HasEnvelopeOfKind(kPan, -1));
  // The level envelope is still in the list, as the count of 2 shows, but this query answers for
  // the active envelope.
  EXPECT_FALSE(clip.HasEnvelopeOfKind(0x20002, -1));
  EXPECT_EQ(clip.m_activeEnvelope, 1);
  EXPECT_FALSE(clip.SetEnvelopeActive(kPan, -1, 1)) << "already active";

  // Toggled off, the neutral pan envelope goes; the level envelope stays inactive.
  EXPECT_TRUE(clip.SetEnvelopeActive(kPan, 0, 5));
  EXPECT_EQ(clip.m_envelopes.Count(), 1);
  EXPECT_FALSE(clip.HasEnvelope(kPan));
  EXPECT_FALSE(clip.FindActiveEnvelope());

  // A level envelope is never dropped for being flat.
  EXPECT_TRUE(clip.SetEnvelopeActive(0x20002, -1, 1));
  EXPECT_EQ(clip.m_activeEnvelope, 0);
  EXPECT_TRUE(clip.SetEnvelopeActive(0x20002, -1, 2));
  EXPECT_EQ(clip.m_envelopes.Count(), 1);
}

TEST_F(ClipEnvelopeHelpersTest, AnEmptiedSlotHandsTheActivityBackToTheLevelEnvelope)
{
  TClip& clip = AddClip(1000);
  clip.EnsureLevelEnvelope(false, false);
  constexpr int32_t kSlot2 = (5 << 16) + 5;
  ASSERT_TRUE(clip.SetEnvelopeActive(kSlot2, -1, 1));
  // The extra point makes this envelope differ from a neutral one, so deactivating it does not
  // remove it as it removes an untouched pan envelope.
  clip.m_envelopes[1].InsertPoint(500, 0.5f);

  TEventLog log;
  // Subscribing after the set-up keeps the events of the activation above out of the log.
  m_montage.GetPublisher().SubscribeAll(log);
  clip.OnEmptiedSlot(2);
  m_montage.GetPublisher().UnsubscribeAll(log);

  ASSERT_EQ(clip.m_envelopes.Count(), 2) << "an edited effect level stays";
  EXPECT_FALSE(clip.HasEnvelopeOfKind(kSlot2, -1));
  EXPECT_TRUE(clip.HasEnvelopeOfKind(0x20002, -1));
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].first, 80);

  // Nothing to deactivate: no event.
  log.events.clear();
  m_montage.GetPublisher().SubscribeAll(log);
  clip.OnEmptiedSlot(2);
  clip.OnSlotEvent(63, 12345);
  m_montage.GetPublisher().UnsubscribeAll(log);
  ASSERT_EQ(log.events.size(), 1u) << "only the slot event itself";
  EXPECT_EQ(log.events[0].first, 63);
}

TEST_F(ClipEnvelopeHelpersTest, ANewMontageFadesStraightThroughItsDefaultEnvelopes)
{
  // Each template is its default envelope: a fade part from 0 to 1 (in) or 1 to 0 (out), two points.
  TFadeTemplates const& templates = m_montage.GetFadeTemplates();
  struct
  {
    TClipEnvelope const* tmpl;
    int which;
    bool fadeIn;
  } const expected[] = {{templates.fadeIn, 0, true},
                        {templates.crossfadeIn, 1, true},
                        {templates.fadeOut, 2, false},
                        {templates.crossfadeOut, 3, false}};
  for (auto const& e : expected)
  {
    SCOPED_TRACE(e.which);
    // Compares addresses, not contents: the templates must lead to the montage's own default
    // envelopes, so that replacing a default also changes the template.
    ASSERT_EQ(e.tmpl, &m_montage.GetDefaultEnvelope(e.which));
    EXPECT_EQ(e.tmpl->IsFadeInTemplate(), e.fadeIn);
    EXPECT_EQ(e.tmpl->IsFadeOutTemplate(), !e.fadeIn);
    ASSERT_EQ(e.tmpl->PointCount(), 2);
    EXPECT_EQ(e.tmpl->Point(0).position, 0.0);
    EXPECT_EQ(e.tmpl->Point(1).position, 1.0);
    EXPECT_EQ(e.tmpl->Point(0).value, e.fadeIn ? 0.0f : 1.0f);
    EXPECT_EQ(e.tmpl->Point(1).value, e.fadeIn ? 1.0f : 0.0f);
  }
  // A copy of the montage takes its own templates.
  TMontage copy(m_montage, nullptr);
  // Pointers copied unchanged would still lead into the source montage, so the copy has to aim
  // them at its own envelopes.
  EXPECT_EQ(copy.GetFadeTemplates().fadeOut, &copy.GetDefaultEnvelope(2));
  EXPECT_TRUE(copy.GetFadeTemplates().fadeOut->IsEqual(*templates.fadeOut));
}

TEST_F(ClipEnvelopeHelpersTest, FadeShapesComeFromTheMontageTemplates)
{
  TClip& clip = AddClip(10000);
  clip.EnsureLevelEnvelope(false, false);
  ASSERT_TRUE(clip.SetFadeInLength(500, true, nullptr, 4));
  uint32_t const before = clip.m_envelopes[0].GetFadeInShape();
  clip.ApplyFadeInShape(false, false);
  EXPECT_EQ(clip.m_envelopes[0].GetFadeInShape(), before) << "the straight default: the shape stays";

  TClipEnvelope shaped;
  shaped.m_kind = 0x20002;
  shaped.InitLevelPoints(1000, 200, false);
  shaped.SetFadeInShape(3u << 20, true);
  ASSERT_NE(shaped.GetFadeInShape(), before);
  // Assigning in place keeps the address, so the montage's fade-in template sees the new shape
  // without being set again.
  m_montage.GetDefaultEnvelope(0) = TClipEnvelope(shaped, 0);
  m_montage.GetDefaultEnvelope(1) = TClipEnvelope();
  clip.ApplyFadeInShape(false, false);
  EXPECT_EQ(clip.m_envelopes[0].GetFadeInShape(), shaped.GetFadeInShape());
  // The shape is taken over from the template, but the clip keeps its own fade length.
  EXPECT_EQ(clip.GetFadeInLength(), 500);
  // The second argument selects the crossfade template, which has just been emptied.
  clip.ApplyFadeInShape(false, true);
  EXPECT_EQ(clip.m_envelopes[0].GetFadeInShape(), shaped.GetFadeInShape()) << "an empty crossfade template";
}
} // namespace
