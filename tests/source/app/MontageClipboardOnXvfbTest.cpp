// The montage clipboard across montages on a real X server (the test "MontageClipboardOnXvfb" under
// xvfb-run, without GL): two montages in one tab group; with nothing copied the second's Paste is
// disabled; the user clicks the first montage's two clips (the second with Ctrl) and copies them with
// Ctrl+C (two, so that only the montage clipboard holds them, not the audio clipboard): the
// application announces the montage clipboard's change, Paste is enabled at once, and in the second
// montage, where Ctrl+V pastes both. The screenshot MontageClipboardOnXvfb.png keeps the second
// montage with the pasted clips. Skipped elsewhere.
#include "platform/ambrel/TFilePlacement.h"
#include "source/documents/MontageClipboard.h"
#include "source/montage/MontageClipboardObjects.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "support/MainWindowHarness.h"

#include <QClipboard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// The tab of the montage's view clicked with the mouse, until that view is the active one.
bool BringMontageToFront(TMainWorkspace& window, TMontage const* montage)
{
  for (TFileTabGroup* const tabs : window.GetEditArea()->findChildren<TFileTabGroup*>())
    for (int i = 0; i < tabs->count(); ++i)
    {
      auto* const view = tabs->widget(i)->findChild<TMontageView*>();
      TMontageView* const shown = view ? view : qobject_cast<TMontageView*>(tabs->widget(i));
      if (!shown || shown->GetMontage() != montage)
        continue;
      QTabBar* const bar = tabs->tabBar();
      return TMainWindowHarness::ClickWithMouse(bar, bar->tabRect(i).center()) &&
             TMainWindowHarness::WaitFor([&] { return window.GetActiveMontageView() == shown; }) &&
             TMainWindowHarness::WaitFor([&] { return shown->IsFullyInitialized(); });
    }
  return false;
}

TMontage* MontageOf(QStringList const& paths)
{
  TFileNameList files;
  for (QString const& path : paths)
    files.Append(new TFileName(path));
  return CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0, TFilePlacement::DefaultValid(),
                                QStringLiteral("Show"));
}
} // namespace

TEST(MontageClipboardOnXvfb, ClipsCopiedInOneMontageArePastableInAnother)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QStringList const paths =
      TMainWindowHarness::SoxSines(folder.path(), {"one.wav", "two.wav", "three.wav"}, 2, 1);
  ASSERT_EQ(paths.size(), 3);
  // Nothing left to paste from before.
  ClearMontageClipboard();
  FreeAudioClipboard();
  QGuiApplication::clipboard()->clear();
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TMontage* const first = MontageOf({paths[0], paths[1]});
  ASSERT_TRUE(first);
  TDiscardedAtEnd const deleteFirst{first};
  ASSERT_EQ(first->GetClips().size(), 2u);
  TMontage* const second = MontageOf({paths[2]});
  ASSERT_TRUE(second);
  TDiscardedAtEnd const deleteSecond{second};
  std::size_t const before = second->GetClips().size();

  QAction* const paste = window.GetActionRegistry().GetAction("ActPasteInMontage");
  ASSERT_NE(paste, nullptr);
  ASSERT_TRUE(BringMontageToFront(window, second));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !paste->isEnabled(); }));

  ASSERT_TRUE(BringMontageToFront(window, first));
  TTrackArea* const area = window.GetActiveMontageView()->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([area] { return TMainWindowHarness::IsSeenAt(area); }));
  // A click on the first clip, a Ctrl+click on the second.
  QPoint spots[2];
  for (int i = 0; i < 2; ++i)
  {
    TClipView const* shown = nullptr;
    TClip const* const clip = first->GetClips()[size_t(i)];
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return (shown = area->FindClipView(clip)) != nullptr; }));
    spots[i] = TMainWindowHarness::OffTheLevelLine(shown->GetRect());
  }
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(area, spots[0]));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return first->CountSelectedClips(-1) == 1; }));
  ASSERT_TRUE(TMainWindowHarness::AwaitSinglePress());
  ASSERT_TRUE(TMainWindowHarness::RunXdoTool(QStringList{"keydown", "ctrl"} +
                                             TMainWindowHarness::ClickOn(area, spots[1]) +
                                             QStringList{"keyup", "ctrl"}));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return first->CountSelectedClips(-1) == 2; }));
  EXPECT_FALSE(paste->isEnabled());
  QSignalSpy const notices(g_varneloApplication, &TVarneloApplication::SignalMontageClipboardEvent);
  ASSERT_TRUE(harness.PressKeyOf("ActCopyInMontage"));
  EXPECT_EQ(notices.count(), 1);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return paste->isEnabled(); }));

  ASSERT_TRUE(BringMontageToFront(window, second));
  EXPECT_TRUE(paste->isEnabled());
  TTrackArea* const target = window.GetActiveMontageView()->GetTrackArea();
  target->setFocus();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([target] { return target->hasFocus(); }));
  second->SetFocusedTrack(0, true);
  ASSERT_TRUE(harness.PressKeyOf("ActPasteInMontage"));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return second->GetClips().size() == before + 2; }));
  TMainWindowHarness::Screenshot("MontageClipboardOnXvfb.png");
}
