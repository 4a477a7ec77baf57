// The main window as the framework drives it: its start-up order, the tool windows and their
// actions, the window layouts (built-in, saved, reset, minimal) and the time format supplier.
#include "source/workspace/TMainWorkspace.h"

#include "source/devices/KestroEngine.h"
#include "source/devices/TAudioStreamingConfig.h"

#include "core/files/TFileNameList.h"
#include "core/runtime/TChiefOperator.h"
#include "core/runtime/TOperation.h"
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TDisplayNotifier.h"
#include "platform/ambrel/TEyeCatcher.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TToolPanel.h"
#include "platform/ambrel/TWindowLayoutConfig.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"
#include "source/markers/ui/TMarkersControl.h"
#include "source/markers/ui/TWaveMarkerControl.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/views/TPodcastSignaler.h"
#include "source/podcast/views/TPodcastView.h"
#include "source/vst/ui/TPluginWindow.h"
#include "source/waveeditor/AudioRangeExchange.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/MontageActionMaps.h"
#include "source/workspace/TActionRegistry.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/WorkspaceApplication.h"
#include "support/BackstageShown.h"
#include "support/FileBytes.h"
#include "support/ProcessUntil.h"
#include "support/RibbonLook.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

namespace
{
// What the workspace asks of the application, recorded.
class TRecordingApplication : public TWorkspaceApplication
{
public:
  // Not recorded, so the exact event list that the start-up test compares is left to the two calls
  // below.
  void AddAppMiscMenuReference(TMenuReferenceList&) override {}
  void StartRegularTimer() override { events << "StartRegularTimer"; }
  void MasterSectionWindowCreated(QWidget*) override { events << "MasterSectionWindowCreated"; }
  // No id counts as a sequencer document in these tests, and asking leaves no entry in the list.
  bool IsSequencerDocument(QUuid const&) const override { return false; }

  // Filled in call order. Each test gets its own fixture object and with it its own application,
  // so the list starts empty without being cleared.
  QStringList events;
};

// The framework's hooks in the order they run.
class TRecordingWorkspace : public TMainWorkspace
{
public:
  // Takes a reference to the test's list rather than keeping one of its own, so that the test can
  // add the layout signal to the same sequence and check where it falls between the hooks.
  explicit TRecordingWorkspace(QStringList& events) : m_events(events) {}

  void InitApplicationWindow() override
  {
    // The name goes in before the base method runs, here and in the hooks below. A hook called
    // from within another is therefore listed after its caller; recording afterwards would turn
    // that order round.
    m_events << "InitApplicationWindow";
    TMainWorkspace::InitApplicationWindow();
  }
  void DoBeforeRestoreLayout() override
  {
    m_events << "DoBeforeRestoreLayout";
    TMainWorkspace::DoBeforeRestoreLayout();
  }
  void ApplyDefaultWindowLayout() override
  {
    m_events << "ApplyDefaultWindowLayout";
    TMainWorkspace::ApplyDefaultWindowLayout();
  }
  void _RestoredGeneralWindowLayout() override
  {
    m_events << "_RestoredGeneralWindowLayout";
    TMainWorkspace::_RestoredGeneralWindowLayout();
  }
  void DoAfterRestoreLayout() override
  {
    m_events << "DoAfterRestoreLayout";
    TMainWorkspace::DoAfterRestoreLayout();
  }

private:
  QStringList& m_events;
};

// Holds the one window a test works with. Tests make it themselves, mostly through MakeWorkspace,
// because they differ in whether it goes through its start-up. TearDown deletes whatever
// m_workspace still points to, so a test that deletes the window early has to set the pointer to
// null.
class MainWorkspaceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Installed before a test can make its window, because the window reports to the application
    // while it starts up.
    SetWorkspaceApplication(&m_application);
    // A layout stored by an earlier test would be restored in place of the default one, and the
    // checks against kDefWindows would depend on the order of the tests.
    g_app->GetAppSettings().GetSettings().remove(kGeneralWindowLayoutSetting);
    // The restart test leaves this at 5, so it is put back here before each test.
    g_commandLineStartupSetup = 0;
  }
  void TearDown() override
  {
    // The window goes while the recording application is still installed. For a test that has
    // already deleted its window the pointer is null and this does nothing.
    delete m_workspace;
    SetWorkspaceApplication(nullptr);
    // A window that went through its start-up started the device engine: later tests of this
    // process expect none, as at quit.
    StopKestroEngineThread();
  }

  // Makes the window without running its start-up; tests that need the tool windows laid out call
  // SetUpApplicationWindow themselves. The previous pointer is overwritten, not deleted, so a test
  // that wants a second window must delete the first one beforehand.
  TMainWorkspace& MakeWorkspace()
  {
    m_workspace = new TMainWorkspace;
    // With the attribute set, a close() in a test would delete the window and TearDown would
    // delete it a second time.
    m_workspace->setAttribute(Qt::WA_DeleteOnClose, false);
    m_workspace->resize(1200, 800);
    return *m_workspace;
  }

  // The dock area a tool window lies in. A name without a dock gives NoDockWidgetArea instead of a
  // crash, so a missing window shows up as a plain mismatch in the caller's comparison.
  static Qt::DockWidgetArea AreaOf(TMainWorkspace& workspace, char const* name)
  {
    QDockWidget* const dock = workspace.GetWindowManager().DockOf(name, false);
    return dock ? workspace.dockWidgetArea(dock) : Qt::NoDockWidgetArea;
  }

  // The names of the docked panels that are open, in a fixed order, so that a whole arrangement
  // can be compared in one step.
  static QList<QByteArray> OpenPanels(TMainWorkspace& workspace)
  {
    QList<QByteArray> open;
    for (QByteArray const& name : workspace.GetWindowManager().GetDockedNames())
      if (workspace.GetWindowManager().IsPanelOpen(name))
        open << name;
    // The order the window manager lists its docks in is not part of what the tests check. Sorted
    // by bytes, the result can be compared directly with kDefWindows.
    std::sort(open.begin(), open.end());
    return open;
  }

  // Returns the visibility and, when the caller passes a pointer, also fills in the placement. The
  // two belong together: a covered window is treated differently depending on whether it is
  // docked, floating or in a control window.
  static int Status(TMainWorkspace& workspace, char const* name, int* placement = nullptr)
  {
    int status = 0;
    workspace.GetWindowManager().GetTabPanelVisibilityStatus(name, &status, placement);
    return status;
  }

  // A member, so it outlives TearDown, where the window is deleted and the global pointer to this
  // object is cleared.
  TRecordingApplication m_application;
  TMainWorkspace* m_workspace = nullptr;
};

// The six tool windows open in the default layout. Keep them in byte order, because OpenPanels
// returns a sorted list: "MarkersWindow" stands before "MasterSectionWindow" as 'r' comes before
// 's'.
QList<QByteArray> const kDefWindows = {"ClipListWindow",      "FileBrowserWindow", "MarkersWindow",
                                       "MasterSectionWindow", "MetaDataWindow",    "NotesWindow"};

// The actions of the registry that it brings up to date while the emission runs, by name: what a menu
// or ribbon widget mirroring them follows.
QByteArrayList Refreshed(TActionRegistry& registry, std::function<void()> const& emission)
{
  // Written to by the lambdas below through a reference, so each connection must be cut before the
  // function returns.
  QByteArrayList refreshed;
  std::vector<QMetaObject::Connection> watches;
  // Watches every registry entry that is a TAction; entries of another class are passed over, as
  // they have no SignalUpdated to follow.
  for (QByteArray const& name : registry.GetActionNames())
    if (auto* const action = qobject_cast<TAction*>(registry.Find(name)))
      watches.push_back(QObject::connect(action, &TAction::SignalUpdated,
                                         [&refreshed, name]
                                         {
                                           // An action brought up to date twice by one emission is
                                           // listed once, so the result tells which actions were
                                           // reached and not how often.
                                           if (!refreshed.contains(name))
                                             refreshed << name;
                                         }));
  // Only updates made before the call returns are seen, because the watches are removed straight
  // after it. An update posted to the event loop would be missed.
  emission();
  // The actions outlive this call. A connection left in place would write into the list after it
  // is gone, at the next update of that action.
  for (QMetaObject::Connection const& watch : watches)
    QObject::disconnect(watch);
  // Sorted like the result of Held, so that the two can be compared directly.
  std::sort(refreshed.begin(), refreshed.end());
  return refreshed;
}

// Those of the named actions the registry holds, by name.
QByteArrayList Held(TActionRegistry& registry, QByteArrayList const& names)
{
  // Narrows an expected list to the actions this window has, since Refreshed can report no others.
  // Names that are missing, not a TAction or given twice drop out. When none is left the result is
  // empty and would equal an empty refresh, so callers check that it is not empty or compare its
  // size.
  QByteArrayList held;
  for (QByteArray const& name : names)
    if (qobject_cast<TAction*>(registry.Find(name)) && !held.contains(name))
      held << name;
  std::sort(held.begin(), held.end());
  return held;
}
} // namespace

