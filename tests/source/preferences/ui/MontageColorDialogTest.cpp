// The montage colour dialog: the tree of parts, a colour change reaching both channels and the checked
// schemes as one step, hiding, the custom schemes' conditions, the theme lock, scheme drops (asked,
// refused without a question for foreign data) and the history's buttons.
#include "source/preferences/ui/TMontageColorDialog.h"

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TMimeData.h"
#include "source/preferences/StyleThemes.h"
#include "source/preferences/TMontageStyle.h"
#include "source/preferences/ui/MontageColorEditing.h"

#include "support/TScopedConfigHome.h"

#include <QMimeData>
#include <QUndoStack>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// Exercises the colour dialog together with the global montage style, the theme number and the
// shared undo stack. The fixture gives each test a new style and a released editing state before
// it builds the dialog. Tests find tree rows by their texts through Item, select them through
// Select and then use the dialog's controls or slots. Results are read in two places, the global
// style through Wave and the colour kept in the tree row, so that a change in one without the
// other is found.
class MontageColorDialogTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without a
    // valid home directory.
    ASSERT_TRUE(m_home.IsValid());
    g_developerUi = false;
    // The Custom theme is needed because a factory theme disables the colour controls.
    g_montageStyleTheme = EStyleThemeCustom;
    g_montageStyle = std::make_unique<TMontageStyle>();
    // The names set here become the texts of the tree rows, so they must exist before the dialog
    // is built; paths such as Custom 7 rely on them.
    for (int s = kFirstCustomScheme; s <= kLastCustomScheme; ++s)
      g_montageStyle->m_schemes[s].m_name = QStringLiteral("Custom %1").arg(s);
    // The undo stack is reached through a free function and not owned by the dialog, so steps of
    // an earlier test could otherwise remain and spoil the counts.
    ReleaseMontageColorEditing();
    m_dialog = std::make_unique<TMontageColorDialog>(nullptr);
  }
  void TearDown() override
  {
    // The dialog goes first, while the editing state it works with still exists.
    m_dialog.reset();
    ReleaseMontageColorEditing();
    g_montageStyleTheme = EStyleThemeNone;
  }

  // Walks down from the top level, one text for each level, and takes the first child with that
  // text. A missing part records a failure and gives null, as does an empty path.
  QTreeWidgetItem* Item(QStringList const& path) const
  {
    QTreeWidget* tree = m_dialog->m_tree;
    QTreeWidgetItem* item = nullptr;
    for (QString const& text : path)
    {
      QTreeWidgetItem* next = nullptr;
      int const count = item ? item->childCount() : tree->topLevelItemCount();
      for (int i = 0; i < count && !next; ++i)
      {
        QTreeWidgetItem* child = item ? item->child(i) : tree->topLevelItem(i);
        if (child->text(0) == text)
          next = child;
      }
      // EXPECT is used because the ASSERT macros return without a value, which a function
      // returning a pointer does not allow.
      EXPECT_NE(nullptr, next) << text.toStdString();
      if (!next)
        return nullptr;
      item = next;
    }
    return item;
  }
  // Selects a row as the single selection. A failed ASSERT leaves only this method, and the
  // calling test goes on.
  void Select(QStringList const& path)
  {
    QTreeWidgetItem* item = Item(path);
    ASSERT_NE(nullptr, item);
    m_dialog->m_tree->setCurrentItem(item);
    ASSERT_EQ(QList<QTreeWidgetItem*>{item}, m_dialog->m_tree->selectedItems());
  }
  // Returns a reference into the current style, so tests can write through it as well. It must not
  // be held across a replacement of g_montageStyle.
  static QColor& Wave(int scheme, int lane)
  {
    return g_montageStyle->m_schemes[scheme].m_channels[lane].m_wave.m_normal;
  }

  // Declared before the dialog, so it is destroyed after it.
  TScopedConfigHome m_home;
  std::unique_ptr<TMontageColorDialog> m_dialog;
};

} // namespace

