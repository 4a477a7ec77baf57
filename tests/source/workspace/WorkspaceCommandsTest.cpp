// The main window's commands: each handler only reports its state when asked and acts once when
// executed; scroll modes, magnets, the File backstage pages, web pages, the numeric shortcuts, the
// insert-marker menu and the montage commands' refresh.
#include "source/workspace/TMainWorkspace.h"

#include "core/files/TFileName.h"
#include "core/runtime/TEventPublisher.h"
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/NumericShortcuts.h"
#include "platform/ambrel/OpenDocuments.h"
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TControllableParameter.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TToolPanel.h"
#include "source/devices/KestroEngine.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/MagnetOptions.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/transport/TransportPlaySettings.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/vst/ui/TPluginTabs.h"
#include "source/vst/ui/TPluginWindow.h"
#include "source/waveeditor/views/TOp_ApplyWaveControlSnapshot.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/CommandTargets.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/WorkspaceShortcuts.h"
#include "support/BackstageShown.h"
#include "support/ProcessUntil.h"

#include <QAction>
#include <QDateTime>
#include <QDesktopServices>
#include <QLineEdit>
#include <QLocale>
#include <QTabBar>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>
#include <gtest/gtest.h>

#include <limits>

namespace
{
// Receives the pages the program opens instead of a browser.
class TUrlRecorder : public QObject
{
  Q_OBJECT

public:
  // Kept in the order the pages are opened. The tests clear it before a command, so its size
  // afterwards is the number of pages that one command opened.
  QList<QUrl> urls;

public slots:
  // QDesktopServices finds this by the name "Open" given in SetUp, through Qt's meta-object. It
  // has to remain an invokable slot taking one QUrl; a renamed or plain method would compile and
  // record nothing.
  void Open(QUrl const& url) { urls << url; }
};

// The options, the project and the signalers are shared by the whole process, while the window is
// made anew for each test. SetUp therefore records the shared values before anything touches them
// and TearDown puts them back, so that the tests do not depend on their order. A test that changes
// other shared state restores it itself.
class WorkspaceCommandsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The values are assigned by position, so their order must be that of the fields of TSaved.
    // The three ints and two bools convert into each other's neighbours without complaint if
    // swapped.
    m_saved = {g_waveDocumentOptions.scrollOnPlay, MontagePreferences().scrollOnPlay,
               g_magnetOptions.magnetMask, g_waveDocumentOptions.snapToZeroCrossing,
               g_magnetOptions.useWaveUserMagnets};
    // Only the https scheme is diverted. The handler is a member of the fixture and TearDown
    // unsets it, so Qt does not hold a pointer to it after the test.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "Open");
    // The keys must be read before the window is constructed. A group the window adds is then
    // missing from this list, which is how TearDown recognises it as one to remove.
    for (TFileGroup const* group : GetProject().GetFileGroups())
      m_groupsBefore << group->GetKey();
    m_activeGroup = GetProject().GetActiveFileGroupKey();
    m_workspace = new TMainWorkspace;
    // TearDown deletes the window itself. With the attribute left on, a test that closes the
    // window would have Qt delete it too.
    m_workspace->setAttribute(Qt::WA_DeleteOnClose, false);
    m_workspace->GetActionRegistry().ConnectActions();
  }
  void TearDown() override
  {
    // The views the tests activate are locals of the test body, and the body has ended by now. The
    // signaler is reset before the project and the window are touched, so neither is changed with
    // a test's view as the active one.
    g_waveSignaler.ActivateView(nullptr);
    // The groups the window and the new-file-group commands added to the process's project go.
    for (TFileGroup const* group : GetProject().GetFileGroups())
      if (!m_groupsBefore.contains(group->GetKey()))
        GetProject().RemoveFileGroup(group->GetKey());
    // This comes after the removal, so the group made active is one that was there before the test
    // and not one about to go.
    GetProject().SetActiveFileGroup(m_activeGroup);
    delete m_workspace;
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // The options are written back after the window is deleted, so whatever the window stored in
    // them during its life or its destruction is overwritten.
    g_waveDocumentOptions.scrollOnPlay = m_saved.scroll;
    MontagePreferences().scrollOnPlay = m_saved.montageScroll;
    g_magnetOptions.magnetMask = m_saved.mask;
    g_waveDocumentOptions.snapToZeroCrossing = m_saved.zero;
    g_magnetOptions.useWaveUserMagnets = m_saved.user;
    // The web page test changes the default locale for each of its rows and does not undo it. The
    // reset is to the C locale, not to a saved one.
    QLocale::setDefault(QLocale::c());
    StopKestroEngineThread();
  }

  TActionRegistry& Registry() { return m_workspace->GetActionRegistry(); }
  // A letter and a digit typed into the window.
  void Press(Qt::Key key, int number)
  {
    // The keys go through the window's shortcuts, so a test calls SetUpApplicationWindow and waits
    // for the window to be active before it presses anything.
    QTest::keyClick(m_workspace, key);
    // The sum gives a digit key for 0 to 9 only; 3 gives Key_3. Larger numbers would need several
    // strokes and do not fit this helper.
    QTest::keyClick(m_workspace, Qt::Key(Qt::Key_0 + number));
  }
  // Goes through UpdateAction and not GetAction, so the action's handler has refreshed the mark
  // before it is read. The result is dereferenced at once, so the name must be a registered one.
  bool Checked(char const* name) { return Registry().UpdateAction(name)->isChecked(); }

  struct TSaved
  {
    int scroll;
    int montageScroll;
    int mask;
    bool zero;
    bool user;
  } m_saved{};
  TUrlRecorder m_urls;
  QList<QUuid> m_groupsBefore;
  QUuid m_activeGroup;
  TMainWorkspace* m_workspace = nullptr;
};

// Everything a handler here may change.
struct TState
{
  // The test below fills this struct by position, in the order of these fields. A field added here
  // has to be added to the lambda that fills it and to the comparison as well, or its changes go
  // unnoticed.
  int scroll, montageScroll, mask;
  bool zero, user;
  TBackstageShown backstage;
  int urls;
  bool operator==(TState const& o) const
  {
    return scroll == o.scroll && montageScroll == o.montageScroll && mask == o.mask && zero == o.zero &&
           user == o.user && backstage == o.backstage && urls == o.urls;
  }
};
} // namespace

