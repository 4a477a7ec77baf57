// The main window's custom actions: which object answers each kind, and the transport presets the
// program delivers applied through their commands.
#include "source/workspace/TMainWorkspace.h"

#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/ExternalPixmaps.h"
#include "platform/ambrel/FileGroups.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDockSite.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/cdgrabber/ui/TCdGrabberWindow.h"
#include "source/devices/KestroEngine.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/metadata/ui/TRiffMetaDataDialog.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/DefaultInsertAction.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/TPodcastFactory.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/render/ui/RenderStart.h"
#include "source/transport/TransportPlaySettings.h"
#include "source/transport/ui/PlayActions.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/vst/ui/TPluginWindow.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/WorkspaceApplication.h"
#include "support/EditAreaLook.h"
#include "support/ProcessUntil.h"
#include "support/TScopedConfigHome.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{

// The CD import window the program has open, if any.
TCdGrabberWindow* OpenCdWindow()
{
  // Looks the window up by type, because the command that opens it hands no pointer back to the
  // tests. The first match is returned, so a caller that wants to rule out a second window has to
  // compare the result with a pointer it kept from before.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<TCdGrabberWindow*>(widget))
      return window;
  return nullptr;
}
// Gives each test its own main window with connected actions. The views a test activates are
// registered in globals that outlive the test, so the tear-down resets them and the next test
// starts with no active view.
class WorkspaceCustomActionsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_workspace = new TMainWorkspace;
    // The fixture deletes the window itself in TearDown. If closing the window deleted it as well,
    // that later delete would hit a dangling pointer.
    m_workspace->setAttribute(Qt::WA_DeleteOnClose, false);
    m_workspace->GetActionRegistry().ConnectActions();
  }
  void TearDown() override
  {
    // The two signalers and the active view are process-wide and may have been pointed at views on
    // a test body's stack. They are emptied before the window goes, so that nothing done while it
    // is being destroyed works on such a view.
    g_waveSignaler.ActivateView(nullptr);
    g_montageSignaler.SetActiveView(nullptr);
    SetActiveView(nullptr);
    delete m_workspace;
    // The engine thread is stopped last, when the window that could still use it no longer exists.
    StopKestroEngineThread();
  }
  TActionRegistry& Registry() { return m_workspace->GetActionRegistry(); }

  TMainWorkspace* m_workspace = nullptr;
};
} // namespace

TEST_F(WorkspaceCustomActionsTest, EachKindIsAnsweredByItsTarget)
{
  TWave wave(nullptr);
  TWaveView waveView(&wave);
  TMontage montage;
  TMontageView montageView(&montage);
  // The overview control is one of the expected targets below. If it were null, a row expecting it
  // could not be told from a row expecting nobody, so the test ends here in that case.
  ASSERT_NE(waveView.GetOverviewControl(), nullptr);
  enum EActive
  {
    ENone,
    EWaveView,
    EMontageView
  };
  // These values index the expected[] array in the loop below, so both must keep the same order:
  // ENobody is 0 and selects the null entry, EMontage is 5 and selects the montage view.
  enum ETarget
  {
    ENobody,
    EWindow,
    EWaveMain,
    EWaveOverview,
    EWaveItself,
    EMontage
  };
  struct TCase
  {
    int context;
    char const* data; // the seed's fixed argument
    bool viewAction;
    bool wantsView;
    EActive active;
    ETarget target;
  };
  // Without the view flag, contexts 256, 1024 and 768 go to the window even while a wave view is
  // active. With the flag, 768 follows the active view. 65792 needs a wave view: the argument "1"
  // picks the overview, "0" or none the main control, and the wants-view flag overrides both with
  // the view itself. 66048 needs a montage view, 66304 takes whichever is active, and 66560 and
  // 512 find nobody.
  TCase const cases[] = {
      {256, nullptr, false, false, EWaveView, EWindow},
      {1024, nullptr, false, false, ENone, EWindow},
      {768, nullptr, false, false, EWaveView, EWindow},
      {768, nullptr, true, false, EWaveView, EWaveMain},
      {768, nullptr, true, false, EMontageView, EMontage},
      {768, nullptr, true, false, ENone, ENobody},
      {65792, nullptr, false, false, EWaveView, EWaveMain},
      {65793, nullptr, false, false, EWaveView, EWaveMain},
      {65792, "1", false, false, EWaveView, EWaveOverview},
      {65792, "0", false, false, EWaveView, EWaveMain},
      {65792, "1", false, true, EWaveView, EWaveItself},
      {65792, nullptr, false, false, EMontageView, ENobody},
      {66048, nullptr, false, false, EMontageView, EMontage},
      {66048, nullptr, false, false, EWaveView, ENobody},
      {66304, nullptr, false, false, EWaveView, EWaveMain},
      {66304, nullptr, false, false, EMontageView, EMontage},
      {66304, nullptr, false, false, ENone, ENobody},
      {66560, nullptr, false, false, EWaveView, ENobody},
      {512, nullptr, false, false, EWaveView, ENobody},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.context << " " << (c.data ? c.data : "-") << " view action "
                                    << c.viewAction << " wants view " << c.wantsView << " active "
                                    << c.active);
    // Just the argument and the context differ between rows. The rest of the seed is constant, so
    // a different answer must come from those two, the two flags or the active view.
    TActionSeed const seed{"ActCustom", c.data,  c.context, 1000,    -1,           "Custom", nullptr,
                           nullptr,     nullptr, nullptr,   nullptr, {0, 0, 0, 0}, 0x3000,   0};
    TAction action("ActCustom>0", seed, nullptr, &Registry());
    // The two flags are not part of the seed; they are put on the finished action as properties,
    // under the keys the registry defines.
    action.setProperty(TActionRegistry::kViewActionProperty, c.viewAction);
    action.setProperty(TActionRegistry::kWantsViewProperty, c.wantsView);
    // All three notions of the active view are set in each row, with null where the row has none.
    // Otherwise the montage view of one row would still be active in the next, for example in the
    // row for 768 that expects nobody.
    g_waveSignaler.ActivateView(c.active == EWaveView ? &waveView : nullptr);
    g_montageSignaler.SetActiveView(c.active == EMontageView ? &montageView : nullptr);
    // The two views are of different classes, so the conditional expression needs the casts to a
    // common pointer type.
    SetActiveView(c.active == EMontageView ? static_cast<TView*>(&montageView)
                  : c.active == EWaveView  ? static_cast<TView*>(&waveView)
                                           : nullptr);
    QObject* const expected[] = {
        nullptr,   m_workspace, waveView.GetMainControl(), waveView.GetOverviewControl(),
        &waveView, &montageView};
    // Compares object identity. The data is read back from the action in the way the registry
    // would pass it, so the seed's argument takes part in the choice.
    EXPECT_EQ(m_workspace->GetCustomActionTarget(&action, TActionRegistry::CustomActionData(&action)),
              expected[c.target]);
  }
}