TEST_F(MontageColorDialogTest, TheTreeHoldsEveryColourablePart)
{
  EXPECT_EQ(m_dialog.get(), g_montageColorDialog.data());
  EXPECT_EQ("Audio Montage Colors", m_dialog->windowTitle());
  EXPECT_TRUE(m_dialog->m_buttonBox->isHidden());
  QTreeWidgetItem* clips = Item({"Clip Colors"});
  ASSERT_NE(nullptr, clips);
  // The 22 rows are the crossfade region, the default scheme and 20 custom schemes, which puts
  // Custom 20 at index 21.
  ASSERT_EQ(22, clips->childCount());
  EXPECT_EQ("Crossfade Region", clips->child(0)->text(0));
  EXPECT_EQ("Default", clips->child(1)->text(0));
  EXPECT_EQ("Custom 20", clips->child(21)->text(0));
  EXPECT_TRUE(clips->isExpanded());
  EXPECT_FALSE(clips->child(1)->isExpanded());

  // Scheme rows can be checked, to join in a colour change, but only the custom one here can be
  // renamed; the grouping rows allow neither.
  struct TCase
  {
    QStringList path;
    int children;
    bool checkable, editable;
  };
  TCase const cases[] = {
      {{"Clip Colors", "Crossfade Region", "Left"}, 2, false, false},
      {{"Clip Colors", "Default", "Right"}, 12, false, false},
      {{"Clip Colors", "Default"}, 6, true, false}, // Left, Right and the four scheme-wide parts
      {{"Clip Colors", "Custom 7"}, 6, true, true},
      {{"Miscellaneous"}, 7, false, false},
  };
  for (TCase const& c : cases)
  {
    QTreeWidgetItem* item = Item(c.path);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(c.children, item->childCount()) << c.path.join('/').toStdString();
    EXPECT_EQ(c.checkable, bool(item->flags() & Qt::ItemIsUserCheckable));
    EXPECT_EQ(c.editable, bool(item->flags() & Qt::ItemIsEditable));
  }
  EXPECT_TRUE(
      Item({"Clip Colors", "Custom 7"})->toolTip(0).contains("<b>This color scheme can be conditionally"));
  EXPECT_EQ(
      Wave(0, 1),
      Item({"Clip Colors", "Default", "Left", "Waveform"})->data(0, Qt::DecorationRole).value<QColor>());
}

TEST_F(MontageColorDialogTest, AChangeReachesBothChannelsAndTheCheckedSchemesAsOneStep)
{
  // A full copy of the style lets the test show later that one undo brings back every colour.
  TMontageStyle const before = *g_montageStyle;
  Item({"Clip Colors", "Custom 2"})->setCheckState(0, Qt::Checked);
  Item({"Clip Colors", "Custom 5"})->setCheckState(0, Qt::Checked);
  m_dialog->m_changeBothChannels->setChecked(true);
  Select({"Clip Colors", "Default", "Left", "Waveform"});
  EXPECT_TRUE(m_dialog->m_changeBothChannels->isEnabled());
  EXPECT_FALSE(m_dialog->m_hideElement->isEnabled());
  int const steps = MontageColorUndoStack().count();

  // The red entry goes through the triangle, as a user's typing does.
  m_dialog->m_colorTriangle->setColor(QColor(10, 20, 30));
  m_dialog->m_colorTriangle->setRed(200);
  QColor const wanted(200, 20, 30);
  // Scheme 0 is the selected one, 2 and 5 are checked; with both lanes that makes six colours to
  // change.
  for (int scheme : {0, 2, 5})
    for (int lane : {0, 1})
      EXPECT_EQ(wanted, Wave(scheme, lane)) << scheme << "/" << lane;
  // Scheme 3 was neither selected nor checked and must stay as it was.
  EXPECT_EQ(before.m_schemes[3], g_montageStyle->m_schemes[3]);
  EXPECT_EQ(200, m_dialog->m_red->GetSafeValueInt());
  EXPECT_EQ(
      wanted,
      Item({"Clip Colors", "Custom 5", "Right", "Waveform"})->data(0, Qt::DecorationRole).value<QColor>());
  // All six changes count as one step, so the single undo below is enough to take them back.
  EXPECT_EQ(steps + 1, MontageColorUndoStack().count());

  m_dialog->_Undo();
  EXPECT_EQ(before, *g_montageStyle);
  EXPECT_EQ(
      before.m_schemes[5].m_channels[0].m_wave.m_normal,
      Item({"Clip Colors", "Custom 5", "Right", "Waveform"})->data(0, Qt::DecorationRole).value<QColor>());
  m_dialog->_Redo();
  EXPECT_EQ(wanted, Wave(2, 0));
}

