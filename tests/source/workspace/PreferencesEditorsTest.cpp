// The backstage's Preferences entries as windows: one editor at a time, OK commits the page, an entry
// without an editor here changes nothing; Cancel takes the audio file styles back.
#include "source/workspace/PreferencesEditors.h"

#include "platform/ambrel/ActionSeeds.h"
#include "source/preferences/StyleThemes.h"
#include "source/preferences/TMontageStyle.h"
#include "source/preferences/ui/MontageColorEditing.h"
#include "source/preferences/ui/TMainPreferencesDialog.h"
#include "source/preferences/ui/TMontageColorDialog.h"
#include "source/preferences/ui/TWavePreferencesDialog.h"
#include "source/workspace/Backstage.h"

#include "support/TScopedConfigHome.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(PreferencesEditorsTest, OneEditorAtATimeAndOkCommitsIt)
{
  TScopedConfigHome home;
  // The theme is a process-wide setting, so its value is kept here and put back by the test's last
  // line.
  int const theme = g_montageStyleTheme;
  g_montageStyleTheme = EStyleThemeCustom;
  ReleaseMontageColorEditing();

  ShowBackstagePage(8, 11);
  // A QPointer turns null when its dialog is deleted, so the check after the next page call proves
  // that the deletion happened inside that call, with no event loop in between.
  QPointer<QDialog> const global = GetPreferencesEditorWindow();
  ASSERT_NE(nullptr, global.data());
  EXPECT_EQ("Global preferences", global->windowTitle());
  EXPECT_NE(nullptr, global->findChild<TMainPreferencesDialog*>());

  ShowBackstagePage(8, 20);
  EXPECT_TRUE(global.isNull()) << "switching entries deletes the open editor";
  QPointer<QDialog> const colours = GetPreferencesEditorWindow();
  ASSERT_NE(nullptr, colours.data());
  auto* page = colours->findChild<TMontageColorDialog*>();
  ASSERT_NE(nullptr, page);

  // Entry 12 has no editor: the call returns false and the colour window of entry 20 stays the
  // current one.
  EXPECT_FALSE(ShowPreferencesEditor(12));
  EXPECT_EQ(colours.data(), GetPreferencesEditorWindow());

  // A change, then OK: the Custom colours are saved and load again.
  BeginMontageColorEdit();
  g_montageStyle->m_schemes[2].m_channels[0].m_wave.m_normal = Qt::darkRed;
  CommitMontageColorEdit();
  colours->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(QDialog::Accepted, colours->result());
  // A fresh style drops the edit held in memory, so the dark red found below has to come from what
  // OK stored.
  g_montageStyle = std::make_unique<TMontageStyle>();
  LoadMontageStyleOfTheme(EStyleThemeCustom);
  EXPECT_EQ(QColor(Qt::darkRed), g_montageStyle->m_schemes[2].m_channels[0].m_wave.m_normal);

  // OK closes the dialog without deleting it, as result() could still be read after the click; the
  // test deletes it.
  delete colours.data();
  ReleaseMontageColorEditing();

  g_waveStyleTheme = EStyleThemeCustom;
  LoadWaveStylesOfTheme(EStyleThemeCustom);
  // A copy by value, taken before the editor opens, to compare with after the edit and after
  // Cancel.
  std::vector<TDualWaveStyle> const styles = g_waveStyles;
  ASSERT_TRUE(ShowPreferencesEditor(19));
  QPointer<QDialog> const wave = GetPreferencesEditorWindow();
  auto* wavePage = wave->findChild<TWavePreferencesDialog*>();
  ASSERT_NE(nullptr, wavePage);
  wavePage->m_tree->setCurrentItem(wavePage->ItemOfElement(1));
  // The triangle writes into g_waveStyles at once, before OK, which is why Cancel has something to
  // take back.
  wavePage->m_colorTriangle->setRed(3);
  EXPECT_NE(styles, g_waveStyles);
  wave->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  EXPECT_EQ(styles, g_waveStyles);
  delete wave.data();
  g_waveStyleTheme = EStyleThemeNone;
  g_montageStyleTheme = theme;
}
