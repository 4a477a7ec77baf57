// The tool-dialog side of the dialog base: Apply enabled from CanApply and running Apply, the hidden
// Close button; the preset box's menu saving and loading presets into the dialog (a name that leaves
// the folder refused) and a saved preset turned into a command of the explicit action; the last-used
// preset; the first enabled button of a radio group.
#include "platform/ambrel/PresetCommands.h"
#include "platform/ambrel/RadioGroup.h"
#include "platform/ambrel/TAbstractPreset.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TPresetBox.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "support/PresetBoxLook.h"
#include "support/TScopedConfigHome.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{
// The smallest preset there is to save, load and compare: one number on top of the base state. Its
// kind, "Level", is the name under which the tests register factory presets.
class TLevelPreset : public TAbstractPreset
{
public:
  TLevelPreset() : TAbstractPreset("Level", "Presets/Level", false, nullptr) {}
  // Answers only equal (0) or different (1), with no order. A preset of another class fails the
  // cast and counts as different.
  int Compare(TAbstractPreset const& other) const override
  {
    auto const* preset = dynamic_cast<TLevelPreset const*>(&other);
    return preset && preset->value == value ? 0 : 1;
  }
  // Clone carries the base state along with the value, while CreateDefault starts over with a
  // value of 0. Both hand out a new object and keep no pointer to it.
  TAbstractPreset* Clone() const override { return new TLevelPreset(*this); }
  TAbstractPreset* CreateDefault() const override { return new TLevelPreset(); }
  void WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const override
  {
    // The group stays open until the end of the function, so the base state and the value both
    // land inside it.
    TTaggedOutputStream::TScopedGroup group(stream, tag, index);
    WriteBaseState(stream);
    stream.SetValue(value, "val");
  }
  // Reads in the order WriteState writes: the base state, then "val", within the same group.
  // Without the group it answers false and leaves the value alone.
  bool RestoreState(TTaggedInputStream& stream, long, char const* tag, int index) override
  {
    TTaggedInputStream::TScopedGroup group(stream, tag, index);
    if (!group.Exists())
      return false;
    RestoreBaseState(stream);
    value = stream.GetValue(value, "val");
    return true;
  }
  int value = 0;
};

// A dialog with one number, held twice: in the spin box and in the preset. CommitControls carries
// it from the control to the preset, UpdateControls back. The preset box works on the dialog's own
// preset, so a save or a load changes that member directly.
class TToolDialog : public TDialog
{
public:
  TToolDialog() : TDialog(nullptr, EStandaloneDialog, ModalModelessFlags(EModeless))
  {
    InitModelessSys();
    auto* layout = new QVBoxLayout(this);
    spin = new QSpinBox(this);
    spin->setRange(-100, 100);
    layout->addWidget(spin);
    box = new TPresetBox(this);
    layout->addWidget(box);
    buttons = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Close, this);
    buttons->setObjectName("m_buttonBox");
    layout->addWidget(buttons);
    // The button box must exist and have its Close button by now, as it is passed in here.
    HideCloseButton(buttons);
    box->Init(this, &preset, true);
    // Comes last, when the buttons exist. CanApply resolves to this class's version since its own
    // constructor is running; with allowed still false, Apply starts disabled.
    _CheckCanApply();
  }
  void UpdateControls() override { spin->setValue(preset.value); }
  void CommitControls() override
  {
    CommitData();
    preset.value = spin->value();
  }
  // The tests set allowed by hand; the button learns of it at the next check.
  bool CanApply() override { return allowed; }
  // Commits first, so the list records what the spin box shows at the press and not an older
  // preset value.
  void Apply() override
  {
    CommitControls();
    applied << preset.value;
  }
  QPushButton* ApplyButton() const { return buttons->button(QDialogButtonBox::Apply); }

  TLevelPreset preset;
  QSpinBox* spin = nullptr;
  TPresetBox* box = nullptr;
  QDialogButtonBox* buttons = nullptr;
  bool allowed = false;
  QList<int> applied;
};
} // namespace

TEST(ProcessingDialogBase, ApplyFollowsCanApplyAndRunsApply)
{
  TToolDialog dialog;
  EXPECT_FALSE(dialog.isModal());
  EXPECT_TRUE(dialog.buttons->button(QDialogButtonBox::Close)->isHidden());
  EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
  dialog.allowed = true;
  dialog._CheckCanApply();
  // click() does nothing on a disabled button, so the presses below would prove nothing without
  // this.
  ASSERT_TRUE(dialog.ApplyButton()->isEnabled());
  dialog.spin->setValue(7);
  dialog.ApplyButton()->click();
  // Refused between the check and the press: nothing runs, the button follows.
  dialog.allowed = false;
  dialog.ApplyButton()->click();
  // The second press came while the button was still enabled, as no check ran after allowed was
  // cleared. The list holds just the 7, so the press itself asks CanApply again.
  EXPECT_EQ(dialog.applied, QList<int>{7});
  EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
}