TEST_F(MontageColorDialogTest, HideMakesThePartTransparentAndAgainRestoresIt)
{
  Select({"Clip Colors", "Default", "Left", "Axis (Half Level)"});
  ASSERT_TRUE(m_dialog->m_hideElement->isEnabled());
  // A reference, not a copy, so the checks below read the live colour after each call.
  QColor& axis = g_montageStyle->m_schemes[0].m_channels[0].m_halfAxisColor;
  QColor const shown = axis;
  m_dialog->_Hide();
  EXPECT_EQ(QColor(Qt::transparent), axis);
  // The second call brings back the colour from before the first, although the style itself now
  // holds only transparent.
  m_dialog->_Hide();
  EXPECT_EQ(shown, axis);

  Select({"Clip Colors", "Default", "Clip Name"});
  EXPECT_FALSE(m_dialog->m_hideElement->isEnabled());
  EXPECT_TRUE(m_dialog->m_copy->isEnabled());
  // Nothing has been copied yet, so there is nothing to paste.
  EXPECT_FALSE(m_dialog->m_paste->isEnabled());
  m_dialog->_Copy();
  Select({"Miscellaneous", "Cursor (Playback)"});
  EXPECT_TRUE(m_dialog->m_paste->isEnabled());
  // The colour goes from a clip part to a part of another group, so the copy is not tied to the
  // kind of row.
  m_dialog->_Paste();
  EXPECT_EQ(g_montageStyle->m_schemes[0].m_clipNameColor, g_montageStyle->m_playCursor);
}

TEST_F(MontageColorDialogTest, ACustomSchemesConditionsAreLoadedAndEditedStepByStep)
{
  // The condition is filled before its row is selected, since selecting the row is what loads it
  // into the controls.
  TWaveStyleCondition& c = g_montageStyle->m_schemes[4].m_condition;
  c.m_useChannels = true;
  c.m_channels = 1;
  c.m_keywordText = "drums";
  c.m_lowestBits = 24;
  EXPECT_FALSE(m_dialog->m_conditionBox->isEnabled());
  Select({"Clip Colors", "Custom 4"});
  EXPECT_TRUE(m_dialog->m_conditionBox->isEnabled());
  EXPECT_TRUE(m_dialog->m_condNumChannels->isChecked());
  EXPECT_EQ(1, m_dialog->m_numChannels->value());
  EXPECT_EQ("drums", m_dialog->m_name->text());
  EXPECT_EQ(24, m_dialog->m_bitResolutionLow->currentData().toInt());
  // A scheme row stands for a group of parts and has no single colour to edit.
  EXPECT_FALSE(m_dialog->m_colorTriangle->isEnabled());

  int const steps = MontageColorUndoStack().count();
  m_dialog->m_name->setText("drums; bass");
  m_dialog->m_condName->setChecked(true);
  EXPECT_TRUE(c.m_useKeyword);
  // The text is split at the semicolon and the blank after it is dropped.
  EXPECT_EQ(QStringList({"drums", "bass"}), c.m_keywordWords);
  // The new text and the check box each make a step of their own, so they can be undone one by
  // one.
  EXPECT_EQ(steps + 2, MontageColorUndoStack().count());

  Select({"Clip Colors", "Default"});
  EXPECT_FALSE(m_dialog->m_conditionBox->isEnabled());
}

TEST_F(MontageColorDialogTest, AFactoryThemeLeavesOnlyTheThemeListEnabled)
{
  EXPECT_TRUE(m_dialog->m_colorControls->isEnabled());
  // findData returns -1 for a theme that is not in the list, hence the check before the index is
  // used.
  int const light = m_dialog->m_theme->findData(int(EStyleThemeLight));
  ASSERT_GE(light, 0);
  m_dialog->m_theme->setCurrentIndex(light);
  EXPECT_EQ(int(EStyleThemeLight), g_montageStyleTheme);
  EXPECT_FALSE(m_dialog->m_colorControls->isEnabled());
  EXPECT_FALSE(m_dialog->m_resetTheme->isEnabled());
  // The list has to stay enabled, as it is the way back to the Custom theme.
  EXPECT_TRUE(m_dialog->m_theme->isEnabled());
  m_dialog->m_theme->setCurrentIndex(m_dialog->m_theme->findData(int(EStyleThemeCustom)));
  EXPECT_TRUE(m_dialog->m_colorControls->isEnabled());
}

