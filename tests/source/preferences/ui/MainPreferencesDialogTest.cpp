// The global preferences page: what it shows of the variables, the options that act at once, the
// commit (logging switches forced off without logging, codes, the recent-file limit's range) and the
// diagnostics tab that only shows on request.
#include "source/preferences/ui/TMainPreferencesDialog.h"

#include "core/runtime/LogCategories.h"
#include "core/text/TStringEx.h"
#include "platform/ambrel/AmbrelLogging.h"
#include "platform/ambrel/FrameworkPreferences.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/ToolTips.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/preferences/GeneralPref.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Tests the preferences page against the global variables it shows and writes. The fixture copies
// those variables before each test and puts them back afterwards, so a test may set them freely. A
// test sets the globals first and then builds an embedded page, because the page is expected to
// show the values found at that time. It then works the controls and calls SaveData, comparing the
// globals before and after to tell options that act at once from those that wait.
class MainPreferencesDialogTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // The order is shared with TearDown: places 0 to 4 are the plain bools and 5 to 8 the atomic
    // switches. A new variable has to go into the matching place in both methods.
    m_saved = {g_diagTabAlways,
               g_useStandardOpenDialogForShortcut,
               g_useSaveDialogForShortcut,
               g_showTips,
               g_diagUserLoggingEnabled,
               g_diagWhenStarting,
               g_diagMidi,
               g_diagFTP,
               g_diagShortcuts};
    m_rules = g_diagLoggingRules;
    m_codes = QStringList{g_diagCode1, g_diagCode2};
    m_history = g_maxHistoryMenu;
  }
  void TearDown() override
  {
    bool* const variables[] = {&g_diagTabAlways, &g_useStandardOpenDialogForShortcut,
                               &g_useSaveDialogForShortcut, &g_showTips, &g_diagUserLoggingEnabled};
    for (int i = 0; i < 5; ++i)
      *variables[i] = m_saved[i];
    // The atomic switches need an array of their own because a bool pointer cannot refer to them;
    // their saved values start at index 5, so g_diagMidi, at i = 1, comes from m_saved[6].
    std::atomic<bool>* const switches[] = {&g_diagWhenStarting, &g_diagMidi, &g_diagFTP, &g_diagShortcuts};
    for (int i = 0; i < 4; ++i)
      *switches[i] = m_saved[5 + i];
    g_diagLoggingRules = m_rules;
    g_diagCode1 = m_codes[0];
    g_diagCode2 = m_codes[1];
    g_maxHistoryMenu = m_history;
  }

  QList<bool> m_saved;
  QByteArray m_rules;
  QStringList m_codes;
  int m_history = 0;
};

} // namespace

TEST_F(MainPreferencesDialogTest, ThePageShowsTheVariablesAndTheDiagnosticsOnlyOnRequest)
{
  // The page is built anew in each pass, as the number of tabs is checked right after
  // construction.
  for (bool always : {false, true})
  {
    g_diagTabAlways = always;
    // The two shortcut options get opposite values, so check boxes wired to the wrong variable
    // would be noticed.
    g_useSaveDialogForShortcut = true;
    g_useStandardOpenDialogForShortcut = false;
    g_maxHistoryMenu = 12;
    g_diagUserLoggingEnabled = false;
    g_diagMidi = true;
    // The recorder is created before the page so that it catches messages shown during
    // construction.
    TMessageRecorder messages(0);
    TMainPreferencesDialog page(nullptr, EEmbeddedDialog);
    EXPECT_EQ("Global preferences", page.windowTitle());
    EXPECT_EQ(always ? 4 : 3, page.m_tabs->count());
    // indexOf returns -1 for a widget that is not in the tab bar; the diagnostics widget itself
    // exists in both passes.
    EXPECT_EQ(always, page.m_tabs->indexOf(page.m_tabDiagnostics) >= 0);
    // The page is never shown, so isVisible would be false for any child; isHidden tells whether
    // the box itself was hidden.
    EXPECT_TRUE(page.m_buttonBox->isHidden());
    EXPECT_TRUE(page.m_useSaveDialogForShortcuts->isChecked());
    EXPECT_FALSE(page.m_useStandarOpenDialog->isChecked());
    EXPECT_EQ(12, page.m_numLruFiles->GetSafeValueInt());
    EXPECT_TRUE(page.m_diagMidi->isChecked());
    // Without logging the switches and rules wait; the special codes never do.
    EXPECT_FALSE(page.m_diagMidi->isEnabled());
    EXPECT_FALSE(page.m_diagLogRules->isEnabled());
    EXPECT_TRUE(page.m_diagCode1->isEnabled());
    // The change of the check box enables the dependent controls at once, without a commit.
    page.m_allowLogging->setChecked(true);
    EXPECT_TRUE(page.m_diagMidi->isEnabled());
    EXPECT_TRUE(page.m_diagLogRules->isEnabled());
    QStringList languages;
    // The entries' data are collected as text in list order, so the comparison covers the codes
    // and their sequence.
    for (int i = 0; i < page.m_language->count(); ++i)
      languages << QString::number(page.m_language->itemData(i).toInt());
    EXPECT_EQ(QStringList({"31", "37", "42", "58", "111", "59"}), languages);
    EXPECT_EQ(3, page.m_theme->count());
    EXPECT_TRUE(page.m_pathComment->text().isEmpty());
    EXPECT_TRUE(messages.texts.isEmpty()) << "building the page tells nothing";
  }
}