TEST_F(MainWorkspaceTest, StartsInTheFrameworksOrderWithTheDefaultLayout)
{
  QStringList events;
  // Made here and not by MakeWorkspace, because the hooks can only be recorded by the derived
  // class. It is handed to m_workspace so that TearDown still deletes it.
  auto* const workspace = new TRecordingWorkspace(events);
  m_workspace = workspace;
  workspace->setAttribute(Qt::WA_DeleteOnClose, false);
  // Goes into the same list as the hooks, which shows that the signal follows DoAfterRestoreLayout
  // and does not come from within an earlier step.
  QObject::connect(workspace, &TMainWorkspace::SignalAfterRestoreLayout,
                   [&] { events << "SignalAfterRestoreLayout"; });
  int const pendingPassesBefore = g_app->IsCommandLineReady() ? -1 : 0;
  workspace->SetUpApplicationWindow();
  // No events are processed between the start-up and this check, so the whole sequence has to run
  // inside the one call. A repeated hook would fail as well, since the lists must match entry by
  // entry.
  EXPECT_EQ(events, (QStringList{"InitApplicationWindow", "DoBeforeRestoreLayout", "ApplyDefaultWindowLayout",
                                 "_RestoredGeneralWindowLayout", "DoAfterRestoreLayout",
                                 "SignalAfterRestoreLayout"}));
  // The exact list also shows that neither call is made twice, and that the timer starts after the
  // Master Section window exists.
  EXPECT_EQ(m_application.events, (QStringList{"MasterSectionWindowCreated", "StartRegularTimer"}))
      << "the Master Section window is made once, before the layout";
  EXPECT_TRUE(g_app->IsCommandLineReady()) << "a later launch's command line is taken from now on";
  (void)pendingPassesBefore;
  EXPECT_EQ(OpenPanels(*workspace), kDefWindows);
  EXPECT_EQ(AreaOf(*workspace, "FileBrowserWindow"), Qt::LeftDockWidgetArea);
  EXPECT_EQ(AreaOf(*workspace, "MasterSectionWindow"), Qt::RightDockWidgetArea);
  for (char const* name : {"MarkersWindow", "MetaDataWindow", "ClipListWindow", "NotesWindow"})
    EXPECT_EQ(AreaOf(*workspace, name), Qt::BottomDockWidgetArea) << name;
  EXPECT_EQ(
      workspace->GetWindowManager().GetControlWindowNames(),
      (QStringList{"Control Window #1", "Control Window #2", "Control Window #3", "Control Window #4"}));
  // The action's number counts from 1, as the title does: ActControlWindow2 carries the second of
  // the four names above.
  EXPECT_EQ(workspace->GetActionRegistry().GetAction("ActControlWindow2")->text(), "Control Window #2");
  // The hint follows the window's present width and asks for a height of just 30.
  EXPECT_EQ(workspace->sizeHint(), QSize(workspace->width(), 30));
  // The test does not call show(), so the window must have been shown by its start-up.
  EXPECT_TRUE(workspace->isVisible());
  // A second restore end refreshes but does not set up again.
  EXPECT_TRUE(workspace->m_bestFocusSetOnce);
}