TEST_F(WorkspaceCustomActionsTest, TheRegistryAsksTheTargetOfTheKindAndTheWindowForItsOwnNames)
{
  // The delivered transport presets are the window's, whatever is active.
  for (char const* name : {"ActApplyTransportPreset>0", "ActApplyTransportPreset>1",
                           "ActApplyTransportPreset>2", "ActApplyTransportPreset>4"})
  {
    EXPECT_EQ(Registry().GetCustomActionTarget(name), m_workspace) << name;
  }
  // The number after the ">" selects the delivered entry. Its data is the preset's path with the
  // %factory% placeholder still in it, so whoever loads the preset has to expand it.
  EXPECT_EQ(TActionRegistry::CustomActionData(Registry().GetAction("ActApplyTransportPreset>2")).toString(),
            QStringLiteral("%factory%/Loop Selection.dat"));
  // Plain actions are no custom actions: no target.
  EXPECT_EQ(Registry().GetCustomActionTarget("ActNew"), nullptr);
  // A name the registry doesn't know gives null, the same answer as for a plain action.
  EXPECT_EQ(Registry().GetCustomActionTarget("ActNoSuchAction>1"), nullptr);
}

TEST_F(WorkspaceCustomActionsTest, TheDeliveredTransportPresetsBecomeTheBarsConfiguration)
{
  TTransportBar* const bar = FindTransportBar(m_workspace);
  ASSERT_NE(bar, nullptr);
  // GetCurrentConfig returns a reference to the bar's live configuration, through which this test
  // also writes. The saved state therefore has to be a copy, or it would change along with the
  // bar.
  TTransportConfig const saved = bar->GetCurrentConfig();
  struct TCase
  {
    char const* action;
    int rangeKind;
    bool loop;
    bool skip;
  };
  // The range kinds alternate 2, 0, 2, 0, so from the second row on a command that did nothing
  // would leave the previous row's value behind and fail.
  TCase const cases[] = {
      {"ActApplyTransportPreset>2", 2, true, false},
      {"ActApplyTransportPreset>1", 0, false, true},
      {"ActApplyTransportPreset>4", 2, false, false},
      {"ActApplyTransportPreset>0", 0, false, false},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.action);
    // Asked, it changes nothing.
    bar->GetCurrentConfig().anchorKind = 64;
    // The 64 written just before is a marker that none of these presets contains. It must survive
    // the question whether the command is enabled, and it must be back at 0 after the command,
    // which shows that fields the row doesn't name are replaced too.
    ASSERT_TRUE(Registry().UpdateAction(c.action)->isEnabled());
    EXPECT_EQ(bar->GetCurrentConfig().anchorKind, 64);
    ASSERT_TRUE(Registry().TriggerAction(c.action));
    EXPECT_EQ(bar->GetCurrentConfig().rangeKind, c.rangeKind);
    EXPECT_EQ(bar->GetCurrentConfig().loop, c.loop);
    EXPECT_EQ(bar->GetCurrentConfig().skipFlag, c.skip);
    EXPECT_EQ(bar->GetCurrentConfig().anchorKind, 0) << "the whole preset is taken";
  }
  // A preset that is not there leaves the bar as it was.
  ASSERT_NE(Registry().CreateAction("ActApplyTransportPreset>3"), nullptr);
  // The last row left the loop off, so switching it on by hand makes a difference that applying
  // that preset again, or any other without a loop, would wipe out.
  bar->GetCurrentConfig().loop = true;
  Registry().TriggerAction("ActApplyTransportPreset>3");
  EXPECT_TRUE(bar->GetCurrentConfig().loop);
  EXPECT_EQ(bar->GetCurrentConfig().anchorKind, 0);
  bar->GetCurrentConfig() = saved;
}

// The split slots take no argument: they work out the tab group from the widget whose signal
// called them. Called directly they have no sender, and a button without a parent leads to no
// group, so both of those calls must leave the number of groups alone.
TEST_F(WorkspaceCustomActionsTest, SplitCommandsSplitTheTabGroupOfTheSendingWidget)
{
  TEditArea* const area = m_workspace->GetEditArea();
  GetProject().CreateEmptyFileGroup(2, QUuid::createUuid(), false);
  // The tab groups have to be built from the project's file groups first, because the next lines
  // take the shown dock site and its first tab group without checking for null.
  area->InstantiateActiveProjectTabGroups(nullptr, QUuid(), false);
  TDockSpace& space = *test_support::ShownDockSite(area)->GetDockSpace();
  TFileTabGroup* const group = space.TabGroups().first();
  int const before = space.TabGroups().size();
  // This button is a stack object with the tab group as its parent, which is how the slot gets
  // from the sender to the group. The group must therefore outlive the button: the clean-up below
  // removes the added groups and skips this one, since deleting it would delete the button as a
  // child.
  QPushButton inside(group);
  QPushButton outside;
  QObject::connect(&inside, &QPushButton::clicked, m_workspace, &TMainWorkspace::_ActSplitVertically);
  QObject::connect(&outside, &QPushButton::clicked, m_workspace, &TMainWorkspace::_ActSplitHorizontally);
  // Without a sender, or from a widget outside the groups, nothing is split.
  m_workspace->_ActSplitHorizontally();
  outside.click();
  EXPECT_EQ(space.TabGroups().size(), before);
  inside.click();
  ASSERT_EQ(space.TabGroups().size(), before + 1);
  // Both splits use the same button. Without this disconnect the second click would run the
  // vertical split again along with the horizontal one and give three more groups in all instead
  // of two.
  QObject::disconnect(&inside, nullptr, m_workspace, nullptr);
  QObject::connect(&inside, &QPushButton::clicked, m_workspace, &TMainWorkspace::_ActSplitHorizontally);
  inside.click();
  QList<TFileTabGroup*> const groups = space.TabGroups();
  ASSERT_EQ(groups.size(), before + 2);
  // A split shows the same file group a second time, so the new groups must carry the original's
  // key. The loop runs over a list taken before the removals, which keeps it independent of the
  // dock space's changing contents.
  for (TFileTabGroup* const added : groups)
    if (added != group)
    {
      EXPECT_EQ(added->GetFileGroupKey(), group->GetFileGroupKey());
      area->RemoveTabGroup(added);
    }
  QCoreApplication::processEvents();
}

