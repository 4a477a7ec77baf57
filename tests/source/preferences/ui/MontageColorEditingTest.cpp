// The montage colours' undo history: one step per edit group, copying schemes (and refusing scheme
// numbers that do not exist), the reset from a factory theme (not undoable), the theme switch (the
// history stays), and the theme selector's entries and reset menu.
#include "source/preferences/ui/MontageColorEditing.h"

#include "platform/ambrel/ModernStyleColors.h"
#include "source/preferences/FactoryStyles.h"
#include "source/preferences/StyleThemes.h"
#include "source/preferences/TMontageStyle.h"
#include "source/preferences/TStyleSignals.h"
#include "source/preferences/ui/ThemeSelector.h"

#include "support/TScopedConfigHome.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QToolButton>
#include <QUndoStack>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// The fixture tests change the shared montage style and read back the style, the undo stack and
// the refresh counts. An edit has a fixed order: BeginMontageColorEdit opens a group, the test
// writes a colour straight into g_montageStyle, and CommitMontageColorEdit turns the write into an
// undo step and notifies. Style, theme, history and refresh hook are globals, so the fixture sets
// them afresh before a test. The last test needs none of this and runs on plain widgets.
int s_refreshes = 0;
void CountRefresh()
{
  ++s_refreshes;
}

class MontageColorEditingTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_home.IsValid());
    ChooseActiveThemeData(EThemeDark);
    g_montageStyleTheme = EStyleThemeCustom;
    g_montageStyle = std::make_unique<TMontageStyle>();
    // Drops any stack and snapshot left by an earlier test, as they belong to the style just
    // replaced.
    ReleaseMontageColorEditing();
    s_refreshes = 0;
    InstallMontageDocumentsRefresh(&CountRefresh);
  }
  void TearDown() override
  {
    InstallMontageDocumentsRefresh(nullptr);
    ReleaseMontageColorEditing();
  }
  // Returns a reference into the live style: assigning to it changes the colour at once, but the
  // undo step comes only with a commit. The scheme number is used unchecked.
  static QColor& Wave(int scheme) { return g_montageStyle->m_schemes[scheme].m_channels[0].m_wave.m_normal; }

  TScopedConfigHome m_home;
};
} // namespace

TEST_F(MontageColorEditingTest, OneGroupIsOneStep)
{
  QColor const original = Wave(1);
  QSignalSpy colours(&StyleSignals(), &TStyleSignals::SignalUpdatedMontageColors);
  BeginMontageColorEdit();
  Wave(1) = Qt::red;
  CommitMontageColorEdit();
  // Red and green fall in one group, so the second commit widens the first step instead of adding
  // one. Signal and refresh still come with each commit, hence one step but two of each.
  Wave(1) = Qt::green;
  CommitMontageColorEdit();
  EXPECT_EQ(MontageColorUndoStack().count(), 1);
  EXPECT_EQ(colours.count(), 2);
  EXPECT_EQ(s_refreshes, 2);
  // Another part selected: a new group, a new step.
  BeginMontageColorEdit();
  Wave(2) = Qt::blue;
  CommitMontageColorEdit();
  EXPECT_EQ(MontageColorUndoStack().count(), 2);

  // Undo must write into the existing style object, since references such as this one would dangle
  // if the object were exchanged.
  QColor* const address = &Wave(1);
  MontageColorUndoStack().undo();
  EXPECT_EQ(Wave(2), TMontageStyle().m_schemes[2].m_channels[0].m_wave.m_normal);
  EXPECT_EQ(Wave(1), QColor(Qt::green));
  MontageColorUndoStack().undo();
  EXPECT_EQ(Wave(1), original);
  EXPECT_EQ(&Wave(1), address);
  MontageColorUndoStack().redo();
  EXPECT_EQ(Wave(1), QColor(Qt::green));
  MontageColorUndoStack().redo();
  EXPECT_EQ(Wave(2), QColor(Qt::blue));
  EXPECT_EQ(MontageColorUndoStack().undoLimit(), 200);
}