TEST_F(WorkspaceCommandsTest, AskedTheyOnlyReportExecutedTheyActOnce)
{
  // Reads the live options on each call, so two calls around a command can be compared. The list's
  // size is cast because a braced initializer does not accept the narrowing to int.
  auto const state = [&]
  {
    return TState{g_waveDocumentOptions.scrollOnPlay,
                  MontagePreferences().scrollOnPlay,
                  g_magnetOptions.magnetMask,
                  g_waveDocumentOptions.snapToZeroCrossing,
                  g_magnetOptions.useWaveUserMagnets,
                  BackstageShown(*m_workspace->GetBackstageView()),
                  int(m_urls.urls.size())};
  };
  char const* const handlers[] = {
      "ActImmobileView",
      "ActViewFollowsCursor",
      "ActScrollAudioAlways",
      "ActMagnetizeStart",
      "ActMagnetizeEnd",
      "ActMagnetizeTime",
      "ActMagnetizeMarkers",
      "ActMagnetizeSelectionEdges",
      "ActMagnetizeCursor",
      "ActSnapToZeroCrossing",
      "ActSnapToUserMagnets",
      "ActNew",
      "ActNewWave",
      "ActNewMontage",
      "ActOpenWave",
      "ActOpenMontage",
      "ActOpenPodcast",
      "ActImportBk",
      "ActEditPreferences",
      "ActEditShortcuts",
      "ActAudioPluginSettings",
      "ActRemoteControlDevices",
      "ActFolderPref",
      "ActEditWavePreferences",
      "ActMontagePrefs",
      "ActFacebook",
      "ActForum",
      "ActCopyrights",
  };
  // The first three handlers lean on this start and on their order. From 1, the immobile view sets
  // 0, following the cursor sets 1 and scrolling sets 3, so each step is a visible change. From 0,
  // the first would write 0 over 0 and fail the check that executing changes something.
  g_waveDocumentOptions.scrollOnPlay = 1;
  MontagePreferences().scrollOnPlay = 1;
  for (char const* name : handlers)
  {
    SCOPED_TRACE(name);
    // Several handlers open the same page; the three Open commands are an example. If the page of
    // the previous row stayed up, the next command would leave the state as it was and look as if
    // it had done nothing.
    m_workspace->GetBackstageView()->_Hide();
    TState const before = state();
    QAction* const action = Registry().UpdateAction(name);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    // Compared before the trigger, so a handler that already acts when it is merely asked for its
    // state is caught here and not mistaken for the execution.
    EXPECT_TRUE(before == state()) << "asking changed something";
    ASSERT_TRUE(Registry().TriggerAction(name));
    // For the web commands at the end of the list the difference lies in the count of recorded
    // pages; for the page commands it lies in the backstage.
    EXPECT_FALSE(before == state()) << "executing changed nothing";
  }
  // Executed once, a web command opens one page.
  m_urls.urls.clear();
  Registry().TriggerAction("ActUrlSupport");
  EXPECT_EQ(m_urls.urls.size(), 1);
}

TEST_F(WorkspaceCommandsTest, ScrollModesAndMagnetsAsTables)
{
  struct TStep
  {
    char const* action;
    // The value of scrollOnPlay: 0 for the immobile view, 1 for following the cursor, 3 for
    // scrolling. The rows are a sequence, each starting from the mode the previous one left, so
    // they cannot be reordered freely.
    int mode; // afterwards
  };
  // Pressed twice, the following and the scrolling modes go back to the immobile view.
  TStep const steps[] = {
      {"ActViewFollowsCursor", 0}, {"ActViewFollowsCursor", 1}, {"ActViewFollowsCursor", 0},
      {"ActScrollAudioAlways", 3}, {"ActScrollAudioAlways", 0}, {"ActScrollAudioAlways", 3},
      {"ActImmobileView", 0},      {"ActImmobileView", 0},      {"ActViewFollowsCursor", 1}};
  // Starting at 1 makes the first row already a second press: following the cursor goes 1 to 0,
  // then 0 to 1, then back to 0. Scrolling then goes 0 to 3, 3 to 0 and 0 to 3. No view is active
  // yet, and it is the montage preference that the commands change.
  MontagePreferences().scrollOnPlay = 1;
  for (TStep const& step : steps)
  {
    Registry().TriggerAction(step.action);
    EXPECT_EQ(MontagePreferences().scrollOnPlay, step.mode) << step.action;
    // The three marks are derived from one number, so exactly one of them is set after each step.
    EXPECT_EQ(Checked("ActImmobileView"), step.mode == 0);
    EXPECT_EQ(Checked("ActViewFollowsCursor"), step.mode == 1);
    EXPECT_EQ(Checked("ActScrollAudioAlways"), step.mode == 3);
  }
  // With a montage view the scrolling mode first warns of its cost, once per switch to it.
  {
    TMontage montage;
    TMontageView montageView(&montage);
    g_montageSignaler.SetActiveView(&montageView);
    // Static because the message handler below is a plain function pointer, so its lambda can
    // capture nothing. It is zeroed separately since a static keeps its count if the test runs
    // again in the same process.
    static int warned = 0;
    warned = 0;
    // While installed, this swallows every Qt message and counts those with the warning's text.
    // The previous handler goes back right after the two triggers, so that later messages are
    // reported as usual.
    QtMessageHandler const previous = qInstallMessageHandler(
        [](QtMsgType, QMessageLogContext const&, QString const& text)
        {
          if (text.contains("requires a great amount of computer power"))
            ++warned;
        });
    // The table left the mode at 1. The first trigger goes from 1 to 3 and warns; the second goes
    // from 3 to 0 and must not, hence one warning and a final mode of 0.
    Registry().TriggerAction("ActScrollAudioAlways");
    Registry().TriggerAction("ActScrollAudioAlways");
    qInstallMessageHandler(previous);
    // The montage view is a local of this block and is destroyed at its end, so it must stop being
    // the active view first.
    g_montageSignaler.SetActiveView(nullptr);
    EXPECT_EQ(warned, 1) << "switching it off warns of nothing";
    EXPECT_EQ(MontagePreferences().scrollOnPlay, 0);
    // Set to something other than 0 so that the check further down means something: the immobile
    // view command must then write 0 to the audio file option and leave this one at 1.
    MontagePreferences().scrollOnPlay = 1;
  }
  // An audio file view with its document makes them the audio files' modes.
  TWave document(nullptr);
  TWaveView view(&document);
  g_waveSignaler.ActivateView(&view);
  // The two options now differ, 3 here and 1 for montages. The scrolling mark can only be set if
  // the command reads the audio file option.
  g_waveDocumentOptions.scrollOnPlay = 3;
  EXPECT_TRUE(Checked("ActScrollAudioAlways"));
  Registry().TriggerAction("ActImmobileView");
  EXPECT_EQ(g_waveDocumentOptions.scrollOnPlay, 0);
  EXPECT_EQ(MontagePreferences().scrollOnPlay, 1);

  struct TMagnet
  {
    char const* action;
    int maskBefore;
    int maskAfter;
    // A command counts as checked when any of its bits is set before the trigger. Mask 4 holds one
    // of the two bits of the selection edges, 4 and 8, and that is enough.
    bool checkedBefore;
  };
  // Each command flips its own bits and leaves the others. The markers' bit is 2, so 2334 becomes
  // 2332; the end's is 2048, so 2049 becomes 1. The selection edges flip 12, so 4 becomes 8 and 12
  // becomes 0.
  TMagnet const magnets[] = {
      {"ActMagnetizeTime", 0, 1, false},
      {"ActMagnetizeMarkers", 2334, 2334 ^ 2, true},
      {"ActMagnetizeCursor", 16, 0, true},
      {"ActMagnetizeStart", 0, 256, false},
      {"ActMagnetizeEnd", 2048 | 1, 1, true},
      // Only one of the selection edges' two bits: both flip, the other one is left set.
      {"ActMagnetizeSelectionEdges", 4, 8, true},
      {"ActMagnetizeSelectionEdges", 12, 0, true},
  };
  for (TMagnet const& magnet : magnets)
  {
    // The mask is set afresh for each row, so unlike the scroll steps these rows do not depend on
    // one another.
    g_magnetOptions.magnetMask = magnet.maskBefore;
    EXPECT_EQ(Checked(magnet.action), magnet.checkedBefore) << magnet.action;
    Registry().TriggerAction(magnet.action);
    EXPECT_EQ(g_magnetOptions.magnetMask, magnet.maskAfter) << magnet.action;
  }
  // The test does not assume how the option starts; it only requires that one execution inverts it
  // and that the mark follows.
  bool const zero = g_waveDocumentOptions.snapToZeroCrossing;
  Registry().TriggerAction("ActSnapToZeroCrossing");
  EXPECT_EQ(g_waveDocumentOptions.snapToZeroCrossing, !zero);
  EXPECT_EQ(Checked("ActSnapToZeroCrossing"), !zero);
}