TEST_F(MainPreferencesDialogTest, ShortcutOptionsActAtOnceAndTheRestWaitsForTheCommit)
{
  g_useStandardOpenDialogForShortcut = false;
  g_showTips = true;
  g_maxHistoryMenu = 10;
  TMainPreferencesDialog page(nullptr, EEmbeddedDialog);
  // A mouse click also emits clicked, which setChecked does not; the variable must change with no
  // SaveData in between.
  QTest::mouseClick(page.m_useStandarOpenDialog, Qt::LeftButton);
  EXPECT_TRUE(g_useStandardOpenDialogForShortcut);
  page.m_showTips->setChecked(false);
  // 99 goes into the control without a commit, and the range is then checked on the global after
  // SaveData.
  page.m_numLruFiles->SetInitValueInt(99);
  // The box is already cleared, yet the global keeps its old value until the commit.
  EXPECT_TRUE(g_showTips);
  page.SaveData();
  EXPECT_FALSE(g_showTips);
  EXPECT_EQ(40, g_maxHistoryMenu) << "the limit keeps to 4 to 40";
  // The same page is committed twice, so the lower limit is tested with the control in use and not
  // only on a new page.
  page.m_numLruFiles->SetInitValueInt(1);
  page.SaveData();
  EXPECT_EQ(4, g_maxHistoryMenu);
}

TEST_F(MainPreferencesDialogTest, WithoutLoggingTheCommitSwitchesEveryLoggingSwitchOff)
{
  g_diagTabAlways = true;
  g_diagUserLoggingEnabled = true;
  g_diagWhenStarting = true;
  g_diagShortcuts = false;
  g_diagLoggingRules = "varnelo.midi=true";
  TMainPreferencesDialog page(nullptr, EEmbeddedDialog);
  EXPECT_EQ("varnelo.midi=true", page.m_diagLogRules->text());

  // With logging allowed, the first commit takes the switches from their boxes: one newly checked,
  // one already set in the global.
  page.m_diagShortcuts->setChecked(true);
  page.m_diagCode2->setText("x42");
  page.SaveData();
  EXPECT_TRUE(g_diagShortcuts);
  EXPECT_TRUE(g_diagWhenStarting);
  EXPECT_EQ("x42", g_diagCode2);

  // Only the logging box is cleared and the boxes of the switches are not touched, so the commit
  // itself must force them off.
  page.m_allowLogging->setChecked(false);
  page.m_showDiagTabAlways->setChecked(false);
  page.SaveData();
  EXPECT_FALSE(g_diagUserLoggingEnabled);
  EXPECT_FALSE(g_diagShortcuts);
  EXPECT_FALSE(g_diagWhenStarting) << "a switch set before goes off too";
  EXPECT_FALSE(g_diagTabAlways);
}

TEST_F(MainPreferencesDialogTest, TheRulesHintMenuInsertsACategoryName)
{
  g_diagTabAlways = true;
  g_diagUserLoggingEnabled = true;
  // Starting with empty rules makes the inserted name the whole text that is compared at the end.
  g_diagLoggingRules.clear();
  TMainPreferencesDialog page(nullptr, EEmbeddedDialog);
  QList<THintSubMenu> const hints = page.m_diagLogRules->GetHintSubMenus();
  ASSERT_EQ(1, hints.size());
  EXPECT_EQ("Logging Categories", hints.front().title);
  // The list must hold an entry before front is called on it here and below.
  ASSERT_FALSE(hints.front().entries.isEmpty());
  EXPECT_NE(nullptr, page.m_diagLogRules->findChild<QAction*>("hintButton"));
  page.m_diagLogRules->InsertHint(hints.front().entries.front());
  page.SaveData();
  // The stored rules equal the bare category name, so inserting a hint adds no separator or value
  // to it.
  EXPECT_EQ(hints.front().entries.front().toUtf8(), g_diagLoggingRules);
}
