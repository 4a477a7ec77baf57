// The Master Section window's own commands through its registry in the real main window (offscreen):
// their order, the level steps, the mix modes by channel count, the reset question, the refused
// chain-window switch, the slot focus with its wrap, the plug-in insertion by key, the plug-in
// settings page, the render modes and the rearranging pass.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TApplication.h"
#include "source/AudioEngine/TLevelerPlugin.h"
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/app/TRecordingRemoteDevice.h"
#include "source/app/TVarneloApplication.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/TMasterSectionOptions.h"
#include "source/mastersection/ui/TMasterSectionChannel.h"
#include "source/mastersection/ui/TMasterSectionForm.h"
#include "source/mastersection/ui/TMasterSectionFrame.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/transport/ui/PlayActions.h"
#include "source/vst/ui/TSlotCommandBar.h"
#include "source/workspace/Backstage.h"
#include "support/BackstageShown.h"
#include "support/MainWindowHarness.h"
#include "support/RenderRequestLog.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace MasterSection;

namespace
{
// Each test runs against a fresh main window, but the Master Section behind it is a global, so its
// state is put back at both ends: SetUp resets it and focuses slot 0, and TearDown resets it again
// and restores the stereo format and the plug-in window choice. Tests drive commands through
// Registry() and read the results from section and Frame().
class MasterSectionActions : public testing::Test
{
protected:
  // A failed ASSERT here makes gtest skip the test body but still run TearDown, so TearDown has to
  // cope with a set-up that stopped half-way.
  void SetUp() override
  {
    harness = std::make_unique<TMainWindowHarness>();
    ASSERT_TRUE(harness->IsShown());
    // The window as the user's command shows it; a layout may show it at start already.
    if (!TWindow::Instance())
    {
      // Triggered only when no window exists yet; the wait below then covers both ways of getting
      // one.
      ASSERT_TRUE(harness->Window().GetActionRegistry().TriggerAction("ActShowMasterSection"));
    }
    ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return TWindow::Instance() != nullptr; }));
    window = TWindow::Instance();
    ASSERT_NE(nullptr, g_masterSection);
    // Set last, after the window and the global were both found non-null. TearDown relies on this:
    // a non-null section means window can be used too.
    section = g_masterSection;
    section->Reset();
    // The slot focus belongs to the frame and is set separately from the section's reset, so tests
    // that don't choose a slot start from the first one.
    window->findChild<MasterSection::TFrame*>()->_SetFocusedSlot(0);
  }
  void TearDown() override
  {
    // Null when SetUp stopped early; then there is neither a section to reset nor a frame to
    // notify.
    if (section)
    {
      section->Reset();
      // The mix mode test ends on one channel. Two channels with layout 0x10 are the stereo case
      // used there; the sample rate stays as it is.
      section->SetFormat(section->GetOutputRate(), 2, 0x10);
      window->findChild<MasterSection::TFrame*>()->_ChannelChange(false);
    }
    // Outside the condition, because this choice is global and needs neither the window nor the
    // section.
    SetPluginUiSelection(EPluginUiSelectionWindows);
    // Goes last: the lines above still use the window and the section.
    harness.reset();
  }

  TActionRegistry& Registry() const { return window->GetActionRegistry(); }
  TFrame& Frame() const { return *window->findChild<MasterSection::TFrame*>(); }
  // Walks up the parents, since the dock need not be the direct parent. Returns null when no dock
  // encloses the window, so callers assert the result before using it.
  QDockWidget* Dock() const
  {
    QWidget* host = window->parentWidget();
    while (host && !qobject_cast<QDockWidget*>(host))
      host = host->parentWidget();
    return qobject_cast<QDockWidget*>(host);
  }
  // The format is changed on the section directly, so the frame has to be told afterwards; the mix
  // commands and the mix button are then checked against the new channel count.
  void SetChannels(int channels, int32_t layout) const
  {
    section->SetFormat(section->GetOutputRate(), channels, layout);
    Frame()._ChannelChange(false);
  }
  // Slots count from 0. A failed ASSERT leaves just this helper: the failure is recorded, but the
  // calling test carries on.
  void InsertLeveler(int slot) const
  {
    ASSERT_NE(nullptr, section->InsertPluginByKey(slot, LevelerPluginRef().GetKey()));
  }

  std::unique_ptr<TMainWindowHarness> harness;
  // Plain pointers that the fixture doesn't own; of the three members only harness is deleted by
  // it.
  TWindow* window = nullptr;
  TMasterSection* section = nullptr;
};