TEST_F(WorkspaceCustomActionsTest, LastEditedFileStepsBackWhileHeldAndToggleSwapsTheTwoMostRecent)
{
  TEditArea* const area = m_workspace->GetEditArea();
  TWave a(nullptr), b(nullptr), c(nullptr);
  // The views are held by pointer so that one of them can be closed in the middle of the test.
  // They are declared after the waves they show and so are destroyed before them.
  std::unique_ptr<TWaveView> views[] = {std::make_unique<TWaveView>(&a), std::make_unique<TWaveView>(&b),
                                        std::make_unique<TWaveView>(&c)};
  for (auto const& view : views)
    area->RememberView(view.get());
  TView* const va = views[0].get();
  TView* const vb = views[1].get();
  TView* const vc = views[2].get();
  // Asked, neither command moves anything.
  SetActiveView(vc);
  ASSERT_TRUE(Registry().UpdateAction("ActLastEditedFile")->isEnabled());
  ASSERT_TRUE(Registry().UpdateAction("ActToggleEditedFile")->isEnabled());
  EXPECT_EQ(GetActiveView(), vc);

  // A row names the command, the key released before it and the view that must be active
  // afterwards. The rows build on each other and can't be reordered, because each starts from the
  // order of recent files the previous one left.
  struct TStep
  {
    char const* action;
    int released;  // the key let go before the step; 0: none
    TView* active; // afterwards
  };
  // Only the release of Alt ends the turn through the last edited files.
  TStep const steps[] = {
      {"ActLastEditedFile", 0, vb},
      {"ActLastEditedFile", Qt::Key_Shift, va},
      {"ActLastEditedFile", Qt::Key_Control, vc},
      {"ActLastEditedFile", Qt::Key_Alt, vb},
      {"ActToggleEditedFile", Qt::Key_Alt, vc},
      {"ActToggleEditedFile", 0, vb},
      {"ActToggleEditedFile", 0, vc},
  };
  // The files start in the order c, b, a, most recent first. While Alt counts as held, the steps
  // go to b, to a and round to c; releasing Shift or Control doesn't restart them. Releasing Alt
  // settles c in front, so the next step is b again. The second release puts b in front with c
  // behind it, and the toggles then swap these two: c, b, c.
  for (TStep const& step : steps)
  {
    if (step.released != 0)
    {
      QKeyEvent release(QEvent::KeyRelease, step.released, Qt::NoModifier);
      // sendEvent delivers the release before it returns, so the window has already handled it
      // when the command is triggered.
      QCoreApplication::sendEvent(m_workspace, &release);
    }
    ASSERT_TRUE(Registry().TriggerAction(step.action)) << step.action;
    EXPECT_EQ(GetActiveView(), step.active) << step.action;
  }
  // A closed file drops out of the turns.
  m_workspace->OnKeyCommandKey(Qt::Key_Alt);
  // The order at this point is c, b, a with the turn ended. Destroying b's view without telling
  // the edit area leaves c and a, so one step back from c must land on a.
  views[1].reset();
  Registry().TriggerAction("ActLastEditedFile");
  EXPECT_EQ(GetActiveView(), va);
  // The remaining views are destroyed when the test body ends, before TearDown runs, so the active
  // view is cleared while they still exist.
  SetActiveView(nullptr);
}

namespace
{
// File-wide because the message handler that fills it is a plain function pointer and can't
// capture the fixture. The active audio object below is static for the same reason: the query
// installed for it is a plain function as well.
QStringList s_notes;
TAudioObject* s_activeAudio = nullptr;
TAudioObject* ActiveAudio()
{
  return s_activeAudio;
}

// The application's side of the switch to a document kind: the kinds asked for.
class TKindRecorder : public TWorkspaceApplication
{
public:
  QStringList kinds;
  void AddAppMiscMenuReference(TMenuReferenceList&) override {}
  void StartRegularTimer() override {}
  void MasterSectionWindowCreated(QWidget*) override {}
  bool IsSequencerDocument(QUuid const&) const override { return false; }
  // Only records the request and reports success, so no document kind is really switched. The
  // order of the entries is the order of the requests.
  bool SwitchToDocumentKind(QByteArray const& kind) override
  {
    kinds << QString::fromLatin1(kind);
    return true;
  }
};

// The meta-data editor, once it is up, is counted with the title of the document it edits and
// cancelled.
int s_editors = 0;
QString s_editedTitle;
void CancelNextMetaDataEditor()
{
  // The editor is modal, so the command doesn't return while it is open, and the closing has to
  // come from a timer that fires in the dialog's own event loop. The timer must be started before
  // the command. It ticks every 10 ms until it meets a meta-data editor and ignores other modal
  // windows.
  auto* const closer = new QTimer;
  QObject::connect(closer, &QTimer::timeout,
                   [closer]
                   {
                     auto* const editor =
                         qobject_cast<TRiffMetaDataDialog*>(QApplication::activeModalWidget());
                     if (!editor)
                       return;
                     // Stopped before anything else, so that one editor is counted once. The timer
                     // is running its own signal here and so can't be deleted directly;
                     // deleteLater waits until control is back in the event loop.
                     closer->stop();
                     closer->deleteLater();
                     ++s_editors;
                     // Taken while the editor is still open, because this global tells which
                     // document is being edited. If it is null, an empty title is recorded.
                     s_editedTitle = g_metaDataDocument ? g_metaDataDocument->GetTitle() : QString();
                     editor->reject();
                   });
  closer->start(10);
}

// What the hand-overs reach: the stand-ins' notes, the renders started; the active audio document.
class HandOverTest : public WorkspaceCustomActionsTest
{
protected:
  void SetUp() override
  {
    WorkspaceCustomActionsTest::SetUp();
    s_notes.clear();
    // Keeps the messages that contain "not available yet", which are the notes the tests count.
    // Other messages are dropped while this handler is installed.
    m_previousHandler = qInstallMessageHandler(
        [](QtMsgType, QMessageLogContext const&, QString const& text)
        {
          if (text.contains("not available yet"))
            s_notes << text;
        });
    m_previousQuery = SetActiveAudioObjectQuery(&ActiveAudio);
    // The function captures the fixture, so it must be withdrawn before the fixture goes; TearDown
    // does that by registering the previous one again.
    m_previousStart = RegisterRenderStart(
        [this](TAudioObject& document, QString const& argument)
        {
          m_rendered << &document;
          m_arguments << argument;
        });
  }
  void TearDown() override
  {
    // Undoes the set-up in reverse order and before the base class deletes the window, so the
    // window goes while the program's own hooks are back in place.
    RegisterRenderStart(m_previousStart);
    SetActiveAudioObjectQuery(m_previousQuery);
    s_activeAudio = nullptr;
    qInstallMessageHandler(m_previousHandler);
    WorkspaceCustomActionsTest::TearDown();
  }

  QtMessageHandler m_previousHandler = nullptr;
  TActiveAudioObjectQuery m_previousQuery = nullptr;
  TRenderStart m_previousStart;
  QList<TAudioObject*> m_rendered;
  QStringList m_arguments;
};
} // namespace