// The tool windows the default layout keeps behind the Markers tab make their contents when first
// shown: their tabs are there from the start, and their commands bring them up built.
TEST_F(MainWorkspaceTest, ToolWindowsBehindATabBuildTheirContentsWhenFirstShown)
{
  TMainWorkspace& workspace = MakeWorkspace();
  workspace.SetUpApplicationWindow();
  // Type 2 is the one under which the commands of both windows below are enabled. Under type 1 the
  // Notes command would be disabled, and under type 0 the Meta-Data command too.
  workspace.GetEditArea()->m_currentDocType = 2;
  TWindowManager& manager = workspace.GetWindowManager();
  struct TCase
  {
    char const* name;
    char const* action;
    char const* tab;
  } const cases[] = {{"MetaDataWindow", "ActShowMetaData", "Meta-Data"},
                     {"NotesWindow", "ActShowNotes", "NOTES"}};
  QStringList tabs;
  // Qt makes the tab bars of tabbed docks direct children of the main window. Searching deeper
  // would also collect tab bars that lie inside the edit area or the panels.
  for (QTabBar const* const bar : workspace.findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
    for (int i = 0; i < bar->count(); ++i)
      tabs << bar->tabText(i);
  // The order of the cases does not matter for the check that each starts covered: bringing
  // Meta-Data to the front hides Markers, while Notes stays behind a tab until its own turn.
  for (TCase const& c : cases)
  {
    auto* const panel = qobject_cast<TToolPanel*>(manager.RegisteredTabPanel(c.name));
    ASSERT_NE(panel, nullptr) << c.name;
    // A precondition: a window already in front would have been built, and the two checks that
    // follow would not be about a window behind a tab.
    ASSERT_EQ(Status(workspace, c.name), TWindowManager::EVisibilityCovered) << c.name;
    EXPECT_FALSE(panel->HasContents()) << c.name;
    // Looks at the child widgets as well as at HasContents, so that the panel's own answer is not
    // the only evidence.
    EXPECT_TRUE(panel->findChildren<QWidget*>().isEmpty()) << c.name;
    EXPECT_TRUE(tabs.contains(c.tab)) << c.tab << " " << tabs.join(",").toStdString();
    EXPECT_TRUE(workspace.GetActionRegistry().TriggerAction(c.action)) << c.action;
    EXPECT_EQ(Status(workspace, c.name), TWindowManager::EVisibilityFront) << c.name;
    EXPECT_TRUE(panel->HasContents()) << c.name;
    EXPECT_FALSE(panel->findChildren<QWidget*>().isEmpty()) << c.name;
  }
  // The visible ones were built for the first picture.
  for (char const* name : {"MarkersWindow", "FileBrowserWindow", "MasterSectionWindow"})
    EXPECT_FALSE(manager.RegisteredTabPanel(name)->findChildren<QWidget*>().isEmpty()) << name;
}

// The ribbon's groups besides View, Insert and Envelope are built at their first need: built then, their
// sections stand in key order as a build at once places them, the window had every command of theirs
// from the start, and neither the band's height, the tabs nor the current section change.
TEST_F(MainWorkspaceTest, RibbonSectionsBuiltLaterStandInKeyOrderAndBringNoNewCommand)
{
  TMainWorkspace& workspace = MakeWorkspace();
  workspace.SetUpApplicationWindow();
  TRibbonControl& ribbon = *workspace.GetEditArea()->GetRibbon();
  // Taken before the later sections are built. It is the reference that shows whether building
  // them adds a command.
  QByteArrayList const commands = workspace.GetActionRegistry().GetActionNames();
  int const bandHeight = ribbon.findChild<TRibbonBand*>()->minimumSizeHint().height();
  QStringList const tabs = test_support::RibbonTabTitles(&ribbon);
  TRibbonSection* const current = ribbon.CurrentSection();
  ASSERT_NE(current, nullptr);
  // Asking for a section by its key is what builds it. The range covers numbers that need not have
  // a section, so the answers are not checked here; the keys that must have one follow.
  for (int key = 2; key <= 23; ++key)
    ribbon.SectionOfKey(key);
  for (int key : {6, 7, 11, 16, 17, 19, 21, 23})
    EXPECT_NE(ribbon.SectionOfKey(key), nullptr) << key;
  // Starting from 0 with a strict comparison, the walk fails on a key that is zero or negative, on
  // one that appears twice and on one out of order: 6, 7, 11 passes, while 6, 11, 7 stops at the
  // 7.
  int previous = 0;
  // Ends at the first position without a section, so the number of sections is not fixed here.
  for (int i = 0; ribbon.SectionAt(i); ++i)
  {
    TRibbonSection* const section = ribbon.SectionAt(i);
    int const key = ribbon.KeyOfSection(section);
    EXPECT_GT(key, previous) << section->Title().toStdString();
    previous = key;
  }
  EXPECT_EQ(workspace.GetActionRegistry().GetActionNames(), commands);
  EXPECT_EQ(ribbon.findChild<TRibbonBand*>()->minimumSizeHint().height(), bandHeight);
  EXPECT_EQ(test_support::RibbonTabTitles(&ribbon), tabs);
  EXPECT_EQ(ribbon.CurrentSection(), current);
}

TEST_F(MainWorkspaceTest, ToolWindowActionsFollowTheActiveDocumentType)
{
  // The start-up is not run: the actions and their states have to be there as soon as the window
  // is made.
  TMainWorkspace& workspace = MakeWorkspace();
  struct TCase
  {
    int docType;
    QList<bool> enabled; // Master Section, File Browser, Markers, Meta-data, Clips, Notes
  };
  // Paired by position with the columns of the table below, so a new action needs a new column in
  // every row at the same place.
  QList<QByteArray> const actions = {"ActShowMasterSection", "ActShowFileBrowser", "ActShowMarkerControl",
                                     "ActShowMetaData",      "ActShowClipList",    "ActShowNotes"};
  // The types build on each other: 0 leaves the two windows that need no document, 1 adds Markers
  // and Meta-Data, and 2 adds Clips and Notes.
  TCase const cases[] = {
      {0, {true, true, false, false, false, false}},
      {1, {true, true, true, true, false, false}},
      {2, {true, true, true, true, true, true}},
  };
  for (TCase const& c : cases)
  {
    // Written straight to the field, so no document of the type has to be opened. Nothing is
    // announced by this, which is why each action is updated explicitly before its state is read.
    workspace.GetEditArea()->m_currentDocType = c.docType;
    for (int i = 0; i < actions.size(); ++i)
    {
      QAction* const action = workspace.GetActionRegistry().UpdateAction(actions[i]);
      ASSERT_NE(action, nullptr) << actions[i].constData();
      EXPECT_EQ(action->isEnabled(), c.enabled[i]) << "type " << c.docType << " " << actions[i].constData();
    }
  }
  // A window no factory builds stays disabled whatever is active.
  workspace.GetEditArea()->m_currentDocType = 2;
  workspace.GetActionRegistry().CreateAction("ActShowHistory");
  if (QAction* const history = workspace.GetActionRegistry().UpdateAction("ActShowHistory"))
  {
    EXPECT_FALSE(history->isEnabled());
  }
}

TEST_F(MainWorkspaceTest, ToggleClosesAWindowInFrontAndRevealsOtherwise)
{
  TMainWorkspace& workspace = MakeWorkspace();
  workspace.SetUpApplicationWindow();
  workspace.GetEditArea()->m_currentDocType = 2;
  TWindowManager& manager = workspace.GetWindowManager();
  int placement = 0;

  // The Master Section stands alone on the right: in front, docked.
  ASSERT_EQ(Status(workspace, "MasterSectionWindow", &placement), TWindowManager::EVisibilityFront);
  EXPECT_EQ(placement, TWindowManager::EPlacementDocked);
  // The same command twice in a row: the window is in front, so the first run closes it, and as it
  // is then closed, the second brings it back to the front.
  EXPECT_TRUE(workspace.GetActionRegistry().TriggerAction("ActShowMasterSection"));
  EXPECT_EQ(Status(workspace, "MasterSectionWindow"), TWindowManager::EVisibilityClosed);
  EXPECT_TRUE(workspace.GetActionRegistry().TriggerAction("ActShowMasterSection"));
  EXPECT_EQ(Status(workspace, "MasterSectionWindow"), TWindowManager::EVisibilityFront);

  // A tab behind another comes to the front rather than closing.
  manager.RevealToolPanel("MarkersWindow", false);
  ASSERT_EQ(Status(workspace, "NotesWindow", &placement), TWindowManager::EVisibilityCovered);
  EXPECT_EQ(placement, TWindowManager::EPlacementDocked);
  EXPECT_TRUE(workspace.GetActionRegistry().TriggerAction("ActShowNotes"));
  EXPECT_EQ(Status(workspace, "NotesWindow"), TWindowManager::EVisibilityFront);
  // Notes and Markers share one tab group, so bringing one to the front covers the other instead
  // of closing it.
  EXPECT_EQ(Status(workspace, "MarkersWindow"), TWindowManager::EVisibilityCovered);

  // A floating window that is not the active one closes.
  manager.DockOf("ClipListWindow", false)->setFloating(true);
  // The status is the same as that of the docked Notes tab above, yet here the command closes the
  // window. The placement makes the difference: a covered dock can be brought forward, whereas
  // this window is already floating in view.
  ASSERT_EQ(Status(workspace, "ClipListWindow", &placement), TWindowManager::EVisibilityCovered);
  EXPECT_EQ(placement, TWindowManager::EPlacementFloating);
  EXPECT_TRUE(workspace.GetActionRegistry().TriggerAction("ActShowClipList"));
  EXPECT_EQ(Status(workspace, "ClipListWindow"), TWindowManager::EVisibilityClosed);

  // Again: closed, it comes back.
  EXPECT_TRUE(workspace.GetActionRegistry().TriggerAction("ActShowClipList"));
  EXPECT_TRUE(manager.IsPanelOpen("ClipListWindow"));

  // The Markers window on a marker: revealed, and nothing selected without a focused view.
  manager.ClosePanel("MarkersWindow");
  // The window was closed just before, so being open afterwards can only come from this call. No
  // audio view is focused, so the number 7 has no marker list to be looked up in.
  workspace.ShowMarkerInMarkersWindow(true, 7);
  EXPECT_TRUE(manager.IsPanelOpen("MarkersWindow"));
  auto* const markers = qobject_cast<TMarkersControl*>(manager.RegisteredTabPanel("MarkersWindow"));
  ASSERT_NE(markers, nullptr);
  EXPECT_FALSE(markers->GetWavePage()->GetSelectionModel()->hasSelection());
}

TEST_F(MainWorkspaceTest, ARestartKeepsDockAreasFloatingAndVisibility)
{
  QByteArray saved;
  QRect floatingGeometry;
  {
    // The first of the windows lives in this block and is deleted at its end. What the second one
    // knows of the arrangement has to come from the settings.
    TMainWorkspace& workspace = MakeWorkspace();
    workspace.SetUpApplicationWindow();
    TWindowManager& manager = workspace.GetWindowManager();
    // Each change differs from the default layout: the File Browser starts on the left, Markers is
    // docked and Notes is open. A window that fell back to the default would fail the checks after
    // the restart.
    workspace.addDockWidget(Qt::RightDockWidgetArea, manager.DockOf("FileBrowserWindow", false));
    QDockWidget* const markers = manager.DockOf("MarkersWindow", false);
    markers->setFloating(true);
    markers->setGeometry(100, 120, 300, 200);
    // Read back instead of reusing the numbers above, because the window system may adjust a
    // geometry it is given.
    floatingGeometry = markers->geometry();
    manager.ClosePanel("NotesWindow");
    // Written at quit.
    workspace.StoreGeneralWindowLayout();
    saved = g_app->GetAppSettings().GetSettings().value(kGeneralWindowLayoutSetting).toByteArray();
    ASSERT_FALSE(saved.isEmpty());
    // Stored again unchanged at the next quit: the settings file keeps its bytes and is not written.
    std::string const file = g_app->GetAppSettings().GetSettings().fileName().toStdString();
    ASSERT_TRUE(std::filesystem::exists(file));
    QByteArray const stored = ReadAll(QString::fromStdString(file));
    // Set back by 24 * 400 hours, that is 400 days, so that a rewrite is noticed even if it falls
    // within the same tick of the file system's clock as the first one.
    auto const dated = std::filesystem::last_write_time(file) - std::chrono::hours(24 * 400);
    std::filesystem::last_write_time(file, dated);
    workspace.StoreGeneralWindowLayout();
    // The bytes alone could match after a rewrite, and the time alone says nothing about the
    // content, so both are compared.
    EXPECT_EQ(ReadAll(QString::fromStdString(file)), stored);
    EXPECT_EQ(std::filesystem::last_write_time(file), dated);
    delete m_workspace;
    // MakeWorkspace overwrites the pointer without deleting, and TearDown deletes what it finds.
    // Null keeps the state plain between the two windows.
    m_workspace = nullptr;
  }
  TMainWorkspace& workspace = MakeWorkspace();
  workspace.SetUpApplicationWindow();
  TWindowManager& manager = workspace.GetWindowManager();
  EXPECT_EQ(AreaOf(workspace, "FileBrowserWindow"), Qt::RightDockWidgetArea);
  EXPECT_TRUE(manager.DockOf("MarkersWindow", false)->isFloating());
  // The position and size return together with the floating state, so the window reappears where
  // the user left it and not merely undocked.
  EXPECT_EQ(manager.DockOf("MarkersWindow", false)->geometry(), floatingGeometry);
  EXPECT_FALSE(manager.IsPanelOpen("NotesWindow"));
  // Meta-Data was not touched in the first window. It shows that the restored layout closes Notes
  // in particular and not the bottom tabs as a whole.
  EXPECT_TRUE(manager.IsPanelOpen("MetaDataWindow"));

  // The factory layout asked for on the command line replaces the user's.
  delete m_workspace;
  m_workspace = nullptr;
  // Has to be set before the start-up of the next window. The user's layout is still in the
  // settings at this point, so the checks below show which of the two wins.
  g_commandLineStartupSetup = 5;
  TMainWorkspace& factory = MakeWorkspace();
  factory.SetUpApplicationWindow();
  // In the stored layout the File Browser is on the right and Notes is closed. Both being back at
  // their default shows that the stored layout was not used.
  EXPECT_EQ(AreaOf(factory, "FileBrowserWindow"), Qt::LeftDockWidgetArea);
  EXPECT_TRUE(factory.GetWindowManager().IsPanelOpen("NotesWindow"));
}

TEST_F(MainWorkspaceTest, TheLayoutStoreAtQuitFlushesTheRibbonStateAndTheRibbonsEndWritesNothingMore)
{
  TMainWorkspace& workspace = MakeWorkspace();
  workspace.SetUpApplicationWindow();
  auto* const ribbon = qobject_cast<TRibbon*>(workspace.GetWindowRibbon());
  ASSERT_NE(ribbon, nullptr);
  // Taken before the settings are touched. It is the value the store at quit is expected to write.
  QByteArray const state = ribbon->SaveConfig();
  ASSERT_FALSE(state.isEmpty());
  QSettings& settings = g_app->GetAppSettings().GetSettings();
  // Removed and flushed, so that a ribbon state found in the file later can only have been written
  // by the store that follows.
  settings.remove(QStringLiteral("Ribbon/State"));
  settings.sync();
  // Written at quit: the layout and the ribbon's state reach the disk in that one flush.
  workspace.StoreGeneralWindowLayout();
  std::string const file = settings.fileName().toStdString();
  // Reads the file itself and not the settings object, which would also answer with values it has
  // not written yet. There is no sync() before it, so the store must have flushed on its own.
  QByteArray const stored = ReadAll(QString::fromStdString(file));
  // The text as the INI format writes it: the group's header line with the key on the line after
  // it.
  EXPECT_TRUE(stored.contains("[Ribbon]\nState=")) << stored.constData();
  EXPECT_EQ(settings.value(QStringLiteral("Ribbon/State")).toByteArray(), state);
  // The ribbon's end stores the same state again: the file is not written a second time.
  auto const dated = std::filesystem::last_write_time(file) - std::chrono::hours(24 * 400);
  std::filesystem::last_write_time(file, dated);
  delete m_workspace;
  m_workspace = nullptr;
  // Runs what the window's end may have posted, and the sync() after it writes changes still held
  // in memory. A late store would thus reach the file before it is compared.
  QCoreApplication::sendPostedEvents();
  settings.sync();
  EXPECT_EQ(ReadAll(QString::fromStdString(file)), stored);
  EXPECT_EQ(std::filesystem::last_write_time(file), dated);
}

TEST_F(MainWorkspaceTest, TheLayoutActionsResetAskEveryTimeOthersChangeNothing)
{
  TMainWorkspace& workspace = MakeWorkspace();
  workspace.SetUpApplicationWindow();
  TWindowManager& manager = workspace.GetWindowManager();

  // The arrangement right after the start-up, against which the seven commands below are measured.
  TWindowLayoutConfig before;
  before.Capture(workspace);
  // Run one after the other with a single comparison at the end, so the result covers the whole
  // group and does not tell which command made a change.
  for (auto slot : {&TMainWorkspace::_ActLayoutCd, &TMainWorkspace::_ActLayoutAudioEditing,
                    &TMainWorkspace::_ActLayoutAudioAnalysis, &TMainWorkspace::_ActLayoutRadioWorks,
                    &TMainWorkspace::_ActLayoutHugeSceen, &TMainWorkspace::_ActLayout2Screens,
                    &TMainWorkspace::_ActLayout3Screens})
    (workspace.*slot)();
  TWindowLayoutConfig after;
  after.Capture(workspace);
  // Compare answers 0 for equal layouts.
  EXPECT_EQ(after.Compare(before), 0);

  // The other built-ins keep every tool window and place them their own way.
  struct TBuiltIn
  {
    // A pointer to the member function, so that each row of the table carries the command it
    // checks.
    void (TMainWorkspace::*slot)();
    Qt::DockWidgetArea fileBrowser;
    Qt::DockWidgetArea markers;
    bool metaDataTabbedWithMarkers;
  };
  TBuiltIn const builtIns[] = {
      {&TMainWorkspace::_ActLayoutComplete, Qt::LeftDockWidgetArea, Qt::BottomDockWidgetArea, false},
      {&TMainWorkspace::_ActLayoutSmallLaptop, Qt::RightDockWidgetArea, Qt::BottomDockWidgetArea, true},
      {&TMainWorkspace::_ActLayoutMiniLaptop, Qt::RightDockWidgetArea, Qt::RightDockWidgetArea, true},
  };
  // The layouts are applied in succession without going back to the default. Each has to place
  // every window itself and cannot rely on where the one before left it.
  for (TBuiltIn const& builtIn : builtIns)
  {
    (workspace.*builtIn.slot)();
    EXPECT_EQ(OpenPanels(workspace), kDefWindows);
    EXPECT_EQ(AreaOf(workspace, "FileBrowserWindow"), builtIn.fileBrowser);
    EXPECT_EQ(AreaOf(workspace, "MarkersWindow"), builtIn.markers);
    // Asked from the side of Markers, as tabifiedDockWidgets lists the other docks in the same tab
    // group. This tells a shared tab group from two docks that merely lie in the same area.
    EXPECT_EQ(workspace.tabifiedDockWidgets(manager.DockOf("MarkersWindow", false))
                  .contains(manager.DockOf("MetaDataWindow", false)),
              builtIn.metaDataTabbedWithMarkers);
    EXPECT_EQ(AreaOf(workspace, "MasterSectionWindow"), Qt::RightDockWidgetArea);
  }

  // A command of a window that is not meaningful now does nothing.
  workspace.GetEditArea()->m_currentDocType = 0;
  workspace.GetWindowManager().ClosePanel("NotesWindow");
  // The answer is not looked at; what counts is that Notes, closed just before, stays closed under
  // type 0.
  workspace.GetActionRegistry().TriggerAction("ActShowNotes");
  EXPECT_FALSE(workspace.GetWindowManager().IsPanelOpen("NotesWindow"));
  // Opened again directly through the manager, which does not depend on the document type, so that
  // the minimal layout has the full set of windows to close.
  workspace.GetWindowManager().RevealToolPanel("NotesWindow", false);

  // Minimal: only the documents remain; a tool window's action brings it back.
  workspace._ActLayoutNoToolWindow();
  EXPECT_TRUE(OpenPanels(workspace).isEmpty());
  EXPECT_TRUE(workspace.GetEditArea()->isVisibleTo(&workspace));
  // Type 1 is enough to enable the Markers command; under the type 0 set above it would do
  // nothing.
  workspace.GetEditArea()->m_currentDocType = 1;
  EXPECT_TRUE(workspace.GetActionRegistry().TriggerAction("ActShowMarkerControl"));
  EXPECT_EQ(OpenPanels(workspace), QList<QByteArray>{"MarkersWindow"});

  // The reset asks each time (without a display the question is logged and answered OK).
  static int asked = 0;
  // The counter is static because the message handler below cannot capture. It keeps its value
  // when the test is repeated within one process, hence the reset.
  asked = 0;
  // Qt takes a plain function pointer here, so the lambda has no captures. Until the previous
  // handler is put back, every message of the process comes here and is not printed.
  QtMessageHandler const previous = qInstallMessageHandler(
      [](QtMsgType, QMessageLogContext const&, QString const& text)
      {
        if (text.contains("Confirm that you want to reset the window layout."))
          ++asked;
      });
  workspace._ActLayoutDefault();
  // Only Markers was open after the minimal layout, so the reset has brought back the other five
  // windows.
  EXPECT_EQ(OpenPanels(workspace), kDefWindows);
  // Workspace > Reset Default Layout, as the menu runs it.
  manager.ClosePanel("MasterSectionWindow");
  EXPECT_TRUE(workspace.GetActionRegistry().TriggerAction("ActLayoutDefault"));
  // Put back before the result is checked, so that messages from the rest of the test go their
  // usual way.
  qInstallMessageHandler(previous);
  // One question for the direct call and one for the menu's action: an answer given once is not
  // remembered.
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(manager.IsPanelOpen("MasterSectionWindow"));
  // The control windows come and go by their commands.
  EXPECT_TRUE(workspace.GetActionRegistry().TriggerAction("ActControlWindow1"));
  // The manager counts the control windows from 0 while the commands count from 1, so
  // ActControlWindow1 belongs to index 0.
  EXPECT_TRUE(manager.IsControlWindowVisible(0));
  EXPECT_TRUE(workspace.GetActionRegistry().TriggerAction("ActControlWindow1"));
  EXPECT_FALSE(manager.IsControlWindowVisible(0));
  EXPECT_EQ(AreaOf(workspace, "FileBrowserWindow"), Qt::LeftDockWidgetArea);
}

TEST(WindowLayoutConfigTest, TheBuiltInDefaultLoadsAndDamageChangesNothing)
{
  TWindowLayoutConfig config;
  ASSERT_TRUE(config.LoadFile(":/Presets/WindowLayout/Bavo/def.dat"));
  TWindowLayout const& def = config.GetLayout();
  // The built-in layout describes the arrangement through its list of windows and carries no saved
  // state of the main window.
  EXPECT_TRUE(def.mainWindowState.isEmpty());
  ASSERT_EQ(def.windows.size(), 6);
  EXPECT_EQ(def.windows[0].name, "FileBrowserWindow");
  EXPECT_EQ(def.controlWindowsVisible, 0);
  // The other built-ins hold the same six windows, each arranged differently.
  for (char const* name : {"complete", "laptop", "mini_laptop"})
  {
    TWindowLayoutConfig other;
    ASSERT_TRUE(other.LoadFile(QStringLiteral(":/Presets/WindowLayout/Bavo/%1.dat").arg(name))) << name;
    EXPECT_EQ(other.GetLayout().windows.size(), 6) << name;
    // A difference from the default is asked for each one, so a resource that held a copy of the
    // default would be noticed.
    EXPECT_NE(other.Compare(config), 0) << name;
    EXPECT_EQ(other.GetLayout().controlWindowNames, def.controlWindowNames) << name;
  }
  EXPECT_FALSE(TWindowLayoutConfig().LoadFile(":/Presets/WindowLayout/Bavo/no_such.dat"));

  QByteArray const bytes = config.ToBytes();
  TWindowLayoutConfig copy;
  // A full round trip first. It also gives copy a known content, against which the damaged input
  // further down is measured.
  ASSERT_TRUE(copy.FromBytes(bytes));
  EXPECT_EQ(copy.Compare(config), 0);

  // Every cut of the file and of its state is refused and leaves the layout as it was.
  QByteArray const state = TWindowLayoutConfig::EncodeState(def);
  // Runs over each length short of the whole, starting at 0 for empty input. The full size is left
  // out because it is the one that decodes.
  for (int length = 0; length < state.size(); ++length)
  {
    // A fresh copy for each length, so that a partial write by one failed decode cannot be hidden
    // or carried on by the next.
    TWindowLayout layout = def;
    ASSERT_FALSE(TWindowLayoutConfig::DecodeState(state.left(length), layout)) << length;
    ASSERT_TRUE(layout == def);
  }
  // Samples of the whole file's cuts: nothing, a single byte, a short start, half, and everything
  // but the last byte.
  for (int length : {0, 1, 8, bytes.size() / 2, bytes.size() - 1})
  {
    ASSERT_FALSE(copy.FromBytes(bytes.left(length))) << length;
    EXPECT_EQ(copy.Compare(config), 0);
  }
  QByteArray flipped = bytes;
  // An XOR with a value other than zero changes the byte whatever it held, for example 0x00 to
  // 0x5a, so the input is sure to differ from the original.
  flipped[bytes.size() / 2] = char(flipped[bytes.size() / 2] ^ 0x5a);
  // The result is not checked, because either outcome is allowed. What must hold is that the
  // layout still has its six windows or is the same as before.
  copy.FromBytes(flipped);
  EXPECT_TRUE(copy.GetLayout().windows.size() == 6 || copy.Compare(config) == 0);
}

namespace
{
// Answers as the test sets it and counts how often it is asked, which makes visible when the base
// class queries and when it falls back on what it has kept.
class TTestSupplier : public TTimeFormatSupplier
{
public:
  bool QueryTimeFormat(ETimeFormat& format, TTimeMetrics& metrics, QObject*) override
  {
    // Counted before the decision, so a refused query counts too.
    ++queries;
    // Leaves both outputs untouched on a refusal, so the base class gets nothing new to keep.
    if (!answer)
      return false;
    format = answerFormat;
    metrics = answerMetrics;
    return true;
  }
  QString LengthToString(frame_t) override { return QString(); }
  QString PositionToString(frame_t, bool) override { return QString(); }

  bool answer = false;
  ETimeFormat answerFormat = ETimeSamples;
  // Differs from default metrics, so that a kept answer can be told from none.
  TTimeMetrics answerMetrics{48000};
  int queries = 0;
};
} // namespace

TEST(TimeFormatSupplierTest, KeepsTheLastAnswerAndNeverAnnounces)
{
  TTestSupplier supplier;
  int announced = 0;
  QObject::connect(&supplier.GetNotifier(), &TTimeFormatNotifier::SignalNewTimeFormat, [&] { ++announced; });
  EXPECT_EQ(supplier.GetTimeFormat(nullptr), ETimeDefaultClock);
  EXPECT_TRUE(supplier.GetTimeMetrics(nullptr) == TTimeMetrics());
  // One query for the format and one for the metrics, both refused. A refusal is therefore not
  // remembered: the next getter asks again.
  EXPECT_EQ(supplier.queries, 2) << "each getter asks once";
  supplier.answer = true;
  EXPECT_EQ(supplier.GetTimeFormat(nullptr), ETimeSamples);
  // The format expected below is the one from the last query that was answered, not the default
  // clock of the start.
  supplier.answer = false;
  EXPECT_EQ(supplier.GetTimeFormat(nullptr), ETimeSamples);
  // The metrics were not asked for while the supplier was answering. The 48000 was stored by the
  // format getter's query, which delivers both values at once.
  EXPECT_TRUE(supplier.GetTimeMetrics(nullptr) == TTimeMetrics(48000));
  // A set value takes the place of the kept answer. Queries are still refused at this point, so
  // the getter returns exactly what was set.
  supplier.SetTimeFormat(ETimeDefaultClock, TTimeMetrics());
  EXPECT_EQ(supplier.GetTimeFormat(nullptr), ETimeDefaultClock);
  EXPECT_EQ(announced, 0);
}

TEST_F(MainWorkspaceTest, IsTheProgramsSupplierAndSubscriber)
{
  TMainWorkspace& workspace = MakeWorkspace();
  // The window has several base classes, and the cast adjusts the address to the supplier part.
  // Comparing with the plain window pointer would not be the same test.
  EXPECT_EQ(FindTimeFormatSupplier(&workspace), static_cast<TTimeFormatSupplier*>(&workspace));
  // Looks the interface up by its name, as code does that has only a QObject. The answer is an
  // untyped pointer, so it has to be the address of that base and not of the window.
  EXPECT_EQ(workspace.qt_metacast("TEventSubscriber"),
            static_cast<void*>(static_cast<TEventSubscriber*>(&workspace)));
  EXPECT_EQ(workspace.GetName(), "TMainWorkspace");
  // No active audio document: no format to give.
  ETimeFormat format = ETimeSamples;
  TTimeMetrics metrics;
  EXPECT_FALSE(workspace.QueryTimeFormat(format, metrics, nullptr));
  // The start value differs from the default clock, so an output that was written despite the
  // refusal would show.
  EXPECT_EQ(format, ETimeSamples);
  EXPECT_EQ(workspace.GetTimeFormat(nullptr), ETimeDefaultClock);
  QMetaObject const& meta = TMainWorkspace::staticMetaObject;
  // The index of the first method the class declares itself. Signals come before slots, each in
  // the order of declaration, so the numbers below change when a declaration is added or moved
  // ahead of them.
  int const offset = meta.methodOffset();
  EXPECT_EQ(meta.method(offset + 0).name(), "SignalMetaDataChanged");
  EXPECT_EQ(meta.method(offset + 3).name(), "SignalAfterRestoreLayout");
  EXPECT_EQ(meta.method(offset + 4).name(), "_RestoredGeneralWindowLayout");
  EXPECT_EQ(meta.method(offset + 8).name(), "_UpdatedControlWindowNames");
}

TEST_F(MainWorkspaceTest, FilesHandedToTheWindowAndTheBackstageOverTheEditArea)
{
  TMainWorkspace& workspace = MakeWorkspace();
  TFileNameList files;
  // No factory of the type, and audio files without a focused montage: nothing, false.
  EXPECT_FALSE(workspace._WantedFiles(1, 0x10000, files));
  // The files list is empty and no montage is focused, so there is no place for audio files to go.
  EXPECT_FALSE(workspace._WantedFiles(1, 1, files));
  // Without views every kind answers null, and no audio file is active.
  for (QByteArray const& kind : {QByteArray("Wave"), QByteArray("AudioMontage"), QByteArray("Podcast"),
                                 QByteArray("FileGroup"), QByteArray("NoSuchKind")})
  {
    // An unknown name is treated like a known kind without a view: both give null.
    EXPECT_EQ(workspace.GetFocusedDocumentOfKind(kind), nullptr) << kind.constData();
    EXPECT_EQ(workspace.GetLastDocumentOfKind(kind), nullptr) << kind.constData();
  }
  EXPECT_TRUE(workspace.IsActiveDocNotAudioFile());
  // The start builds no backstage; the File button's first click builds it and shows it, once.
  QToolButton* const file = workspace.GetEditArea()->GetRibbon()->GetMainButton();
  ASSERT_NE(file, nullptr);
  // BuiltBackstageView only reports what exists, so the check does not build the view it is asking
  // about.
  EXPECT_EQ(workspace.BuiltBackstageView(), nullptr);
  file->click();
  ASSERT_NE(workspace.BuiltBackstageView(), nullptr);
  // The main window is not shown in this test, so isVisible() would be false for its children in
  // any case. isHidden() reads the view's own state and works without a shown window.
  EXPECT_FALSE(workspace.BuiltBackstageView()->isHidden());
  file->click();
  EXPECT_TRUE(workspace.BuiltBackstageView()->isHidden());
  ASSERT_NE(workspace.GetBackstageView(), nullptr);
  EXPECT_FALSE(workspace.GetBackstageView()->isVisible());
  // Covering needs a visible view, which the hidden one is not.
  EXPECT_FALSE(workspace.GetBackstageView()->IsVisibleAndCovering());
  // The view lies over the edit area and answers the main workspace's hide.
  EXPECT_EQ(workspace.GetBackstageView()->parentWidget(), workspace.centralWidget());
  ShowBackstagePage(0, 2);
  EXPECT_FALSE(workspace.GetBackstageView()->isHidden());
  workspace.HideBackstageView(1);
  EXPECT_TRUE(workspace.GetBackstageView()->isHidden());
  // The ribbon's File button shows and hides it.
  TRibbonControl* ribbon = workspace.GetEditArea()->GetRibbon();
  EXPECT_EQ(workspace.GetBackstageView()->GetRibbon(), ribbon);
  ribbon->GetMainButton()->click();
  EXPECT_FALSE(workspace.GetBackstageView()->isHidden());
  ribbon->GetMainButton()->click();
  EXPECT_TRUE(workspace.GetBackstageView()->isHidden());
}

namespace
{
// Counts the paint events that reach the object it is installed on.
class TPaintCounter : public QObject
{
public:
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::Paint)
      ++count;
    // The event is passed on, so the pane paints as usual and the counter has no influence on what
    // it measures.
    return false;
  }
  int count = 0;
};
} // namespace

