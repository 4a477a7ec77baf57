// The audio file preferences: style edits act at once and Cancel puts back the styles of the last
// commit point (the opening, a theme switch, a reset), never another theme's; the both-channels and
// both-views rules; pasted colours keep or drop their alpha by element; the Editing values on OK.
#include "source/preferences/ui/TWavePreferencesDialog.h"

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/MessageBoxes.h"
#include "source/preferences/StyleThemes.h"
#include "source/preferences/TStyleSignals.h"
#include "source/preferences/TWavePref.h"
#include "source/preferences/ui/ValueEditControls.h"

#include "support/TScopedConfigHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

// The styles, the theme and the preferences are globals that the dialog edits in place. Each test
// therefore starts from the Custom theme loaded anew, and TearDown puts the preferences back.
class WavePreferencesDialogTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_home.IsValid());
    g_developerUi = false;
    m_pref = g_wavePref;
    g_waveStyleTheme = EStyleThemeCustom;
    LoadWaveStylesOfTheme(EStyleThemeCustom);
    // Color indexes the styles without a range check, and one test uses entry 3 directly, so a
    // short list has to stop the test here.
    ASSERT_GE(g_waveStyles.size(), size_t(kWaveStyleEntries));
  }
  void TearDown() override
  {
    g_wavePref = m_pref;
    g_waveStyleTheme = EStyleThemeNone;
  }
  // The ASSERT leaves only this helper, not the calling test; after a failure the test goes on
  // with the selection it had.
  static void Select(TWavePreferencesDialog& dialog, int id)
  {
    QTreeWidgetItem* item = dialog.ItemOfElement(id);
    ASSERT_NE(nullptr, item) << id;
    dialog.m_tree->setCurrentItem(item);
  }
  // Packs an element into one number, as the tree stores it: view 1, channel 0, code 14 gives
  // 65536 + 14 = 65550.
  static int Id(int view, int channel, int code) { return view * 65536 + channel * 256 + code; }
  // Returns a reference into g_waveStyles. Loading a theme may replace the list's contents, so
  // fetch the colour anew after each load and do not keep the reference. View 0 is the main view,
  // other values the overview.
  static QColor& Color(int entry, int view, int channel, int code)
  {
    TDualWaveStyle& dual = g_waveStyles[size_t(entry)];
    return *WaveElementColor(view == 0 ? dual.main : dual.overview, channel, code);
  }

  TScopedConfigHome m_home;
  TWavePref m_pref;
};

} // namespace

TEST_F(WavePreferencesDialogTest, CancelPutsBackTheStylesOfTheOpening)
{
  // A full copy of the styles, so the comparison after Cancel covers every entry and not just the
  // edited colour.
  std::vector<TDualWaveStyle> const before = g_waveStyles;
  // The spy must exist before the edit, since it counts only signals sent after its creation.
  QSignalSpy repaints(&StyleSignals(), &TStyleSignals::SignalUpdatedWaveStyle);
  TWavePreferencesDialog dialog(nullptr, 1, EStandaloneDialog);
  EXPECT_EQ(1, dialog.m_tabs->currentIndex());
  Select(dialog, Id(0, 0, 1));
  dialog.m_colorTriangle->setRed(7);
  EXPECT_EQ(7, Color(0, 0, 0, 1).red()) << "an open editor sees the edit at once";
  EXPECT_TRUE(dialog.IsModified());
  EXPECT_GT(repaints.count(), 0);
  dialog.reject();
  EXPECT_EQ(before, g_waveStyles);
}

TEST_F(WavePreferencesDialogTest, AThemeSwitchIsACommitPointForCancel)
{
  {
    TWavePreferencesDialog dialog(nullptr, 1, EStandaloneDialog);
    Select(dialog, Id(0, 0, 1));
    dialog.m_colorTriangle->setColor(QColor(1, 2, 3));
    dialog.m_colorTriangle->setRed(90);
    // The theme is looked up by its stored value, so the test does not depend on the order of the
    // list.
    dialog.m_theme->setCurrentIndex(dialog.m_theme->findData(int(EStyleThemeLight)));
    EXPECT_EQ(int(EStyleThemeLight), g_waveStyleTheme);
    // Taken after the switch, this is what Cancel has to leave in place. The edit made under
    // Custom is already saved there, which is why the dialog no longer counts as modified.
    std::vector<TDualWaveStyle> const light = g_waveStyles;
    EXPECT_FALSE(dialog.IsModified());
    dialog.reject();
    // Light's colours under Light's name: not the Custom set of the opening.
    EXPECT_EQ(light, g_waveStyles);
    EXPECT_EQ(int(EStyleThemeLight), g_waveStyleTheme);
  }
  // The switch saved the edit into Custom.
  LoadWaveStylesOfTheme(EStyleThemeCustom);
  // Red 90 comes from the second edit, green 2 and blue 3 from the colour set before it.
  EXPECT_EQ(QColor(90, 2, 3), Color(0, 0, 0, 1));

  // Back on Custom: a later edit is taken back, the commit point's colours stay.
  g_waveStyleTheme = EStyleThemeLight;
  LoadWaveStylesOfTheme(EStyleThemeLight);
  TWavePreferencesDialog dialog(nullptr, 1, EStandaloneDialog);
  // The switch loads Custom with the saved (90, 2, 3) and makes that the commit point. The later
  // green of 200 is taken back to it, not to the Light colours of the opening.
  dialog.m_theme->setCurrentIndex(dialog.m_theme->findData(int(EStyleThemeCustom)));
  Select(dialog, Id(0, 0, 1));
  dialog.m_colorTriangle->setGreen(200);
  EXPECT_TRUE(dialog.IsModified());
  dialog.reject();
  EXPECT_EQ(int(EStyleThemeCustom), g_waveStyleTheme);
  EXPECT_EQ(QColor(90, 2, 3), Color(0, 0, 0, 1));
}

