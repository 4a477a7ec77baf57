// A montage's clip selection keeps the main window's montage edit commands in step, on a real X
// server (the test "MontageRefreshOnXvfb" under xvfb-run, without GL): a montage of two clips open in
// its view, selecting a clip enables the window's own cut, copy and delete with nothing else asking
// them again (paste stays off with an empty clipboard), deselecting disables them, toggling a clip
// back enables them; each notification reaches every command of the clip selection once. A screenshot of the
// commands in a menu over the window stays in the working folder as MontageRefreshOnXvfb.png. Skipped off X.
#include "source/workspace/TMainWorkspace.h"

#include "core/runtime/TEventPublisher.h"
#include "core/runtime/TEventSubscriber.h"
#include "platform/ambrel/FileGroups.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "source/devices/KestroEngine.h"
#include "source/documents/MontageClipboard.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "support/ProcessUntil.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace
{
// What the X server and the window manager do in their own time; the bound only ends a broken run.
template<typename TCondition> bool WaitFor(TCondition condition)
{
  return ProcessUntil(condition, 60000);
}

// Counts the montage's clip selection notifications (34 per clip, 33 once).
class TSelectionNotifications : public TEventSubscriber
{
public:
  TSelectionNotifications() : TEventSubscriber("TSelectionNotifications") {}
  void OnNotification(int event, long, double, void*, TEventPublisher*, int) override
  {
    if (event == 33 || event == 34)
      ++count;
  }
  int count = 0;
};

// The window's commands that follow the clip selection; paste follows the clipboard.
QByteArrayList const kEditCommands = {"ActCutInMontage", "ActCopyInMontage", "ActDeleteInMontage"};
// A command the main window asks again on a clip selection notification that the window does not
// answer yet: a stand-in counts the asking.
QByteArrayList const kCountedCommands = {"ActGroupClips"};
} // namespace