TEST(ProcessingDialogBase, PresetBoxSavesLoadsAndMakesCommands)
{
  // Declared before the dialog, so it is destroyed after it.
  TScopedConfigHome const home;
  ASSERT_TRUE(home.IsValid());
  TToolDialog dialog;
  dialog.spin->setValue(-12);
  ASSERT_TRUE(dialog.box->SavePresetAs("Quieter"));
  // Only the spin box was set, so saving has committed the controls into the preset first.
  EXPECT_EQ(dialog.preset.value, -12);
  dialog.spin->setValue(30);
  ASSERT_TRUE(dialog.box->SavePresetAs("Sub/Louder"));
  // An empty name, one that climbs out through "..", and an absolute path.
  for (QString const bad : {"", "../Outside", "/tmp/elsewhere"})
    EXPECT_FALSE(dialog.box->SavePresetAs(bad)) << bad.toStdString();
  // A subfolder within the preset folder is allowed: its file is listed by its relative path, with
  // ".dat" added. The refused names have left nothing in the list.
  EXPECT_EQ(dialog.box->GetPresetFiles(), (QStringList{"Quieter.dat", "Sub/Louder.dat"}));

  ASSERT_TRUE(dialog.box->LoadPreset("Quieter.dat"));
  EXPECT_EQ(dialog.spin->value(), -12);
  EXPECT_EQ(dialog.preset.ComputeTitle(), "Quieter");
  EXPECT_FALSE(dialog.box->LoadPreset("Missing.dat"));
  EXPECT_FALSE(dialog.box->LoadPreset("../Number/Quieter.dat"));
  // Neither failed load, of a missing file or of a path leading out, has touched the control.
  EXPECT_EQ(dialog.spin->value(), -12);

  // The menu offers what the box does.
  emit dialog.box->GetMenu()->aboutToShow();
  QStringList texts;
  for (QAction* action : dialog.box->GetMenu()->actions())
    texts << action->text();
  EXPECT_EQ(texts, (QStringList{"Load", "Save As..."}));
  // No explicit action has been allowed yet, so there is nothing to make a command of. The same
  // call succeeds after AllowCustomAction.
  EXPECT_EQ(dialog.box->CreateCommandForCurrentPreset(), nullptr);

  QWidget owner;
  TActionRegistry registry(&owner);
  QStringList ran;
  registry.RegisterHandler("ActExplicitLevel", new QAction(&owner),
                           [&ran](TActionRegistry& r)
                           {
                             // Notes the preset's file name only when the registry reports an
                             // execution, so the list shows both that the handler ran and what it
                             // saw.
                             if (r.IsExecuteContext(true))
                               ran << CurrentActionPresetFileName();
                           });
  dialog.box->AllowCustomAction({"ActExplicitLevel", &registry, "MenuBarWave", 23, 1});
  QAction* command = dialog.box->CreateCommandForCurrentPreset();
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->text(), "Quieter");
  // Asking again for the same preset gives the same action and not a second one.
  EXPECT_EQ(dialog.box->CreateCommandForCurrentPreset(), command);
  // The command is run through the registry under its object name. The file name is there for the
  // handler during the run and empty again afterwards.
  EXPECT_TRUE(registry.TriggerAction(command->objectName().toUtf8()));
  EXPECT_EQ(ran, QStringList{"Quieter.dat"});
  EXPECT_EQ(CurrentActionPresetFileName(), QString());

  // The last-used preset: absent at first, then what was saved, never listed among the presets.
  TLevelPreset last;
  EXPECT_FALSE(last.LoadLastUsed(false));
  last.value = 5;
  ASSERT_TRUE(last.SaveAsLastUsed(nullptr));
  TLevelPreset again;
  ASSERT_TRUE(again.LoadLastUsed(false));
  EXPECT_EQ(again.value, 5);
  // Still the two presets saved by name, although a last-used one of the same kind has been stored
  // since.
  EXPECT_EQ(dialog.box->GetPresetFiles().size(), 2);
}