TEST_F(WavePreferencesDialogTest, AResetIsACommitPointToo)
{
  TWavePreferencesDialog dialog(nullptr, 1, EStandaloneDialog);
  Select(dialog, Id(0, 1, 3));
  dialog.m_colorTriangle->setBlue(33);
  // Set up before the trigger so that it receives the message the reset raises; exactly one is
  // expected.
  TMessageRecorder ok(0);
  dialog.m_resetTheme->menu()->actions().at(1)->trigger();
  ASSERT_EQ(1, ok.texts.size());
  // Copied after the reset, so Cancel must neither bring back the blue of 33 nor undo the reset
  // itself.
  std::vector<TDualWaveStyle> const reset = g_waveStyles;
  dialog.reject();
  EXPECT_EQ(reset, g_waveStyles);
}

TEST_F(WavePreferencesDialogTest, BothChannelsAndBothViewsSpreadAnEdit)
{
  struct TCase
  {
    int code;
    bool channels, views;
    bool rightMain, leftOverview, rightOverview;
  };
  // The left channel of the main view is edited in each row. With code 1 the two boxes spread the
  // colour to the right channel, the overview or both; with code 5 the channels box has no effect,
  // while the views box still reaches the left overview.
  TCase const cases[] = {
      {1, true, false, true, false, false}, {1, false, true, false, true, false},
      {1, true, true, true, true, true},    {5, true, false, false, false, false}, // a background stays put
      {5, true, true, false, true, false},
  };
  for (TCase const& c : cases)
  {
    // A fresh load in each round, so a colour spread by the round before cannot pass for a result
    // of this one.
    LoadWaveStylesOfTheme(EStyleThemeCustom);
    TWavePreferencesDialog dialog(nullptr, 1, EStandaloneDialog);
    dialog.m_changeBothChannels->setChecked(c.channels);
    dialog.m_changeBothViews->setChecked(c.views);
    Select(dialog, Id(0, 0, c.code));
    QColor const wanted(11, 22, 33);
    // Red starts at 0 so that setting it to 11 is a real change; the two calls together give the
    // wanted colour.
    dialog.m_colorTriangle->setColor(QColor(0, 22, 33));
    dialog.m_colorTriangle->setRed(11);
    EXPECT_EQ(wanted, Color(0, 0, 0, c.code)) << c.code;
    // Two truth values are compared, so a false in the table demands that the colour did not
    // arrive there.
    EXPECT_EQ(c.rightMain, Color(0, 0, 1, c.code) == wanted) << c.code << c.channels << c.views;
    EXPECT_EQ(c.leftOverview, Color(0, 1, 0, c.code) == wanted) << c.code << c.channels << c.views;
    EXPECT_EQ(c.rightOverview, Color(0, 1, 1, c.code) == wanted) << c.code << c.channels << c.views;
    dialog.reject();
  }
}

TEST_F(WavePreferencesDialogTest, PastedColoursKeepOrDropTheirAlphaByElement)
{
  // Set before the dialog opens, so these alpha values are part of what it finds. 100 differs from
  // both the copied 40 and an opaque 255, which keeps the three possible outcomes apart.
  Color(0, 0, 0, 12).setAlpha(100);
  Color(0, 0, 0, 16).setAlpha(100);
  TWavePreferencesDialog dialog(nullptr, 1, EStandaloneDialog);
  dialog.m_changeBothViews->setChecked(false);
  Select(dialog, Id(0, 0, 1));
  dialog.m_colorTriangle->setColor(QColor(200, 10, 10, 40));
  dialog._Copy();
  Select(dialog, Id(0, 0, 16));
  dialog._Paste();
  // Neither the copied alpha of 40 nor the element's earlier 100 survives here.
  EXPECT_EQ(QColor(200, 10, 10, 255), Color(0, 0, 0, 16)) << "the play cursor is opaque";
  Select(dialog, Id(0, 0, 12));
  EXPECT_TRUE(dialog.m_transparency->isVisibleTo(&dialog));
  // The field shows transparency, the reverse of alpha: 255 - 100 = 155. In the same way the 55
  // set below gives an alpha of 200.
  EXPECT_EQ(155, dialog.m_transparency->GetSafeValueInt());
  dialog._Paste();
  EXPECT_EQ(QColor(200, 10, 10, 100), Color(0, 0, 0, 12)) << "the marker line keeps its transparency";
  dialog._UpdatedElementTransparency(55);
  EXPECT_EQ(200, Color(0, 0, 0, 12).alpha());
  dialog.accept();
}