TEST_F(HandOverTest, CdImportMetaDataAndRenderingAreHandedToTheirOwners)
{
  // The CD import window opens once the triggering event is done; a second request opens no other.
  ASSERT_TRUE(Registry().TriggerAction("ActImportFromAudioCd"));
  // The trigger has already returned and there is still no window, which shows that the opening is
  // queued. ProcessUntil then runs the event loop until the window appears.
  EXPECT_EQ(OpenCdWindow(), nullptr);
  EXPECT_TRUE(ProcessUntil([] { return OpenCdWindow() != nullptr; }));
  TCdGrabberWindow* const cdWindow = OpenCdWindow();
  ASSERT_TRUE(Registry().TriggerAction("ActImportFromAudioCd"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(ProcessUntil([] { return OpenCdWindow() != nullptr; }));
  // The window was there before the second request, so waiting for one proves nothing by itself.
  // Comparing with the pointer kept from the first request shows that the same window is still the
  // one found.
  EXPECT_EQ(OpenCdWindow(), cdWindow);
  EXPECT_TRUE(s_notes.isEmpty());
  // Closing it keeps its format among the recent ones, which the program saves at its quit.
  delete cdWindow;
  ClearRecentAudioFileFormats();

  // Without a document neither the meta-data nor rendering has anything to work on.
  EXPECT_FALSE(Registry().UpdateAction("ActEditMetaData")->isEnabled());
  EXPECT_FALSE(Registry().UpdateAction("ActStartRender")->isEnabled());

  TWave wave(nullptr);
  wave.SetTitle(QStringLiteral("take.wav"));
  TWaveView waveView(&wave);
  TMontage montage;
  montage.SetTitle(QStringLiteral("show.mon"));
  TMontageView montageView(&montage);
  struct TCase
  {
    bool waveActive;
    bool montageActive;
    char const* edited; // the document the editor opens for; null: none (a wave without a file)
  };
  // The audio file goes first: without a file it has nothing to edit, and the montage is not edited
  // instead.
  TCase const cases[] = {{true, false, nullptr}, {false, true, "show.mon"}, {true, true, nullptr}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.edited);
    g_waveSignaler.ActivateView(c.waveActive ? &waveView : nullptr);
    g_montageSignaler.SetActiveView(c.montageActive ? &montageView : nullptr);
    int const opened = s_editors;
    // The command is enabled as soon as a view is active, even for the wave without a file. That
    // there is nothing to edit shows up only when it runs, so the rows without a title expect an
    // enabled command that opens no editor.
    ASSERT_TRUE(Registry().UpdateAction("ActEditMetaData")->isEnabled());
    EXPECT_EQ(s_editors, opened) << "asked, it edits nothing";
    // Has to come before the trigger, which would otherwise block in the modal editor with nobody
    // to cancel it. The title is cleared next, so that one left by an earlier row can't pass for
    // this row's.
    CancelNextMetaDataEditor();
    s_editedTitle.clear();
    ASSERT_TRUE(Registry().TriggerAction("ActEditMetaData"));
    EXPECT_EQ(s_editors, opened + (c.edited ? 1 : 0));
    EXPECT_EQ(s_editedTitle, QString::fromUtf8(c.edited ? c.edited : ""));
  }
  EXPECT_FALSE(wave.IsChanged() || montage.IsChanged()) << "cancelled, nothing changes";

  // Rendering goes to the registered start, once per command, and to none once it is withdrawn.
  s_activeAudio = &wave;
  ASSERT_TRUE(Registry().UpdateAction("ActStartRender")->isEnabled());
  EXPECT_TRUE(m_rendered.isEmpty());
  ASSERT_TRUE(Registry().TriggerAction("ActStartRender"));
  EXPECT_EQ(m_rendered, QList<TAudioObject*>{&wave});
  EXPECT_EQ(m_arguments, QStringList{QString()}) << "the plain command has no argument";
  RegisterRenderStart(TRenderStart());
  // With an empty function registered the command still counts as triggered, but nothing receives
  // it, so the list stays at the one render from before.
  EXPECT_TRUE(Registry().TriggerAction("ActStartRender"));
  EXPECT_EQ(m_rendered.size(), 1);
}

// The protocol over the handlers built here and those the older table leaves out: asked, nothing
// changes; executed once, each acts once (a recorded hand-over counts one more, a state differs).
TEST_F(HandOverTest, AskedTheyOnlyReportExecutedOnceTheyActOnce)
{
  TTransportBar* const bar = FindTransportBar(m_workspace);
  ASSERT_NE(bar, nullptr);
  TTransportConfig const savedConfig = bar->GetCurrentConfig();

  TWave first(nullptr), second(nullptr);
  TWaveView firstView(&first), secondView(&second);
  m_workspace->GetEditArea()->RememberView(&firstView);
  m_workspace->GetEditArea()->RememberView(&secondView);
  // Ends any turn through the last edited files by reporting Alt as released, then makes the
  // second wave active for the edit area, the wave signaler and the audio query alike. The first
  // wave was remembered before it, so both last-file commands have another view to go to.
  auto const showSecond = [&]
  {
    m_workspace->OnKeyCommandKey(Qt::Key_Alt);
    SetActiveView(&secondView);
    g_waveSignaler.ActivateView(&secondView);
    s_activeAudio = &second;
  };
  TMontage montage;
  TMontageView montageView(&montage);
  // The wave signaler is emptied on purpose: an active audio file is preferred for the meta-data,
  // and without a file of its own it would keep the montage's editor from opening.
  auto const showMontage = [&]
  {
    SetActiveView(&montageView);
    g_waveSignaler.ActivateView(nullptr);
    g_montageSignaler.SetActiveView(&montageView);
  };
  TPluginWindow pluginWindow;
  TKindRecorder application;
  // The rename dialog, once it is up, gets these entries and is accepted or cancelled.
  QStringList const savedNames = m_workspace->GetWindowManager().GetControlWindowNames();
  auto const controlNames = [&] { return m_workspace->GetWindowManager().GetControlWindowNames().join('|'); };
  QTimer renamer;
  // Arms the timer that answers the next rename dialog. It is called more than once, so the old
  // connection is dropped first; otherwise the earlier answer would be given as well. The texts
  // are captured by value because the timer fires after this call has returned. They fill the edit
  // fields in order, and fields beyond the end of the list keep what they show.
  auto const answerRename = [&](QStringList const& texts, bool accept)
  {
    renamer.disconnect();
    QObject::connect(&renamer, &QTimer::timeout,
                     [&renamer, texts, accept]
                     {
                       auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                       if (!dialog || dialog->objectName() != "RenameControlWindows")
                         return;
                       renamer.stop();
                       QList<QLineEdit*> const edits = dialog->findChildren<QLineEdit*>();
                       for (int i = 0; i < texts.size() && i < edits.size(); ++i)
                         edits[i]->setText(texts[i]);
                       accept ? dialog->accept() : dialog->reject();
                     });
    renamer.start(10);
  };
  // The recorder lives on this test's stack, so the previous application has to be put back before
  // the test ends.
  TWorkspaceApplication* const previousApplication = GetWorkspaceApplication();
  SetWorkspaceApplication(&application);
  // The observations are turned into text, here the view's address, so that rows watching quite
  // different things can share one comparison.
  auto const activeView = [] { return QString::number(quintptr(GetActiveView())); };
  auto const notes = [] { return QString::number(s_notes.size()); };
  // New podcasts (no template: at once) open in their windows; a factory of the test's own when the
  // settings made none.
  TScopedConfigHome const podcastSettings;
  // Owns a factory only if the program had none. In that case the global pointer is cleared again
  // at the end, before this owner destroys the object it points to.
  std::unique_ptr<TPodcastFactory> ownPodcastFactory;
  if (!g_podcastFactory)
  {
    ownPodcastFactory = std::make_unique<TPodcastFactory>();
    g_podcastFactory = ownPodcastFactory.get();
  }
  auto const podcasts = []
  {
    int count = 0;
    for (TDocument* const document : GetProject().GetDocuments())
      count += qobject_cast<TPodcastDoc*>(document) != nullptr;
    return QString::number(count);
  };
  // The meta-normalizer's dialog opens modally: counted and cancelled.
  int metaDialogs = 0;
  QTimer metaCloser;
  QObject::connect(&metaCloser, &QTimer::timeout,
                   [&]
                   {
                     auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                     if (!dialog || dialog->objectName() != "MontageMetaNormalizer")
                       return;
                     metaCloser.stop();
                     ++metaDialogs;
                     dialog->reject();
                   });
  struct TCase
  {
    char const* action;
    std::function<void()> arrange;
    std::function<QString()> observe;
    bool counted; // observe gives a count that one execution raises by one
    bool async;   // the work happens once the triggering event is done
  };
  // Each arrangement must leave a state from which one execution makes a visible difference. The
  // choice of internal pixmaps, for example, starts with the external ones in use, and cancelling
  // the default insertion starts from 3 so that it can become 0. Commands that open a modal dialog
  // also get their closing timer here, since the trigger would block without it.
  TCase const cases[] = {
      {"ActApplyTransportPreset>2", [&] { bar->GetCurrentConfig().SetDefaultValues(); },
       [&] {
         return QStringLiteral("%1 %2")
             .arg(bar->GetCurrentConfig().loop)
             .arg(bar->GetCurrentConfig().rangeKind);
       },
       false, false},
      {"ActLastEditedFile", showSecond, activeView, false, false},
      {"ActToggleEditedFile", showSecond, activeView, false, false},
      {"ActImportFromAudioCd", showSecond, [] { return QString::number(OpenCdWindow() ? 1 : 0); }, true,
       true},
      {"ActEditMetaData",
       [&]
       {
         showMontage();
         CancelNextMetaDataEditor();
       },
       [] { return QString::number(s_editors); }, true, false},
      {"ActStartRender", showSecond, [&] { return QString::number(m_rendered.size()); }, true, false},
      {"ActLoopPlayback", showSecond, [&] { return QString::number(bar->GetCurrentConfig().loop); }, false,
       false},
      {"ActToggleBackstageView", showSecond,
       [&] { return QString::number(m_workspace->GetBackstageView()->isVisibleTo(m_workspace)); }, false,
       false},
      {"ActNewPodcast", showSecond, podcasts, true, false},
      // The action finds the plug-in window among the top-level windows.
      {"ActSwitchToPluginWindow", [] {}, [&] { return QString::number(pluginWindow.isVisible()); }, false,
       false},
      {"ActMontageMetaNormalizer",
       [&]
       {
         showMontage();
         metaCloser.start(10);
       },
       [&] { return QString::number(metaDialogs); }, true, false},
      {"ActEditColors", showSecond, notes, true, false},
      {"ActEditExternalPixmapsPath", showSecond, notes, true, false},
      {"ActInternalPixmaps", [] { UseExternalPixmaps(true); },
       [] { return QString::number(UsingExternalPixmaps()); }, false, false},
      {"ActExternalPixmaps", [] { UseExternalPixmaps(false); },
       [] { return QString::number(UsingExternalPixmaps()); }, false, false},
      {"ActCancelDefaultInsertAction", [] { g_montageDefaultInsertAction = 3; },
       [] { return QString::number(g_montageDefaultInsertAction); }, false, false},
      {"ActRenameControlWindows",
       [&] {
         // The answer covers three cases at once: "Strings" replaces the first name, the blank
         // keeps the second, and " Drums " loses its outer spaces. The fourth name gets no entry
         // and stays as it is.
         answerRename({"Strings", "", " Drums "}, true);
       },
       controlNames, false, false},
      {"ActSwitchToWaveWorkspace", showSecond, [&] { return application.kinds.join(' '); }, false, false},
      {"ActSwitchToMontageWorkspace", showSecond, [&] { return application.kinds.join(' '); }, false, false},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.action);
    c.arrange();
    // Read after the arrangement, which may itself change what is observed, and used for both
    // halves of the protocol: equal after asking, different after executing.
    QString const before = c.observe();
    QAction* const action = Registry().UpdateAction(c.action);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    // Runs the queued events, so that asking can't hide a change by putting it off until later.
    QCoreApplication::processEvents();
    EXPECT_EQ(c.observe(), before) << "asking changed something";
    ASSERT_TRUE(Registry().TriggerAction(c.action));
    if (c.async)
    {
      EXPECT_EQ(c.observe(), before) << "not within the triggering event";
      EXPECT_TRUE(ProcessUntil([&] { return c.observe() != before; }));
    }
    // Gives a second, queued execution the chance to show itself. A counted command must then
    // stand at exactly one more than before; for the others a difference is enough.
    QCoreApplication::processEvents();
    if (c.counted)
    {
      EXPECT_EQ(c.observe().toInt(), before.toInt() + 1);
    }
    else
    {
      EXPECT_NE(c.observe(), before) << "executing changed nothing";
    }
  }

  delete OpenCdWindow();
  ClearRecentAudioFileFormats();

  // The default marker names are the active audio document's; the window's command is reached
  // where no audio file view answers it.
  QStringList namingDialogs;
  // Answers whichever dialog is modal and notes its name and title, so a wrong dialog would be
  // recorded as well instead of blocking the test.
  QTimer namingAnswer;
  QObject::connect(&namingAnswer, &QTimer::timeout,
                   [&namingDialogs]
                   {
                     if (auto* const naming = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                     {
                       namingDialogs << naming->objectName() + "/" + naming->windowTitle();
                       naming->reject();
                     }
                   });
  namingAnswer.start(10);
  s_activeAudio = nullptr;
  // The slot is run on the window directly, without going through an action. With no active audio
  // document the call still succeeds, but no dialog may come up.
  EXPECT_TRUE(Registry().ExecuteSlot(m_workspace, "_ActMarkerNaming"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(namingDialogs.isEmpty());
  s_activeAudio = &first;
  EXPECT_TRUE(Registry().ExecuteSlot(m_workspace, "_ActMarkerNaming"));
  EXPECT_EQ(namingDialogs, QStringList{"MarkerNaming/Default Marker Names"});
  namingAnswer.stop();

  // The loop asked about and executed both switch commands. One entry for each shows that asking
  // never reached the application and that each execution did so once.
  EXPECT_EQ(application.kinds, (QStringList{"Wave", "AudioMontage"}));
  // Blank entries keep their names; a cancelled dialog renames nothing.
  EXPECT_EQ(controlNames(), QStringList({"Strings", savedNames[1], "Drums", savedNames[3]}).join('|'));
  // The rename must also reach the text of the command that shows the window, beyond the stored
  // list of names.
  EXPECT_EQ(Registry().GetAction("ActControlWindow1")->text(), "Strings");
  QString const renamed = controlNames();
  answerRename({"Brass"}, false);
  ASSERT_TRUE(Registry().TriggerAction("ActRenameControlWindows"));
  EXPECT_EQ(controlNames(), renamed);
  m_workspace->GetWindowManager().SetControlWindowNames(savedNames);
  for (TDocument* const document : GetProject().GetDocuments())
    if (auto* const podcast = qobject_cast<TPodcastDoc*>(document))
    {
      // The podcasts are marked as unchanged first, so that closing them doesn't hinge on unsaved
      // changes.
      podcast->_SetChangedStatus(false);
      EXPECT_TRUE(GetProject().CloseDocument(podcast, nullptr));
    }
  if (ownPodcastFactory)
    g_podcastFactory = nullptr;
  // The global objects this test replaced or changed are put back while its local application,
  // views and waves still exist, as those are destroyed at the end of this body and before
  // TearDown.
  SetWorkspaceApplication(previousApplication);
  UseExternalPixmaps(false);
  g_montageSignaler.SetActiveView(nullptr);
  bar->GetCurrentConfig() = savedConfig;
  SetActiveView(nullptr);
}

TEST_F(WorkspaceCustomActionsTest, SimulatedModifiersAreHeldByTheSlotsAndFlippedByTheCommands)
{
  struct TCase
  {
    char const* action;
    char const* slot;
    int bit;
  };
  TCase const cases[] = {{"ActSimulShift", "_ActSimulShift", 0},
                         {"ActSimulAlt", "_ActSimulAlt", 1},
                         {"ActSimulControl", "_ActSimulControl", 2},
                         {"ActSimulMeta", "_ActSimulMeta", 3}};
  // The simulated modifiers belong to a global manager and outlast the window, so the state found
  // is kept and written back at the end.
  bool saved[4];
  for (int bit = 0; bit < 4; ++bit)
    saved[bit] = g_remoteControlManager.IsSimulatedModifierSet(bit);
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.action);
    g_remoteControlManager.SetSimulatedModifier(c.bit, false);
    ASSERT_TRUE(Registry().UpdateAction(c.action)->isEnabled());
    EXPECT_FALSE(g_remoteControlManager.IsSimulatedModifierSet(c.bit)) << "asked, it holds nothing";
    // The command flips the bit: starting from off, the first trigger sets it and the second
    // clears it. The slot called below takes the wanted state as its argument instead, true to
    // hold and false to release.
    ASSERT_TRUE(Registry().TriggerAction(c.action));
    EXPECT_TRUE(g_remoteControlManager.IsSimulatedModifierSet(c.bit));
    ASSERT_TRUE(Registry().TriggerAction(c.action));
    EXPECT_FALSE(g_remoteControlManager.IsSimulatedModifierSet(c.bit));
    ASSERT_TRUE(QMetaObject::invokeMethod(m_workspace, c.slot, Q_ARG(bool, true)));
    EXPECT_TRUE(g_remoteControlManager.IsSimulatedModifierSet(c.bit));
    // The other bits stay as they were.
    for (int other = 0; other < 4; ++other)
      if (other != c.bit)
      {
        // The bits below the current one have had their turn and were left off, while those above
        // still have the state found at the start. In the turn of bit 2, for example, bits 0 and 1
        // must be off and bit 3 must equal saved[3].
        EXPECT_EQ(g_remoteControlManager.IsSimulatedModifierSet(other), other < c.bit ? false : saved[other])
            << other;
      }
    ASSERT_TRUE(QMetaObject::invokeMethod(m_workspace, c.slot, Q_ARG(bool, false)));
    EXPECT_FALSE(g_remoteControlManager.IsSimulatedModifierSet(c.bit));
  }
  for (int bit = 0; bit < 4; ++bit)
    g_remoteControlManager.SetSimulatedModifier(bit, saved[bit]);
}

TEST_F(HandOverTest, LeadSequenceStartsAtTheCursorAndResumesWhereTheLastRunStopped)
{
  struct TPlayed
  {
    TAudioObject* document;
    int type;
    frame_t position;
  };
  std::vector<TPlayed> played;
  bool playing = false;
  int32_t number = 3;
  // The services are copied here and then changed through the reference. The replacements capture
  // local variables of this test, so the copy has to be put back before the test ends, or later
  // calls would reach variables that are gone.
  TPlayActionServices const savedServices = GetPlayActionServices();
  TPlayActionServices& services = GetPlayActionServices();
  services.currentPlaybackNumber = [&] { return number; };
  services.isPlaybackActive = [&] { return playing; };
  services.isPlayingDocument = [&](TAudioObject const*) { return playing; };
  // Nothing is played: the call is recorded with its document, type and position, which is all the
  // checks below need.
  services.play = [&](TAudioObject* document, int type, frame_t position) {
    played.push_back({document, type, position});
  };
  TWave wave(nullptr);
  wave.SetResumePosition(3000);

  // Without an audio document neither starts anything.
  EXPECT_TRUE(Registry().ExecuteSlot(m_workspace, "_ActStartLeadSequence"));
  EXPECT_TRUE(Registry().ExecuteSlot(m_workspace, "_ActResumeLeadSequence"));
  EXPECT_TRUE(played.empty());

  s_activeAudio = &wave;
  // Resumed from where the last run stopped, then a new sequence from the cursor, which forgets it.
  ASSERT_TRUE(Registry().ExecuteSlot(m_workspace, "_ActResumeLeadSequence"));
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].document, &wave);
  EXPECT_EQ(played[0].type, 4);
  EXPECT_EQ(played[0].position, 3000);
  ASSERT_TRUE(Registry().ExecuteSlot(m_workspace, "_ActStartLeadSequence"));
  ASSERT_EQ(played.size(), 2u);
  // The new sequence starts from the cursor even though 3000 is still stored, and it resets the
  // resume position to -1. That is why the next attempt to resume adds no entry.
  EXPECT_EQ(played[1].position, wave.GetCursorPosition());
  EXPECT_EQ(wave.GetResumePosition(), -1);
  Registry().ExecuteSlot(m_workspace, "_ActResumeLeadSequence");
  EXPECT_EQ(played.size(), 2u) << "nothing to resume";
  // While its own run plays, resuming does nothing.
  wave.SetResumePosition(1000);
  // A valid resume position has just been set, so the playback reported as running is what must
  // keep the command from starting again, unlike the attempt before, which had no position.
  playing = true;
  number = 4;
  Registry().ExecuteSlot(m_workspace, "_ActResumeLeadSequence");
  EXPECT_EQ(played.size(), 2u);
  GetPlayActionServices() = savedServices;
}

