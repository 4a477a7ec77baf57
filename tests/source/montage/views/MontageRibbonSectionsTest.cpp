// The montage's ribbon sections: which sections and panels show for each kind of document, the
// actions their buttons carry, the magnets that follow snapping and the end offset that switching the
// custom end cue point on asks for; the montage window's insert-marker commands that take the
// ribbon's names.
#include "source/montage/views/MontageRibbonSections.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/TClip.h"
#include "source/montage/ui/TEndCuePointOffset.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/preferences/ui/ValueEditControls.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// SetUp makes a plain action for each of these names and registers it before the ribbon is built.
// A name that a section's button or menu is expected to carry has to stand here too, because the
// tests compare the object names of the actions that the built buttons and menus really hold.
char const* const kActions[] = {"ActEditClipSource",
                                "ActCutInMontage",
                                "ActCopyInMontage",
                                "ActPasteInMontage",
                                "ActSplitAtCursor",
                                "ActDeleteInMontage",
                                "ActGlobalSnap",
                                "ActMonMagnetizeStart",
                                "ActMonMagnetizeClipStart",
                                "ActMonMagnetizeClipEnd",
                                "ActMonMagnetizeCue",
                                "ActMonMagnetizeEndCue",
                                "ActMonMagnetizeTime",
                                "ActMonMagnetizeMarkers",
                                "ActMonMagnetizeCursor",
                                "ActMuteClip",
                                "ActCuePointAtCursor",
                                "ActCuePointAtPreGap",
                                "ActCuePointFadeIn",
                                "ActCuePointFadeOut",
                                "ActCustomEndCuePoint",
                                "ActInsertGenericMarker",
                                "ActInsertRegionStartMarker",
                                "ActInsertRegionEndMarker",
                                "ActCreateGenericRegionFromSelection",
                                "ActInsertWaveAtStart",
                                "ActInsertWaveAtEnd",
                                "ActInsertWaveAtCursor",
                                "ActAddAudioFilesAtCursor"};

// Each test gets a fresh ribbon over actions of its own, so nothing checked or greyed in one test
// reaches the next. The members' order matters: the host, which owns the actions as their parent,
// is declared first and so destroyed last, after the registry that refers to them.
class MontageRibbonSectionsTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // No stored names from an earlier ribbon.
    if (g_app)
    {
      // An invalid QVariant here means that the key was not stored. TearDown uses that to choose
      // between writing the old value back and removing whatever the test left under the key.
      m_saved = g_app->GetAppSettings().GetSettings().value("Ribbon/State");
      g_app->GetAppSettings().GetSettings().remove("Ribbon/State");
    }
    for (char const* name : kActions)
    {
      // The constructor's string is the action's text, not its object name. The object name that
      // ButtonActions and the menu checks read is not set in this loop.
      auto* action = new QAction(QString::fromLatin1(name), &m_host);
      // Qt ignores setChecked on an action that is not checkable, and trigger flips the state of a
      // checkable one. Without this the snapping and end cue tests could not switch anything on.
      action->setCheckable(QByteArray(name) == "ActGlobalSnap" ||
                           QByteArray(name) == "ActCustomEndCuePoint" || QByteArray(name) == "ActMuteClip");
      m_registry.Register(name, action);
    }
    // The program's own builders, which stay registered for the windows other tests make.
    RegisterMontageRibbonSections();
    // The ribbon comes last: it is handed the registry and uses the section builders, so both have
    // to be filled by now. The tests look up panels and buttons straight after SetUp.
    m_ribbon = std::make_unique<TRibbonControl>(&m_host, nullptr, nullptr, &m_registry);
  }
  void TearDown() override
  {
    // The ribbon goes while the registry and the host it was given still exist, and before the
    // stored value is put back, so nothing it might write on its way out replaces the restored
    // value.
    m_ribbon.reset();
    if (!g_app)
      return;
    QSettings& settings = g_app->GetAppSettings().GetSettings();
    if (m_saved.isValid())
      settings.setValue("Ribbon/State", m_saved);
    else
      settings.remove("Ribbon/State");
  }
  QStringList PanelTitles(int key) const
  {
    // The key must belong to an existing section, as the result of SectionOfKey is used unchecked.
    // A section without panels gives an empty list, which is what the test expects of key 17.
    QStringList titles;
    for (TRibbonPanel* panel : m_ribbon->SectionOfKey(key)->Panels())
      titles << panel->GetTitle();
    return titles;
  }
  TRibbonPanel* PanelOf(int key, QString const& title) const
  {
    // Titles are compared exactly, including case, and the first match wins. The result is nullptr
    // where the section has no panel of that title.
    for (TRibbonPanel* panel : m_ribbon->SectionOfKey(key)->Panels())
      if (panel->GetTitle() == title)
        return panel;
    return nullptr;
  }
  // The names of the actions the panel's action buttons carry, in order.
  QStringList ButtonActions(int key, QString const& title) const
  {
    // A missing panel gives an empty list, so a wrong title fails the caller's comparison. Buttons
    // without a default action are left out and do not show as gaps.
    QStringList names;
    if (TRibbonPanel* panel = PanelOf(key, title))
      for (QToolButton* button : panel->Buttons())
        if (button->defaultAction())
          names << button->defaultAction()->objectName();
    return names;
  }
  QAction* Action(char const* name) const { return m_registry.GetAction(name); }

  QWidget m_host;
  QVariant m_saved;
  TActionRegistry m_registry;
  std::unique_ptr<TRibbonControl> m_ribbon;
};
} // namespace