// While the backstage view covers the window, an audio file's panes paint nothing, the blink
// neither; once it goes they paint again.
TEST_F(MainWorkspaceTest, AudioPanesPaintNothingUnderTheBackstageView)
{
  TMainWorkspace& workspace = MakeWorkspace();
  workspace.show();
  TWave document(nullptr);
  // Not placed in the main window here, so the backstage view does not lie over it. If it stops
  // painting, that comes from its own regard for the covered state and not from Qt skipping hidden
  // areas.
  TWaveView view(&document);
  view.resize(600, 400);
  view.show();
  TPaintCounter paints;
  view.GetMainControl()->GetScene()->installEventFilter(&paints);
  auto redraw = [&]
  {
    // Cleared before the requests, so each phase counts just the paints its own redraw and blink
    // ticks bring about.
    paints.count = 0;
    view.ScheduleRedraw(false);
    for (int blink = 0; blink < 3; ++blink)
      view.OnBlinkTick(true);
  };
  redraw();
  // Paints arrive through the event loop, some time after the request, hence the wait instead of a
  // direct check.
  EXPECT_TRUE(ProcessUntil([&] { return paints.count > 0; }));

  workspace.GetBackstageView()->_Show();
  // Without the covered state a count of zero further down would prove nothing, so the test stops
  // here if it is missing.
  ASSERT_TRUE(IsMainWindowCoveredByBackstage());
  // Delivers paints still pending from the uncovered phase. Otherwise they would arrive after the
  // counter is cleared and be taken for paints under the cover.
  QApplication::processEvents();
  redraw();
  // Shows an absence, so there is no condition to wait for: several passes give a requested paint
  // ample chance to arrive.
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();
  EXPECT_EQ(paints.count, 0);

  workspace.GetBackstageView()->_Hide();
  EXPECT_FALSE(IsMainWindowCoveredByBackstage());
  redraw();
  EXPECT_TRUE(ProcessUntil([&] { return paints.count > 0; }));
}