TEST_F(WorkspaceCustomActionsTest, PixmapChoiceAndTheDefaultInsertionReportTheirStates)
{
  for (bool external : {false, true})
  {
    SCOPED_TRACE(external);
    UseExternalPixmaps(external);
    EXPECT_EQ(Registry().UpdateAction("ActInternalPixmaps")->isChecked(), !external);
    EXPECT_EQ(Registry().UpdateAction("ActExternalPixmaps")->isChecked(), external);
    // Choosing the other one checks it and unchecks this one at once.
    ASSERT_TRUE(Registry().TriggerAction(external ? "ActInternalPixmaps" : "ActExternalPixmaps"));
    // From here on the actions are fetched with GetAction and not asked to update, so their check
    // marks must have been brought up to date by the command itself.
    EXPECT_EQ(UsingExternalPixmaps(), !external);
    EXPECT_EQ(Registry().GetAction("ActInternalPixmaps")->isChecked(), external);
    EXPECT_EQ(Registry().GetAction("ActExternalPixmaps")->isChecked(), !external);
  }
  UseExternalPixmaps(false);

  struct TCase
  {
    int pending;
    bool enabled;
  };
  // 0 and 14 count as nothing to cancel, so the command is disabled and triggering it leaves the
  // value alone: 14 stays 14. Their neighbours 1 and 15 enable it, and executing it resets them to
  // 0.
  for (TCase const c : {TCase{0, false}, TCase{14, false}, TCase{1, true}, TCase{15, true}})
  {
    SCOPED_TRACE(c.pending);
    g_montageDefaultInsertAction = c.pending;
    EXPECT_EQ(Registry().UpdateAction("ActCancelDefaultInsertAction")->isEnabled(), c.enabled);
    Registry().TriggerAction("ActCancelDefaultInsertAction");
    EXPECT_EQ(g_montageDefaultInsertAction, c.enabled ? 0 : c.pending);
    // Read without a new update, so after a successful cancel the command must already have
    // disabled itself.
    EXPECT_FALSE(Registry().GetAction("ActCancelDefaultInsertAction")->isEnabled())
        << "nothing left to cancel";
  }
  g_montageDefaultInsertAction = 0;
}