TEST_F(WorkspaceCommandsTest, BackstagePagesAndWebPages)
{
  // The folder each page opens; the Open page lists one folder per document kind known when it was
  // built, and this window was built before any, so only its page is seen here.
  struct TPage
  {
    char const* action;
    int page;
    char const* folder;
  };
  TPage const pages[] = {
      {"ActNew", EBackstageNew, nullptr},
      {"ActNewWave", EBackstageNew, "Wave"},
      {"ActNewMontage", EBackstageNew, "AudioMontage"},
      {"ActOpenWave", EBackstageOpen, nullptr},
      {"ActOpenMontage", EBackstageOpen, nullptr},
      {"ActOpenPodcast", EBackstageOpen, nullptr},
      {"ActImportBk", EBackstageImport, nullptr},
      {"ActEditPreferences", EBackstagePreferences, "Global"},
      {"ActEditGlobalPreferences", EBackstagePreferences, "Global"},
      {"ActEditShortcuts", EBackstagePreferences, "Shortcuts"},
      {"ActAudioStreamingSettings", EBackstagePreferences, nullptr},
      {"ActAudioPluginSettings", EBackstagePreferences, "PlugIns"},
      {"ActRemoteControlDevices", EBackstagePreferences, "Remote"},
      {"ActFolderPref", EBackstagePreferences, "Folders"},
      {"ActEditWavePreferences", EBackstagePreferences, "Wave"},
      {"ActMontagePrefs", EBackstagePreferences, "AudioMontage"},
  };
  for (TPage const& page : pages)
  {
    // Rows that expect the same page follow each other. Without hiding, ActOpenMontage would pass
    // on the page that ActOpenWave had opened, even if it did nothing itself.
    m_workspace->GetBackstageView()->_Hide();
    ASSERT_TRUE(Registry().TriggerAction(page.action)) << page.action;
    EXPECT_TRUE(ShowsPage(*m_workspace->GetBackstageView(), page.page, page.folder)) << page.action;
  }
  // Open without a kind of its own: the Open page.
  m_workspace->GetBackstageView()->_Hide();
  ASSERT_TRUE(Registry().TriggerAction("ActOpen"));
  EXPECT_TRUE(ShowsPage(*m_workspace->GetBackstageView(), EBackstageOpen));
  // Save As and Export need a view.
  EXPECT_FALSE(Registry().UpdateAction("ActSaveAsBk")->isEnabled());
  EXPECT_FALSE(Registry().UpdateAction("ActExportBk")->isEnabled());

  struct TLocale
  {
    QLocale::Language language;
    char const* code;
  };
  // The codes are the links' own and not Qt's language names: Japanese is "JP". Dutch stands for a
  // language without a code of its own, which falls back to "EN".
  TLocale const locales[] = {{QLocale::French, "FR"},   {QLocale::German, "DE"},  {QLocale::Italian, "IT"},
                             {QLocale::Japanese, "JP"}, {QLocale::Spanish, "ES"}, {QLocale::Dutch, "EN"}};
  struct TLink
  {
    char const* action;
    int id;
  };
  TLink const links[] = {{"ActFacebook", 59},
                         {"ActTwitter", 60},
                         {"ActYouTube", 61},
                         {"ActSoundcloud", 62},
                         {"ActInstagram", 1137},
                         {"ActGoogle", 1138},
                         {"ActUrlVarneloProductPage", 1221},
                         {"ActVstPlugInZone", 1222},
                         {"ActForum", 1226},
                         {"ActUrlSupport", 1227},
                         {"ActUrlUpdate", 1228},
                         {"ActUrlTolvarineHome", 1230}};
  for (TLocale const& locale : locales)
  {
    // The window was built before this loop and is not rebuilt, yet the expected code changes with
    // each row. The language therefore has to be read when the command is executed, not when the
    // actions are made.
    QLocale::setDefault(QLocale(locale.language));
    for (TLink const& link : links)
    {
      m_urls.urls.clear();
      ASSERT_TRUE(Registry().TriggerAction(link.action)) << link.action;
      // An assertion and not an expectation, because the next line takes the first element and the
      // list must not be empty there.
      ASSERT_EQ(m_urls.urls.size(), 1) << link.action;
      QUrl const& url = m_urls.urls.first();
      EXPECT_EQ(url.scheme(), "https");
      EXPECT_EQ(url.host(), m_urls.urls.first().host());
      EXPECT_EQ(url.path(), "/goto/");
      QUrlQuery const query(url);
      // The items are compared as an ordered list, so their order counts as well as their values.
      // With the French locale ActFacebook has to give id=59, plc=HM and lang=FR, in that order
      // and with nothing else.
      EXPECT_EQ(query.queryItems(),
                (QList<QPair<QString, QString>>{{"id", QString::number(link.id)},
                                                {"plc", "HM"},
                                                {"lang", QString::fromLatin1(locale.code)}}))
          << link.action << " " << locale.code;
    }
  }
  m_urls.urls.clear();
  // The default locale is still the Dutch one from the last round. The page is opened without a
  // query, so neither an id nor a language is passed on.
  Registry().TriggerAction("ActCopyrights");
  ASSERT_EQ(m_urls.urls.size(), 1);
  EXPECT_EQ(m_urls.urls.first().scheme(), "https");
  EXPECT_TRUE(m_urls.urls.first().query().isEmpty());
}