namespace
{
// Records the drops the edit area hands on; takes any data with URLs.
class TDropRecordingWorkspace : public TMainWorkspace
{
public:
  bool IsSupportedMimeData(QMimeData const* data, bool) const override { return data && data->hasUrls(); }
  bool OnDropEventEx(int action, TFilePlacement const& placement, QMimeData const* data,
                     Qt::KeyboardModifiers modifiers) override
  {
    // The URLs are copied because the mime data belongs to the sender and need not outlive the
    // drop. Missing data is recorded as an empty list.
    drops.append({action, placement, data ? data->urls() : QList<QUrl>(), modifiers});
    return true;
  }
  struct TDrop
  {
    int action;
    TFilePlacement placement;
    QList<QUrl> urls;
    Qt::KeyboardModifiers modifiers;
  };
  QList<TDrop> drops;
};
} // namespace

TEST_F(MainWorkspaceTest, TheEditAreaHandsDragsAndDropsToTheWindowWithTheActiveFileGroup)
{
  auto* workspace = new TDropRecordingWorkspace;
  m_workspace = workspace;
  TEditArea* area = workspace->GetEditArea();
  // An event keeps only a pointer to its data. These objects live to the end of the test, which
  // matters for the drop whose second pass is posted.
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/tmp/a.wav")});
  QMimeData text;
  text.setText("no files");
  struct TCase
  {
    char const* what;
    QMimeData const* data;
    Qt::DropActions actions;
    bool accepted;
    Qt::DropAction action;
  } const cases[] = {{"files, copy offered", &files, Qt::CopyAction | Qt::MoveAction, true, Qt::CopyAction},
                     {"files, move only", &files, Qt::MoveAction, true, Qt::MoveAction},
                     {"no files", &text, Qt::CopyAction, false, Qt::CopyAction}};
  for (TCase const& c : cases)
  {
    QDragEnterEvent enter(QPoint(5, 5), c.actions, c.data, Qt::LeftButton, Qt::NoModifier);
    // Starts as refused, so an accepted event can only be the edit area's doing.
    enter.setAccepted(false);
    QCoreApplication::sendEvent(area, &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted) << c.what;
    if (c.accepted)
    {
      // Copy wins when it is offered together with move, and move is taken when it stands alone.
      // For refused data the action has no meaning and is not compared.
      EXPECT_EQ(enter.dropAction(), c.action) << c.what;
    }
  }

  // The first pass only accepts; the window sees the drop once the posted second pass runs.
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::ShiftModifier);
  QCoreApplication::sendEvent(area, &drop);
  EXPECT_TRUE(drop.isAccepted());
  // Still empty although the event has been accepted: the sender is answered first, and the window
  // is called from the event loop.
  EXPECT_TRUE(workspace->drops.isEmpty());
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(workspace->drops.size(), 1);
  TDropRecordingWorkspace::TDrop const& seen = workspace->drops.front();
  // The value of Qt::CopyAction. The drop offered both copy and move, so the same preference holds
  // as for the drags above.
  EXPECT_EQ(seen.action, 1);
  EXPECT_EQ(seen.urls, QList<QUrl>{QUrl::fromLocalFile("/tmp/a.wav")});
  EXPECT_EQ(seen.modifiers, Qt::ShiftModifier);
  EXPECT_EQ(seen.placement.GetFileGroupKey(), GetProject().GetActiveFileGroupKey());
  EXPECT_EQ(seen.placement.GetTabPosition(), -97);
  QByteArray const activeGroup = area->ActiveTabGroup() ? area->ActiveTabGroup()->GetId() : QByteArray();
  EXPECT_EQ(seen.placement.GetTabGroupId(), activeGroup);

  // Data the window does not take is refused at once and never posted.
  QDropEvent refused(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(area, &refused);
  EXPECT_FALSE(refused.isAccepted());
  // Delivers whatever might have been posted, so that the unchanged count of 1 shows that nothing
  // was queued for the refused drop.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(workspace->drops.size(), 1);
}