TEST(MontageRefreshOnXvfb, ClipSelectionEnablesCutCopyPasteAndDelete)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  TProject& project = GetProject();
  QList<QUuid> groupsBefore;
  for (TFileGroup const* group : project.GetFileGroups())
    groupsBefore << group->GetKey();
  QUuid const activeGroup = project.GetActiveFileGroupKey();
  auto* workspace = new TMainWorkspace;
  workspace->setAttribute(Qt::WA_DeleteOnClose, false);
  workspace->SetUpApplicationWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(workspace));
  workspace->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == workspace; }));

  // A montage of two clips, in its own view in the main window.
  project.RegisterViewFactory("AudioMontage", TMontage::staticMetaObject,
                              [](TDocument& document, QWidget* parent) -> TView*
                              { return new TMontageView(static_cast<TMontage*>(&document), parent); });
  QPointer<TMontage> const montage = new TMontage;
  TClip* clips[2] = {};
  for (int i = 0; i < 2; ++i)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_start = i * 44100;
    clip->m_end = clip->m_start + 44099;
    clips[i] = montage->AddClip(std::move(clip));
  }
  ASSERT_TRUE(project.InsertDoc(montage, TProject::kVisible, TFilePlacement::DefaultValid(), 1));
  TView* view = nullptr;
  ASSERT_TRUE(WaitFor(
      [&]
      {
        view = GetViewsOf(montage).value(0);
        return view && view->isVisible();
      }));
  ASSERT_NE(qobject_cast<TMontageView*>(view), nullptr);
  // The application's view activation, which this test runs without, makes it the montage window
  // that answers the montage commands.
  g_montageSignaler.SetActiveView(qobject_cast<TMontageView*>(view));
  // Becoming the active document, the montage lets the main window hear its notifications: a clip
  // selected and let go again enables Cut in between.
  TActionRegistry& registry = workspace->GetActionRegistry();
  ASSERT_TRUE(WaitFor(
      [&]
      {
        montage->SelectClip(clips[0], false, false, false);
        QAction const* const cut = registry.GetAction("ActCutInMontage");
        bool const heard = cut && cut->isEnabled();
        montage->DeselectAllClips();
        return heard;
      }));
  TSelectionNotifications notifications;
  montage->SubscribeAll(notifications);

  // The stand-in records that it was asked and reports disabled.
  ClearMontageClipboard();
  std::map<QByteArray, int> asked;
  for (QByteArray const& name : kCountedCommands)
  {
    // The montage's own commands join the window with the montage model; made here from their seeds,
    // or as plain actions where there is none yet.
    if (!registry.HasAction(name) && !registry.CreateAction(name))
      registry.Register(name, new QAction(QString::fromLatin1(name), workspace));
    ASSERT_TRUE(registry.SetHandler(name,
                                    [&asked, name](TActionRegistry& context)
                                    {
                                      ++asked[name];
                                      context.IsExecuteContext(false);
                                    }))
        << name.constData();
  }
  auto const enabled = [&]
  {
    int count = 0;
    for (QByteArray const& name : kEditCommands)
      count += registry.GetAction(name)->isEnabled() ? 1 : 0;
    return count;
  };
  ASSERT_EQ(enabled(), 0);

  // Each step changes the selection and, before any event runs, the commands' states.
  struct TStep
  {
    char const* what;
    std::function<void()> act;
    int enabledCommands;
    int notificationsSent;
  };
  TStep const steps[] = {
      {"select a clip", [&] { montage->SelectClip(clips[0], false, false, false); }, 3, 2},
      {"select the other", [&] { montage->SelectClip(clips[1], false, false, false); }, 3, 3},
      {"deselect all", [&] { montage->DeselectAllClips(); }, 0, 2},
      {"deselect all again", [&] { montage->DeselectAllClips(); }, 0, 0},
      {"toggle a clip back", [&] { montage->SelectClip(clips[1], false, true, false); }, 3, 2},
  };
  for (TStep const& step : steps)
  {
    SCOPED_TRACE(step.what);
    std::map<QByteArray, int> const before = asked;
    int const sent = notifications.count;
    step.act();
    EXPECT_EQ(notifications.count - sent, step.notificationsSent);
    EXPECT_EQ(enabled(), step.enabledCommands);
    EXPECT_FALSE(registry.GetAction("ActPasteInMontage")->isEnabled());
    for (QByteArray const& name : kCountedCommands)
      EXPECT_EQ(asked[name] - before.at(name), step.notificationsSent) << name.constData();
  }
  EXPECT_EQ(montage->GetSelectedClipIds(nullptr), std::vector<int32_t>{clips[1]->m_uid});

  // The commands in a menu over the montage view, with their enabled state.
  TMenu menu(QString(), nullptr);
  for (QByteArray const& name : kEditCommands + QByteArrayList{"ActPasteInMontage"})
    menu.addAction(registry.GetAction(name));
  menu.popup(view->mapToGlobal(QPoint(60, 40)));
  ASSERT_TRUE(WaitFor([&] { return menu.isVisible(); }));
  menu.repaint();
  workspace->repaint();
  QCoreApplication::processEvents();
  QPixmap const shot = QGuiApplication::primaryScreen()->grabWindow(0);
  QString const file = QDir::current().absoluteFilePath(QStringLiteral("MontageRefreshOnXvfb.png"));
  EXPECT_TRUE(shot.save(file));
  std::printf("screenshot: %s\n", qPrintable(file));
  menu.close();
  EXPECT_EQ(enabled(), 3);

  // The window's copy fills the clipboard, and paste follows it.
  ASSERT_TRUE(registry.ExecuteAction("ActCopyInMontage"));
  EXPECT_TRUE(WaitFor([&] { return registry.GetAction("ActPasteInMontage")->isEnabled(); }));
  ClearMontageClipboard();

  montage->UnsubscribeAll(notifications);
  g_montageSignaler.SetActiveView(nullptr);
  project.CloseView(view);
  EXPECT_TRUE(WaitFor([&] { return montage.isNull(); }));
  project.UnregisterViewFactory("AudioMontage");
  // The groups the window and the montage added to the process's project go.
  for (TFileGroup const* group : project.GetFileGroups())
    if (!groupsBefore.contains(group->GetKey()))
      project.RemoveFileGroup(group->GetKey());
  project.SetActiveFileGroup(activeGroup);
  delete workspace;
  QCoreApplication::processEvents();
  StopKestroEngineThread();
}