TEST_F(WavePreferencesDialogTest, OkTakesTheEditingPageAndTheNextOpeningRemembers)
{
  // Kept outside the block, because the first dialog must be gone before the second opens and has
  // to show the same style.
  int styleIndex = 0;
  {
    TWavePreferencesDialog dialog(nullptr, -1, EStandaloneDialog);
    EXPECT_EQ(0, dialog.m_tabs->currentIndex());
    EXPECT_EQ("Audio Files Preferences", dialog.windowTitle());
    EXPECT_FALSE(dialog.m_waveStyleComboBox->isEditable()) << "Default keeps its name";
    dialog.m_displayXSec->SetValueMs(2500);
    dialog.m_processAllNoSel->setChecked(false);
    dialog.m_waveStyleComboBox->setCurrentIndex(3);
    ASSERT_TRUE(dialog.m_waveStyleComboBox->isEditable());
    dialog.m_waveStyleComboBox->lineEdit()->setText("Drums");
    // The name reaches the global styles while it is typed, before OK.
    EXPECT_EQ("Drums", g_waveStyles[3].name);
    Select(dialog, Id(1, 0, 14));
    styleIndex = dialog.m_waveStyleComboBox->currentIndex();
    dialog.accept();
  }
  // The preference holds whole seconds: 2500 ms are stored as 2.
  EXPECT_EQ(2, g_wavePref.OpenWaveSec);
  TWavePreferencesDialog again(nullptr, 1, EStandaloneDialog);
  EXPECT_EQ(styleIndex, again.m_waveStyleComboBox->currentIndex());
  // An assertion, since the next line takes the first selected item and must not run on an empty
  // list.
  ASSERT_EQ(1, again.m_tree->selectedItems().size());
  EXPECT_EQ(Id(1, 0, 14), again.m_tree->selectedItems().front()->data(0, Qt::UserRole).toInt());
  again.reject();
}

// "0 mn 10 s   0 ms": wherever the user clicks in the blank-padded milliseconds, typing 500 gives 500 ms
// that stay when the focus leaves the field.
TEST_F(WavePreferencesDialogTest, TypedMillisecondsInAPaddedSectionStayOnLeavingTheField)
{
  g_wavePref.OpenWaveSec = 10;
  // The section reads "  0 ms": offsets 0 and 1 lie in the padding, 2 is in front of the digit and
  // 3 behind it.
  for (int offset : {0, 1, 2, 3})
  {
    SCOPED_TRACE(offset);
    TWavePreferencesDialog dialog(nullptr, 0, EStandaloneDialog);
    dialog.resize(dialog.sizeHint());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // Without an active window the application has no focus widget, and the checks and keys below
    // depend on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* edit = dialog.m_displayXSec->lineEdit();
    QString const text = edit->text();
    // The milliseconds' padding begins after the seconds' legend and its blank.
    int const blanks = text.indexOf(QLatin1String(" s ")) + 3;
    // Had " s " not been found, indexOf would give -1 and blanks would be 2, so this also catches
    // a missing legend.
    ASSERT_GT(blanks, 3) << text.toStdString();
    ASSERT_EQ(QStringLiteral("  0 ms"), text.mid(blanks)) << text.toStdString();
    // Where a click puts the cursor at the chosen place, read from the field itself.
    int x = 0;
    // The pixel positions depend on font and style, so the field is scanned from the left until a
    // point maps to the wanted cursor place. Reaching the full width means that no such point
    // exists.
    while (x < edit->width() && edit->cursorPositionAt(QPoint(x, edit->height() / 2)) != blanks + offset)
      ++x;
    ASSERT_LT(x, edit->width());
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, edit->height() / 2));
    QWidget* focus = QApplication::focusWidget();
    // The focus belongs to the control and not to its inner line edit, so the keys are sent there.
    ASSERT_EQ(dialog.m_displayXSec, focus);
    ASSERT_EQ(blanks + offset, edit->cursorPosition());
    QTest::keyClicks(focus, QStringLiteral("500"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(dialog.m_displayXSec, QApplication::focusWidget());
    // 10 s and 500 ms make 10500. The typed digits must replace the padded 0 whatever the offset,
    // and leaving the field by Tab must not undo them.
    EXPECT_EQ(10500, dialog.m_displayXSec->GetValueMs()) << edit->text().toStdString();
    EXPECT_TRUE(edit->text().endsWith(QLatin1String(" 10 s 500 ms"))) << edit->text().toStdString();
    dialog.reject();
  }
}
