// The command bar of a Master Section slot's plug-in window: which controls each slot kind gets and
// when a bar is kept, the buttons acting on a real Master Section and showing its state, the bar's
// place shared by the windows of the effect slots, its visibility preference, the texts with the
// Master Section window's shortcuts and the channel-processing icons.
#include "tests/source/mastersection/MasterSectionEditorFixture.h"

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/AmbrelActions.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/mastersection/TMasterSectionOptions.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/vst/ui/TSlotCommandBar.h"
#include "source/workspace/ActionSeedTables.h"
#include "support/ProcessUntil.h"
#include "support/RenderRequestLog.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Opens real windows whose command bars act on the fixture's Master Section, so that the tests can
// click buttons and read the section back. A test gets its bar from Open, or calls BuildCommandBar
// itself to check the keeping of bars. After a change it calls _UpdateCommandBarControls before it
// reads a button's checked or enabled state. The options, the plug-in UI selection and
// g_masterSection are global, so what a test changes there has to be put back for the next one.
class SlotCommandBar : public TMasterSectionEditorFixture
{
protected:
  void SetUp() override
  {
    // The options object is shared by the whole process, so it is set to default values here: the
    // bar position and the visibility preference start the same in each test.
    TMasterSectionEditorFixture::SetUp();
    *GetMasterSectionOptions() = TMasterSectionOptions();
  }
  void TearDown() override
  {
    // The windows go first: their bars were built on section.get(), so they must not outlive what
    // the base class tears down.
    hosts.clear();
    *GetMasterSectionOptions() = TMasterSectionOptions();
    // The dragging test ends with the chain selection, which would otherwise carry over into the
    // next test.
    SetPluginUiSelection(EPluginUiSelectionWindows);
    TMasterSectionEditorFixture::TearDown();
  }

  // A shown window with a fixed editor area and the bar of the slot's element.
  TSlotCommandBar* Open(int slot, TPlugin* element)
  {
    // The window lives on the heap, so the raw host pointer and the returned bar stay valid when
    // the vector grows, until hosts is cleared.
    hosts.emplace_back(new QMainWindow);
    QMainWindow* const host = hosts.back().get();
    auto* const view = new QLabel(QStringLiteral("editor"));
    // With the editor's size fixed, a change in the window's size hint can be put down to the bar;
    // the test of the visibility preference relies on this.
    view->setFixedSize(400, 300);
    host->setCentralWidget(view);
    // The null second argument means there is no earlier bar to keep, so each call of Open builds
    // a new one.
    TSlotCommandBar* const bar =
        BuildCommandBar(host, nullptr, section.get(), element->ref, kMasterSectionPluginWindow, false,
                        MasterSectionSlotKind(slot));
    bar->SetPlugin(element);
    bar->_UpdateCommandBarControls();
    host->show();
    // Click needs visible buttons, so the window must be on screen before the bar is returned.
    // This is an EXPECT because ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(host));
    return bar;
  }

