// The audio file's processing section of the ribbon: its panels, the seven shapes of each fade menu,
// shown only for audio files, and a shape chosen with no audio file active changes nothing. The edit
// section's layout, its menu icons and the Magnets menu staying open while entries are chosen.
#include "source/waveeditor/views/WaveRibbonSections.h"

#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TRibbon.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/TWave.h"
#include "source/markers/MagnetOptions.h"
#include "source/montage/FadeShapes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

// Builds ribbons on plain host widgets and checks the two audio file sections, found by key: 16
// for processing, 6 for editing. Actions come from a registry filled with stand-alone actions, and
// the ribbon finds them by name, so panels and menus can be compared as lists of names. The
// sections are registered before a ribbon is constructed; TEditSectionRig keeps that order for the
// edit tests. Commands run through registry handlers, which are also called for state queries, so
// handlers that count runs ask IsExecuteContext first.
TEST(WaveRibbonSections, WaveProcessSectionAndItsFadeMenus)
{
  RegisterWaveRibbonSections();
  QWidget host;
  // The host is the ribbon's parent and is declared first, so the ribbon is destroyed before it
  // and isn't deleted a second time as its child.
  TRibbonControl ribbon(&host, nullptr, nullptr);
  TRibbonSection* section = ribbon.SectionOfKey(16);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->GetName(), QByteArray("WaveProcess"));
  EXPECT_EQ(section->Title(), QStringLiteral("Process"));
  QStringList titles;
  for (TRibbonPanel* panel : section->Panels())
    titles << panel->GetTitle();
  EXPECT_EQ(titles, QStringList({"Level", "Normalizing", "Fading", "Other"}));
  for (char const* name : {"FadeInShapes", "FadeOutShapes"})
  {
    auto* menu = section->findChild<QMenu*>(name);
    ASSERT_NE(menu, nullptr) << name;
    ASSERT_EQ(menu->actions().size(), 7) << name;
    for (int shape = 0; shape < 7; ++shape)
    {
      // The entry's data is the shape number, 0 to 6, and it equals the position in the menu. The
      // text comes from the same table of names.
      EXPECT_EQ(menu->actions().at(shape)->data().toInt(), shape);
      EXPECT_EQ(menu->actions().at(shape)->text(), FadeShapeName(shape));
    }
    // The curves are drawn on the first show only.
    EXPECT_TRUE(menu->actions().at(3)->icon().isNull()) << name;
    // Emitted by hand, so the icons get drawn without opening a popup.
    emit menu->aboutToShow();
    for (QAction const* const entry : menu->actions())
      EXPECT_FALSE(entry->icon().isNull()) << name;
  }
  TWave wave(nullptr);
  ribbon.ConfigureForDocument(&wave);

  // Gain, level envelope and normalizer carry a preset menu that the provider fills as it opens.
  TActionRegistry registry;
  QObject owner;
  // ActEliminateDcOffset is registered too, as the counterexample: its button must come without a
  // preset menu.
  for (char const* name : {"ActGain", "ActWaveLevelEnvelope", "ActEliminateDcOffset", "ActNormalizer"})
    registry.Register(name, new QAction(QString::fromLatin1(name), &owner));
  TRibbonControl withActions(&host, nullptr, nullptr, &registry);
  QList<QByteArray> asked;
  // The provider is shared by all panels and holds a reference to the local list, so it is reset
  // to null further down, before the list goes out of scope.
  TRibbonPanel::SetPresetMenuProvider(
      [&asked](QByteArray const& name, QMenu& menu)
      { asked << name, menu.addAction(QStringLiteral("Preset of ") + name); });
  for (char const* name : {"ActGain", "ActWaveLevelEnvelope", "ActNormalizer"})
  {
    // The preset menu is named after its action with "Presets" appended, and its parent is the
    // button that shows it.
    auto* presets = withActions.SectionOfKey(16)->findChild<QMenu*>(QString::fromLatin1(name) + "Presets");
    ASSERT_NE(presets, nullptr) << name;
    auto* button = qobject_cast<QToolButton*>(presets->parent());
    ASSERT_NE(button, nullptr) << name;
    // In this mode the main part of the button still runs the action; only the arrow opens the
    // menu.
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup) << name;
    // Opened twice on purpose: a menu that appended would hold two entries.
    emit presets->aboutToShow();
    emit presets->aboutToShow();
    ASSERT_EQ(presets->actions().size(), 1) << name << ": refilled, not appended";
    EXPECT_EQ(presets->actions().at(0)->text(), QStringLiteral("Preset of ") + name);
  }
  // Three menus opened twice each. The provider is asked every time, so changed presets show up at
  // the next opening.
  EXPECT_EQ(asked.size(), 6);
  EXPECT_EQ(withActions.SectionOfKey(16)->findChild<QMenu*>("ActEliminateDcOffsetPresets"), nullptr);
  TRibbonPanel::SetPresetMenuProvider(nullptr);
  EXPECT_TRUE(section->IsShown());
  // Sections 15 and 16 take turns: with an audio file 16 is shown and 15 hidden, with no document
  // the reverse.
  EXPECT_FALSE(ribbon.SectionOfKey(15)->IsShown());
  ribbon.ConfigureForDocument(nullptr);
  EXPECT_FALSE(section->IsShown());
  EXPECT_TRUE(ribbon.SectionOfKey(15)->IsShown());

  // No audio file view is active: the shape stays.
  int const before = g_fadeInShape;
  // Triggering the entry directly stands for choosing it in the menu. The result is compared with
  // the value read just before, because the shape is a global that may have been set elsewhere.
  section->findChild<QMenu*>("FadeInShapes")->actions().at(4)->trigger();
  EXPECT_EQ(g_fadeInShape, before);
  // The first number past the seven shapes gives an empty name.
  EXPECT_EQ(FadeShapeName(7), QString());
}

