// The preferences as a user goes through them on a real X server (run with "UserPathOnXvfb"): Global
// picks Light at once; Audio Files keeps 2500 ms as 2 s and a Custom waveform colour on OK and drops
// another change on Cancel; a montage colour change is undone; after the settings are saved and read
// again, as at a restart, all of it is back. Pictures of the pages are kept. Skipped on other platforms.
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/QtColorTriangle.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TGuiApplication.h"
#include "source/preferences/StyleThemes.h"
#include "source/preferences/TMontageStyle.h"
#include "source/preferences/TWavePref.h"
#include "source/preferences/ui/MontageColorEditing.h"
#include "source/preferences/ui/TMainPreferencesDialog.h"
#include "source/preferences/ui/TMontageColorDialog.h"
#include "source/preferences/ui/TWavePreferencesDialog.h"
#include "source/preferences/ui/ValueEditControls.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/PreferencesEditors.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

template<class TPage> TPage* OpenEntry(int entry)
{
  ShowBackstagePage(8, entry);
  QDialog* window = GetPreferencesEditorWindow();
  if (!window || !QTest::qWaitForWindowExposed(window))
    return nullptr;
  return window->findChild<TPage*>();
}

void Press(QDialogButtonBox::StandardButton which)
{
  QTest::mouseClick(GetPreferencesEditorWindow()->findChild<QDialogButtonBox*>()->button(which),
                    Qt::LeftButton);
}

void KeepPicture(char const* name)
{
  QCoreApplication::processEvents();
  QString const file = QCoreApplication::applicationDirPath() + "/" + name + "-xcb.png";
  EXPECT_TRUE(GetPreferencesEditorWindow()->grab().save(file)) << file.toStdString();
}

void ClickItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
  QCoreApplication::processEvents();
  tree->scrollToItem(item);
  QCoreApplication::processEvents();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

} // namespace

TEST(UserPathOnXvfb, PreferencesStayAcrossARestart)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  int const theme = ThemeExt();
  TWavePref const pref = g_wavePref;
  int const waveTheme = g_waveStyleTheme;
  int const montageTheme = g_montageStyleTheme;

  // Global: Light applies at once.
  auto* global = OpenEntry<TMainPreferencesDialog>(11);
  ASSERT_NE(nullptr, global);
  global->m_tabs->setCurrentIndex(1);
  global->m_theme->setCurrentIndex(global->m_theme->findData(0));
  EXPECT_EQ(0, ThemeExt());
  KeepPicture("PreferencesGlobal");
  Press(QDialogButtonBox::Ok);

  // Audio Files: 2500 ms, and the Custom theme's waveform colour.
  auto* wave = OpenEntry<TWavePreferencesDialog>(19);
  ASSERT_NE(nullptr, wave);
  wave->m_displayXSec->SetValueMs(2500);
  wave->m_tabs->setCurrentIndex(1);
  wave->m_theme->setCurrentIndex(wave->m_theme->findData(int(EStyleThemeCustom)));
  ASSERT_TRUE(wave->m_colorControls->isEnabled());
  ClickItem(wave->m_tree, wave->ItemOfElement(1));
  wave->m_colorTriangle->setRed(17);
  QColor const kept = g_waveStyles[0].main.m_channels[0].m_wave.m_normal;
  EXPECT_EQ(17, kept.red());
  KeepPicture("PreferencesAudioFiles");
  Press(QDialogButtonBox::Ok);
  EXPECT_EQ(2, g_wavePref.OpenWaveSec);

  // Another change, cancelled.
  wave = OpenEntry<TWavePreferencesDialog>(19);
  ASSERT_NE(nullptr, wave);
  wave->m_tabs->setCurrentIndex(1);
  ClickItem(wave->m_tree, wave->ItemOfElement(3));
  wave->m_colorTriangle->setGreen(3);
  Press(QDialogButtonBox::Cancel);
  std::vector<TDualWaveStyle> const styles = g_waveStyles;
  EXPECT_EQ(kept, styles[0].main.m_channels[0].m_wave.m_normal);

  // Montage colours: Default's waveform changed, then undone.
  auto* montage = OpenEntry<TMontageColorDialog>(20);
  ASSERT_NE(nullptr, montage);
  if (g_montageStyleTheme != EStyleThemeCustom)
    montage->m_theme->setCurrentIndex(montage->m_theme->findData(int(EStyleThemeCustom)));
  TMontageStyle const montageBefore = *g_montageStyle;
  QTreeWidgetItem* waveform =
      montage->m_tree->findItems("Waveform", Qt::MatchExactly | Qt::MatchRecursive).value(0);
  ASSERT_NE(nullptr, waveform);
  montage->m_tree->expandItem(waveform->parent()->parent());
  montage->m_tree->expandItem(waveform->parent());
  ClickItem(montage->m_tree, waveform);
  ASSERT_EQ(waveform, montage->m_tree->currentItem());
  montage->m_colorTriangle->setBlue(montage->m_colorTriangle->color().blue() ^ 0x40);
  EXPECT_NE(montageBefore, *g_montageStyle);
  KeepPicture("PreferencesMontageColors");
  QTest::mouseClick(montage->m_undo, Qt::LeftButton);
  EXPECT_EQ(montageBefore, *g_montageStyle);
  Press(QDialogButtonBox::Ok);

  // A restart: what is saved at quit is read again.
  TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
  SaveWavePreferences(out);
  QByteArray const saved = out.GetAsByteArray();
  g_wavePref.OpenWaveSec = 10;
  TTaggedInputStream in(ETaggedMode, saved, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  LoadWavePreferences(in);
  EXPECT_EQ(2, g_wavePref.OpenWaveSec);
  EXPECT_EQ(0, g_app->GetAppSettings().GetSettings().value("Theme").toInt());
  g_waveStyles.clear();
  LoadWaveStylesOfTheme(EStyleThemeCustom);
  EXPECT_EQ(kept, g_waveStyles[0].main.m_channels[0].m_wave.m_normal);
  g_montageStyle = std::make_unique<TMontageStyle>();
  LoadMontageStyleOfTheme(EStyleThemeCustom);
  EXPECT_EQ(montageBefore, *g_montageStyle);

  delete GetPreferencesEditorWindow();
  ReleaseMontageColorEditing();
  g_wavePref = pref;
  g_waveStyleTheme = waveTheme;
  g_montageStyleTheme = montageTheme;
  if (TGuiApplication* app = dynamic_cast<TGuiApplication*>(g_app))
    app->ChangeTheme(ETheme(theme));
}