namespace
{
// Three saved audio files and an unsaved one, shown as tabs of a file group of the test's own, and a
// montage with its view; what the montage was asked to add and the warnings shown are recorded.
class AddToMontageTest : public WorkspaceCustomActionsTest
{
protected:
  // The test's file group is made and turned into tabs before any file is added, because AddFile
  // needs both the group and its tabs. The active group's key is noted first and made active again
  // in the tear-down.
  void SetUp() override
  {
    WorkspaceCustomActionsTest::SetUp();
    m_activeGroup = GetProject().GetActiveFileGroupKey();
    m_group = GetProject().CreateEmptyFileGroup(2, QUuid::createUuid(), false);
    TEditArea* const area = m_workspace->GetEditArea();
    area->InstantiateActiveProjectTabGroups(nullptr, QUuid(), false);
    m_tabs = test_support::ShownDockSite(area)->GetDockSpace()->TabGroups().first();
    m_previousManager = GetApplicationDocManager();
    // Documents the program opens for the montage's clips go to this manager and not to the
    // program's own, so the tear-down can find and delete them all.
    SetApplicationDocManager(&m_manager);
  }
  void TearDown() override
  {
    // The peak builds of the tones end before their files and documents go: a build still running
    // when the process ends would outlive what it reads.
    EndPeakFileSystem();
    // The context key names a file item of this group, so it is cleared before the items' tabs and
    // then the group are removed. The formerly active group is chosen again once the test's group
    // is gone.
    GetProject().SetContextFileItemKey(QUuid());
    for (TFileItem const* item : m_items)
      m_tabs->RemoveTab(item->GetKey());
    GetProject().RemoveFileGroup(m_group->GetKey());
    GetProject().SetActiveFileGroup(m_activeGroup);
    // The documents the montage opened for its clips.
    for (TDocument* document : QList<TDocument*>(m_manager.GetDocuments()))
      document->DeleteSelf();
    // Done after the documents have been deleted, since they belong to the test's manager. The
    // audio files waiting for deletion follow, when those documents no longer use them.
    SetApplicationDocManager(m_previousManager);
    DeleteCondemnedAudioFiles();
    WorkspaceCustomActionsTest::TearDown();
  }
  // 1.5 s of a mono tone at 44100 Hz, made by sox.
  QString Tone(QString const& name)
  {
    QString const path = m_folder.filePath(name);
    // The tool has to be on the search path. The file has 1.5 * 44100 = 66150 frames, and the clip
    // positions the tests expect are derived from this length. If the tool fails, the test is
    // marked as failed but the path is returned all the same.
    EXPECT_EQ(QProcess::execute(
                  "sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", path, "synth", "1.5", "sine", "440"}),
              0);
    return path;
  }
  // The audio file document of a sox-made file, as the user opened it.
  std::unique_ptr<TWave> OpenTone(QString const& name)
  {
    QString const path = Tone(name);
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false, true);
    EXPECT_NE(file, nullptr);
    // The wave is registered with the test's manager and owned by the caller through the returned
    // pointer.
    return std::make_unique<TWave>(file, TFileName(path), true, TWaveMementoRef(), &m_manager);
  }
  // Each clip's start, in list order.
  static std::vector<frame_t> Starts(TMontage const& montage)
  {
    std::vector<frame_t> starts;
    for (TClip const* clip : montage.GetClips())
      starts.push_back(clip->m_start);
    return starts;
  }
  // A tab of the group for the file (named when a path is given).
  void AddFile(TWave& wave, TWaveView& view, QString const& title)
  {
    wave.SetTitle(title);
    // The items are kept in the order in which they are added, which is also the order of the
    // tabs. The tests use that position as the file's number.
    m_items << m_group->AddFileItem(&wave, true, 1);
    ASSERT_GE(m_tabs->InsertTab(-1, m_items.last()->GetKey()), 0);
    // The tab must show the view the test made for the wave and not one of its own, so that
    // activating a view in the test means activating the tab's file. The view therefore has to
    // exist before this is called.
    ASSERT_EQ(m_tabs->TabView(m_tabs->TabCount() - 1), &view);
  }

  QUuid m_activeGroup;
  TFileGroup* m_group = nullptr;
  TFileTabGroup* m_tabs = nullptr;
  QList<TFileItem*> m_items;
  // The directory and the tones in it are removed with the fixture object, which happens after
  // TearDown has let go of the files.
  QTemporaryDir m_folder;
  TDocManager m_manager;
  TDocManager* m_previousManager = nullptr;
};
} // namespace