TEST_F(WorkspaceCommandsTest, NumericShortcutsByKeys)
{
  // One digit follows the letter directly, while two digits take the letter twice. M M 1 2 thus
  // does not begin with M 1, which would otherwise fire before the second digit is typed. A
  // QKeySequence holds at most four keys, so 99 is the largest number that fits; 0 and 100 give an
  // empty sequence.
  EXPECT_EQ(NumericKeySequence(3, Qt::Key_M), QKeySequence(Qt::Key_M, Qt::Key_3));
  EXPECT_EQ(NumericKeySequence(12, Qt::Key_M), QKeySequence(Qt::Key_M, Qt::Key_M, Qt::Key_1, Qt::Key_2));
  EXPECT_TRUE(NumericKeySequence(0, Qt::Key_M).isEmpty());
  EXPECT_TRUE(NumericKeySequence(100, Qt::Key_M).isEmpty());
  ASSERT_NE(FindNumShortcutFamily("ActNumShortcutRibbonTab"), nullptr);
  EXPECT_EQ(FindNumShortcutFamily("ActNumShortcutRibbonTab")->key, int(Qt::Key_D));
  EXPECT_EQ(FindNumShortcutFamily("ActNumShortcutMarker")->count, 99);
  EXPECT_EQ(FindNumShortcutFamily("NoSuchFamily"), nullptr);

  m_workspace->SetUpApplicationWindow();
  m_workspace->activateWindow();
  // Shortcuts of a window are matched only while it is the active one, and activation arrives
  // asynchronously from the window system. Without the wait the key presses could be lost.
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_workspace));
  // Three visible markers of four: "M 1" goes to the first, "M 3" to the last visible, "M 4" to none.
  TWave document(nullptr);
  TWaveView view(&document);
  g_waveSignaler.ActivateView(&view);
  TMarkerSequence& markers = *document.GetMarkers();
  markers.Insert(new TMarker(10, "a", QString(), EMarkerGeneric, 0, 0));
  markers.Insert(new TMarker(20, "hidden", QString(), EMarkerTemporary, 0, 0));
  markers.Insert(new TMarker(30, "b", QString(), EMarkerGeneric, 0, 0));
  markers.Insert(new TMarker(40, "c", QString(), EMarkerGeneric, 0, 0));
  // Shortcuts count the visible markers, not the inserted ones. With the temporary type hidden,
  // the marker at 20 is passed over: number 1 is at 10, number 2 at 30 and number 3 at 40.
  markers.SetVisibleTypes(kAllMarkerTypes & ~MarkerTypeBit(EMarkerTemporary));
  Press(Qt::Key_M, 1);
  EXPECT_EQ(document.GetCursorPosition(), 10);
  Press(Qt::Key_M, 3);
  EXPECT_EQ(document.GetCursorPosition(), 40);
  // There is no fourth visible marker, so the cursor stays at 40. Marker numbers are checked
  // against the count and not just moved to the nearest one; the cursor is already on the last
  // marker here, so this row sees only that it does not leave it.
  Press(Qt::Key_M, 4);
  EXPECT_EQ(document.GetCursorPosition(), 40);
  g_waveSignaler.ActivateView(nullptr);

  // "F 9" with five tabs shows the last one.
  auto* const group =
      new TFileTabGroup(QUuid::createUuid().toByteArray(), QByteArray(), m_workspace->GetEditArea());
  m_workspace->GetEditArea()->SetActiveTabGroup(group, true);
  ASSERT_EQ(m_workspace->GetEditArea()->ActiveTabGroup(), group);
  // The pages added below are bare widgets, not documents. Blocking the group's signals until the
  // test ends keeps whatever is connected to them from being run with such pages.
  QSignalBlocker const quiet(group);
  for (int i = 0; i < 5; ++i)
    group->addTab(new QWidget, QStringLiteral("tab %1").arg(i));
  group->setCurrentIndex(0);
  // Tab numbers start at 1 and indexes at 0, and numbers beyond the count are clamped: 9 becomes 5
  // and shows index 4, while 2 shows index 1.
  Press(Qt::Key_F, 9);
  EXPECT_EQ(group->currentIndex(), 4);
  Press(Qt::Key_F, 2);
  EXPECT_EQ(group->currentIndex(), 1);
  // Deleting a page also takes its tab out of the group, so the count falls with each round and
  // the loop ends. Index 0 is used each time because the remaining tabs move up.
  while (group->count() > 0)
    delete group->widget(0);
  // Without tabs nothing happens.
  Press(Qt::Key_F, 1);
  EXPECT_EQ(group->currentIndex(), -1);
}

// Records the montage's notifications.
class TNotificationRecorder : public TEventSubscriber
{
public:
  TNotificationRecorder() : TEventSubscriber("recorder") {}
  void OnNotification(int event, long value, double number, void*, TEventPublisher*, int) override
  {
    // Event and value are widened to double so that a notification fits in one list and a whole
    // sequence can be compared at once. The pointer, the publisher and the last number are not
    // kept.
    received << QList<double>{double(event), double(value), number};
  }
  QList<QList<double>> received;
};

TEST_F(WorkspaceCommandsTest, PluginTabAndTrackShortcuts)
{
  m_workspace->SetUpApplicationWindow();
  m_workspace->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_workspace));
  // Without a plug-in window "E 1" does nothing; with one, its tabs: beyond the count the first, a
  // negative number the last.
  Press(Qt::Key_E, 1);
  TPluginWindow plugins;
  auto* const tabs = new TPluginTabBar(&plugins, 1);
  for (int i = 0; i < 3; ++i)
    tabs->addTab(QStringLiteral("plug-in %1").arg(i));
  struct TCase
  {
    int number;
    int expected;
  };
  // Three tabs have the indexes 0 to 2. Number 2 shows index 1 and 3 shows index 2; 9 is beyond
  // the count and goes to the first tab, unlike the file tabs, where it goes to the last.
  for (TCase const c : {TCase{2, 1}, TCase{3, 2}, TCase{9, 0}, TCase{1, 0}})
  {
    // Each row starts from the middle tab. The rows for 9 and 1 both expect index 0, and without
    // the reset the second would pass without moving anything.
    tabs->setCurrentIndex(1);
    Press(Qt::Key_E, c.number);
    EXPECT_EQ(tabs->currentIndex(), c.expected) << c.number;
  }
  // Called directly, since a letter and a digit cannot express a negative number.
  ActivatePluginTab(-1);
  EXPECT_EQ(tabs->currentIndex(), 2);

  // "T n" focuses track n - 1 of the focused montage, clamped to its tracks, and tells its views.
  Press(Qt::Key_T, 2);
  TMontage montage;
  // The clips lie on tracks 0 and 2, so the montage reaches to track 2 and track 1 has no clip. "T
  // 2" must still be able to focus track 1, and "T 9" is clamped to track 2.
  for (int track : {0, 2})
  {
    auto clip = std::make_unique<TClip>();
    clip->m_track = track;
    montage.AddClip(std::move(clip));
  }
  TMontageView view(&montage);
  g_montageSignaler.SetActiveView(&view);
  TNotificationRecorder recorder;
  // The recorder joins before the presses that are to be recorded, and for event 56 alone. It is
  // taken off the publisher again while both objects still exist.
  montage.GetPublisher().Subscribe(nullptr, 56, recorder, false);
  Press(Qt::Key_T, 2);
  EXPECT_EQ(montage.GetFocusedTrack(), 1);
  Press(Qt::Key_T, 9);
  EXPECT_EQ(montage.GetFocusedTrack(), 2);
  Press(Qt::Key_T, 3);
  EXPECT_EQ(montage.GetFocusedTrack(), 2);
  Press(Qt::Key_T, 1);
  EXPECT_EQ(montage.GetFocusedTrack(), 0);
  // Each row holds the event, whether the focus moved, and the track. "T 2" gives 1 and track 1,
  // "T 9" gives 1 and track 2. "T 3" asks for track 2, which already has the focus, so a
  // notification still comes but with 0. "T 1" then gives 1 and track 0.
  EXPECT_EQ(recorder.received, (QList<QList<double>>{{56, 1, 1}, {56, 1, 2}, {56, 0, 2}, {56, 1, 0}}));
  montage.GetPublisher().UnsubscribeAll(recorder);
  g_montageSignaler.SetActiveView(nullptr);
}