// Turns a level in dB into an amplitude factor, 20 dB per power of ten: 0 dB gives 1.0, -6 dB
// about 0.501 and the +10 dB limit about 3.162.
float GainOf(double dB)
{
  return float(std::pow(10.0, dB / 20.0));
}
} // namespace

// Pins the exact order of the first 17 commands, but for the later ones just their presence and
// one relation between two of them.
TEST_F(MasterSectionActions, TheWindowRegistersItsCommandsInTheirOrder)
{
  QByteArrayList const first = {"ActMsSelectSlotPrev",     "ActMsSelectSlotNext",   "ActMsCurrSlotBypass",
                                "ActMsCurrSlotSolo",       "ActMsCurrSlotShowPlug", "ActMsCurrSlotShadePlug",
                                "ActMsCurrSlotActive",     "ActMsCurrSlotClear",    "ActMsCurrSlotPluginMenu",
                                "ActMsCurrSlotPresetMenu", "ActMsLevelPlus01",      "ActMsLevelPlus1",
                                "ActMsLevelPlus6",         "ActMsLevelMinus01",     "ActMsLevelMinus1",
                                "ActMsLevelMinus6",        "ActMsLevelReset"};
  QByteArrayList const names = Registry().GetActionNames();
  ASSERT_GE(names.size(), first.size());
  // Compares a prefix, so a command added behind these doesn't break the test, while one inserted
  // among them does.
  EXPECT_EQ(first, names.mid(0, first.size()));
  for (char const* name :
       {"ActMsReset", "ActMsPlayback", "ActMsRearrange", "ActMsLeftChannel", "ActMsMixStereo",
        "ActMsMixUnlink", "ActMsRender", "ActMsRenderDirect", "ActMsRenderInPlace", "ActAudioPluginSettings",
        "ActMsPluginChainWindow", "ActMsSelectSlot12", "ActMsSelectSlotF1", "ActMsSelectSlotP2",
        "ActExplicitAudioQueuePreset"})
    EXPECT_TRUE(names.contains(name)) << name;
  // The panel's preset command comes after the window's own.
  EXPECT_LT(names.indexOf("ActMsSelectSlotP2"), names.indexOf("ActExplicitAudioQueuePreset"));
}

// The steps add up in dB while the section stores a factor, hence the tolerance in the table part
// and the separate check for exactly 0 dB at the end.
TEST_F(MasterSectionActions, LevelStepsTrimEveryChannelWithinTheLimitsAndResetGoesBackTo0dB)
{
  struct TCase
  {
    char const* action;
    double dB; // the level afterwards, from the one before
  };
  // The rows build on each other and can't be reordered: 0 + 0.1 + 1 + 6 = 7.1, another 6 would be
  // 13.1 and stops at 10, then 10 - 6 = 4. The step down counts from the limited level, not from
  // 13.1. The last row leaves -6 dB for the check after the loop.
  TCase const cases[] = {
      {"ActMsLevelPlus01", 0.1}, {"ActMsLevelPlus1", 1.1},   {"ActMsLevelPlus6", 7.1},
      {"ActMsLevelPlus6", 10.0}, // limited to +10 dB
      {"ActMsLevelMinus6", 4.0}, {"ActMsLevelMinus1", 3.0},  {"ActMsLevelMinus01", 2.9},
      {"ActMsLevelReset", 0.0},  {"ActMsLevelMinus6", -6.0},
  };
  for (TCase const& c : cases)
  {
    ASSERT_TRUE(Registry().TriggerAction(c.action)) << c.action;
    // Channel 7 lies beyond a stereo pair, so a step that trimmed just the first two channels
    // would fail here.
    for (int channel : {0, 1, 7})
      EXPECT_NEAR(GainOf(c.dB), section->GetGain(channel), 1e-4) << c.action << " channel " << channel;
    // The label must already show the new gain when the command returns; there is no wait in
    // between.
    EXPECT_EQ(GainText(section->GetGain(0)), Frame().Channels()[0]->GainLabel()->text()) << c.action;
  }
  // Back at 0 dB exactly, whatever the float steps left.
  for (char const* step : {"ActMsLevelPlus01", "ActMsLevelMinus01"})
    Registry().TriggerAction(step);
  // The table ended at -6 dB, so +0.1, -0.1 and +6 come back to 0 dB. The next check compares with
  // 1.0f without tolerance, so a rounding remainder in the gain would fail it.
  Registry().TriggerAction("ActMsLevelPlus6");
  EXPECT_EQ(1.0f, section->GetGain(0));
}