TEST_F(MontageRibbonSectionsTest, SectionsAndPanelsFollowTheKindOfDocument)
{
  montage_test::TSelectingMontage montage(TSamplePattern(0x8105, 2, true, 44100), "M");
  // The wave lives on the heap so that the test can destroy it before the condemned audio files
  // are deleted at the end. The other documents are locals and last until the test returns.
  auto wave =
      std::make_unique<TWave>(TSamplePattern(MakeBitFormatFlags(16, 1), 2, true, 44100), false, "wave");
  TPodcastDoc podcast;
  QObject other;
  struct TCase
  {
    // The first two flags are for sections 7 and 14 as a whole. The two panel flags concern panels
    // of section 14 and are read only where insertShown is true. The closing montage row checks
    // that the sections come back after documents that hid them.
    char const* what;
    QObject* document;
    bool editShown;
    bool insertShown;
    bool audioFilePanel;
    bool importPanel;
  } const cases[] = {{"montage", &montage, true, true, false, true},
                     {"audio file", wave.get(), false, true, true, false},
                     {"podcast", &podcast, false, false, false, false},
                     {"no document", nullptr, false, false, false, false},
                     {"another object", &other, false, false, false, false},
                     {"montage again", &montage, true, true, false, true}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    m_ribbon->ConfigureForDocument(c.document);
    EXPECT_EQ(m_ribbon->SectionOfKey(7)->IsShown(), c.editShown);
    EXPECT_EQ(m_ribbon->SectionOfKey(14)->IsShown(), c.insertShown);
    // Section 17 stays hidden for every kind of document. It is looked at again after the call
    // below, so that the function may neither report the section as shown nor show it as a side
    // effect.
    EXPECT_FALSE(m_ribbon->SectionOfKey(17)->IsShown());
    EXPECT_FALSE(ConfigureMontageProcessSection(*m_ribbon, c.document));
    EXPECT_FALSE(m_ribbon->SectionOfKey(17)->IsShown());
    if (!c.insertShown)
      continue;
    // isHidden reads the panel's own flag, so it can be judged although the host window is never
    // shown. isVisible would be false for each panel here.
    EXPECT_FALSE(PanelOf(14, "Markers")->isHidden());
    EXPECT_EQ(!PanelOf(14, "Audio File")->isHidden(), c.audioFilePanel);
    EXPECT_EQ(!PanelOf(14, "Import")->isHidden(), c.importPanel);
  }
  // The ribbon outlives this test's body, as TearDown destroys it, while the montage and the other
  // documents go when the body ends. Configuring it for no document first keeps it from being left
  // on one that is gone.
  m_ribbon->ConfigureForDocument(nullptr);
  wave.reset();
  // The audio file of the document goes once nothing reads it.
  DeleteCondemnedAudioFiles();
}

