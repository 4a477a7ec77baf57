// The global montage signaller: a new active montage view is announced once and its montage's
// signals reach the signaller's own; the previous montage's do not; the same view again changes
// nothing; without an active view there is no active montage nor focused clip.
#include "source/montage/views/TMontageSignaler.h"

#include "source/montage/TMontage.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{
TEST(TMontageSignalerTest, TheActiveMontageIsAnnouncedOnceAndOnlyItsSignalsAreRelayed)
{
  TMontage first;
  TMontage second;
  TMontageView firstView(&first);
  TMontageView secondView(&second);
  QSignalSpy announced(&g_montageSignaler, &TMontageSignaler::SignalNewActiveMontage);
  QSignalSpy selection(&g_montageSignaler, &TMontageSignaler::SignalClipSelectionChanged);
  QSignalSpy updated(&g_montageSignaler, &TMontageSignaler::SignalUpdatedMontage);

  EXPECT_TRUE(g_montageSignaler.ActivateView(&firstView));
  EXPECT_EQ(announced.count(), 1);
  EXPECT_FALSE(g_montageSignaler.ActivateView(&firstView));
  EXPECT_EQ(announced.count(), 1);
  emit first.SignalClipSelection();
  emit first.SignalDataChanged();
  EXPECT_EQ(selection.count(), 1);
  EXPECT_EQ(updated.count(), 1);

  EXPECT_TRUE(g_montageSignaler.ActivateView(&secondView));
  EXPECT_EQ(announced.count(), 2);
  emit first.SignalClipSelection();
  EXPECT_EQ(selection.count(), 1);
  emit second.SignalClipSelection();
  EXPECT_EQ(selection.count(), 2);

  // No view: nothing is relayed and nothing announced.
  EXPECT_FALSE(g_montageSignaler.ActivateView(nullptr));
  EXPECT_EQ(announced.count(), 2);
  emit second.SignalClipSelection();
  EXPECT_EQ(selection.count(), 2);
  EXPECT_EQ(g_montageSignaler.GetActiveMontage(), nullptr);
  EXPECT_EQ(g_montageSignaler.GetActiveMontageFocusedClip(), nullptr);
  EXPECT_EQ(g_montageSignaler.GetLastView(), &secondView);
}

TEST(TMontageSignalerTest, TheCandidateViewChangesNeitherTheActiveViewNorWhatIsRelayed)
{
  TMontage first;
  TMontage second;
  TMontageView firstView(&first);
  TMontageView secondView(&second);
  ASSERT_TRUE(g_montageSignaler.ActivateView(&firstView));
  QSignalSpy selection(&g_montageSignaler, &TMontageSignaler::SignalClipSelectionChanged);

  EXPECT_TRUE(g_montageSignaler.SetCandidateView(&secondView));
  EXPECT_FALSE(g_montageSignaler.SetCandidateView(&secondView));
  EXPECT_FALSE(g_montageSignaler.SetCandidateView(nullptr));
  EXPECT_EQ(g_montageSignaler.GetLastView(), &secondView);
  EXPECT_EQ(g_montageSignaler.GetActiveView(), &firstView);
  emit second.SignalClipSelection();
  EXPECT_EQ(selection.count(), 0);
  emit first.SignalClipSelection();
  EXPECT_EQ(selection.count(), 1);
  g_montageSignaler.ActivateView(nullptr);
}
} // namespace