namespace
{
// Per panel: its title and the action keys of its buttons and check boxes in order (menu buttons by name).
std::string PanelLayout(TRibbonPanel* panel)
{
  QStringList items{panel->GetTitle()};
  // Only direct children count, so the inner widgets of a control don't appear in the layout. They
  // come in the order in which they were added to the panel.
  for (QWidget* widget : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
  {
    auto* button = qobject_cast<QToolButton*>(widget);
    // A button bound to an action is listed by the action's name; one without, such as a menu
    // button, by its own. Widgets that are neither tool buttons nor check boxes are passed over.
    // The nudge panel gives "Nudge ActWaveNudgeLeft ActWaveNudgeRight".
    if (button && button->defaultAction())
      items << button->defaultAction()->objectName();
    else if (button || qobject_cast<QCheckBox*>(widget))
      items << widget->objectName();
  }
  return items.join(' ').toStdString();
}

std::string MenuKeys(QMenu* menu)
{
  // Separators become "-", so a comparison also covers how the entries are grouped.
  QStringList keys;
  for (QAction* action : menu->actions())
    keys << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
  return keys.join(' ').toStdString();
}

// Every key the section asks for, as a plain action of the registry.
void RegisterKeys(TActionRegistry& registry, QObject* owner)
{
  for (char const* name : {"ActWaveToolTimeSelection",
                           "ActWaveToolPlay",
                           "ActToggleWaveSelection",
                           "ActSelectAllWave",
                           "ActCutWave",
                           "ActCopyWave",
                           "ActPasteWave",
                           "ActXFade",
                           "ActTrimWave",
                           "ActRemoveWaveRange",
                           "ActFastMute",
                           "ActSilence",
                           "ActSwapChannels",
                           "ActWaveNudgeLeft",
                           "ActWaveNudgeRight",
                           "ActSnapToZeroCrossing",
                           "ActSnapToUserMagnets",
                           "ActSelectWaveExtendTillStart",
                           "ActSelectWaveExtendTillEnd",
                           "ActSelectWaveExtendTillPrevEdge",
                           "ActSelectWaveExtendTillNextEdge",
                           "ActSelectWaveExtendTillCursor",
                           "ActSelectWaveFromCursorTillStart",
                           "ActSelectWaveFromCursorTillEnd",
                           "ActSelectWaveFromCursorTillPrevEdge",
                           "ActSelectWaveFromCursorTillNextEdge",
                           "ActSelectionStartAtPlayback",
                           "ActSelectionEndAtPlayback",
                           "ActDoubleWaveSelection",
                           "ActHalveWaveSelection",
                           "ActSelectAllWaveChannels",
                           "ActSelectLeftChannelOnly",
                           "ActSelectRightChannelOnly",
                           "ActSelectWaveGenericRegion",
                           "ActPasteOverwrite",
                           "ActPasteAppend",
                           "ActPastePrepend",
                           "ActPasteMultipleCopies",
                           "ActPasteMix",
                           "ActXFadeLinear",
                           "ActXFadeSinus",
                           "ActXFadeSquareRoot",
                           "ActMagnetizeStart",
                           "ActMagnetizeEnd",
                           "ActMagnetizeTime",
                           "ActMagnetizeMarkers",
                           "ActMagnetizeSelectionEdges",
                           "ActMagnetizeCursor"})
  {
    auto* action = new QAction(QString::fromLatin1(name), owner);
    // The layout and menu helpers read object names, and a plain QAction has none until it is set.
    action->setObjectName(QString::fromLatin1(name));
    registry.Register(name, action);
  }
  // A QAction that isn't checkable ignores setChecked, and the tests switch the Magnets menu on
  // and off through this one.
  registry.GetAction("ActSnapToUserMagnets")->setCheckable(true);
}

// The edit section of a ribbon over a registry of plain actions for every key it asks for.
struct TEditSectionRig
{
  TEditSectionRig() : registry(&owner)
  {
    // Keys and sections have to be in place first, because the ribbon is built from both in its
    // constructor.
    RegisterKeys(registry, &owner);
    RegisterWaveRibbonSections();
    ribbon = std::make_unique<TRibbonControl>(&host, nullptr, nullptr, &registry);
    section = ribbon->SectionOfKey(6);
  }

  // The order of the members matters. The registry takes the owner's address, and the ribbon is a
  // child of the host; in reverse order, ribbon, host, registry and owner are destroyed without
  // one outliving what it needs.
  QWidget owner;
  TActionRegistry registry;
  QWidget host;
  std::unique_ptr<TRibbonControl> ribbon;
  // Belongs to the ribbon and is valid only as long as the ribbon is.
  TRibbonSection* section = nullptr;
};
} // namespace

TEST(WaveRibbonSections, EditWaveSectionLayoutCrossfadeAndMagnets)
{
  TEditSectionRig rig;
  TActionRegistry& registry = rig.registry;
  TRibbonControl& ribbon = *rig.ribbon;
  TRibbonSection* section = rig.section;
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->GetName(), QByteArray("EditWave"));
  EXPECT_EQ(section->Title(), QStringLiteral("Edit"));
  // One string per panel in the form that PanelLayout returns: the title, which may itself contain
  // spaces, then the names.
  std::vector<std::string> const expected{
      "Tools ActWaveToolTimeSelection ActWaveToolPlay",
      "Time Selection Extend ActToggleWaveSelection ActSelectAllWave Channels Regions",
      "Clipboard ActCutWave ActCopyWave ActPasteWave CrossfadeButton",
      "Cutting ActTrimWave ActRemoveWaveRange ActFastMute ActSilence ActSwapChannels",
      "Nudge ActWaveNudgeLeft ActWaveNudgeRight",
      "Snapping ActSnapToZeroCrossing ActSnapToUserMagnets Magnets",
  };
  // Asserted before the loop, which indexes the panels by the length of the expected list.
  ASSERT_EQ(section->Panels().size(), int(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(PanelLayout(section->Panels()[int(i)]), expected[i]) << i;
  struct TMenuCase
  {
    char const* name;
    QStringList keys;
  } const menus[] = {
      {"Extend",
       {"ActSelectWaveExtendTillStart", "ActSelectWaveExtendTillEnd", "ActSelectWaveExtendTillPrevEdge",
        "ActSelectWaveExtendTillNextEdge", "ActSelectWaveExtendTillCursor", "-",
        "ActSelectWaveFromCursorTillStart", "ActSelectWaveFromCursorTillEnd",
        "ActSelectWaveFromCursorTillPrevEdge", "ActSelectWaveFromCursorTillNextEdge", "-",
        "ActSelectionStartAtPlayback", "ActSelectionEndAtPlayback", "-", "ActDoubleWaveSelection",
        "ActHalveWaveSelection"}},
      {"Channels", {"ActSelectAllWaveChannels", "ActSelectLeftChannelOnly", "ActSelectRightChannelOnly"}},
      {"Regions", {"ActSelectWaveGenericRegion"}},
      {"PasteMenu",
       {"ActPasteOverwrite", "ActPasteAppend", "ActPastePrepend", "ActPasteMultipleCopies", "ActPasteMix"}},
      {"CrossfadeMenu", {"ActXFadeLinear", "ActXFadeSinus", "ActXFadeSquareRoot"}},
      {"Magnets",
       {"ActMagnetizeStart", "ActMagnetizeEnd", "ActMagnetizeTime", "ActMagnetizeMarkers",
        "ActMagnetizeSelectionEdges", "ActMagnetizeCursor"}},
  };
  for (TMenuCase const& menu : menus)
  {
    // Extend, Channels, Regions and Magnets each name both a button and its menu; the type given
    // to findChild decides which one is found.
    auto* found = section->findChild<QMenu*>(menu.name);
    ASSERT_NE(found, nullptr) << menu.name;
    EXPECT_EQ(MenuKeys(found), menu.keys.join(' ').toStdString()) << menu.name;
  }

  // The crossfade button runs the shape chosen last.
  auto* crossfade = section->findChild<QToolButton*>("CrossfadeButton");
  ASSERT_NE(crossfade, nullptr);
  // The button isn't bound to a default action. It keeps the key of the shape it will run in this
  // property, the linear one to begin with.
  EXPECT_EQ(crossfade->property("_ambrel_ActionKey").toByteArray(), QByteArray("ActXFadeLinear"));
  registry.GetAction("ActXFadeSinus")->trigger();
  EXPECT_EQ(crossfade->property("_ambrel_ActionKey").toByteArray(), QByteArray("ActXFadeSinus"));
  int sinus = 0;
  // Installed after the trigger above, so the only run it can count is the button's click. The
  // registry also calls handlers to refresh states, and the test of the context leaves those calls
  // out.
  registry.SetHandler("ActXFadeSinus",
                      [&sinus](TActionRegistry& r)
                      {
                        if (r.IsExecuteContext(true))
                          ++sinus;
                      });
  // click() does nothing on a disabled button, so the state it got from the registry is overridden
  // here.
  crossfade->setEnabled(true);
  crossfade->click();
  EXPECT_EQ(sinus, 1);

  // The Magnets menu follows "Snap to Magnets".
  QAction* userMagnets = registry.GetAction("ActSnapToUserMagnets");
  auto* magnets = section->findChild<QToolButton*>("Magnets");
  ASSERT_NE(magnets, nullptr);
  userMagnets->setChecked(false);
  EXPECT_FALSE(magnets->isEnabled());
  // The menu's own action has to follow along with the button, since it represents the menu
  // wherever that is inserted.
  EXPECT_FALSE(magnets->menu()->menuAction()->isEnabled());
  userMagnets->setChecked(true);
  EXPECT_TRUE(magnets->isEnabled());
  EXPECT_TRUE(magnets->menu()->menuAction()->isEnabled());

  TWave wave(nullptr);
  ribbon.ConfigureForDocument(&wave);
  EXPECT_TRUE(section->IsShown());
  ribbon.ConfigureForDocument(nullptr);
  EXPECT_FALSE(section->IsShown());
}

TEST(WaveRibbonSections, MenuIconsAndTheMagnetsMenuStaysOpen)
{
  TEditSectionRig rig;
  TActionRegistry& registry = rig.registry;
  TRibbonSection* section = rig.section;
  ASSERT_NE(section, nullptr);
  for (char const* name : {"Extend", "Magnets"})
  {
    auto* button = section->findChild<QToolButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_FALSE(button->icon().availableSizes().isEmpty()) << name;
    // The icon must offer 16 by 16 itself, not just a larger size to be scaled down.
    EXPECT_TRUE(button->icon().availableSizes().contains(QSize(16, 16))) << name;
  }
  auto* channels = section->findChild<QToolButton*>("Channels");
  ASSERT_NE(channels, nullptr);
  // The contrast to the two above: this button shows text only.
  EXPECT_TRUE(channels->icon().isNull());

  // The options are global, so the old value is kept and put back at the end.
  bool const useMagnets = g_magnetOptions.useWaveUserMagnets;
  g_magnetOptions.useWaveUserMagnets = true;
  registry.GetAction("ActSnapToUserMagnets")->setChecked(true);
  auto* menu = section->findChild<QMenu*>("Magnets");
  ASSERT_NE(menu, nullptr);
  int triggered = 0;
  for (QAction* entry : menu->actions())
  {
    // The registry's plain actions aren't checkable. Making them so gives each choice a visible
    // result, and the counter shows that it fired once.
    entry->setCheckable(true);
    QObject::connect(entry, &QAction::triggered, menu, [&triggered] { ++triggered; });
  }
  // popup() returns at once, unlike exec(), so the test can go on to click. Entry positions are
  // relied on only after the window has been exposed.
  menu->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QAction* const time = registry.GetAction("ActMagnetizeTime");
  QAction* const cursor = registry.GetAction("ActMagnetizeCursor");
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(time).center());
  // A QMenu normally closes when an entry is chosen, so being visible here shows that the click
  // was handled differently.
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(time->isChecked());
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(cursor).center());
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(cursor->isChecked());
  // By key: the active entry toggles, the menu stays.
  menu->setActiveAction(time);
  // The entry was checked by the first click, so the key turns it off again.
  QTest::keyClick(menu, Qt::Key_Return);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_FALSE(time->isChecked());
  // Two clicks and one key press: no choice was lost, and none was reported twice.
  EXPECT_EQ(triggered, 3);
  menu->close();
  g_magnetOptions.useWaveUserMagnets = useMagnets;
}