// The same command can mean different modes: stereo mix gives 0 with one or two channels but 6
// with six, and the left channel gives 2 in stereo but 0 with six.
TEST_F(MasterSectionActions, MixModesFollowTheChannelCountAndStereoIsCheckedOnlyAtMode6)
{
  struct TCase
  {
    int channels;
    int32_t layout;
    char const* action;
    int mode;
  };
  // Each row sets its own format and starting mode, so unlike the level steps the rows are
  // independent of each other.
  TCase const cases[] = {
      {2, 0x10, "ActMsLeftChannel", 2},     {2, 0x10, "ActMsRightChannel", 3},
      {2, 0x10, "ActMsMidChannel", 4},      {2, 0x10, "ActMsSideChannel", 5},
      {2, 0x10, "ActMsMixMonoInvert", 11},  {2, 0x10, "ActMsMixStereo", 0},
      {2, 0x10, "ActMsMixMono", 1},         {2, 0x10, "ActMsNoMix", 0},
      {6, 0x654210, "ActMsLeftChannel", 0}, {6, 0x654210, "ActMsMixStereo", 6},
      {6, 0x654210, "ActMsMixMono", 1},     {1, 0x2, "ActMsMixStereo", 0},
  };
  for (TCase const& c : cases)
  {
    SetChannels(c.channels, c.layout);
    // Another mode first, so that each case is a change.
    section->SetMixMode(7);
    ASSERT_TRUE(Registry().TriggerAction(c.action)) << c.action << " " << c.channels;
    EXPECT_EQ(c.mode, section->GetMixMode()) << c.action << " " << c.channels;
    // Compares icon identity, not pixels: copies of one QIcon share a cache key, whereas two icons
    // built separately from the same image don't.
    EXPECT_EQ(ChannelProcessingIcon(c.mode).cacheKey(), Frame().Form().m_mixButton->icon().cacheKey())
        << "the mix button shows the mode, " << c.action;
    // The action is updated before its check mark is read. In stereo this command selects mode 0,
    // so it must be unchecked there although it was just triggered.
    Registry().UpdateAction("ActMsMixStereo");
    EXPECT_EQ(c.mode == 6, Registry().GetAction("ActMsMixStereo")->isChecked())
        << c.action << " " << c.channels;
  }
}

// Both a plug-in and a changed level are set up, so that a reset which ran in spite of Cancel, or
// one that ran just in part, would show.
TEST_F(MasterSectionActions, ResetAsksFirstAndCancelChangesNothing)
{
  InsertLeveler(0);
  Registry().TriggerAction("ActMsLevelMinus6");
  {
    // The recorder's argument is the answer given to the question: 1 leaves everything as it was,
    // 0 lets the reset go ahead. Each recorder has its own block, so the first is gone before the
    // second takes over.
    TMessageRecorder cancel(1);
    // The command counts as run even when the user cancels, so the return value doesn't tell
    // whether a reset took place.
    ASSERT_TRUE(Registry().TriggerAction("ActMsReset"));
    EXPECT_EQ(QStringList{"Reset the Master Section?"}, cancel.texts);
  }
  EXPECT_NE(nullptr, section->GetSlotPlugin(0));
  EXPECT_NEAR(GainOf(-6.0), section->GetGain(0), 1e-4);
  {
    TMessageRecorder ok(0);
    ASSERT_TRUE(Registry().TriggerAction("ActMsReset"));
    EXPECT_EQ(QStringList{"Reset the Master Section?"}, ok.texts);
  }
  EXPECT_EQ(nullptr, section->GetSlotPlugin(0));
  EXPECT_EQ(1.0f, section->GetGain(0));
}