TEST(ProcessingDialogBase, PresetLinksAndFirstEnabledRadio)
{
  // The link holds a factory, not a preset: each call makes a new one, which here lives until the
  // end of the expression that reads its kind.
  RegisterPresetLink("ActLevelTest",
                     {"ActExplicitLevelTest", [] { return std::make_unique<TLevelPreset>(); }});
  TPresetLink const* link = FindPresetLink("ActLevelTest");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->explicitAction, "ActExplicitLevelTest");
  EXPECT_EQ(link->factory()->GetKind(), "Level");
  EXPECT_EQ(FindPresetLink("ActNone"), nullptr);

  QWidget group;
  QRadioButton a(&group), b(&group), c(&group);
  RadioGroup::Define(&group, 1).Add(&a, 0).Add(&b, 1).Add(&c, 2);
  // A checked button that is enabled keeps the selection. Otherwise the search starts from the
  // first button, not from the checked one: with 1 checked and disabled, {true, false, true} gives
  // 0, not 2. With none enabled the answer is -1.
  struct TCase
  {
    bool enabled[3];
    int checkedBefore;
    int expected;
  } const cases[] = {
      {{true, true, true}, 1, 1},     {{true, false, true}, 1, 0}, {{false, false, true}, 1, 2},
      {{false, false, false}, 1, -1}, {{false, true, true}, 0, 1},
  };
  for (TCase const& test : cases)
  {
    QAbstractButton* buttons[] = {&a, &b, &c};
    // Checking one radio button unchecks its siblings, so each case starts from a single known
    // selection whatever the case before left.
    buttons[test.checkedBefore]->setChecked(true);
    for (int i = 0; i < 3; ++i)
      buttons[i]->setEnabled(test.enabled[i]);
    EXPECT_EQ(RadioGroup::SelectFirstEnabled(&group), test.expected) << test.checkedBefore;
    // For -1 there is no selected number to compare.
    if (test.expected >= 0)
    {
      EXPECT_EQ(RadioGroup::GetSelectedInt(&group), test.expected);
    }
  }
  EXPECT_EQ(RadioGroup::SelectFirstEnabled(nullptr), -1);
}

TEST(ProcessingDialogBase, PresetBoxFactoryPresetsSignalsAndReset)
{
  TScopedConfigHome const home;
  ASSERT_TRUE(home.IsValid());
  // Registered for the kind and not for one box, so the list would outlast this test; the last
  // line replaces it with an empty one.
  TPresetBox::RegisterFactoryPresets("Level", {"Loud", "Soft"},
                                     [](QString const& name, TAbstractPreset& preset)
                                     {
                                       // The function fills a preset passed in by its base class,
                                       // and answers false for one of another kind.
                                       auto* level = dynamic_cast<TLevelPreset*>(&preset);
                                       if (level)
                                         level->value = name == "Loud" ? 40 : -40;
                                       return level != nullptr;
                                     });
  TToolDialog dialog;
  dialog.spin->setValue(3);
  ASSERT_TRUE(dialog.box->SavePresetAs("Mine"));
  QList<QPair<int, int>> loaded;
  int edited = 0;
  QObject::connect(dialog.box, &TPresetBox::SignalLoadedPreset,
                   [&loaded](TAbstractPreset::EType type, EPresetLoadContexts context)
                   { loaded << qMakePair(int(type), int(context)); });
  QObject::connect(dialog.box, &TPresetBox::SignalEditedPreset, [&edited] { ++edited; });

  // The user's presets first, then the factory's; a factory load reaches the dialog's controls.
  test_support::OpenAndClose(dialog.box->GetMenu());
  // The first entry, "Load", carries the list of presets as a submenu.
  QMenu* load = dialog.box->GetMenu()->actions().value(0)->menu();
  ASSERT_NE(load, nullptr);
  QStringList entries;
  for (QAction* action : load->actions())
    entries << action->text();
  // The empty text is the entry that parts the user's presets from the factory's.
  EXPECT_EQ(entries, (QStringList{"Mine", "", "Loud", "Soft"}));
  ASSERT_TRUE(dialog.box->LoadFactoryPreset("Soft"));
  EXPECT_EQ(dialog.spin->value(), -40);
  EXPECT_EQ(test_support::PresetTitle(dialog.box), "Soft");
  EXPECT_FALSE(dialog.box->LoadFactoryPreset("Missing"));
  ASSERT_TRUE(dialog.box->LoadPreset("Mine.dat"));
  // One pair for each load that succeeded, in order: the failed "Missing" has announced nothing.
  EXPECT_EQ(loaded, (QList<QPair<int, int>>{{TAbstractPreset::EFactoryPreset, 3},
                                            {TAbstractPreset::EUserPreset, 1}}));

  // Read-only: no saving; an accepted edit is announced, a cancelled one is not.
  dialog.box->setProperty("ReadPresetOnly", true);
  EXPECT_FALSE(dialog.box->SavePresetAs("Other"));
  bool accept = false;
  dialog.box->SetEditCallback([&accept] { return accept; });
  // The menu is opened again after the property and the callback are set, so the entries read
  // below reflect both: "Edit..." now stands where "Save As..." was.
  test_support::OpenAndClose(dialog.box->GetMenu());
  QStringList texts;
  for (QAction* action : dialog.box->GetMenu()->actions())
    texts << action->text();
  EXPECT_EQ(texts, (QStringList{"Load", "Edit..."}));
  dialog.box->GetMenu()->actions()[1]->trigger();
  accept = true;
  dialog.box->GetMenu()->actions()[1]->trigger();
  // The entry was triggered twice, first with the callback answering false, then true; the second
  // alone counts.
  EXPECT_EQ(edited, 1);

  // Reset forgets the preset and the edit; InitEx binds another without a dialog.
  dialog.box->Reset();
  EXPECT_EQ(test_support::PresetTitle(dialog.box), "");
  // "Loud" is still registered, but after Reset the box has no preset to load it into.
  EXPECT_FALSE(dialog.box->LoadFactoryPreset("Loud"));
  TLevelPreset other;
  dialog.box->InitEx(&other);
  ASSERT_TRUE(dialog.box->LoadFactoryPreset("Loud"));
  // The load goes to the preset just bound, while the spin box keeps the 3 that "Mine" put there.
  EXPECT_EQ(other.value, 40);
  EXPECT_EQ(dialog.spin->value(), 3) << "without a dialog the controls stay";
  // Takes the factory presets of this kind away again, so that other tests find none.
  TPresetBox::RegisterFactoryPresets("Level", {}, nullptr);
}