TEST_F(MontageColorEditingTest, CopyKeepsTheShownNameAndRefusesUnknownSchemes)
{
  TWaveStyle& source = g_montageStyle->m_schemes[0];
  source.m_channels[1].m_edge.m_normal = Qt::yellow;
  source.m_condition.m_useChannels = true;
  source.m_condition.m_channels = 1;
  // A copy, not a reference, so that it still holds the old scheme 3 when the undo is checked.
  TWaveStyle const target = g_montageStyle->m_schemes[3];
  TMontageStyle const before = *g_montageStyle;

  ASSERT_TRUE(CopyScheme(0, 3, "Custom 3"));
  TWaveStyle const& copied = g_montageStyle->m_schemes[3];
  EXPECT_EQ(copied.m_name, "Custom 3");
  EXPECT_EQ(copied.m_channels[1].m_edge.m_normal, QColor(Qt::yellow));
  EXPECT_EQ(copied.m_condition, source.m_condition);
  EXPECT_EQ(MontageColorUndoStack().count(), 1);
  MontageColorUndoStack().undo();
  EXPECT_EQ(g_montageStyle->m_schemes[3], target);

  // A dropped number of another program: nothing changes, no step.
  MontageColorUndoStack().redo();
  TMontageStyle const copiedStyle = *g_montageStyle;
  int const refreshes = s_refreshes;
  // Either end may be out of range, below or above. The pair 5 and 5 is refused as well, so a
  // scheme cannot be copied onto itself.
  for (auto [from, to] : {std::pair{34, 3}, {-1, 3}, {0, 34}, {2147483647, 0}, {5, 5}})
    EXPECT_FALSE(CopyScheme(from, to, "x")) << from << " " << to;
  EXPECT_EQ(*g_montageStyle, copiedStyle);
  EXPECT_EQ(MontageColorUndoStack().count(), 1);
  EXPECT_EQ(s_refreshes, refreshes);
  EXPECT_NE(before, copiedStyle);
}

// A scheme dragged in the tree carries its number; a dropped number of another program that names no
// scheme gives none.
TEST_F(MontageColorEditingTest, DroppedSchemesAreCopiedOrRefused)
{
  g_montageStyle->m_schemes[6].m_channels[0].m_wave.m_normal = Qt::magenta;
  std::unique_ptr<QMimeData> const six(MontageSchemeMimeData(6));
  EXPECT_EQ(six->formats(), QStringList({"application/Varnelo-MontageColors"}));
  EXPECT_EQ(DroppedMontageScheme(six.get()), 6);
  ASSERT_TRUE(CopyScheme(DroppedMontageScheme(six.get()), 9, "Custom 9"));
  EXPECT_EQ(Wave(9), QColor(Qt::magenta));
  EXPECT_EQ(g_montageStyle->m_schemes[9].m_name, "Custom 9");

  QMimeData other;
  other.setText("33");
  QMimeData shortData;
  // The right format but a single byte, which must be refused rather than read as scheme 5.
  shortData.setData("application/Varnelo-MontageColors", "\x05");
  std::unique_ptr<QMimeData> const beyond(MontageSchemeMimeData(34));
  // Real schemes, but none the tree lets the user drag: the crossfade regions and those carried along.
  std::unique_ptr<QMimeData> const crossfade(MontageSchemeMimeData(kCrossfadeScheme));
  std::unique_ptr<QMimeData> const carried(MontageSchemeMimeData(21));
  std::unique_ptr<QMimeData> const huge(MontageSchemeMimeData(2147483647));
  std::unique_ptr<QMimeData> const negative(MontageSchemeMimeData(-4));
  for (QMimeData const* refused :
       {&other, &shortData, beyond.get(), huge.get(), negative.get(), crossfade.get(), carried.get()})
    EXPECT_EQ(DroppedMontageScheme(refused), -1) << refused->formats().join(',').toStdString();
  // Null gives -1 like the other refusals, and CopyScheme refuses -1 as a source, so a failed drop
  // can be passed on and copies nothing.
  EXPECT_EQ(DroppedMontageScheme(nullptr), -1);
}