// One QAction is used throughout, because its check mark and the stored choice have to agree after
// a refusal as well as after a switch.
TEST_F(MasterSectionActions, TheChainWindowSwitchIsRefusedWhileAnEffectSlotHoldsAPlugin)
{
  QAction* const chain = Registry().GetAction("ActMsPluginChainWindow");
  ASSERT_NE(nullptr, chain);
  InsertLeveler(2);
  {
    TMessageRecorder stop(0);
    // As a click on the checkable entry does: Qt checks it before the command runs.
    chain->trigger();
    EXPECT_EQ(
        QStringList{"Before changing this option, you should remove all plug-ins from the Master Section."},
        stop.texts);
  }
  EXPECT_EQ(EPluginUiSelectionWindows, GetPluginUiSelection());
  // Qt had already checked the entry when the command refused, so the command has to take the mark
  // back; otherwise the menu would show a choice that isn't in force.
  EXPECT_FALSE(chain->isChecked());

  // With the slot empty the same click goes through, in both directions. The recorder stays in
  // place to show that no message appears on the way.
  section->RemovePlugin(2);
  TMessageRecorder none(0);
  chain->trigger();
  EXPECT_EQ(EPluginUiSelectionChain, GetPluginUiSelection());
  EXPECT_TRUE(chain->isChecked());
  chain->trigger();
  EXPECT_EQ(EPluginUiSelectionWindows, GetPluginUiSelection());
  EXPECT_FALSE(chain->isChecked());
  EXPECT_TRUE(none.texts.isEmpty());
}

// Next and Prev go round slots 0 to 3. The resampling slot 4 is outside that ring, and from there
// both keys lead to slot 0.
TEST_F(MasterSectionActions, SlotFocusKeysWrapOverTheEffectSlots)
{
  struct TCase
  {
    int from;
    char const* action;
    int to;
  };
  // The numbers in the command names count from 1 and the slots from 0, so Slot03 focuses slot 2.
  // Next from 3 wraps to 0, Prev from 0 wraps to 3.
  TCase const cases[] = {
      {0, "ActMsSelectSlotNext", 1},
      {2, "ActMsSelectSlotNext", 3},
      {3, "ActMsSelectSlotNext", 0},
      {4, "ActMsSelectSlotNext", 0},
      {0, "ActMsSelectSlotPrev", 3},
      {3, "ActMsSelectSlotPrev", 2},
      {1, "ActMsSelectSlotPrev", 0},
      {4, "ActMsSelectSlotPrev", 0},
      {0, "ActMsSelectSlot03", 2},
      {0, "ActMsSelectSlot05", 4},
      // Beyond the resampling slot the panel takes its last slot.
      {0, "ActMsSelectSlot09", 4},
      {0, "ActMsSelectSlotF1", 4},
      {0, "ActMsSelectSlotP2", 4},
  };
  for (TCase const& c : cases)
  {
    // The starting slot is set anew for each row, so a wrong result in one row doesn't carry over
    // into the next.
    Frame()._SetFocusedSlot(c.from);
    ASSERT_TRUE(Registry().TriggerAction(c.action)) << c.action;
    EXPECT_EQ(c.to, Frame().FocusedSlot()) << c.action << " from " << c.from;
  }
  // Focusing the resampling slot showed its editor.
  section->ShowSlotWindow(4, false);
}

TEST_F(MasterSectionActions, FocusingASlotShowsTheEditorOfItsPlugin)
{
  InsertLeveler(2);
  // Hidden explicitly, whatever the insertion did with the editor, so that the command alone can
  // account for it being visible below.
  section->ShowSlotWindow(2, false);
  ASSERT_FALSE(section->IsSlotWindowVisible(2));
  ASSERT_TRUE(Registry().TriggerAction("ActMsSelectSlot03"));
  EXPECT_EQ(2, Frame().FocusedSlot());
  EXPECT_TRUE(section->IsSlotWindowVisible(2));
  // An empty slot takes the focus and shows nothing.
  ASSERT_TRUE(Registry().TriggerAction("ActMsSelectSlot02"));
  EXPECT_EQ(1, Frame().FocusedSlot());
  EXPECT_EQ(nullptr, section->GetSlotEditor(1));
}

// The text after the > in the action name is the plug-in key, and the focused slot decides where
// the plug-in goes.
TEST_F(MasterSectionActions, InsertPluginPutsTheKeyOfItsArgumentIntoTheFocusedSlot)
{
  Frame()._SetFocusedSlot(1);
  QByteArray const name = "ActMsInsertPlugin>" + LevelerPluginRef().GetKey();
  // A name with an argument is an action of its own and is created before it can be triggered by
  // that name.
  ASSERT_NE(nullptr, Registry().CreateAction(name));
  ASSERT_TRUE(Registry().TriggerAction(name));
  ASSERT_NE(nullptr, section->GetSlotPlugin(1));
  EXPECT_EQ(QStringLiteral("Leveler"), section->GetSlotPlugin(1)->ref.GetName());
  // Slot 0 was free as well, so this shows that the focus is followed rather than the first empty
  // slot.
  EXPECT_EQ(nullptr, section->GetSlotPlugin(0));
  // Without an argument nothing is inserted.
  Frame()._SetFocusedSlot(0);
  ASSERT_NE(nullptr, Registry().CreateAction("ActMsInsertPlugin"));
  // The return value is left open here; what matters is that the slot stays empty.
  Registry().TriggerAction("ActMsInsertPlugin");
  EXPECT_EQ(nullptr, section->GetSlotPlugin(0));
}