TEST_F(AddToMontageTest, TheTargetOrItsTabSelectionJoinsTheMontageAtItsCursorUnlessOneIsUnsaved)
{
  std::unique_ptr<TWave> const a = OpenTone("a.wav"), b = OpenTone("b.wav"), c = OpenTone("c.wav");
  TWave unsaved(nullptr);
  TWaveView viewA(a.get()), viewB(b.get()), viewC(c.get()), viewUnsaved(&unsaved);
  AddFile(*a, viewA, "a.wav");
  AddFile(*b, viewB, "b.wav");
  AddFile(*c, viewC, "c.wav");
  AddFile(unsaved, viewUnsaved, "Take 7");
  TView* const views[] = {&viewA, &viewB, &viewC, &viewUnsaved};
  TMontage montage(TSamplePattern(0x8105, 1, true, 44100), 0, "M");
  TMontageView montageView(&montage);
  montage.SetCursorPosition(44100);
  TMessageRecorder warnings(0);

  struct TCase
  {
    char const* what;
    bool montageActive;
    int menuFile;       // the file tab's menu runs for it; -1: no menu
    int activeFile;     // the active view's file
    QList<int> checked; // the tab selection
    QList<TWave*> added;
    bool warned; // about "Take 7"
  };
  // The target is the file whose tab menu is open, or the active file when there is none. If the
  // target belongs to the checked tabs, they are all added, in tab order: checking 2 and then 0
  // gives a before c. A target outside the selection is added alone. One unsaved file among those
  // to be added stops the whole command, so a selection of 0 and 3 adds nothing, not even the
  // saved file.
  TCase const cases[] = {
      {"no montage view", false, 1, 0, {}, {}, false},
      {"one saved target", true, 1, 0, {}, {b.get()}, false},
      {"the active file without a menu", true, -1, 2, {}, {c.get()}, false},
      {"a selection holding the target", true, 2, 0, {2, 0}, {a.get(), c.get()}, false},
      {"a target outside the selection", true, 1, 0, {0, 2}, {b.get()}, false},
      {"one unsaved target", true, 3, 0, {}, {}, true},
      {"a selection with an unsaved file", true, 0, 1, {0, 3}, {}, true},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    // The tab selection, the context item, both active views and the recorded warnings carry over
    // from the previous row, so each is set anew.
    m_tabs->ResetCheckedFileItems();
    for (int index : c.checked)
      m_tabs->SetFileItemChecked(m_items[index]->GetKey(), true);
    GetProject().SetContextFileItemKey(c.menuFile < 0 ? QUuid() : m_items[c.menuFile]->GetKey());
    SetActiveView(views[c.activeFile]);
    g_montageSignaler.SetActiveView(c.montageActive ? &montageView : nullptr);
    warnings.texts.clear();

    // Asked, it only reports.
    ASSERT_EQ(Registry().UpdateAction("ActAddToMontage")->isEnabled(), c.montageActive);
    QCoreApplication::processEvents();
    EXPECT_TRUE(montage.GetClips().empty());
    EXPECT_TRUE(warnings.texts.isEmpty());
    EXPECT_EQ(GetActiveView(), views[c.activeFile]);

    EXPECT_EQ(Registry().TriggerAction("ActAddToMontage"), c.montageActive);
    if (!c.added.isEmpty())
    {
      // One clip per file from the cursor on, each after the previous one's end and the gap (on
      // multiples of 588 frames), as one undo step.
      std::vector<TClip*> const clips = montage.GetClips();
      ASSERT_EQ(clips.size(), size_t(c.added.size()));
      for (int i = 0; i < c.added.size(); ++i)
      {
        // A tone has 66150 frames, so the first clip runs from 44100 to 44100 + 66149 = 110249,
        // its last frame included. The step is 154644 = 263 * 588. The second clip thus starts at
        // 198744, which is 338 * 588 because the cursor's 44100 is itself 75 * 588.
        EXPECT_EQ(clips[size_t(i)]->m_start, 44100 + i * 154644);
        EXPECT_EQ(clips[size_t(i)]->m_end, 44100 + i * 154644 + 66149);
        EXPECT_EQ(clips[size_t(i)]->m_media, static_cast<TAbstractMedia*>(c.added[i]));
      }
      EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 1);
      // The montage comes forward once the command is done.
      EXPECT_EQ(GetActiveView(), views[c.activeFile]);
      // The switch to the montage is queued, so the file's view was still active right after the
      // command and the event loop has to run before the montage's view is.
      EXPECT_TRUE(ProcessUntil([&] { return GetActiveView() == &montageView; }));
      // A single undo must remove all the clips of the command. It also empties the montage again,
      // which the next row relies on.
      ASSERT_TRUE(montage.GetHistory().UndoOperation());
      EXPECT_TRUE(montage.GetClips().empty());
      EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 0);
    }
    else
    {
      // Runs the queued events before looking, so that a late switch to the montage would be
      // noticed.
      QCoreApplication::processEvents();
      EXPECT_TRUE(montage.GetClips().empty());
      EXPECT_EQ(GetActiveView(), views[c.activeFile]);
    }
    if (c.warned)
    {
      // One message for the whole command, naming the file that stands in the way and the command
      // that was refused.
      ASSERT_EQ(warnings.texts.size(), 1);
      EXPECT_TRUE(warnings.texts[0].contains("\"Take 7\"")) << warnings.texts[0].toStdString();
      EXPECT_TRUE(warnings.texts[0].contains("\"Add to Audio Montage\"")) << warnings.texts[0].toStdString();
    }
    else
    {
      EXPECT_TRUE(warnings.texts.isEmpty());
    }
  }
  SetActiveView(nullptr);
}