TEST(WaveRibbonSections, EditSectionShownForAudioFilesOnlyAndTheCrossfadeShapeFollowsRealChoices)
{
  TEditSectionRig rig;
  TActionRegistry& registry = rig.registry;
  TRibbonControl& ribbon = *rig.ribbon;
  TWave wave(nullptr);
  // Stands for a document of another kind. It follows the audio file in the table, so the section
  // has to be hidden again and not merely left hidden.
  QObject other;
  struct TCase
  {
    QObject* document;
    bool shown;
  } const cases[] = {{&wave, true}, {&other, false}, {nullptr, false}};
  for (TCase const& c : cases)
  {
    // The function both sets the visibility and returns it, and the two must agree.
    EXPECT_EQ(UpdateWaveEditSection(ribbon, c.document), c.shown);
    EXPECT_EQ(rig.section->IsShown(), c.shown);
  }

  auto* crossfade = rig.section->findChild<QToolButton*>("CrossfadeButton");
  ASSERT_NE(crossfade, nullptr);
  EXPECT_EQ(crossfade->popupMode(), QToolButton::MenuButtonPopup);
  QAction* sinus = registry.GetAction("ActXFadeSinus");
  QPixmap picture(16, 16);
  picture.fill(Qt::red);
  // Set after the ribbon was built, so the button can show this picture only by taking it over
  // when the shape is chosen.
  sinus->setIcon(QIcon(picture));
  QAction* square = registry.GetAction("ActXFadeSquareRoot");
  // Triggered while the registry only asks for states (here from another action's update): no change.
  registry.RegisterHandler("ActAsker", new QAction(&rig.owner),
                           [square](TActionRegistry& r)
                           {
                             // During a state query this fires another shape's action, which looks
                             // like a choice to anything listening to its trigger.
                             if (!r.IsExecuteContext(true))
                               square->trigger();
                           });
  // Runs the handler for its state only. If the button followed every trigger, its key would now
  // be ActXFadeSquareRoot.
  registry.UpdateAction("ActAsker");
  EXPECT_EQ(crossfade->property("_ambrel_ActionKey").toByteArray(), QByteArray("ActXFadeLinear"));

  // Chosen from the menu: the button takes the shape's icon and runs it next.
  auto* shapes = rig.section->findChild<QMenu*>("CrossfadeMenu");
  ASSERT_NE(shapes, nullptr);
  // The entry at index 1 is ActXFadeSinus, after the linear shape and before the square root.
  shapes->actions().at(1)->trigger();
  EXPECT_EQ(crossfade->property("_ambrel_ActionKey").toByteArray(), QByteArray("ActXFadeSinus"));
  // Equal cache keys mean the very same icon, not just one that looks alike.
  EXPECT_EQ(crossfade->icon().cacheKey(), sinus->icon().cacheKey());
  int runs = 0;
  registry.SetHandler("ActXFadeSinus",
                      [&runs](TActionRegistry& r)
                      {
                        if (r.IsExecuteContext(true))
                          ++runs;
                      });
  crossfade->setEnabled(true);
  crossfade->click();
  EXPECT_EQ(runs, 1);
}