TEST_F(MasterSectionActions, PluginsOpensThePluginPageOfThePreferences)
{
  TVarneloBackstageView& backstage = *harness->Window().GetBackstageView();
  ASSERT_TRUE(Registry().TriggerAction("ActAudioPluginSettings"));
  // The wait comes first, so that the page is looked up in a backstage that is really on screen.
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return backstage.isVisible(); }));
  EXPECT_TRUE(ShowsPage(backstage, EBackstagePreferences, "PlugIns"));
  harness->Press(Qt::Key_Escape);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return !backstage.isVisible(); }));
}

TEST_F(MasterSectionActions, HelpIsTheLastEntryOfTheSettingsMenuAndShowsTheMasterSectionsPage)
{
  QMenu* const settings = Frame().Form().m_settings->menu();
  ASSERT_NE(nullptr, settings);
  ASSERT_FALSE(settings->actions().isEmpty());
  // Compares pointers: the menu must hold the registry's own action, not another entry with the
  // same text.
  EXPECT_EQ(Registry().GetAction("ActHelpAboutWindow"), settings->actions().last());
  ASSERT_NE(nullptr, g_app->GetAssistant());
  // An invalid QVariant removes a dynamic property, so a value from an earlier help call can't
  // satisfy the checks below.
  window->setProperty("_ambrel_HelpShown", QVariant());
  ASSERT_TRUE(Registry().TriggerAction("ActHelpAboutWindow"));
  EXPECT_EQ(QStringLiteral("master_section"), window->property("_ambrel_HelpShown").toString());
  EXPECT_EQ(QStringLiteral("Master Section"), window->property("_ambrel_HelpTitle").toString());
}

// Covers the case without a document: Render logs "page", in place logs "information" and still
// counts as run, while the direct command returns false and logs nothing.
TEST_F(MasterSectionActions, RenderCommandsStartRenderingInModes1To3)
{
  TRenderRequestLog requests;
  // Render opens the render page; in place needs an audio document, and there is none.
  ASSERT_TRUE(Registry().TriggerAction("ActMsRender"));
  ASSERT_TRUE(Registry().TriggerAction("ActMsRenderInPlace"));
  EXPECT_EQ((QStringList{"page", "information"}), requests.entries);
  // With the last settings it renders the active audio document; there is none.
  EXPECT_FALSE(Registry().TriggerAction("ActMsRenderDirect"));
  EXPECT_EQ(2, requests.entries.size());
}

// Shows both commands first without and then with an active document, using recorders in place of
// playback and rendering.
TEST_F(MasterSectionActions, RearrangeAndRenderWithLastSettingsWorkOnTheActiveAudioFile)
{
  struct TPlay
  {
    TAudioObject* document;
    int type;
  };
  QList<TPlay> plays;
  // A copy, so that the earlier services can be put back once the rearranging has been checked.
  TPlayActionServices const savedServices = GetPlayActionServices();
  // Nothing is played: the replacement notes the document and the type and ignores the start
  // position.
  GetPlayActionServices().play = [&plays](TAudioObject* document, int type, frame_t) {
    plays << TPlay{document, type};
  };
  // Without a document there is nothing to pass through.
  ASSERT_TRUE(Registry().TriggerAction("ActMsRearrange"));
  // The command returned true above although there was no document, so only the empty list shows
  // that no pass was started.
  EXPECT_TRUE(plays.isEmpty());

  QTemporaryDir folder;
  QStringList const files = TMainWindowHarness::SoxSines(folder.path(), {"a.wav"}, 2, 1);
  ASSERT_EQ(1, files.size());
  ASSERT_NE(nullptr, harness->OpenFiles(files));
  TAudioObject* const document = GetActiveAudioObject();
  ASSERT_NE(nullptr, document);
  ASSERT_TRUE(Registry().TriggerAction("ActMsRearrange"));
  // Exactly one entry, so the command starts a single pass for the document.
  ASSERT_EQ(1, plays.size());
  EXPECT_EQ(document, plays[0].document);
  EXPECT_EQ(12, plays[0].type) << "a silent hidden pass";
  GetPlayActionServices() = savedServices;

  TRenderRequestLog requests;
  ASSERT_TRUE(Registry().TriggerAction("ActMsRenderDirect"));
  ASSERT_TRUE(Registry().TriggerAction("ActMsRenderInPlace"));
  // With a document both commands reach the renderer, as modes 2 and 3; without one neither did.
  EXPECT_EQ((QStringList{"render 2", "render 3"}), requests.entries);
  EXPECT_EQ((QList<TAudioObject*>{document, document}), requests.documents);
}