TEST_F(MainWorkspaceTest, AToolWindowInAControlWindowStaysThereAcrossARestart)
{
  {
    TMainWorkspace& workspace = MakeWorkspace();
    workspace.SetUpApplicationWindow();
    TWindowManager& manager = workspace.GetWindowManager();
    // There are four control windows, counted from 0, so 4 is the first index out of range. The
    // move is refused, as is the one for an unknown name.
    EXPECT_FALSE(manager.MovePanelToControlWindow("NotesWindow", 4));
    EXPECT_FALSE(manager.MovePanelToControlWindow("NoSuchWindow", 1));
    ASSERT_TRUE(manager.MovePanelToControlWindow("NotesWindow", 1));
    ASSERT_TRUE(manager.MovePanelToControlWindow("ClipListWindow", 1));
    EXPECT_EQ(manager.ControlWindowOf("NotesWindow"), 1);
    EXPECT_TRUE(manager.IsControlWindowVisible(1));
    // The placement has to be read with the status: covered here leads to a reveal, while a
    // covered floating window is closed by the same kind of command.
    int placement = 0;
    EXPECT_EQ(Status(workspace, "NotesWindow", &placement), TWindowManager::EVisibilityCovered);
    EXPECT_EQ(placement, TWindowManager::EPlacementControlWindow);
    // Covered in a control window: the command reveals it rather than closing it.
    workspace.GetEditArea()->m_currentDocType = 2;
    EXPECT_TRUE(workspace.GetActionRegistry().TriggerAction("ActShowNotes"));
    EXPECT_TRUE(manager.IsPanelOpen("NotesWindow"));
    // The control window shown is the one the remote control compares with.
    EXPECT_EQ(workspace.GetControlWindow(), manager.GetControlWindow(1));
    workspace.StoreGeneralWindowLayout();
    // Deleted after the store, so the second window finds the arrangement in the settings.
    delete m_workspace;
    m_workspace = nullptr;
  }
  TMainWorkspace& workspace = MakeWorkspace();
  workspace.SetUpApplicationWindow();
  TWindowManager& manager = workspace.GetWindowManager();
  EXPECT_EQ(manager.ControlWindowOf("NotesWindow"), 1);
  EXPECT_EQ(manager.ControlWindowOf("ClipListWindow"), 1);
  // The answer for a window that is in no control window. Markers was not moved and must not be
  // drawn along with the other two.
  EXPECT_EQ(manager.ControlWindowOf("MarkersWindow"), -1);
  EXPECT_TRUE(manager.IsControlWindowVisible(1));
  EXPECT_TRUE(manager.IsPanelOpen("NotesWindow"));
  // The default layout brings them home to the bottom tabs.
  workspace.ApplyBuiltInWindowLayout("def");
  EXPECT_EQ(manager.ControlWindowOf("NotesWindow"), -1);
  EXPECT_EQ(AreaOf(workspace, "NotesWindow"), Qt::BottomDockWidgetArea);
  EXPECT_EQ(OpenPanels(workspace), kDefWindows);
}

TEST_F(MainWorkspaceTest, ARevealedToolWindowCatchesTheEye)
{
  TMainWorkspace& workspace = MakeWorkspace();
  workspace.SetUpApplicationWindow();
  TWindowManager& manager = workspace.GetWindowManager();
  QDockWidget* const dock = manager.DockOf("MarkersWindow", false);
  ASSERT_NE(dock, nullptr);
  // The same window is revealed twice and only the last argument changes. Checking the plain
  // reveal first makes sure that the child found afterwards stems from the second call.
  manager.RevealToolPanel("MarkersWindow", false);
  EXPECT_EQ(dock->findChild<TEyeCatcher*>(), nullptr);
  manager.RevealToolPanel("MarkersWindow", true);
  EXPECT_NE(dock->findChild<TEyeCatcher*>(), nullptr);
}

namespace
{
// A step of a pane's history that only counts what is done with it.
TOperation::TTemplate const kCountedStep("CountedStep", EOpKeep, "Counted", nullptr);
class TCountedStep : public TOperation
{
public:
  // Counts into the test's own variables, since the history takes over the step and the test keeps
  // no pointer to it.
  TCountedStep(TChiefOperator& history, int& undone, int& redone)
      : TOperation(kCountedStep, history, 0, 0), m_undone(undone), m_redone(redone)
  {
  }
  // Succeeds without counting: the submission is not what is measured, just the steps back and
  // forward after it.
  bool Execute(int) override { return true; }
  void Unexecute(int) override { ++m_undone; }
  void Reexecute(int) override { ++m_redone; }

private:
  int& m_undone;
  int& m_redone;
};
} // namespace

TEST_F(MainWorkspaceTest, ViewNavigationKeysAndTheBlinkFollowTheFocusedView)
{
  TMainWorkspace& workspace = MakeWorkspace();
  // Without a focused view nothing is asked.
  workspace.UndoViewNavigation();
  workspace.RedoViewNavigation();

  TWave document(nullptr);
  TWaveView view(&document);
  TWaveControl* const pane = view.GetMainControl();
  ASSERT_NE(pane, nullptr);
  // Makes the view the focused one, which is how the window finds the pane whose history it should
  // move.
  g_waveSignaler.ActivateView(&view);
  int undone = 0;
  int redone = 0;
  // Empties the history first, so that the counted step is the only one in it and a second undo
  // has nothing left to take back.
  pane->CleanupHistory(false);
  ASSERT_TRUE(pane->SubmitOperation(new TCountedStep(*pane, undone, redone)));
  // Set up after the submission, so that it counts the navigation alone.
  QSignalSpy navigation(pane, &TWaveControl::SignalNavigationEvent);
  workspace.UndoViewNavigation();
  EXPECT_EQ(undone, 1);
  workspace.UndoViewNavigation();
  EXPECT_EQ(undone, 1) << "one step only";
  workspace.RedoViewNavigation();
  EXPECT_EQ(redone, 1);
  // Three undo and redo calls gave two signals: the second undo found no step and announced
  // nothing.
  EXPECT_EQ(navigation.count(), 2);

  // The Master Section button blinks while an audio view is focused and the Master Section is bypassed.
  QToolButton* const button = view.GetMasterSectionButton();
  ASSERT_NE(button, nullptr);
  // A global shared with other tests; the value is kept and put back at the end.
  bool const playThrough = g_playThroughMasterSection;
  g_playThroughMasterSection = false;
  // Icons cannot be compared for equality. The cache key changes when the button is given a
  // different icon, so it serves as a sign of the blink's phase.
  auto const shown = [button] { return button->icon().cacheKey(); };
  qint64 const phase = shown();
  EXPECT_TRUE(ProcessUntil([&] { return shown() != phase; }));
  // Paced by the application's 10 ms beat, it steps every 30th beat (300 ms).
  TDisplayNotifier* const notifier = TDisplayNotifier::GetApplicationNotifier();
  ASSERT_NE(notifier, nullptr);
  // From here on the beats are given by hand and no events are processed between them, so the
  // number of beats alone decides when the icon changes.
  notifier->SetBeat(10);
  notifier->Beat();
  qint64 const paced = shown();
  for (int beat = 0; beat < 29; ++beat)
  {
    // Stops right at the beat that changes the icon. The counting below then begins at a fresh
    // step and not at some point between two.
    if (shown() != paced)
      break;
    notifier->Beat();
  }
  EXPECT_NE(shown(), paced);
  qint64 const stepped = shown();
  // 29 beats of 10 ms make 290 ms, so the icon must stay as it is; the beat after them completes
  // the 300 ms and changes it.
  for (int beat = 0; beat < 29; ++beat)
    notifier->Beat();
  EXPECT_EQ(shown(), stepped);
  notifier->Beat();
  EXPECT_NE(shown(), stepped);
  g_playThroughMasterSection = playThrough;
  notifier->SetBeat(0);
  // The view is a local object, so it is deactivated before it goes and the signaler is left
  // without a pointer to it.
  g_waveSignaler.ActivateView(nullptr);
}