TEST_F(WorkspaceCommandsTest, RibbonLettersRunAloneAndStartTheirNumbers)
{
  m_workspace->SetUpApplicationWindow();
  m_workspace->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_workspace));
  TRibbonControl* const ribbon = m_workspace->GetRibbon();
  ASSERT_NE(ribbon, nullptr);
  // Translates the current section to its group by way of the section's key, so the expected
  // numbers do not rest on the position of a section in the ribbon.
  auto const group = [ribbon]
  { return TRibbonControl::GroupOfKey(ribbon->KeyOfSection(ribbon->CurrentSection())); };
  // Collects every section change and not just the final one. That is how a letter's own group
  // showing up briefly before the number's would be noticed.
  QList<int> shown;
  QObject::connect(ribbon, &TRibbon::SignalCurrentSectionChanged,
                   [&](int)
                   { shown << TRibbonControl::GroupOfKey(ribbon->KeyOfSection(ribbon->CurrentSection())); });
  auto const keys = [&](QList<Qt::Key> const& strokes)
  {
    shown.clear();
    for (Qt::Key const key : strokes)
      QTest::keyClick(m_workspace, key);
  };

  // A number after the letter: the ribbon tab of the number, never the letter's own group.
  struct TCase
  {
    QList<Qt::Key> strokes;
    QList<int> groups;
  };
  TCase const numbers[] = {
      {{Qt::Key_D, Qt::Key_5}, {3}},
      {{Qt::Key_D, Qt::Key_2}, {0}},
      {{Qt::Key_D, Qt::Key_3}, {1}},
      {{Qt::Key_D, Qt::Key_9}, {0}},
      // The letter then another key: the letter alone, then that key's own command.
      {{Qt::Key_F, Qt::Key_I}, {4, 2}},
      {{Qt::Key_D, Qt::Key_V}, {1, 0}},
  };
  for (TCase const& c : numbers)
  {
    keys(c.strokes);
    EXPECT_EQ(shown, c.groups) << c.strokes.first() << " " << c.strokes.last();
  }
  // A lone letter runs once nothing follows.
  keys({Qt::Key_F});
  // A lone letter may still be the start of a number, so nothing may have happened by the time the
  // key press returns. The wait that follows runs the event loop until the letter's own command
  // has been carried out.
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_TRUE(ProcessUntil([&] { return group() == 4; }));
  keys({Qt::Key_D});
  EXPECT_TRUE(ProcessUntil([&] { return group() == 1; }));
  EXPECT_EQ(shown, QList<int>{1});

  // A text field keeps its letters and numbers.
  auto* const field = new QLineEdit(m_workspace);
  field->show();
  field->setFocus();
  // The field must really have the focus, because the keys are the same ones that would otherwise
  // show a ribbon group: D 2 is one of the rows above.
  ASSERT_TRUE(ProcessUntil([field] { return field->hasFocus(); }));
  shown.clear();
  QTest::keyClicks(field, "d2");
  EXPECT_EQ(field->text(), "d2");
  EXPECT_TRUE(shown.isEmpty());
  delete field;
}

TEST_F(WorkspaceCommandsTest, TransportCommandsAskedChangeNothingExecutedChangeTheBar)
{
  m_workspace->SetUpApplicationWindow();
  TTransportBar* const bar = FindTransportBar(m_workspace);
  ASSERT_NE(bar, nullptr);
  // Both this and the extension flag below are references to the live values, so the state lambda
  // sees changes without fetching them again. The flag is not among the options the fixture
  // restores, hence the saved copy that is written back at the end.
  TTransportConfig& config = bar->GetCurrentConfig();
  bool& extension = GetTransportSettings().showTransportExtension;
  bool const savedExtension = extension;
  auto const state = [&]
  {
    // The loop flag has to stay first, because the check after the trigger takes it from the front
    // of the earlier list.
    return QList<int>{config.loop, config.rangeKind, config.aurFlag,
                      extension,   config.preFlag,   config.posFlag};
  };
  for (char const* name : {"ActLoopPlayback", "ActLoop"})
  {
    SCOPED_TRACE(name);
    QList<int> const before = state();
    ASSERT_NE(Registry().CreateAction(name), nullptr);
    QAction* const action = Registry().UpdateAction(name);
    EXPECT_TRUE(action->isEnabled());
    EXPECT_EQ(state(), before) << "asking changed something";
    ASSERT_TRUE(Registry().TriggerAction(name));
    EXPECT_EQ(config.loop, !before.first()) << "executed once, it flips once";
  }
  // A chosen range is the bar's own from then on.
  for (auto const& [name, kind] : {std::pair<char const*, int>{"ActTranspRangeSel", 2},
                                   {"ActTranspRangeMarkers", 4},
                                   {"ActTranspRangeClip", 8}})
  {
    QAction* const action = Registry().GetAction(name);
    ASSERT_NE(action, nullptr) << name;
    // The start values differ from the expected ones in both fields, so neither check can pass
    // unless the command has written it.
    config.rangeKind = 0;
    config.aurFlag = true;
    // The action is triggered directly, and QAction ignores a trigger while disabled. Enabling it
    // by hand allows the ranges to be tested without a selection, markers or a clip. It is also
    // unchecked first, so the trigger counts as choosing the range.
    action->setEnabled(true);
    action->setChecked(false);
    action->trigger();
    EXPECT_EQ(config.rangeKind, kind) << name;
    EXPECT_FALSE(config.aurFlag) << name;
  }
  // The toggles flip back when executed again.
  QList<int> const before = state();
  Registry().TriggerAction("ActLoop");
  Registry().TriggerAction("ActLoop");
  EXPECT_EQ(state(), before);
  // Stop waits for playback.
  ASSERT_NE(Registry().CreateAction("ActStop"), nullptr);
  EXPECT_FALSE(Registry().UpdateAction("ActStop")->isEnabled());
  extension = savedExtension;
}