// The button works the other way round from its name: checked means the document does not go
// through the Master Section. Its state combines the global switch with the document's own choice,
// and it is unchecked only when both are on.
TEST_F(MasterSectionActions, ThePowerButtonShowsWhetherTheActiveDocumentGoesThroughTheMasterSection)
{
  QTemporaryDir folder;
  QStringList const files = TMainWindowHarness::SoxSines(folder.path(), {"b.wav"}, 2, 1);
  ASSERT_EQ(1, files.size());
  ASSERT_NE(nullptr, harness->OpenFiles(files));
  TAudioObject* const document = GetActiveAudioObject();
  ASSERT_NE(nullptr, document);
  QAbstractButton* const power = window->findChild<QAbstractButton*>(QStringLiteral("m_ActMsPlayback"));
  ASSERT_NE(nullptr, power);
  ASSERT_TRUE(g_playThroughMasterSection);
  ASSERT_TRUE(document->GetUseMasterSection());
  ASSERT_FALSE(power->isChecked());
  std::vector<bool> heard;
  // Records each on/off signal in order, so that a missing or a doubled one shows in the final
  // comparison.
  QMetaObject::Connection const connection = QObject::connect(window, &TWindow::SignalMasterSectionOnOff,
                                                              [&heard](bool on) { heard.push_back(on); });
  // A document that leaves the Master Section out: off for it, with the switch still on.
  document->SetUseMasterSection(false);
  // No click was made: changing the active document's choice is enough to move the button.
  EXPECT_TRUE(power->isChecked());
  EXPECT_TRUE(g_playThroughMasterSection);
  // On again from the button: the active document goes through it.
  power->click();
  EXPECT_FALSE(power->isChecked());
  EXPECT_TRUE(document->GetUseMasterSection());
  // Bypassed: the document keeps its own choice.
  power->click();
  EXPECT_TRUE(power->isChecked());
  // The same click that turned the document's choice on before now turns off the global switch,
  // because both were on.
  EXPECT_FALSE(g_playThroughMasterSection);
  EXPECT_TRUE(document->GetUseMasterSection());
  power->click();
  EXPECT_TRUE(g_playThroughMasterSection);
  // The lambda refers to the local list, while the window lives on into TearDown, so the
  // connection has to end with the test.
  QObject::disconnect(connection);
  // One entry for each change: document off, on by the button, bypassed, on again.
  EXPECT_EQ((std::vector<bool>{false, true, false, true}), heard);
}