TEST_F(MainWorkspaceTest, NewDocumentLikeAnotherAndDrops)
{
  TMainWorkspace& workspace = MakeWorkspace();
  // Without a document the New page opens on the kind the command names.
  QAction newMontage;
  newMontage.setData(2);
  // The call passes no document, so the kind has to come from the data of the action that
  // triggered it. That works only from within the trigger and with the window as the connection's
  // receiver, which is why NewDocumentLike is not called directly.
  QObject::connect(&newMontage, &QAction::triggered, &workspace, [&] { workspace.NewDocumentLike(nullptr); });
  newMontage.trigger();
  EXPECT_TRUE(ShowsPage(*workspace.GetBackstageView(), EBackstageNew, "AudioMontage"));
  // Anything that is not a document does nothing.
  workspace.GetBackstageView()->_Hide();
  QObject other;
  // The backstage was hidden just before, so a New page opened by mistake would be seen.
  workspace.NewDocumentLike(&other);
  EXPECT_TRUE(workspace.GetBackstageView()->isHidden());

  // What the window takes: audio ranges and document drags; text is not for it.
  QMimeData text;
  text.setText("not a file");
  EXPECT_FALSE(workspace.IsSupportedMimeData(&text, true));
  EXPECT_FALSE(workspace.OnDropEventEx(1, TFilePlacement::DefaultValid(), &text, Qt::NoModifier));
  QMimeData range;
  // The path names no file, so the type of the data can be tested apart from whether anything can
  // be opened from it.
  SetAudioRangeMimeData(range, QStringLiteral("/no/such/file.wav"), TMarkerRegion());
  EXPECT_TRUE(workspace.IsSupportedMimeData(&range, true));
  // The range's file does not exist: the drop is taken and opens nothing.
  int const documents = GetProject().GetDocuments().size();
  // True says that the data was of a kind the window handles, not that a document was opened; the
  // unchanged count below covers that.
  EXPECT_TRUE(workspace.OnDropEventEx(1, TFilePlacement::DefaultValid(), &range, Qt::NoModifier));
  EXPECT_EQ(GetProject().GetDocuments().size(), documents);
  // A drop event that reaches the window with data it does not take is refused.
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&workspace, &drop);
  EXPECT_FALSE(drop.isAccepted());
}

namespace
{
// A document that agrees to close or not, as told.
class TClosingDocument : public TDocument
{
public:
  // Holds a reference to the test's flag, so the test can change the answer after the document has
  // been handed to the project.
  explicit TClosingDocument(bool& agrees) : m_agrees(agrees) {}
  // 1 lets the document close and 0 refuses.
  int CanCloseDocument(QObject*, int, bool) override { return m_agrees ? 1 : 0; }

private:
  bool& m_agrees;
};
} // namespace

TEST_F(MainWorkspaceTest, TheFocusedViewsOfEachKind)
{
  TMainWorkspace& workspace = MakeWorkspace();
  EXPECT_EQ(workspace.GetWindowRibbon(), workspace.GetRibbon());
  ASSERT_NE(workspace.GetRibbon(), nullptr);

  // Each document is declared before its view, so the views are destroyed first.
  TWave wave(nullptr);
  TWaveView waveView(&wave);
  TMontage montage;
  TMontageView montageView(&montage);
  TPodcastDoc podcast;
  TPodcastView podcastView(&podcast);
  enum EKind
  {
    ENone,
    EAudioFile,
    EMontage,
    EPodcast
  };
  // ENone comes last, so it also shows that the answers become null again after a view has been
  // active.
  for (EKind const kind : {EAudioFile, EMontage, EPodcast, ENone})
  {
    // All three signalers are set in each pass, which leaves at most one view active and clears
    // the one from the pass before.
    g_waveSignaler.ActivateView(kind == EAudioFile ? &waveView : nullptr);
    g_montageSignaler.SetActiveView(kind == EMontage ? &montageView : nullptr);
    g_podcastSignaler.SetActiveView(kind == EPodcast ? &podcastView : nullptr);
    EXPECT_EQ(workspace.GetActiveWaveView(), kind == EAudioFile ? waveView.GetMainControl() : nullptr)
        << kind;
    EXPECT_EQ(workspace.GetActiveWaveOverviewPane(),
              kind == EAudioFile ? waveView.GetOverviewControl() : nullptr)
        << kind;
    EXPECT_EQ(workspace.GetActiveMontageView(), kind == EMontage ? &montageView : nullptr) << kind;
    // A wave view and a montage view are both audio object widgets. The podcast view does not
    // count as one, so the answer is null even though it is active.
    TAudioObjectWidget* const audio = kind == EAudioFile ? static_cast<TAudioObjectWidget*>(&waveView)
                                      : kind == EMontage ? static_cast<TAudioObjectWidget*>(&montageView)
                                                         : nullptr;
    EXPECT_EQ(workspace.GetActiveAudioObjectWidget(), audio) << kind;
  }
  // With a null main control the comparison for the audio file would have held without a view
  // being found.
  ASSERT_NE(waveView.GetMainControl(), nullptr);
  // The signalers are global and the views local, so the pointers are taken back before the views
  // are destroyed.
  g_waveSignaler.ActivateView(nullptr);
  g_montageSignaler.SetActiveView(nullptr);
  g_podcastSignaler.SetActiveView(nullptr);
}

TEST_F(MainWorkspaceTest, CloseEndsTheProjectOnlyWhenTheDocumentsAgree)
{
  TMainWorkspace& workspace = MakeWorkspace();
  workspace.show();
  // Gives the project a file group, so that its presence after the refusal and its absence after
  // the close both mean something.
  GetProject().CreateEmptyFileGroup(1, QUuid::createUuid(), true);
  bool agrees = false;
  // The project deletes the document when it ends. The guarded pointer turns null at that moment,
  // which lets the test see the deletion without touching freed memory.
  QPointer<TDocument> const document = new TClosingDocument(agrees);
  ASSERT_TRUE(GetProject().InsertDoc(document, TProject::kHidden, TFilePlacement::DefaultValid(), 0));

  // Refused: the window stays, and so does the project.
  EXPECT_FALSE(workspace.close());
  EXPECT_TRUE(workspace.isVisible());
  EXPECT_FALSE(GetProject().GetFileGroups().isEmpty());
  EXPECT_TRUE(document);

  // Reaches the document already in the project through its reference, so the second attempt
  // differs from the first in this answer alone.
  agrees = true;
  EXPECT_TRUE(workspace.close());
  EXPECT_TRUE(GetProject().GetFileGroups().isEmpty());
  EXPECT_TRUE(GetProject().GetDocuments().isEmpty());
  EXPECT_FALSE(document) << "the project's documents go with it";
}

TEST_F(MainWorkspaceTest, AProjectChangeRebuildsTabGroupsHidesTheBackstageAndRenewsTheTitle)
{
  TMainWorkspace& workspace = MakeWorkspace();
  workspace.show();
  QUuid const key = QUuid::createUuid();
  GetProject().CreateEmptyFileGroup(2, key, true);
  // Making the group does not give it a dock site by itself, so the one found later comes from the
  // project change.
  ASSERT_EQ(workspace.GetEditArea()->FindDockSite(key), nullptr);
  ShowBackstagePage(0, 0);
  ASSERT_TRUE(workspace.GetBackstageView()->IsVisibleAndCovering());
  // A title that cannot arise on its own, so that the renewal is seen even if the proper title had
  // been set before.
  workspace.setWindowTitle(QStringLiteral("stale"));

  workspace.OnActiveProjectChanged();
  EXPECT_NE(workspace.GetEditArea()->FindDockSite(key), nullptr);
  EXPECT_FALSE(workspace.GetBackstageView()->IsVisibleAndCovering());
  EXPECT_EQ(workspace.windowTitle(), QGuiApplication::applicationDisplayName()) << "no active document";

  // The tab group that would host a new audio file: in the file group's dock site, in any, or none.
  EXPECT_FALSE(workspace.GetHostTabGroupKey(key, true, 1, true).isEmpty());
  // A key that no file group has gives an empty answer and does not fall back on another group's
  // tabs.
  EXPECT_TRUE(workspace.GetHostTabGroupKey(QUuid::createUuid(), true, 1, true).isEmpty());
  EXPECT_FALSE(workspace.GetHostTabGroupKey(QUuid(), false, 1, true).isEmpty());
  // Ends the project this test filled, so its file group does not carry over into later tests.
  GetProject().EndProject();
}

TEST_F(MainWorkspaceTest, ActivationChecksTheActivateActionWithoutRunningIt)
{
  TMainWorkspace& workspace = MakeWorkspace();
  QAction* const action = workspace.FindActivateAction();
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action, workspace.FindActivateAction()) << "one action";
  EXPECT_EQ(workspace.GetCaption(), QStringLiteral("Workspace"));
  EXPECT_EQ(workspace.GetIdentifier(), QByteArray("varnelo_main_workspace"));
  int ran = 0;
  QObject::connect(action, &QAction::triggered, [&ran] { ++ran; });
  QSignalSpy toggled(action, &QAction::toggled);
  // Ends on true after a false, so the check mark is seen going both ways.
  for (bool const active : {true, false, true})
  {
    workspace.OnMainWindowActivationChange(active);
    EXPECT_EQ(action->isChecked(), active);
  }
  // A checked action normally emits toggled when its state changes, and being triggered would run
  // the command. Neither may happen here, as the window is only reporting a state it already has.
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(toggled.count(), 0) << "signals blocked";
}