TEST_F(WorkspaceCommandsTest, NewFileGroupCommandsAddOneGroupEach)
{
  m_workspace->SetUpApplicationWindow();
  TProject& project = GetProject();
  for (char const* name : {"ActNewFileGroupAsActiveFileGroup", "ActNewFileGroupSingleTabGroup",
                           "ActNewFileGroupTwoTabGroupsHorz", "ActNewFileGroupTwoTabGroupsVert",
                           "ActNewFileGroupThreeTabGroupsHorz", "ActNewFileGroupThreeTabGroupsVert",
                           "ActNewFileGroupThreeTabGroupsExt"})
  {
    SCOPED_TRACE(name);
    // Counted anew in each round, since the groups of the earlier rounds stay in the project. The
    // fixture removes them after the test.
    int const before = project.GetFileGroups().size();
    ASSERT_NE(Registry().CreateAction(name), nullptr);
    EXPECT_TRUE(Registry().UpdateAction(name)->isEnabled());
    EXPECT_EQ(project.GetFileGroups().size(), before) << "asking made a group";
    ASSERT_TRUE(Registry().TriggerAction(name));
    EXPECT_EQ(project.GetFileGroups().size(), before + 1);
  }
  // Without floating meter windows their switch has nothing to toggle.
  ASSERT_NE(Registry().CreateAction("ActToggleFloatingMeters"), nullptr);
  EXPECT_FALSE(Registry().UpdateAction("ActToggleFloatingMeters")->isEnabled());
}

TEST_F(WorkspaceCommandsTest, TheInsertMarkerMenuAndTheMontageRefresh)
{
  std::unique_ptr<TMenu> const menu(m_workspace->CreateInsertMarkerMenu());
  QStringList entries;
  // Separators have no name to compare, so a dash stands for them and their position is checked
  // along with the entries.
  for (QAction const* const action : menu->actions())
    entries << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
  EXPECT_EQ(entries, (QStringList{"ActInsertGenericMarker", "-", "ActInsertRegionStartMarker",
                                  "ActInsertRegionEndMarker"}));

  // Which actions ask again, in order, for the montage's notifications.
  QByteArrayList asked;
  QByteArrayList const names = {
      "ActUndo",          "ActMonClearHistory", "ActRevertToSavedDoc",      "ActCutInMontage",
      "ActGroupClips",    "ActSplitAtCursor",   "ActSplitSelectedAtCursor", "ActMoveTrackUp",
      "ActMoveTrackDown", "ActDeselectMarkers"};
  // Puts a recorder under each name in the window's registry. Its handler only notes that it was
  // asked, so the list shows which actions a notification refreshes and in which order. The name
  // is captured by value, the list by reference.
  for (QByteArray const& name : names)
    Registry().Register(name, new QAction(m_workspace), [&asked, name](QAction&) { asked << name; });
  // Drops whatever was asked during registration, so the cases start from an empty list.
  asked.clear();
  TEventPublisher montage("AudioMontage");
  TEventPublisher wave("Wave");
  struct TCase
  {
    TEventPublisher* publisher;
    int code;
    QByteArrayList expected;
  };
  // The sender counts as much as the code. Code 33 refreshes four actions when it comes from the
  // montage publisher, but none of them when it comes from the wave publisher or from no publisher
  // at all. The codes with an empty list must leave the recorded actions alone.
  TCase const cases[] = {
      {&montage, 33, {"ActCutInMontage", "ActGroupClips", "ActSplitAtCursor", "ActSplitSelectedAtCursor"}},
      {&montage, 25, {"ActCutInMontage", "ActGroupClips"}},
      {&montage, 56, {"ActMoveTrackUp", "ActMoveTrackDown"}},
      {&montage, 44, {"ActDeselectMarkers"}},
      {&montage, 3, {"ActUndo", "ActMonClearHistory", "ActRevertToSavedDoc"}},
      {&montage, 88, {}},
      {&montage, 13, {}},
      {&wave, 33, {}},
      {nullptr, 33, {}},
  };
  for (TCase const& c : cases)
  {
    asked.clear();
    m_workspace->OnNotification(c.code, 0, 0, nullptr, c.publisher, 0);
    EXPECT_EQ(asked, c.expected) << c.code;
  }
}

TEST_F(WorkspaceCommandsTest, RemoteCommandsStepTheFocusedViewAndRefuseBadAmounts)
{
  // The workspace gets the parameter itself; only its name counts.
  auto const parameter = [](char const* name)
  {
    TControllableParameter::TSeed seed;
    seed.context = "Wave|AudioMontage";
    seed.name = name;
    return TControllableParameter(seed);
  };
  // No view: nothing to step, and never a value to send back.
  TControllableParameter zoom = parameter("ZoomTimeLine");
  TControllableParameter next = parameter("SelectNextTrack");
  TControllableParameter unknown = parameter("NoSuchCommand");
  // With no active view these calls have nothing to act on and must simply return. The value -1.0
  // answers both for a known name and for an unknown one.
  m_workspace->OnParameterStep(&zoom, 1, 2);
  m_workspace->OnParameterValue(&next, 1);
  EXPECT_EQ(m_workspace->GetParameterValue(&zoom), -1.0);
  EXPECT_EQ(m_workspace->GetParameterValue(&unknown), -1.0);

  TWave document(nullptr);
  TWaveView view(&document);
  // The view is not shown in this test, so no layout gives it a size; it is set by hand to give
  // the pane an area to zoom.
  view.resize(800, 400);
  g_waveSignaler.ActivateView(&view);
  TWaveControl* const pane = view.GetMainControl();
  ASSERT_NE(pane, nullptr);
  struct TCase
  {
    char const* name;
    int kind;
    double amount;
    bool changes;
  };
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const huge = std::numeric_limits<double>::max();
  // Kinds 1 and 2 are accepted, 3 and -1 refused. NaN is refused even with an accepted kind, while
  // the largest finite amounts still have to zoom. "ZoomTimeLine2" shows that the name is compared
  // whole and not by its beginning, and "ScrollTracks" moves nothing in an audio file view.
  TCase const cases[] = {
      {"ZoomTimeLine", 1, 2, true},     {"ZoomTimeLine", 1, -2, true},   {"ZoomTimeLine", 3, 2, false},
      {"ZoomTimeLine", -1, 2, false},   {"ZoomTimeLine", 1, nan, false}, {"ZoomTimeLine", 2, huge, true},
      {"ZoomTimeLine", 2, -huge, true}, {"NoSuchCommand", 1, 2, false},  {"ScrollTracks", 1, 2, false},
      {"ZoomTimeLine2", 1, 2, false},
  };
  for (TCase const& c : cases)
  {
    // Taken again for each row, so the zoom left by the earlier rows does not matter; the mask is
    // zero when the step changed nothing.
    TWaveControlSnapshot const before = pane->CaptureSnapshot(0);
    TControllableParameter moved = parameter(c.name);
    m_workspace->OnParameterStep(&moved, c.kind, c.amount);
    EXPECT_EQ(NavigationChangeMask(before, pane->CaptureSnapshot(0)) != 0, c.changes)
        << c.name << " " << c.kind << " " << c.amount;
  }
}