TEST_F(MontageColorDialogTest, DroppedSchemesAreAskedForAndForeignDataIsRefusedSilently)
{
  // The marking colour goes into the source scheme directly, so its arrival in scheme 0 proves the
  // copy.
  Wave(1, 0) = Qt::magenta;
  QTreeWidgetItem* target = Item({"Clip Colors", "Default"});
  std::unique_ptr<QMimeData> const one(MontageSchemeMimeData(1));
  {
    // A recorder built with 1 answers the question with a cancel, one built with 0 confirms it; in
    // both cases the text is kept for the checks.
    TMessageRecorder cancel(1);
    EXPECT_FALSE(m_dialog->DropScheme(target, one.get()));
    ASSERT_EQ(1, cancel.texts.size());
    EXPECT_EQ("Color information will be copied from \"Custom 1\" to \"Default\".\n\nPlease confirm.",
              cancel.texts.front());
    EXPECT_NE(QColor(Qt::magenta), Wave(0, 0));
  }
  {
    TMessageRecorder ok(0);
    EXPECT_TRUE(m_dialog->DropScheme(target, one.get()));
    EXPECT_EQ(QColor(Qt::magenta), Wave(0, 0));
    // The colours are copied but the target keeps its own name.
    EXPECT_EQ("Default", g_montageStyle->m_schemes[0].m_name);
    EXPECT_EQ(
        QColor(Qt::magenta),
        Item({"Clip Colors", "Default", "Left", "Waveform"})->data(0, Qt::DecorationRole).value<QColor>());
  }

  TMontageStyle const before = *g_montageStyle;
  QMimeData tooLong;
  // The length is passed along because the bytes contain zeros, at which a plain C string would
  // end.
  tooLong.setData(kMontageColorsMimeType, QByteArray("\x01\0\0\0\0", 5));
  std::unique_ptr<QMimeData> const crossfade(MontageSchemeMimeData(kCrossfadeScheme));
  std::unique_ptr<QMimeData> const past(MontageSchemeMimeData(33));
  std::unique_ptr<QMimeData> const negative(MontageSchemeMimeData(-1));
  // Dropping scheme 0 on its own row is refused like the foreign data.
  std::unique_ptr<QMimeData> const itself(MontageSchemeMimeData(0));
  // This recorder would confirm, so a question asked by mistake would let the drop through and be
  // seen in the style as well as in the texts.
  TMessageRecorder ok(0);
  for (QMimeData const* data : {&tooLong, crossfade.get(), past.get(), negative.get(), itself.get()})
    EXPECT_FALSE(m_dialog->DropScheme(target, data));
  EXPECT_FALSE(m_dialog->DropScheme(Item({"Clip Colors", "Default", "Left"}), one.get())) << "no scheme";
  EXPECT_TRUE(ok.texts.isEmpty());
  EXPECT_EQ(before, *g_montageStyle);
}

TEST_F(MontageColorDialogTest, TheHistorysButtonsFollowTheStackAlsoWhenAnotherEditChangesIt)
{
  EXPECT_FALSE(m_dialog->m_undo->isEnabled());
  // The edit goes past the dialog, straight to the shared editing functions; the colour is changed
  // between begin and commit so that it becomes a step on the stack.
  BeginMontageColorEdit();
  Wave(3, 0) = Qt::cyan;
  CommitMontageColorEdit();
  EXPECT_TRUE(m_dialog->m_undo->isEnabled());
  EXPECT_FALSE(m_dialog->m_redo->isEnabled());
  m_dialog->_Undo();
  EXPECT_TRUE(m_dialog->m_redo->isEnabled());

  // The page's commit saves the colours: the Custom theme loads them again.
  m_dialog->_Redo();
  m_dialog->CommitConfig();
  // Replacing the style throws away the colours in memory, so the cyan found below must come from
  // the saved ones.
  g_montageStyle = std::make_unique<TMontageStyle>();
  LoadMontageStyleOfTheme(EStyleThemeCustom);
  EXPECT_EQ(QColor(Qt::cyan), Wave(3, 0));
  // No row was ever selected in this test, and neither the history nor the commit has made one
  // current.
  EXPECT_EQ(nullptr, m_dialog->m_tree->currentItem());
}
