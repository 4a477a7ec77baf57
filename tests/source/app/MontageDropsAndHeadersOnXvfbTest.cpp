// The montage window's drops and track headers on a real X server (run by the test
// "MontageDropsAndHeadersOnXvfb" under xvfb-run, without GL): a montage of two tracks made from sox
// files; a file dropped on the first track becomes a clip there; the user folds and unfolds the second
// track, mutes the first and lowers its fader with the real mouse; the drop, the mute and the fader
// are each undone and redone through the montage window's undo and redo commands. The screenshot
// MontageDropsAndHeadersOnXvfb.png keeps the window. Skipped on other platforms.
#include "platform/ambrel/TFilePlacement.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TGuiObject.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackFaderObject.h"
#include "source/montage/views/TTrackHeaders.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <gtest/gtest.h>

namespace
{
TTrackFaderObject* LeftFader(TTrackHeaders& headers, int track)
{
  for (TGuiObject* o = headers.GetObjects().GetHead(); o; o = TFlexList<TGuiObject>::GetNext(o))
    if (o->GetKind() == TGuiObject::kFader && o->GetTrackIndex() == track &&
        static_cast<TTrackFaderObject*>(o)->GetChannel() == 0)
      return static_cast<TTrackFaderObject*>(o);
  return nullptr;
}
} // namespace

TEST(MontageDropsAndHeadersOnXvfb, AFileDropsOnATrackAndTheHeadersFoldMuteAndLowerIt)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  TFileNameList files;
  QStringList paths;
  for (char const* name : {"one.wav", "two.wav", "dropped.wav"})
  {
    paths << folder.filePath(QString::fromLatin1(name));
    ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", paths.back(), "synth",
                                        "2", "sine", "440"}),
              0);
  }
  files.Append(new TFileName(paths[0]));
  files.Append(new TFileName(paths[1]));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TMontage* const montage = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0,
                                                   TFilePlacement::DefaultValid(), QStringLiteral("Drops"));
  ASSERT_TRUE(montage);
  if (montage->GetTrackCount() < 2)
  {
    int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
    ASSERT_TRUE(montage->InsertNewTrack(1, 2, 0, dispatching));
  }
  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_TRUE(view);
  ASSERT_EQ(view->GetMontage(), montage);
  TTrackArea* const area = view->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([area] { return TMainWindowHarness::IsSeenAt(area); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->IsFullyInitialized(); }));
  auto* const more = view->findChild<QToolButton*>(QStringLiteral("m_zoomTrackOut"));
  ASSERT_TRUE(more);
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(more, more->rect().center()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->GetTrackLayout().GetRowCount() == 2; }));
  auto* const shownHeaders = view->findChild<TTrackHeaders*>(QStringLiteral("m_trackHeader"));
  ASSERT_TRUE(shownHeaders);
  TTrackHeaders& headers = *shownHeaders;
  // Undo and redo through the montage window's own command handlers, each waited on until it took
  // effect: the main window's Undo command stays disabled for a montage made by a command (its
  // history changes do not reach the workspace's action refresh), which this path does not mend.
  auto command = [view](char const* name, std::function<bool()> done)
  {
    if (QByteArray(name) == "ActUndo")
      view->_ActUndo(nullptr);
    else
      view->_ActRedo(nullptr);
    return TMainWindowHarness::WaitFor(done);
  };

  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(area, QPoint(area->width() - 20, area->height() - 10)));

  // Fold and unfold the second track by its header's button.
  auto fold = [&] { return view->GetTrackLayout().FindHeaderButton(1, TButtonObject::kFold)->GetButton(); };
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(fold()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetTrack(1)->m_folded; }));
  TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(fold()); });
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(fold()));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(fold()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !montage->GetTrack(1)->m_folded; }));

  // Mute the first track, undo, redo.
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        return TMainWindowHarness::IsSeenAt(
            view->GetTrackLayout().FindHeaderButton(0, TButtonObject::kMute)->GetButton());
      }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(
      view->GetTrackLayout().FindHeaderButton(0, TButtonObject::kMute)->GetButton()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetTrack(0)->m_muted; }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(area, QPoint(area->width() - 20, area->height() - 10)));
  ASSERT_TRUE(command("ActUndo", [&] { return !montage->GetTrack(0)->m_muted; }));
  EXPECT_FALSE(view->GetTrackLayout().FindHeaderButton(0, TButtonObject::kMute)->GetButton()->isChecked());
  ASSERT_TRUE(command("ActRedo", [&] { return montage->GetTrack(0)->m_muted; }));
  EXPECT_TRUE(view->GetTrackLayout().FindHeaderButton(0, TButtonObject::kMute)->GetButton()->isChecked());

  // Lower the first track's fader: the handle dragged 20 pixels down moves both channels.
  TTrackFaderObject* const fader = LeftFader(headers, 0);
  ASSERT_TRUE(fader);
  QPoint const handle(fader->GetRect().center().x(), fader->GetRect().top() + fader->HandleOffset() + 4);
  ASSERT_TRUE(TMainWindowHarness::DragWithMouse(&headers, handle, handle + QPoint(0, 20)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetTrack(0)->GetGain(0) < 1.0f; }));
  float const lowered = montage->GetTrack(0)->GetGain(0);
  EXPECT_EQ(montage->GetTrack(0)->GetGain(1), lowered);
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(area, QPoint(area->width() - 20, area->height() - 10)));
  ASSERT_TRUE(command("ActUndo", [&] { return montage->GetTrack(0)->GetGain(0) == 1.0f; }));
  ASSERT_TRUE(command("ActRedo", [&] { return montage->GetTrack(0)->GetGain(0) == lowered; }));
  // A file list dropped on the first track, past its clips, through the drop's two passes: the
  // system drag loop needs a source program, which the X server alone does not have.
  std::size_t const clips = montage->GetClips().size();
  TTrackRow const& first = view->GetTrackLayout().RowAt(0);
  QPoint const at(area->width() - 40, (first.top + first.bottom) / 2);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(paths[2])});
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &drop);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetClips().size() == clips + 1; }));
  TClip const* const dropped = montage->GetClips().back();
  EXPECT_EQ(dropped->m_track, 0);
  EXPECT_EQ(dropped->m_name, "dropped.wav");
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(area, QPoint(area->width() - 20, area->height() - 10)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return window.GetActiveMontageView() == view; }));
  ASSERT_TRUE(command("ActUndo", [&] { return montage->GetClips().size() == clips; }))
      << montage->GetHistory().GetNumUndoableOperations() << " steps, " << montage->GetClips().size()
      << " clips, undo "
      << (window.GetActionRegistry().GetAction("ActUndo")
              ? window.GetActionRegistry().GetAction("ActUndo")->isEnabled()
              : -1)
      << " focus "
      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
  ASSERT_TRUE(command("ActRedo", [&] { return montage->GetClips().size() == clips + 1; }));

  headers.update();
  QCoreApplication::processEvents();
  TMainWindowHarness::Screenshot("MontageDropsAndHeadersOnXvfb.png");

  montage->_SetChangedStatus(false);
}
