// The global montage signaller relays the signals of the active view's montage only, lets go of a
// montage whose view is no longer active, and tells whether that montage has a focused clip.
#include "source/montage/views/TMontageSignaler.h"

#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(MontageSignaler, RelaysTheActiveMontagesSignalsOnly)
{
  TMontage first;
  TMontage second;
  TMontageView firstView(&first);
  TMontageView secondView(&second);
  std::string log;
  auto note = [&log](char const* name) { return [&log, name] { log += std::string(name) + " "; }; };
  QObject::connect(&g_montageSignaler, &TMontageSignaler::SignalUpdatedMontage, note("updated"));
  QObject::connect(&g_montageSignaler, &TMontageSignaler::SignalClipSelectionChanged, note("selection"));
  QObject::connect(&g_montageSignaler, &TMontageSignaler::SignalMovedOrResizedClips, note("moved"));
  QObject::connect(&g_montageSignaler, &TMontageSignaler::SignalSelectedRangeChanged, note("range"));
  QObject::connect(&g_montageSignaler, &TMontageSignaler::SignalNewCursorPosition, note("cursor"));
  QObject::connect(&g_montageSignaler, &TMontageSignaler::SignalActiveClip, note("active"));
  QObject::connect(&g_montageSignaler, &TMontageSignaler::SignalPossibleStyleSwitch, note("style"));

  EXPECT_TRUE(g_montageSignaler.ActivateView(&firstView));
  EXPECT_FALSE(g_montageSignaler.ActivateView(&firstView));
  EXPECT_EQ(g_montageSignaler.GetActiveMontage(), &first);
  for (int event : {72, 33, 23, 25, 13, 55})
    first.SendNotification(event);
  emit first.SignalDataChanged();
  emit first.SignalPossibleStyleSwitch();
  second.SendNotification(33);
  EXPECT_EQ(log, "updated selection moved range cursor active updated style ");

  // Another view: the first montage is no longer heard (once, not twice, for the second).
  log.clear();
  EXPECT_TRUE(g_montageSignaler.ActivateView(&secondView));
  first.SendNotification(33);
  second.SendNotification(33);
  EXPECT_EQ(log, "selection ");

  EXPECT_FALSE(HasActiveMontageFocusedClip());
  TClip* const clip = second.AddClip(std::make_unique<TClip>());
  second.SetFocusedClip(clip);
  EXPECT_TRUE(HasActiveMontageFocusedClip());

  log.clear();
  EXPECT_FALSE(g_montageSignaler.ActivateView(nullptr));
  second.SendNotification(33);
  EXPECT_EQ(log, "");
  EXPECT_FALSE(HasActiveMontageFocusedClip());
  g_montageSignaler.disconnect();
}