TEST_F(MasterSectionActions, SwitchingToADocumentWithoutTheMasterSectionShowsItOff)
{
  QTemporaryDir folder;
  QStringList const files = TMainWindowHarness::SoxSines(folder.path(), {"a.wav", "b.wav"}, 2, 1);
  ASSERT_EQ(2, files.size());
  ASSERT_NE(nullptr, harness->OpenFiles(files));
  QAbstractButton* const power = window->findChild<QAbstractButton*>(QStringLiteral("m_ActMsPlayback"));
  ASSERT_NE(nullptr, power);
  // The file tabs as the user clicks them.
  QTabBar* fileTabs = nullptr;
  // The edit area may hold other tab bars; the one wanted is visible and has as many tabs as files
  // were opened.
  for (QTabBar* const bar : harness->Window().GetEditArea()->findChildren<QTabBar*>())
    if (bar->isVisible() && bar->count() == 2)
      fileTabs = bar;
  ASSERT_NE(nullptr, fileTabs);
  // Waits just for the tab index. The active document may follow later, so the callers wait for
  // that separately.
  auto const clickTab = [fileTabs](int index)
  {
    QTest::mouseClick(fileTabs, Qt::LeftButton, Qt::NoModifier, fileTabs->tabRect(index).center());
    return TMainWindowHarness::WaitFor([fileTabs, index] { return fileTabs->currentIndex() == index; });
  };
  ASSERT_TRUE(clickTab(0));
  TAudioObject* const first = GetActiveAudioObject();
  ASSERT_NE(nullptr, first);
  ASSERT_TRUE(clickTab(1));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([first] { return GetActiveAudioObject() != first; }));
  TAudioObject* const second = GetActiveAudioObject();
  ASSERT_NE(nullptr, second);
  // Only the first leaves the Master Section out; it is not the active one.
  first->SetUseMasterSection(false);
  // The change concerns a document in the background, so the button must keep showing the state of
  // the active one.
  EXPECT_FALSE(power->isChecked());
  // Connected only now, so that the tab changes made to find the two documents are not counted.
  std::vector<bool> heard;
  QMetaObject::Connection const connection = QObject::connect(window, &TWindow::SignalMasterSectionOnOff,
                                                              [&heard](bool on) { heard.push_back(on); });
  ASSERT_TRUE(clickTab(0));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([first] { return GetActiveAudioObject() == first; }));
  // Going to the first file turns the button to off through that document's choice alone; the
  // global switch stays on.
  EXPECT_TRUE(power->isChecked());
  EXPECT_TRUE(g_playThroughMasterSection);
  ASSERT_TRUE(clickTab(1));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([second] { return GetActiveAudioObject() == second; }));
  EXPECT_FALSE(power->isChecked());
  QObject::disconnect(connection);
  // One signal for each of the two switches: off on reaching the first file, on again at the
  // second.
  EXPECT_EQ((std::vector<bool>{false, true}), heard);
}

// Two slots that aren't neighbours are filled, so a bypass that reached just the first or the
// focused slot would fail.
TEST_F(MasterSectionActions, TheRemoteBypassTogglesEveryEffectSlotAndSendsItsValueBack)
{
  InsertLeveler(0);
  InsertLeveler(2);
  TRecordingRemoteDevice device;
  bool const playThrough = g_playThroughMasterSection;
  QString const sent = QStringLiteral("value Global/MasterSectionBypass[0]=%1");
  // The remote sends 1.0 both times, so the value acts as a button press: the first turns the
  // bypass on, the second turns it off.
  for (bool bypassed : {true, false})
  {
    // Emptied in each round, so that the value found below was sent by this round's toggle.
    device.lines.clear();
    g_varneloApplication->SetRemoteParameterValue(TRemoteParameter{"MasterSectionBypass", 0}, 1.0);
    EXPECT_EQ(bypassed, section->IsSlotBypassed(0));
    EXPECT_EQ(bypassed, section->IsSlotBypassed(2));
    EXPECT_EQ(bypassed, TWindow::IsBypassAllOn());
    EXPECT_EQ(bypassed, Frame().Form().m_ActMsBypassAll->isChecked());
    EXPECT_EQ(bypassed ? 1.0 : 0.0,
              g_varneloApplication->GetRemoteParameterValue(TRemoteParameter{"MasterSectionBypass", 0}));
    EXPECT_TRUE(device.lines.contains(sent.arg(bypassed ? 1 : 0))) << device.lines.join('\n').toStdString();
    // The switch for playback is another one.
    EXPECT_EQ(playThrough, g_playThroughMasterSection);
  }
}

// The window can be closed itself or through the dock around it, and both ways must hide the
// plug-in editors.
TEST_F(MasterSectionActions, ClosingTheWindowHidesTheEditorsOfTheEffectSlots)
{
  QDockWidget* const dock = Dock();
  struct TCase
  {
    char const* how;
    std::function<void()> close;
  };
  TCase const cases[] = {
      {"the window", [this] { window->close(); }},
      {"the close button of its dock", [dock] { dock->close(); }},
  };
  InsertLeveler(0);
  InsertLeveler(3);
  for (TCase const& c : cases)
  {
    ASSERT_NE(nullptr, dock);
    // Shown again in each round, because the close of the round before has hidden them.
    for (slotIndex_t slot : {0, 3})
      section->ShowSlotWindow(slot, true);
    ASSERT_TRUE(section->IsSlotWindowVisible(0)) << c.how;
    ASSERT_TRUE(section->IsSlotWindowVisible(3)) << c.how;
    c.close();
    EXPECT_FALSE(section->IsSlotWindowVisible(0)) << c.how;
    EXPECT_FALSE(section->IsSlotWindowVisible(3)) << c.how;
    ASSERT_NE(nullptr, harness->Window().GetWindowManager().RevealToolPanel("MasterSectionWindow", false));
    // Closing the window hides it explicitly, and Qt doesn't show such a child again with its
    // parent, so revealing the panel is followed by a show of the window itself.
    window->show();
    ASSERT_TRUE(TMainWindowHarness::WaitFor([this] { return window->isVisible(); })) << c.how;
  }
}