TEST(ProcessingDialogBase, PresetBoxAsksBeforeALoadAndMarksAChangeFromTheLoadedPreset)
{
  TScopedConfigHome const home;
  ASSERT_TRUE(home.IsValid());
  TPresetBox::RegisterFactoryPresets("Level", {"Loud"},
                                     [](QString const&, TAbstractPreset& preset)
                                     {
                                       auto* level = dynamic_cast<TLevelPreset*>(&preset);
                                       if (level)
                                         level->value = 40;
                                       return level != nullptr;
                                     });
  TToolDialog dialog;
  dialog.spin->setValue(3);
  ASSERT_TRUE(dialog.box->SavePresetAs("Mine"));
  dialog.spin->setValue(5);
  dialog.CommitControls();
  // Nothing was loaded yet: nothing to compare with.
  dialog.box->UpdateTitleHL();
  // "Mine" was saved with 3 and the preset now holds 5, yet there is no star: saving does not set
  // the preset to compare with, loading does.
  EXPECT_FALSE(dialog.preset.GetTitle(true).endsWith('*'));

  bool allow = false;
  QList<int> asked;
  int valueWhenAsked = 0;
  // The signal lets a listener refuse the load by writing through canLoad. The handler also notes
  // the preset's value at that moment, to show that nothing has been overwritten yet.
  QObject::connect(dialog.box, &TPresetBox::SignalAboutToLoadPreset,
                   [&](TAbstractPreset::EType type, EPresetLoadContexts, TFileName const&, bool* canLoad)
                   {
                     asked << int(type);
                     valueWhenAsked = dialog.preset.value;
                     *canLoad = allow;
                   });
  // Refused: the preset and the controls stay.
  EXPECT_FALSE(dialog.box->LoadFactoryPreset("Loud"));
  EXPECT_FALSE(dialog.box->LoadPreset("Mine.dat"));
  EXPECT_EQ(dialog.preset.value, 5);
  EXPECT_EQ(dialog.spin->value(), 5);
  allow = true;
  ASSERT_TRUE(dialog.box->LoadPreset("Mine.dat"));
  // Still the 5 from before, although this load brings 3: the question comes before the preset is
  // changed.
  EXPECT_EQ(valueWhenAsked, 5);
  EXPECT_EQ(dialog.spin->value(), 3);
  // Both refused loads and the allowed one have asked, once each.
  EXPECT_EQ(asked, (QList<int>{TAbstractPreset::EFactoryPreset, TAbstractPreset::EUserPreset,
                               TAbstractPreset::EUserPreset}));

  // Changed against the loaded preset, then equal to it again.
  dialog.preset.value = 4;
  // The value was changed in the preset itself, past the controls, so the star comes from
  // comparing 4 with the loaded 3.
  dialog.box->UpdateTitleHL();
  EXPECT_TRUE(dialog.preset.GetTitle(true).endsWith('*'));
  dialog.preset.value = 3;
  dialog.box->UpdateTitleHL();
  // The star depends on the values and not on whether something was edited: back at 3, it goes.
  EXPECT_FALSE(dialog.preset.GetTitle(true).endsWith('*'));
  TPresetBox::RegisterFactoryPresets("Level", {}, nullptr);
}