TEST_F(MainWorkspaceTest, TheTabKeysGoToTheActivePluginWindowsTabBar)
{
  TMainWorkspace& workspace = MakeWorkspace();
  // Noted before the plug-in window exists, as the answer to return to later.
  QTabBar* const own = workspace.GetActiveTabBar();

  TPluginWindow window;
  auto* const bar = new QTabBar(&window);
  bar->addTab(QStringLiteral("Leveler"));
  window.show();
  QApplication::setActiveWindow(&window);
  // Activation arrives through the event loop, so the tab bar is asked for only once the window
  // has really become active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(workspace.GetActiveTabBar(), bar);

  // A plug-in window without tabs leaves the keys to the window's own tabs.
  delete bar;
  EXPECT_EQ(workspace.GetActiveTabBar(), own);
  window.hide();
  // A hidden plug-in window does not hold on to the keys either.
  EXPECT_EQ(workspace.GetActiveTabBar(), own);
}

TEST_F(MainWorkspaceTest, TheEndOfTheStartUpIsRecordedForTheNextStart)
{
  // Reading also clears the flag. This first call takes away what an earlier start-up in the same
  // process left, so its answer is ignored.
  g_app->ReadApplicationRunOnceOk();
  EXPECT_FALSE(g_app->ReadApplicationRunOnceOk()) << "read and cleared";
  TMainWorkspace& workspace = MakeWorkspace();
  // Reads the setting directly, because the application's own method would clear it. Making the
  // window is not enough to set the flag; the start-up has to reach its end.
  EXPECT_FALSE(g_app->GetAppSettings().GetSettings().value("ApplicationRunOnceOk").toBool());
  workspace.SetUpApplicationWindow();
  EXPECT_TRUE(g_app->GetAppSettings().GetSettings().value("ApplicationRunOnceOk").toBool());
  // What the next start reads.
  EXPECT_TRUE(g_app->ReadApplicationRunOnceOk());
  // Already cleared by the read before it, so a start that breaks off would leave the next one
  // without the flag.
  EXPECT_FALSE(g_app->ReadApplicationRunOnceOk());
}

TEST_F(MainWorkspaceTest, DestructionDetachesTheActiveAudioFile)
{
  TMainWorkspace& workspace = MakeWorkspace();
  TWave wave(nullptr);
  TWaveView view(&wave);
  SetActiveView(&view);
  ASSERT_EQ(workspace.ActiveDoc(), &wave);
  TActionRegistry& registry = workspace.GetActionRegistry();
  // Emitted directly on the document, so the actions connected to it are updated before the call
  // returns, as Refreshed requires.
  auto const dataChanged = [&wave] { emit wave.SignalDataChanged(); };
  auto const navigation = [&view] { emit view.GetMainControl()->SignalNavigationEvent(); };
  RegisterWaveActionUpdates(registry, wave, nullptr);
  // Shows that the maps work before they are removed; without this the empty results after the
  // detach could also come from maps that were never there.
  ASSERT_FALSE(Refreshed(registry, dataChanged).isEmpty());
  ASSERT_FALSE(Refreshed(registry, navigation).isEmpty());
  // What the destructor does to the document's maps.
  DetachFromMainWindow(registry, wave, &view, nullptr);
  EXPECT_TRUE(Refreshed(registry, dataChanged).isEmpty());
  EXPECT_TRUE(Refreshed(registry, navigation).isEmpty());

  // With the maps in place again, the window goes with the document still active: the document's
  // signals reach nothing of it afterwards.
  RegisterWaveActionUpdates(registry, wave, nullptr);
  delete m_workspace;
  m_workspace = nullptr;
  // There is no window left to look at, so the test is that the emission returns normally with the
  // former targets gone.
  emit wave.SignalDataChanged();
  SetActiveView(nullptr);
}

TEST_F(MainWorkspaceTest, AnAudioFileConnectingItsActionsMapsThemOnTheWindowsRegistryUntilItDisconnects)
{
  TMainWorkspace& workspace = MakeWorkspace();
  TActionRegistry& registry = workspace.GetActionRegistry();
  TWave wave(nullptr);
  TWaveView view(&wave);
  auto const dataChanged = [&wave] { emit wave.SignalDataChanged(); };
  auto const navigation = [&view] { emit view.GetMainControl()->SignalNavigationEvent(); };
  QByteArrayList const navigationKeys =
      Held(registry, {"ActNavigateBackwards", "ActNavigateForwards", "ActNavigateBackwards2",
                      "ActNavigateForwards2", "ActNavigateBackwards3", "ActNavigateForwards3"});
  // With no navigation action in the registry the later comparison would hold between two empty
  // lists.
  ASSERT_FALSE(navigationKeys.isEmpty());
  wave.ConnectActions();
  // Compared as whole lists, so an action refreshed beyond these fails the test just as a missing
  // one does. That keeps the map from growing wider than the signal calls for.
  EXPECT_EQ(
      Refreshed(registry, dataChanged),
      Held(registry, {"ActUndo", "ActUndo2", "ActRedo", "ActRedo2", "ActPurgeUndo", "ActRevertToSavedDoc",
                      "ActCreateGenericRegionFromSelection", "ActSelectWaveLoopRegion",
                      "ActSelectWaveMuteRegion", "ActSelectWaveGenericRegion"}));
  // The two signals have separate maps: moving in the view's history refreshes the back and
  // forward actions and leaves the undo actions alone.
  EXPECT_EQ(Refreshed(registry, navigation), navigationKeys);
  wave.DisconnectActions(&view);
  EXPECT_TRUE(Refreshed(registry, dataChanged).isEmpty());
  EXPECT_TRUE(Refreshed(registry, navigation).isEmpty());

  // Without the window there is no registry to map on.
  delete m_workspace;
  m_workspace = nullptr;
  // Both calls must cope with there being no main window. Nothing is compared; they only have to
  // return.
  wave.ConnectActions();
  wave.DisconnectActions(&view);
}

TEST_F(MainWorkspaceTest, AMontageConnectingItsActionsMapsThemOnTheWindowsRegistryUntilItDisconnects)
{
  TMainWorkspace& workspace = MakeWorkspace();
  TActionRegistry& registry = workspace.GetActionRegistry();
  TMontage montage;
  TMontageView view(&montage);
  auto const clipSelection = [&montage] { emit montage.SignalClipSelection(); };
  auto const navigation = [&view] { emit view.SignalNavigationEvent(); };
  QByteArrayList const clipKeys = Held(registry, MontageClipActionKeys());
  // Guards the comparison below, which two empty lists would also satisfy.
  ASSERT_FALSE(clipKeys.isEmpty());
  montage.ConnectActions();
  EXPECT_EQ(Refreshed(registry, clipSelection), clipKeys);
  EXPECT_EQ(Refreshed(registry, navigation),
            Held(registry, {"ActNavigateBackwards", "ActNavigateForwards", "ActNavigateBackwards2",
                            "ActNavigateForwards2", "ActNavigateBackwards3", "ActNavigateForwards3"}))
      << "its montage view's pairs";
  montage.DisconnectActions(&view);
  EXPECT_TRUE(Refreshed(registry, clipSelection).isEmpty());
  // Back and forward follow the view's history on their own, connected or not.

  // The window goes with the montage connected: it leaves the registry first.
  montage.ConnectActions();
  delete m_workspace;
  m_workspace = nullptr;
  // Sent by a montage that was still connected when the window went, so it must reach nothing of
  // the deleted registry.
  montage.SendNotification(33);
}

// The episode commands follow the podcast's selection, Save and Revert its saves and changes.
TEST_F(MainWorkspaceTest,
       APodcastConnectingItsActionsRefreshesItsCommandsOnTheWindowsRegistryUntilItDisconnects)
{
  TMainWorkspace& workspace = MakeWorkspace();
  TActionRegistry& registry = workspace.GetActionRegistry();
  TPodcastDoc podcast;
  // One row for each source of a refresh. The same rows are run again after the disconnect, so
  // each emission has to be repeatable.
  struct
  {
    char const* name;
    std::function<void()> emission;
    QByteArrayList commands;
  } const cases[] = {
      {"selection",
       [&podcast] { emit podcast.SignalSelectionChange(); },
       {"ActCutPodcast", "ActCopyPodcast", "ActPastePodcast", "ActDuplicateEpisode", "ActMoveEpisodeUp",
        "ActMoveEpisodeDown", "ActDeleteEpisode"}},
      {"changed status", [&podcast] { podcast._SetChangedStatus(true); }, {"ActRevertToSavedDoc"}},
      {"saved", [&podcast] { emit podcast.SignalSaved(); }, {"ActSave", "ActRevertToSavedDoc"}},
  };
  podcast.ConnectActions();
  for (auto const& c : cases)
  {
    QByteArrayList const commands = Held(registry, c.commands);
    // Held drops the names the registry lacks, so equal sizes show that none of them was missing.
    // Otherwise the comparison below could pass with a shortened list.
    EXPECT_EQ(commands.size(), c.commands.size()) << c.name << ": the window holds them all";
    EXPECT_EQ(Refreshed(registry, c.emission), commands) << c.name;
  }
  // The second case set the status to true. Setting it again without a change in between might
  // emit nothing at all, and the empty result would then say nothing about the disconnect.
  podcast._SetChangedStatus(false);
  podcast.DisconnectActions(nullptr);
  for (auto const& c : cases)
    EXPECT_TRUE(Refreshed(registry, c.emission).isEmpty()) << c.name << " after the disconnect";
}