TEST_F(WorkspaceCommandsTest, TheFileMenusAreBuiltOnceAndShowTheRecentFilesEachTime)
{
  TMenu* const newMenu = m_workspace->GetNewFileMenu();
  // The same pointer on the second call shows that the menu is kept by the window. It is therefore
  // not deleted here, unlike the menus further down that the test creates and holds itself.
  EXPECT_EQ(m_workspace->GetNewFileMenu(), newMenu);
  QStringList entries;
  for (QAction const* const action : newMenu->actions())
    if (!action->isSeparator())
      entries << action->objectName();
  EXPECT_EQ(entries, (QStringList{"ActNewWave", "ActNewMontage", "ActNewPodcast"}));

  TFileHistorian::Clear();
  QDateTime const now = QDateTime::currentDateTimeUtc();
  // This entry's second time is ten seconds earlier than that of the file added later, so newest
  // first puts b.mon ahead of a.wav.
  TFileHistorian::AddRecentFile(TFileName(QStringLiteral("/music/a.wav")), 1, now, now.addSecs(-10), 0);
  TMenu* const openMenu = m_workspace->GetOpenFileMenu();
  EXPECT_EQ(m_workspace->GetOpenFileMenu(), openMenu);
  auto const recent = [&]
  {
    QStringList names;
    // The menu holds other entries as well. The property marks those that stand for recent files,
    // so the rest of the menu can change without affecting this test.
    for (QAction const* const action : openMenu->actions())
      if (action->property("_ambrel_RecentFile").isValid())
        names << action->text();
    return names;
  };
  // Sends the signal that precedes opening without popping the menu up. It is repeated after each
  // change of the history: the old entries must be replaced and not added to, so a.wav appears
  // once the second time and nothing is left after the history is cleared.
  emit openMenu->aboutToShow();
  EXPECT_EQ(recent(), QStringList{"a.wav"});
  TFileHistorian::AddRecentFile(TFileName(QStringLiteral("/music/b.mon")), 2, now, now, 0);
  emit openMenu->aboutToShow();
  EXPECT_EQ(recent(), (QStringList{"b.mon", "a.wav"})) << "newest first, each once";
  TFileHistorian::Clear();
  emit openMenu->aboutToShow();
  EXPECT_TRUE(recent().isEmpty());

  // The open-by-kind menu names the kinds that have a factory, by their titles and icons.
  ASSERT_NE(GetWaveKindFactory(), nullptr);
  // The menu has the window as its parent and is still held by a unique_ptr. It is destroyed at
  // the end of the test, before the window, and a QObject leaves its parent when it is deleted, so
  // it is not deleted twice.
  std::unique_ptr<TMenu> const byKind(
      m_workspace->CreateOpenByKindMenu(m_workspace, [](QStringList const&) {}));
  ASSERT_FALSE(byKind->actions().isEmpty());
  EXPECT_EQ(byKind->parent(), m_workspace);
  for (QAction const* const entry : byKind->actions())
  {
    QByteArray const kind = entry->data().toByteArray();
    TDocFactory const* const factory = TDocManager::FindFactory(kind);
    ASSERT_NE(factory, nullptr) << kind.constData();
    EXPECT_EQ(entry->text(), factory->GetDocumentType() + "...");
    bool number = false;
    // Removes the three dots and requires that the rest is not a number: "Audio File..." leaves
    // "Audio File", which does not convert. A title that came out as a bare number would be caught
    // here.
    entry->text().chopped(3).toInt(&number);
    EXPECT_FALSE(number) << qPrintable(entry->text());
    EXPECT_FALSE(entry->icon().isNull()) << kind.constData();
  }
  QAction* const waves = byKind->actions().first();
  EXPECT_EQ(waves->data().toByteArray(), "Wave");
  // The literal title is checked only if the factory registered for "Wave" is a TWaveFactory; with
  // another one the comparison with the factory's own title above has to suffice.
  if (dynamic_cast<TWaveFactory const*>(TDocManager::FindFactory(QByteArray("Wave"))))
  {
    EXPECT_EQ(waves->text(), "Audio File...");
  }

  // Choosing an entry asks for files of that kind from its open folder, several at once; the
  // chosen names reach the callback, a cancelled dialog reaches nothing.
  TDocFactory* const waveFactory = TDocManager::FindFactory(QByteArray("Wave"));
  // The factory is shared by the process, so its folder is put back once both dialogs have been
  // answered.
  QString const folderBefore = waveFactory->GetOpenFolder();
  waveFactory->SetOpenFolder(QStringLiteral("/audio/in"));
  QStringList answer{QStringLiteral("/audio/in/a.wav"), QStringLiteral("/audio/in/b.wav")};
  QStringList asked;
  // The replacement captures locals by reference, so the previous dialog must be set again before
  // they go out of scope. The captured answer also lets the test empty it between the two
  // triggers, which makes the second dialog look cancelled.
  TOpenFilesDialog const previous = SetOpenFilesDialog(
      [&](QWidget*, QString const& caption, QString const& folder, QString const&, bool several)
      {
        asked << caption << folder << (several ? "several" : "one");
        return answer;
      });
  QList<QStringList> received;
  std::unique_ptr<TMenu> const choosing(
      m_workspace->CreateOpenByKindMenu(m_workspace, [&](QStringList const& files) { received << files; }));
  choosing->actions().first()->trigger();
  answer.clear();
  choosing->actions().first()->trigger();
  SetOpenFilesDialog(previous);
  waveFactory->SetOpenFolder(folderBefore);
  // Two triggers leave six entries, three per dialog; these are the ones of the first.
  EXPECT_EQ(asked.mid(0, 3), (QStringList{"Open", "/audio/in", "several"}));
  // A single list with both files shows that one choice makes one call, and that the cancelled
  // dialog did not reach the callback with an empty list.
  EXPECT_EQ(received, (QList<QStringList>{{"/audio/in/a.wav", "/audio/in/b.wav"}}));
}