// Every live colour dialog learns of a replaced style; a closed one no longer.
TEST_F(MontageColorEditingTest, EveryLiveDialogIsRefreshed)
{
  int first = 0, second = 0;
  // The callables hold references to the local counters, so both must be removed before the test
  // returns.
  int const a = AddMontageColorDialogRefresh([&] { ++first; });
  int const b = AddMontageColorDialogRefresh([&] { ++second; });
  LoadMontageStyleOfTheme(EStyleThemeDark);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  RemoveMontageColorDialogRefresh(a);
  SwitchMontageColorTheme(EStyleThemeLight);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  RemoveMontageColorDialogRefresh(b);
}

TEST_F(MontageColorEditingTest, ResetIsNotUndoableAndASwitchKeepsTheHistory)
{
  BeginMontageColorEdit();
  Wave(4) = Qt::red;
  CommitMontageColorEdit();
  // The reset takes the light colours but leaves the theme on Custom, and the step for scheme 4
  // goes with the history.
  ResetFromFactoryTheme(EThemeLight);
  EXPECT_EQ(*g_montageStyle, FactoryMontageStyle(EStyleThemeLight));
  EXPECT_EQ(g_montageStyleTheme, EStyleThemeCustom);
  EXPECT_FALSE(MontageColorUndoStack().canUndo());
  // The snapshot has to follow the reset, or it would still describe the colours from before it.
  EXPECT_EQ(*g_montageColorSnapshot, *g_montageStyle);
  // Saved as Custom: the Custom theme now loads the reset colours.
  LoadMontageStyleOfTheme(EStyleThemeCustom);
  EXPECT_EQ(*g_montageStyle, FactoryMontageStyle(EStyleThemeLight));

  // A fresh edit is needed, as the reset emptied the stack: it gives the switch both a step to
  // keep and a Custom colour to save.
  BeginMontageColorEdit();
  Wave(4) = Qt::red;
  CommitMontageColorEdit();
  SwitchMontageColorTheme(EStyleThemeBlack);
  EXPECT_EQ(g_montageStyleTheme, EStyleThemeBlack);
  EXPECT_EQ(*g_montageStyle, FactoryMontageStyle(EStyleThemeBlack));
  EXPECT_TRUE(MontageColorUndoStack().canUndo());
  // The switch saved the Custom colours first.
  LoadMontageStyleOfTheme(EStyleThemeCustom);
  EXPECT_EQ(Wave(4), QColor(Qt::red));

  ReleaseMontageColorEditing();
  EXPECT_EQ(g_montageColorUndoStack, nullptr);
  EXPECT_EQ(g_montageColorSnapshot, nullptr);
}

TEST(ThemeSelector, EntriesAndResetMenu)
{
  QComboBox combo;
  // An entry already there must survive the fill, so the selector's own entries start at index 1.
  combo.addItem("kept");
  QToolButton button;
  QList<QPair<int, QString>> resets;
  FillThemeSelector(&combo, &button, [&](int theme, QString const& text) { resets.append({theme, text}); });
  QStringList texts;
  QList<int> themes;
  for (int i = 1; i < combo.count(); ++i)
  {
    texts << combo.itemText(i);
    themes << combo.itemData(i).toInt();
  }
  EXPECT_EQ(combo.itemText(0), "kept");
  EXPECT_EQ(texts, QStringList({"Black Theme", "Dark Theme", "Light Theme", "Varnelo 8 Theme", "Custom"}));
  EXPECT_EQ(themes, QList<int>({2, 1, 0, 1000, 100}));
  ASSERT_NE(button.menu(), nullptr);
  EXPECT_TRUE(button.property("_ambrel_ForceNoPopupMenuArrow").toBool());
  QList<QAction*> const actions = button.menu()->actions();
  ASSERT_EQ(actions.size(), 5);
  // The heading is a separator with text at index 0, so the loop below starts after it. Five
  // themes less Custom leave four reset actions, which makes five with the heading.
  EXPECT_TRUE(actions[0]->isSeparator());
  EXPECT_EQ(actions[0]->text(), "Reset From Factory Theme");
  for (int i = 1; i < 5; ++i)
    actions[i]->trigger();
  EXPECT_EQ(resets,
            (QList<QPair<int, QString>>{
                {2, "Black Theme"}, {1, "Dark Theme"}, {0, "Light Theme"}, {1000, "Varnelo 8 Theme"}}));
}