TEST_F(AddToMontageTest, AudioFilesHandedToTheWindowBecomeClipsOfTheFocusedMontage)
{
  TMontage montage(TSamplePattern(0x8105, 1, true, 44100), 0, "M");
  TMontageView montageView(&montage);
  // The focused montage is what makes the window use the files as clips. No file tab or view of
  // theirs is involved here, unlike in the test above.
  g_montageSignaler.SetActiveView(&montageView);
  TFileNameList files;
  StringListToFileNameList({Tone("a.wav"), Tone("b.wav"), Tone("c.wav")}, files, false);
  TMessageRecorder const warnings(0);
  // The program has its audio file kind from start-up; the window asks it for the files' kind.
  TWaveFactory const waveFactory;

  // The window takes them itself: nothing is opened as a document of its own.
  EXPECT_FALSE(m_workspace->_WantedFiles(1, 1, files));
  // The cursor was not moved, so the first clip starts at 0. The others follow at the same
  // distance as in the test above: 154644 and 2 * 154644 = 309288. The order is that of the list
  // handed over.
  EXPECT_EQ(Starts(montage), (std::vector<frame_t>{0, 154644, 309288}));
  EXPECT_TRUE(warnings.texts.isEmpty()) << warnings.texts.join('|').toStdString();
  // The three files count as one step, so one undo empties the montage and leaves nothing more to
  // undo.
  ASSERT_TRUE(montage.GetHistory().UndoOperation());
  EXPECT_TRUE(montage.GetClips().empty());
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 0);
  g_montageSignaler.SetActiveView(nullptr);
}

TEST_F(WorkspaceCustomActionsTest, TheFrameworksTestHooksAreTheWindowsCommands)
{
  // Each of the three must be enabled and report that it was carried out; what the commands do is
  // not examined.
  for (char const* name : {"ActTest1", "ActTest2", "ActTest3"})
  {
    SCOPED_TRACE(name);
    // Nobody answering would leave them disabled.
    ASSERT_TRUE(Registry().UpdateAction(name)->isEnabled());
    EXPECT_TRUE(Registry().TriggerAction(name));
  }
}