TEST_F(WorkspaceCommandsTest, EachFamilysCommandsAndCustomActionsGoToTheSameView)
{
  TWave document(nullptr);
  TWaveView waveView(&document);
  TMontage montage;
  TMontageView montageView(&montage);
  TActionSeed const* const seed = FindActionSeed("ActMoveCursorToEnd");
  ASSERT_NE(seed, nullptr);
  // 66304 is 0x10300, the family used in the table below, so the custom action made from this seed
  // belongs to the rows with that value.
  ASSERT_EQ(seed->context, 66304);
  TAction custom("ActMoveCursorToEnd>1", *seed, nullptr, &Registry());
  struct TCase
  {
    bool wave;
    bool montage;
    int family;
    QObject* view;
  };
  // 0x10100 reaches the audio file view and 0x10200 the montage view, and neither falls back to
  // the other. 0x10300 takes either, with the audio file view first when both are active. 0x10500
  // and 0x200 find no view even though both are there.
  TCase const cases[] = {
      {false, false, 0x10300, nullptr},     {true, false, 0x10300, &waveView},
      {false, true, 0x10300, &montageView}, {true, true, 0x10300, &waveView},
      {true, true, 0x10100, &waveView},     {false, true, 0x10100, nullptr},
      {true, true, 0x10200, &montageView},  {true, true, 0x10500, nullptr},
      {true, true, 0x200, nullptr},
  };
  for (TCase const& c : cases)
  {
    g_waveSignaler.ActivateView(c.wave ? &waveView : nullptr);
    g_montageSignaler.SetActiveView(c.montage ? &montageView : nullptr);
    EXPECT_EQ(ActiveViewOfContextFamily(c.family), c.view) << c.wave << c.montage << " " << c.family;
    // The custom action has the family of its seed, so asking for its target only makes sense in
    // those rows.
    if (c.family != 0x10300)
      continue;
    // The custom action of the family: the audio file's overview pane for a non-zero argument.
    QObject* const expected = c.view == &waveView ? waveView.GetOverviewControl() : c.view;
    EXPECT_EQ(m_workspace->GetCustomActionTarget(&custom, 1), expected) << c.wave << c.montage;
  }
  // An audio file command found by its slot is the main pane's; one that asks for the view, the view's.
  EXPECT_EQ(AudioFileTarget(waveView, nullptr, QVariant()), waveView.GetMainControl());
  EXPECT_EQ(AudioFileTarget(waveView, nullptr, 1), waveView.GetOverviewControl());
  // Set last because it outranks the argument: with the same 1 that gave the overview pane a
  // moment ago, the target is now the view itself.
  custom.setProperty(TActionRegistry::kWantsViewProperty, true);
  EXPECT_EQ(AudioFileTarget(waveView, &custom, 1), &waveView);
  // Both views are locals, so the signalers let go of them while they still exist.
  g_waveSignaler.ActivateView(nullptr);
  g_montageSignaler.SetActiveView(nullptr);
}

TEST_F(WorkspaceCommandsTest, TheRegistryIsKnownByItsName)
{
  EXPECT_EQ(Registry().GetName(), "VarneloMainWindowRegistry");
  EXPECT_EQ(Registry().GetName(), TMainWorkspace::kRegistryName);
}

TEST_F(WorkspaceCommandsTest, ShowHideMasterSectionClosesAVisibleWindowAndRevealsAClosedOne)
{
  // Before the Master Section window exists the command is off.
  EXPECT_FALSE(Registry().UpdateAction("ActShowHideMasterSection")->isEnabled());
  m_workspace->SetUpApplicationWindow();
  TWindowManager& manager = m_workspace->GetWindowManager();
  // The window itself is not shown in this test. What is compared is whether the manager holds the
  // panel open, not whether it can be seen on the screen; the next test covers that.
  ASSERT_TRUE(manager.IsPanelOpen("MasterSectionWindow"));
  ASSERT_TRUE(Registry().TriggerAction("ActShowHideMasterSection"));
  EXPECT_FALSE(manager.IsPanelOpen("MasterSectionWindow"));
  ASSERT_TRUE(Registry().TriggerAction("ActShowHideMasterSection"));
  EXPECT_TRUE(manager.IsPanelOpen("MasterSectionWindow"));
}

TEST_F(WorkspaceCommandsTest, ShowHideMasterSectionIsCheckedWhileTheWindowIsShown)
{
  m_workspace->SetUpApplicationWindow();
  // A widget counts as visible only when its ancestors are shown, so the main window has to be on
  // the screen before the panel's visibility means anything.
  m_workspace->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_workspace));
  TWindowManager& manager = m_workspace->GetWindowManager();
  QWidget* const window = manager.RegisteredTabPanel("MasterSectionWindow");
  ASSERT_NE(window, nullptr);
  // The action is updated this once and its mark is read directly from then on. The mark must
  // therefore follow the window by itself, without being asked again.
  QAction* const action = Registry().UpdateAction("ActShowHideMasterSection");
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(action->isCheckable());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }));
  EXPECT_TRUE(action->isChecked());

  ASSERT_TRUE(Registry().TriggerAction("ActShowHideMasterSection"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
  EXPECT_FALSE(action->isChecked());
  ASSERT_TRUE(Registry().TriggerAction("ActShowHideMasterSection"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }));
  EXPECT_TRUE(action->isChecked());
  // Closed another way (the dock's own button): the mark follows too.
  manager.ClosePanel("MasterSectionWindow");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
  EXPECT_FALSE(action->isChecked());
}

namespace
{
class TPlayRecordingWorkspace : public TMainWorkspace
{
public:
  // The overrides only note the call, so the test needs no playback. The option is part of the
  // text, which lets the toggle be checked for passing 0.
  void _ActGlobalPlay(int options) override { calls << QStringLiteral("play %1").arg(options); }
  void _ActGlobalPlayStart() override { calls << QStringLiteral("start"); }
  void _ActGlobalPlayStop() override { calls << QStringLiteral("stop"); }
  QStringList calls;
};
} // namespace

TEST_F(WorkspaceCommandsTest, PlayToggleAndStopRunTheGlobalOnesAfterTheEvent)
{
  TPlayRecordingWorkspace workspace;
  // This window is on the stack and must not be deleted by Qt when it closes.
  workspace.setAttribute(Qt::WA_DeleteOnClose, false);
  // The fixture connected the actions of its own window only; this one has a separate registry
  // that needs the same call before it is used.
  workspace.GetActionRegistry().ConnectActions();
  struct TCase
  {
    char const* action;
    char const* call;
  };
  for (TCase const c : {TCase{"ActStartPlayback", "start"}, TCase{"ActTogglePlayback", "play 0"},
                        TCase{"ActStopPlayback", "stop"}})
  {
    workspace.calls.clear();
    ASSERT_TRUE(workspace.GetActionRegistry().TriggerAction(c.action)) << c.action;
    // The call is posted and not made directly, so the list must still be empty when the trigger
    // returns. It fills once the event loop runs, and comparing the whole list then also rules out
    // a second call made by that time.
    EXPECT_TRUE(workspace.calls.isEmpty()) << "not within the triggering event";
    EXPECT_TRUE(ProcessUntil([&] { return !workspace.calls.isEmpty(); })) << c.action;
    EXPECT_EQ(workspace.calls, QStringList{c.call});
  }
}

#include "WorkspaceCommandsTest.moc"