  // Sends a real mouse click to the button that the tool bar made for the action, so a hidden or
  // disabled button counts as a failure, which triggering the action would not show. A failed
  // ASSERT leaves only this helper; the calling test runs on.
  static void Click(TSlotCommandBar* bar, QAction* action)
  {
    auto* const button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    ASSERT_NE(nullptr, button);
    ASSERT_TRUE(button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // Owns the windows in the order they were opened: hosts.back() belongs to the latest call of
  // Open.
  std::vector<std::unique_ptr<QMainWindow>> hosts;
};

// The visible actions of a bar, in their order: b bypass, s solo, r render in place, p power,
// k speaker.
QString Layout(TSlotCommandBar const* bar)
{
  QString letters;
  for (QAction* action : bar->actions())
  {
    // Hidden actions are skipped rather than reported, so a final slot's bar that shows power and
    // then speaker gives "pk".
    if (!action->isVisible() || action->isSeparator())
      continue;
    // findChild gives null for an action the bar does not have. That never equals the action in
    // hand, so the chain simply moves on to the next name. A visible action with none of these
    // names adds no letter.
    if (action == bar->findChild<QAction*>("BypassAction"))
      letters += 'b';
    else if (action == bar->findChild<QAction*>("SoloAction"))
      letters += 's';
    else if (action == bar->findChild<QAction*>("RenderAction"))
      letters += 'r';
    else if (action == bar->findChild<QAction*>("PowerAction"))
      letters += 'p';
    else if (action == bar->findChild<QAction*>("SpeakerAction"))
      letters += 'k';
  }
  return letters;
}
} // namespace

TEST_F(SlotCommandBar, ControlsBySlotKindAndWhenABarIsKept)
{
  // One window serves all the rows, and each row hands over the bar of the row before, so the
  // order of the rows matters. Kind 5 after kind 7 keeps the bar, kind 64 after 5 replaces it, and
  // going from slot 0 to slot 4 replaces it again.
  QMainWindow host;
  struct TCase
  {
    int kind;
    int slot;
    bool kept;
    char const* layout;
  } const cases[] = {
      {7, 1, false, "bsrp"},                       // the first bar
      {5, 3, true, "bsrp"},                        // another VST plug-in in another effect slot
      {64, 2, false, "bsrp"},                      // not a VST plug-in
      {64, 0, true, "bsrp"},  {7, 4, false, "pk"}, // the final slot
      {7, 4, true, "pk"},     {5, 2, false, "bsrp"},
  };
  TSlotCommandBar* bar = nullptr;
  for (TCase const& c : cases)
  {
    // A QPointer becomes null when its object is destroyed, so it tells a kept bar from a new one
    // even if the new one gets the old address.
    QPointer<TSlotCommandBar> const before = bar;
    bar = BuildCommandBar(&host, bar, section.get(), TPluginRef(QStringLiteral("Fx"), c.kind),
                          kMasterSectionPluginWindow, false, MasterSectionSlotKind(c.slot));
    // In the first row there is no earlier bar, so before is null and kept is false. In a later
    // row that is not kept, before must have become null during the call; a deletion left to the
    // event loop would fail the next check.
    EXPECT_EQ(c.kept, before && bar == before.data()) << c.kind << " " << c.slot;
    EXPECT_TRUE(c.kept || !before) << "the old bar goes";
    EXPECT_EQ(QString::fromLatin1(c.layout), Layout(bar)) << c.kind << " " << c.slot;
    EXPECT_NE(nullptr, bar->PresetBox());
    // Replacing a bar must not leave the old one in the window beside the new one.
    EXPECT_EQ(1, host.findChildren<TSlotCommandBar*>().size());
  }
  // The window keeps one help action on the standard help key.
  QList<QAction*> const help = host.findChildren<QAction*>(QStringLiteral("m_helpAction"));
  // Seven builds in the same window must still leave one help action; a second one with the same
  // key would make the shortcut ambiguous in Qt. The size is asserted because help[0] is read
  // next.
  ASSERT_EQ(1, help.size());
  EXPECT_EQ(QKeySequence(QKeySequence::HelpContents), help[0]->shortcut());
}

TEST_F(SlotCommandBar, ButtonsActOnTheSlotAndShowItsState)
{
  TPlugin* const element = Insert(1, "Bar Fx", false, false);
  ASSERT_NE(nullptr, element);
  TSlotCommandBar* const bar = Open(1, element);

  Click(bar, bar->findChild<QAction*>("BypassAction"));
  EXPECT_TRUE(section->IsSlotBypassed(1));
  Click(bar, bar->findChild<QAction*>("BypassAction"));
  EXPECT_FALSE(section->IsSlotBypassed(1));

  {
    // In place: without an audio document the request says it needs one.
    TRenderRequestLog requests;
    Click(bar, bar->findChild<QAction*>("RenderAction"));
    EXPECT_EQ(QStringList{"information"}, requests.entries);
  }

  // Switched off: the power button is checked and the slot's other controls wait.
  Click(bar, bar->findChild<QAction*>("PowerAction"));
  EXPECT_FALSE(section->IsSlotActive(1));
  // The click changes the section; the bar is refreshed explicitly so that the following checks
  // read the new state.
  bar->_UpdateCommandBarControls();
  EXPECT_TRUE(bar->findChild<QAction*>("PowerAction")->isChecked());
  EXPECT_TRUE(bar->findChild<QAction*>("PowerAction")->isEnabled());
  for (QAction* action : {bar->findChild<QAction*>("BypassAction"), bar->findChild<QAction*>("SoloAction"),
                          bar->findChild<QAction*>("RenderAction")})
    EXPECT_FALSE(action->isEnabled()) << action->toolTip().toStdString();
  // Click asserts that the button is enabled, so this also proves that a slot that is switched off
  // can be switched on again from its own bar.
  Click(bar, bar->findChild<QAction*>("PowerAction"));
  EXPECT_TRUE(section->IsSlotActive(1));
  bar->_UpdateCommandBarControls();
  EXPECT_FALSE(bar->findChild<QAction*>("PowerAction")->isChecked());
  EXPECT_TRUE(bar->findChild<QAction*>("SoloAction")->isEnabled());

  // An element that left its slot leaves only nothing to act on.
  ASSERT_EQ(1, section->RemoveSlotPlugin(1));
  // The bar is told that its element is gone before it is refreshed, so it has no plug-in to act
  // on from here.
  bar->SetPlugin(nullptr);
  bar->_UpdateCommandBarControls();
  EXPECT_FALSE(bar->findChild<QAction*>("PowerAction")->isEnabled());
  EXPECT_FALSE(bar->PresetBox()->isEnabled());
  // With no element, a call must not land on another slot. The opposite of the final slot's state
  // is sent, so a stray call would show whichever state it started in: if slot 4 is on,
  // _Activate(false) must leave it on.
  bool const finalSlotOn = section->IsSlotActive(4);
  bar->_Bypass(true);
  bar->_Activate(!finalSlotOn);
  EXPECT_EQ(finalSlotOn, section->IsSlotActive(4));
}

TEST_F(SlotCommandBar, SoloShowsInItsWindowAndBypassInTheOthers)
{
  TSlotCommandBar* bars[3] = {};
  for (int slot = 0; slot < 3; ++slot)
  {
    TPlugin* const element = Insert(slot, QStringLiteral("Solo Fx %1").arg(slot), false, false);
    ASSERT_NE(nullptr, element);
    bars[slot] = Open(slot, element);
  }
  // Only the third bar is clicked; the other two have to learn of the solo from the section when
  // they are refreshed.
  Click(bars[2], bars[2]->findChild<QAction*>("SoloAction"));
  EXPECT_TRUE(section->IsSoloSlot(2));
  for (TSlotCommandBar* bar : bars)
    bar->_UpdateCommandBarControls();
  EXPECT_TRUE(bars[2]->findChild<QAction*>("SoloAction")->isChecked());
  EXPECT_FALSE(bars[2]->findChild<QAction*>("BypassAction")->isChecked());
  // Slots 0 and 1 show as bypassed although their own bypass buttons were never clicked.
  for (int slot : {0, 1})
  {
    EXPECT_TRUE(bars[slot]->findChild<QAction*>("BypassAction")->isChecked()) << slot;
    EXPECT_FALSE(bars[slot]->findChild<QAction*>("SoloAction")->isChecked()) << slot;
  }
  // The second click ends the solo, and the bypass marks it caused in the other windows must go
  // with it.
  Click(bars[2], bars[2]->findChild<QAction*>("SoloAction"));
  for (TSlotCommandBar* bar : bars)
    bar->_UpdateCommandBarControls();
  for (TSlotCommandBar* bar : bars)
    EXPECT_FALSE(bar->findChild<QAction*>("BypassAction")->isChecked());
}

TEST_F(SlotCommandBar, FinalSlotSpeakerFollowsTheDeviceRate)
{
  // The final slot's element is already there, so nothing is inserted for this test.
  TPlugin* const resampler = section->GetSlotPlugin(4);
  ASSERT_NE(nullptr, resampler);
  TSlotCommandBar* const bar = Open(4, resampler);
  ASSERT_NE(nullptr, bar->findChild<QAction*>("SpeakerAction"));
  EXPECT_EQ(QStringLiteral("Set Sample Rate as Audio Device"),
            bar->findChild<QAction*>("SpeakerAction")->toolTip());
  Click(bar, bar->findChild<QAction*>("SpeakerAction"));
  EXPECT_EQ(EResamplingDevice, section->GetResampling());
  // The device's rate is no chosen rate: the fixed one falls back to 44100.
  Click(bar, bar->findChild<QAction*>("SpeakerAction"));
  EXPECT_EQ(EResamplingChosen, section->GetResampling());
  EXPECT_EQ(44100, section->GetResamplingRate());
  bar->_UpdateCommandBarControls();
  EXPECT_FALSE(bar->findChild<QAction*>("SpeakerAction")->isChecked());
  // Here the section is changed directly and not through the button, which shows that the bar
  // takes its checked state from the section and not from its last click.
  section->SetResampling(EResamplingDevice, 0);
  bar->_UpdateCommandBarControls();
  EXPECT_TRUE(bar->findChild<QAction*>("SpeakerAction")->isChecked());
}

TEST_F(SlotCommandBar, DraggingOneBarToTheBottomMovesTheOtherEffectWindowsBars)
{
  struct TCase
  {
    // The same drag is run under both selections: with separate windows the second bar follows to
    // the bottom, with the chain it stays at the top.
    int selection;
    bool othersFollow;
  } const cases[] = {{EPluginUiSelectionWindows, true}, {EPluginUiSelectionChain, false}};
  for (TCase const& c : cases)
  {
    SetPluginUiSelection(c.selection);
    // The position is set before the windows open, because a new bar is placed by this option, as
    // the ASSERT after Open checks.
    GetMasterSectionOptions()->pgCommandBarPos = Qt::TopToolBarArea;
    TSlotCommandBar* bars[2] = {};
    for (int slot = 0; slot < 2; ++slot)
    {
      // In the second case the elements of the first are still in slots 0 and 1, since only the
      // windows were cleared, so they are used again.
      TPlugin* element = section->GetSlotPlugin(slot);
      if (!element)
        element = Insert(slot, QStringLiteral("Moved Fx %1").arg(slot), false, false);
      ASSERT_NE(nullptr, element);
      bars[slot] = Open(slot, element);
      ASSERT_EQ(Qt::TopToolBarArea, hosts.back()->toolBarArea(bars[slot]));
    }
    // The last two hosts are the windows of slots 0 and 1, in that order.
    QMainWindow* const first = hosts[hosts.size() - 2].get();
    QMainWindow* const second = hosts.back().get();
    // What the main window's layout does when the user drops the bar in the bottom area.
    first->addToolBar(Qt::BottomToolBarArea, bars[0]);
    // The new area reaches the option while events are processed, so the test waits for it instead
    // of reading it straight after the move.
    ASSERT_TRUE(
        ProcessUntil([&] { return GetMasterSectionOptions()->pgCommandBarPos == Qt::BottomToolBarArea; }))
        << c.selection;
    // Lets pending events run once more, so that a move of the other window's bar is finished
    // before the areas are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(Qt::BottomToolBarArea, first->toolBarArea(bars[0])) << c.selection;
    EXPECT_EQ(c.othersFollow ? Qt::BottomToolBarArea : Qt::TopToolBarArea, second->toolBarArea(bars[1]))
        << c.selection;
    EXPECT_TRUE(bars[1]->isVisible());

    // Back to the top, where the bar gets its own row again.
    first->addToolBar(Qt::TopToolBarArea, bars[0]);
    ASSERT_TRUE(
        ProcessUntil([&] { return GetMasterSectionOptions()->pgCommandBarPos == Qt::TopToolBarArea; }))
        << c.selection;
    QCoreApplication::processEvents();
    EXPECT_EQ(Qt::TopToolBarArea, first->toolBarArea(bars[0]));
    EXPECT_EQ(Qt::TopToolBarArea, second->toolBarArea(bars[1]));
    // Closes this case's windows before the next one changes the selection and the position, so
    // old bars do not react to it.
    hosts.clear();
  }
}

TEST_F(SlotCommandBar, HiddenByThePreferenceAndTheWindowShrinks)
{
  TPlugin* const element = Insert(0, "Shown Fx", false, false);
  ASSERT_NE(nullptr, element);
  TSlotCommandBar* const bar = Open(0, element);
  QMainWindow* const host = hosts.back().get();
  // Measured while the bar is shown, as the reference for the height after hiding.
  int const withBar = host->sizeHint().height();
  QSignalSpy shownOrHidden(bar, &TSlotCommandBar::SignalControlsShownOrHidden);
  GetMasterSectionOptions()->pluginControlsInPluginWindow2 = false;
  // Setting the option alone is not relied on here: this call applies it to a bar that already
  // exists.
  bar->_ShowHideControls();
  EXPECT_FALSE(bar->isVisible());
  ASSERT_EQ(1, shownOrHidden.size());
  EXPECT_FALSE(shownOrHidden[0][0].toBool());
  // The window must give back exactly the bar's height: if the bar's hint is 30 and the window's
  // was 330, it is now 300.
  EXPECT_EQ(withBar - bar->sizeHint().height(), host->sizeHint().height());
  // A bar built while the preference is off starts hidden, and a bar that is kept follows it too.
  QMainWindow other;
  TSlotCommandBar* const hidden =
      BuildCommandBar(&other, nullptr, section.get(), element->ref, kMasterSectionPluginWindow, false, 1);
  // isVisible is false for any child of a window that is not shown, so the window is shown first;
  // only then does a false result mean that the bar itself is hidden.
  other.show();
  EXPECT_FALSE(hidden->isVisible());
  GetMasterSectionOptions()->pluginControlsInPluginWindow2 = true;
  // The same pointer comes back, so the bar was kept, and the call has applied the changed
  // preference to it as well.
  EXPECT_EQ(hidden, BuildCommandBar(&other, hidden, section.get(), element->ref, kMasterSectionPluginWindow,
                                    false, 1));
  EXPECT_TRUE(hidden->isVisible());
}

TEST_F(SlotCommandBar, PresetBoxShowsTheNameAndOpensThePresetMenu)
{
  TPlugin* const element = Insert(2, "Preset Fx", false, false);
  ASSERT_NE(nullptr, element);
  TSlotCommandBar* const bar = Open(2, element);
  bar->SetPresetName(QStringLiteral("Warm"));
  EXPECT_EQ(QStringLiteral("Warm"), bar->PresetBox()->text());
  EXPECT_TRUE(bar->PresetBox()->isReadOnly());
  EXPECT_EQ(QStringLiteral("Opens a menu to load or save presets for the plug-in."),
            bar->PresetBox()->whatsThis());
  // The right button opens the menu; the menu runs until it is closed.
  QWidget* menu = nullptr;
  // The click further down does not return while the menu is open, so the closing has to be queued
  // beforehand; the timer then fires inside the menu's own event loop.
  QTimer::singleShot(0,
                     [&]
                     {
                       // The timer may fire before the popup is up, so it waits for one. The
                       // pointer kept from here is later only compared with null, as the menu may
                       // be gone by then.
                       ProcessUntil([&] { return QApplication::activePopupWidget() != nullptr; });
                       menu = QApplication::activePopupWidget();
                       if (menu)
                         menu->close();
                     });
  // The button at the box's right end, as the user clicks it.
  QToolButton* right = nullptr;
  // The box can hold other tool buttons too, so the one wanted is recognised by its default action
  // being among the box's own actions.
  for (QToolButton* button : bar->PresetBox()->findChildren<QToolButton*>())
    if (button->defaultAction() && bar->PresetBox()->actions().contains(button->defaultAction()))
      right = button;
  ASSERT_NE(nullptr, right);
  right->click();
  EXPECT_NE(nullptr, menu);
}

TEST_F(SlotCommandBar, TextsCarryTheMasterSectionWindowsShortcuts)
{
  // Without the Master Section window there is no registry: no tips and no render text.
  for (int action : {0, 2, 4, 5})
    EXPECT_EQ(QString(), CommandBarToolTip(action)) << action;
  // The render text depends on the registered action and is empty without it, while the solo text
  // is there either way.
  EXPECT_EQ(QString(), CommandBarWhatsThis(5));
  EXPECT_EQ(
      QStringLiteral("<b>Solo</b>: if activated, all plug-ins except this one are bypassed during playback."),
      CommandBarWhatsThis(2));

  // The window's constructor takes no arguments, so the section and the action seeds are set
  // globally before it is built. Clearing first keeps seeds registered earlier out of the tables.
  g_masterSection = section.get();
  ClearSeedTables();
  RegisterActionSeedTable(g_ambrelActionSeeds);
  RegisterProgramActionSeedTables();
  {
    // The inner scope destroys the window before the seed tables are cleared and the section
    // pointer is reset.
    MasterSection::TWindow window;
    TActionRegistry& registry = window.GetActionRegistry();
    struct TCase
    {
      int action;
      char const* text;
      // The registry name whose shortcut the tip must carry; null means the tip is the bare text.
      char const* registered;
    } const cases[] = {{0, "Bypass Processing", "ActMsCurrSlotBypass"},
                       {2, "Solo (Bypass)", "ActMsCurrSlotSolo"},
                       {4, "Switch Effect On/Off", nullptr},
                       {5, "Render in Place", "ActMsRenderInPlace"}};
    for (TCase const& c : cases)
    {
      QString expected = QString::fromLatin1(c.text);
      if (c.registered)
      {
        QAction* const action = registry.GetAction(c.registered);
        ASSERT_NE(nullptr, action) << c.registered;
        // Without a shortcut the comparison would not prove that one is appended, so an empty one
        // stops the test.
        ASSERT_FALSE(action->shortcut().isEmpty()) << c.registered;
        // The tip for action 0 is "Bypass Processing", an empty line, and then the shortcut as the
        // platform writes it.
        expected += QStringLiteral("\n\n") + action->shortcut().toString(QKeySequence::NativeText);
      }
      EXPECT_EQ(expected, CommandBarToolTip(c.action)) << c.action;
    }
    QString const render = CommandBarWhatsThis(5);
    EXPECT_TRUE(render.startsWith(QStringLiteral("Processes the audio in place"))) << render.toStdString();
    // No help page is there to open: no link to one, asked once or twice.
    EXPECT_FALSE(render.contains(QStringLiteral("href="))) << render.toStdString();
    EXPECT_EQ(render, CommandBarWhatsThis(5));
    // A name the registry does not know leaves the text as it was, without trailing empty lines.
    EXPECT_EQ(QStringLiteral("no shortcut"),
              AppendShortcutText(QStringLiteral("no shortcut"), &registry, "NoSuchAction"));
  }
  ClearSeedTables();
  g_masterSection = nullptr;
}

TEST(ChannelProcessingIcons, EveryModeHasItsIconAndOthersNone)
{
  // The position in the array is the mode number, so the order is part of the check: mode 3 must
  // give "right_channel".
  char const* const names[] = {"all_channels",     "mix_to_mono",    "left_channel",    "right_channel",
                               "mid_channel",      "side_channel",   "mix_to_stereo",   "left_stereo_mix",
                               "right_stereo_mix", "mid_stereo_mix", "side_stereo_mix", "mix_to_mono_invert",
                               "mid_side"};
  for (int mode = 0; mode < 13; ++mode)
  {
    EXPECT_EQ(QString::fromLatin1(names[mode]), ChannelProcessingIconName(mode)) << mode;
    // An icon can be non-null although its image cannot be loaded, so a 16-pixel pixmap is asked
    // for.
    EXPECT_FALSE(ChannelProcessingIcon(mode).pixmap(16).isNull()) << mode;
  }
  // -1 and 13 lie just outside the valid modes 0 to 12, and 100 lies far beyond them.
  for (int mode : {-1, 13, 100})
  {
    EXPECT_TRUE(ChannelProcessingIconName(mode).isEmpty()) << mode;
    EXPECT_TRUE(ChannelProcessingIcon(mode).isNull()) << mode;
  }
}

TEST_F(SlotCommandBar, EachButtonExplainsItselfInWhatsThis)
{
  TPlugin* const element = Insert(1, QStringLiteral("EQ"), false, false);
  ASSERT_NE(nullptr, element);
  ASSERT_NE(nullptr, section->GetSlotPlugin(4));
  g_masterSection = section.get();
  ClearSeedTables();
  RegisterActionSeedTable(g_ambrelActionSeeds);
  RegisterProgramActionSeedTables();
  {
    // The render text comes from the Master Section window's action, so the window exists.
    MasterSection::TWindow window;
    QAction* const registered = window.GetActionRegistry().GetAction("ActMsRenderInPlace");
    ASSERT_NE(nullptr, registered);
    TSlotCommandBar* const effect = Open(1, element);
    TSlotCommandBar* const finalBar = Open(4, section->GetSlotPlugin(4));
    struct TCase
    {
      char const* name;
      QAction* action;
      QString text;
    } const cases[] = {
        {"bypass", effect->findChild<QAction*>("BypassAction"),
         QStringLiteral("If this option is activated, the plug-in is bypassed during playback. If \"Exclude "
                        "bypassed plug-ins\" is activated in the Render dialog, the plug-in is also bypassed "
                        "for rendering.")},
        {"solo", effect->findChild<QAction*>("SoloAction"),
         QStringLiteral(
             "<b>Solo</b>: if activated, all plug-ins except this one are bypassed during playback.")},
        {"power", effect->findChild<QAction*>("PowerAction"),
         QStringLiteral(
             "If this is deactivated, the plug-in is excluded from both playback and rendering, as "
             "if it were not present in the slot.")},
        // The registered action's text with the help link added.
        {"render in place", effect->findChild<QAction*>("RenderAction"), registered->whatsThis()},
        {"final slot's power", finalBar->findChild<QAction*>("PowerAction"),
         QStringLiteral(
             "If this is deactivated, the plug-in is excluded from both playback and rendering, as "
             "if it were not present in the slot.")},
        // The sample-rate switch has a tool tip only.
        {"speaker", finalBar->findChild<QAction*>("SpeakerAction"), QString()},
    };
    for (TCase const& c : cases)
    {
      SCOPED_TRACE(c.name);
      // findChild gives null if a bar lacks the action, so this is checked before the action is
      // used.
      ASSERT_NE(nullptr, c.action);
      EXPECT_EQ(c.text, c.action->whatsThis());
      // What's This mode asks the bar's button, which shows the action's text.
      auto* const button =
          qobject_cast<QToolButton*>((c.action == finalBar->findChild<QAction*>("PowerAction") ||
                                              c.action == finalBar->findChild<QAction*>("SpeakerAction")
                                          ? finalBar
                                          : effect)
                                         ->widgetForAction(c.action));
      // widgetForAction finds a button only on the bar that holds the action, so the final slot's
      // power and speaker actions are looked up on its bar and the others on the effect's bar.
      ASSERT_NE(nullptr, button);
      EXPECT_EQ(c.text, button->whatsThis());
    }
    // Checked after both bars were built, so it also shows that building them put no link into the
    // shared registered action.
    EXPECT_FALSE(registered->whatsThis().contains(QStringLiteral("href=")));
    EXPECT_EQ(QStringLiteral("Opens a menu to load or save presets for the plug-in."),
              effect->PresetBox()->whatsThis());
    // The bars go while the Master Section window, whose action supplied the render text, still
    // exists.
    hosts.clear();
  }
  ClearSeedTables();
  g_masterSection = nullptr;
}