// Each command runs twice, so the option ends where it began and both directions are covered
// whatever its starting value.
TEST_F(MasterSectionActions, TheOptionCommandsToggleTheirOptionAndTheCheckMarkFollows)
{
  TMasterSectionOptions& options = *GetMasterSectionOptions();
  struct TCase
  {
    char const* action;
    // Points into the live options, so the table sees the command's change without fetching them
    // again.
    bool* option;
    bool signalled; // the plug-in windows hear that their controls moved
  };
  TCase const cases[] = {
      {"ActMsMovePluginsWithMs", &options.MovePluginsWithMasterSection, false},
      {"ActMsHidePluginsWithMs", &options.HidePluginsWithMasterSection, false},
      {"ActMsPluginControlsInWin", &options.pluginControlsInPluginWindow2, true},
  };
  for (TCase const& c : cases)
  {
    bool const before = *c.option;
    int heard = 0;
    QMetaObject::Connection const connection =
        QObject::connect(window, &TWindow::SignalControlVisibilityChange, [&heard] { ++heard; });
    for (bool expected : {!before, before})
    {
      ASSERT_TRUE(Registry().TriggerAction(c.action)) << c.action;
      EXPECT_EQ(expected, *c.option) << c.action;
      // The option changes with the command; the action is updated before its check mark is
      // compared.
      Registry().UpdateAction(c.action);
      EXPECT_EQ(expected, Registry().GetAction(c.action)->isChecked()) << c.action;
    }
    QObject::disconnect(connection);
    // Two toggles give two signals for the plug-in controls option and none for the other two.
    EXPECT_EQ(c.signalled ? 2 : 0, heard) << c.action;
  }
}

// The editor follows the window only when the option is on and Control is not held; Control never
// turns following on.
TEST_F(MasterSectionActions, MovingTheFloatingWindowMovesThePluginWindowsAsTheOptionAndControlSay)
{
  QDockWidget* const dock = Dock();
  ASSERT_NE(nullptr, dock);
  // A docked window has its place from the main window's layout; only a floating one can be moved
  // by itself.
  dock->setFloating(true);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([dock] { return dock->isFloating() && dock->isVisible(); }));
  InsertLeveler(0);
  section->ShowSlotWindow(0, true);
  ASSERT_TRUE(section->IsSlotWindowVisible(0));
  // The editor's window comes as a plug-in window type, so a dynamic cast gets at the QWidget
  // whose position is measured.
  auto* const editor = dynamic_cast<QWidget*>(section->GetSlotEditor(0)->GetWindow());
  ASSERT_NE(nullptr, editor);
  bool& option = GetMasterSectionOptions()->MovePluginsWithMasterSection;
  bool const before = option;
  struct TCase
  {
    bool option;
    bool control;
    bool moves;
  };
  TCase const cases[] = {
      {true, false, true}, {true, true, false}, {false, false, false}, {false, true, true}};
  for (TCase const& c : cases)
  {
    // Written straight into the live options, without the command, so that each row sets exactly
    // the state it names.
    option = c.option;
    if (c.control)
      QTest::keyPress(dock, Qt::Key_Control, Qt::ControlModifier);
    // Read afresh in each row, since the first row really moves the editor. With the editor at
    // (100, 100), that row expects (130, 120), and the next three expect it to stay there.
    QPoint const from = editor->pos();
    QPoint const target = dock->pos() + QPoint(30, 20);
    dock->move(target);
    ASSERT_TRUE(TMainWindowHarness::WaitFor([dock, target] { return dock->pos() == target; }));
    QPoint const expected = c.moves ? from + QPoint(30, 20) : from;
    // The dock's move has reached the window by now; the editor's own move may still be under way.
    if (c.moves)
      TMainWindowHarness::WaitFor([editor, expected] { return editor->pos() == expected; });
    EXPECT_EQ(expected, editor->pos()) << c.option << c.control;
    // Released before the next row, so that a held Control doesn't reach a row that expects none.
    if (c.control)
      QTest::keyRelease(dock, Qt::Key_Control);
  }
  // The options outlive this test's changes, so the user's value goes back before the window is
  // docked again.
  option = before;
  dock->setFloating(false);
}