TEST_F(MontageRibbonSectionsTest, PanelsCarryTheirActionsInOrder)
{
  // The numeric keys are how the ribbon finds a section, while the names are separate strings.
  // Checking both pins each key to its section, so that swapped keys do not pass unnoticed.
  EXPECT_EQ(m_ribbon->SectionOfKey(7)->GetName(), QByteArray("EditMontage"));
  EXPECT_EQ(m_ribbon->SectionOfKey(14)->GetName(), QByteArray("MontageInsert"));
  EXPECT_EQ(m_ribbon->SectionOfKey(17)->GetName(), QByteArray("MontageProcess"));
  EXPECT_EQ(PanelTitles(7), QStringList({"Source", "Clipboard", "Split", "Removal", "Snapping", "Clip"}));
  EXPECT_EQ(PanelTitles(14), QStringList({"Markers", "Audio File", "Import"}));
  EXPECT_TRUE(PanelTitles(17).isEmpty());
  // Snapping and Clip are absent from these rows. Their menu buttons and check boxes are found by
  // object name further down.
  struct TCase
  {
    int key;
    char const* panel;
    QStringList actions;
  } const cases[] = {
      {7, "Source", {"ActEditClipSource"}},
      {7, "Clipboard", {"ActCutInMontage", "ActCopyInMontage", "ActPasteInMontage"}},
      {7, "Split", {"ActSplitAtCursor"}},
      {7, "Removal", {"ActDeleteInMontage"}},
      {14,
       "Markers",
       {"ActInsertGenericMarker", "ActInsertRegionStartMarker", "ActInsertRegionEndMarker",
        "ActCreateGenericRegionFromSelection"}},
      {14, "Audio File", {"ActInsertWaveAtStart", "ActInsertWaveAtEnd", "ActInsertWaveAtCursor"}},
      {14, "Import", {"ActAddAudioFilesAtCursor"}},
  };
  for (TCase const& c : cases)
    EXPECT_EQ(ButtonActions(c.key, c.panel), c.actions) << c.panel;
  // The large buttons show their text under the icon, the clipboard's beside it.
  EXPECT_EQ(PanelOf(7, "Split")->Buttons().value(0)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  EXPECT_EQ(PanelOf(7, "Clipboard")->Buttons().value(0)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  // Each insert-audio-file button and the import button open the menu of the open audio files.
  for (QToolButton* button : PanelOf(14, "Audio File")->Buttons() + PanelOf(14, "Import")->Buttons())
  {
    // With InstantPopup a press opens the menu and does not trigger the button's own action. The
    // action named in the table above therefore serves these buttons as their face, and the choice
    // is made in the menu.
    EXPECT_NE(button->menu(), nullptr);
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
  }

  // The menus: the magnets, and the cue point's entries with the end offset last.
  auto menuNames = [](QToolButton* button)
  {
    // A separator is written as "-", so the lists below pin the grouping of a menu as well as the
    // order of its entries.
    QStringList names;
    for (QAction* action : button->menu()->actions())
      names << (action->isSeparator() ? QString("-") : action->objectName());
    return names;
  };
  auto* magnets = PanelOf(7, "Snapping")->findChild<QToolButton*>("Magnets");
  ASSERT_NE(magnets, nullptr);
  EXPECT_EQ(menuNames(magnets),
            QStringList({"ActMonMagnetizeStart", "ActMonMagnetizeClipStart", "ActMonMagnetizeClipEnd",
                         "ActMonMagnetizeCue", "ActMonMagnetizeEndCue", "ActMonMagnetizeTime",
                         "ActMonMagnetizeMarkers", "ActMonMagnetizeCursor"}));
  auto* cue = PanelOf(7, "Clip")->findChild<QToolButton*>("CuePoint");
  ASSERT_NE(cue, nullptr);
  EXPECT_EQ(menuNames(cue),
            QStringList({"ActCuePointAtCursor", "-", "ActCuePointAtPreGap", "ActCuePointFadeIn",
                         "ActCuePointFadeOut", "-", "ActCustomEndCuePoint", "EndCuePointOffset"}));
  // The two check boxes carry the names of the actions they stand for, which is how they are found
  // here.
  EXPECT_NE(PanelOf(7, "Snapping")->findChild<QCheckBox*>("ActGlobalSnap"), nullptr);
  EXPECT_NE(PanelOf(7, "Clip")->findChild<QCheckBox*>("ActMuteClip"), nullptr);
}

TEST_F(MontageRibbonSectionsTest, MagnetsAreGreyedWhileSnappingIsOff)
{
  auto* magnets = PanelOf(7, "Snapping")->findChild<QToolButton*>("Magnets");
  ASSERT_NE(magnets, nullptr);
  // SetUp leaves ActGlobalSnap unchecked, so the button has to start greyed before any signal has
  // arrived. The last value of the loop below is true, which the check after it relies on.
  EXPECT_FALSE(magnets->isEnabled());
  for (bool on : {true, false, true})
  {
    Action("ActGlobalSnap")->setChecked(on);
    EXPECT_EQ(magnets->isEnabled(), on) << on;
  }
  // Snapping is still checked at this point. The button must go grey because the action itself is
  // disabled, so it has to follow both the checked and the enabled state.
  Action("ActGlobalSnap")->setEnabled(false);
  EXPECT_FALSE(magnets->isEnabled());
}

TEST_F(MontageRibbonSectionsTest, SwitchingTheCustomEndCuePointOnAsksForItsOffsetButARefreshDoesNot)
{
  auto* endOffset = PanelOf(7, "Clip")->findChild<QAction*>("EndCuePointOffset");
  ASSERT_NE(endOffset, nullptr);
  EXPECT_EQ(endOffset->text(), QString("End Offset..."));
  // Asking for the offset is observed as a triggered signal of the menu entry. The count therefore
  // rises by one for each time the user would be asked.
  QSignalSpy opened(endOffset, &QAction::triggered);
  QAction* custom = Action("ActCustomEndCuePoint");
  EXPECT_FALSE(endOffset->isEnabled());

  // From the menu: on asks, off does not; the entry follows the state.
  custom->trigger();
  EXPECT_TRUE(custom->isChecked());
  EXPECT_EQ(opened.count(), 1);
  EXPECT_TRUE(endOffset->isEnabled());
  custom->trigger();
  EXPECT_EQ(opened.count(), 1);
  EXPECT_FALSE(endOffset->isEnabled());

  // The registry bringing the state up to date switches it on without asking.
  m_registry.Register("ActCustomEndCuePoint", custom, [](QAction& action) { action.setChecked(true); });
  // The updater just registered calls setChecked, which emits toggled but not triggered. The
  // greying of the entry has to follow the checked state, while the asking has to follow the
  // user's trigger; if it hung on toggled, each refresh that switches the state on would ask
  // again.
  m_registry.UpdateAction("ActCustomEndCuePoint");
  EXPECT_TRUE(custom->isChecked());
  EXPECT_TRUE(endOffset->isEnabled());
  EXPECT_EQ(opened.count(), 1);
}

// The montage window's insert-marker commands name their markers from the main window's ribbon.
TEST(MontageMarkerNamesTest, TheInsertCommandsTakeTheRibbonsNames)
{
  // The commands below are called with a null registry and are not told of the ribbon, so they
  // have to reach it through the main window made here. It is deleted by hand after the view's
  // block has closed.
  auto* const workspace = new TMainWorkspace;
  TRibbonControl* const ribbon = workspace->GetRibbon();
  ASSERT_NE(ribbon, nullptr);
  ASSERT_NE(ribbon->findChild<TLineEdit*>(QStringLiteral("MarkerName")), nullptr);
  ribbon->findChild<TLineEdit*>(QStringLiteral("MarkerName"))->setText("Verse");
  ribbon->findChild<TLineEdit*>(QStringLiteral("EndMarkerName"))->setText("Verse end");
  montage_test::TSelectingMontage montage(TSamplePattern(0x8105, 2, true, 44100), "M");
  {
    TMontageView view(&montage);
    struct TCase
    {
      // Each row calls one slot through a member pointer. The end marker takes "Verse" while the
      // separate name is off and "Verse end" while it is on; the generic and the start marker keep
      // "Verse" even with it on.
      void (TMontageView::*command)(const TActionRegistry*);
      int type;
      bool separate;
      char const* name;
    } const cases[] = {{&TMontageView::_ActInsertRegionEndMarker, EMarkerRegionEnd, false, "Verse"},
                       {&TMontageView::_ActInsertRegionEndMarker, EMarkerRegionEnd, true, "Verse end"},
                       {&TMontageView::_ActInsertGenericMarker, EMarkerGeneric, true, "Verse"},
                       {&TMontageView::_ActInsertRegionStartMarker, EMarkerRegionStart, true, "Verse"}};
    TMarkerSequence& markers = montage.GetMontageMarkers();
    frame_t position = 1000;
    for (TCase const& c : cases)
    {
      ribbon->findChild<QCheckBox*>(QStringLiteral("DifferentEndMarkerName"))->setChecked(c.separate);
      montage.SetCursorPosition(position);
      int const before = markers.GetCount();
      (view.*c.command)(nullptr);
      ASSERT_EQ(markers.GetCount(), before + 1) << c.type << " " << c.separate;
      // The new marker is searched by position and type, so the test does not depend on where the
      // sequence puts it. The positions 1000, 2000, 3000 and 4000 are each used once, so an
      // earlier marker cannot match.
      TMarker const* made = nullptr;
      for (int i = 0; i < markers.GetCount(); ++i)
        if (markers.At(i)->GetPosition() == position && markers.At(i)->GetType() == c.type)
          made = markers.At(i);
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->GetName(), QString(c.name)) << c.type << " " << c.separate;
      position += 1000;
    }
  }
  // The names are emptied before the ribbon goes, so that it leaves none behind for a ribbon made
  // later.
  ribbon->findChild<TLineEdit*>(QStringLiteral("MarkerName"))->clear();
  ribbon->findChild<TLineEdit*>(QStringLiteral("EndMarkerName"))->clear();
  delete workspace;
}

// The end offset the user enters is kept by the clip for action in whole milliseconds, without an undo
// step; the clip's end cue point and the montage's end follow it; Cancel keeps the offset.
TEST(MontageEndCueOffsetTest, TheEnteredOffsetIsKeptByTheClipInWholeMilliseconds)
{
  montage_test::TSelectingMontage montage(TSamplePattern(0x8105, 2, true, 44100), "M");
  montage_test::TFakeMedia media(&montage, 100000);
  // The clip covers frames 0 to 44099, one second at 44100 Hz. The flag set next gives it a custom
  // end cue, and 1500 ms is the offset the first dialog has to open with.
  TClip* const clip = montage_test::AddAudioClip(montage, &media, 0, 0, 0, 44099);
  clip->m_flags |= 0x400;
  clip->m_gapMs = 1500;
  montage.SetFocusedClip(clip, false);
  montage.SelectClip(clip, false, false, false);
  TMontageView view(&montage);
  // EditEndCuePointOffset takes no arguments and works on the active montage view, so this view
  // has to be that one. The second half of the condition accepts a view that was active already.
  ASSERT_TRUE(g_montageSignaler.SetActiveView(&view) || g_montageSignaler.GetActiveMontageView() == &view);
  struct TCase
  {
    // The rows build on each other: the dialog opens with the offset the row before left. 66151
    // frames at 44.1 per millisecond are 1500.02 ms, kept as 1500; 88200 are 2000 ms; the
    // cancelled 22050 leaves those 2000, so the last row still opens with 88200.
    long long entered;
    bool accept;
    long long shown;                             // frames the dialog opens with
    int kept;                                    // milliseconds afterwards
  } const cases[] = {{66151, true, 66150, 1500}, // one frame more still 1500 ms
                     {88200, true, 66150, 2000},
                     {22050, false, 88200, 2000},
                     {0, true, 88200, 0}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.entered);
    // This value remains if the dialog never ran, which makes the comparison with c.shown fail.
    long long shown = -1;
    // Answers the dialog once it runs; polls until then.
    QTimer answer;
    // The timer keeps firing because the dialog does not exist yet when it starts. Its ticks
    // arrive in the event loop of the dialog, where activeModalWidget finds it.
    answer.setInterval(5);
    QObject::connect(
        &answer, &QTimer::timeout,
        [&]
        {
          auto* const dialog = qobject_cast<TEndCuePointOffset*>(QApplication::activeModalWidget());
          if (!dialog)
            return;
          // Stopped before the dialog is closed, so that a later tick does not answer twice. The
          // opening value is read before the entered one overwrites it.
          answer.stop();
          shown = dialog->GetFrames();
          dialog->findChild<TTimeEditControl*>(QStringLiteral("m_offset"))->SetInitValueInt64(c.entered);
          if (c.accept)
            dialog->accept();
          else
            dialog->reject();
        });
    // The timer has to run before the next call, since that call returns only after the dialog has
    // been answered.
    answer.start();
    EditEndCuePointOffset();
    answer.stop();
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(clip->m_gapMs, c.kept);
    // The expected gap is computed from the kept milliseconds, not from the entered frames. For
    // the first row that is 66150, so the montage ends at 44099 + 66150 = 110249 although 66151
    // was entered.
    frame_t const gap = TEndCuePointOffset::MsToFrames(c.kept, 44100);
    EXPECT_EQ(clip->GetDfmInSamples(), gap);
    EXPECT_EQ(montage.GetEndPosition(), clip->m_end + gap);
  }
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 0);
  // Without its custom end cue the clip's end cue point lies at the montage's gap.
  clip->m_flags &= ~0x400;
  EXPECT_EQ(clip->GetDfmInSamples(), montage.GetDfmInSamples());
  // The view is a local of this test, so the signaler must let go of it before it is destroyed.
  g_montageSignaler.SetActiveView(nullptr);
}
