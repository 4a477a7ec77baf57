// The preferences as a user goes through them in the File backstage on a real X server (run with
// "UserPathOnXvfb"): Global picks Light at once; Audio Files keeps 2500 ms as 2 s and a Custom waveform
// colour when the page is left, and the modal form drops another change on Cancel; a montage colour change is
// undone; after the settings are saved and read again, as at a restart, all of it is back. Pictures of the
// pages are kept. Skipped on other platforms.
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/FrameworkPreferences.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/QtColorTriangle.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TGuiApplication.h"
#include "source/app/TVarneloApplication.h"
#include "source/devices/KestroEngine.h"
#include "source/preferences/StyleThemes.h"
#include "source/preferences/TMontageStyle.h"
#include "source/preferences/TWavePref.h"
#include "source/preferences/ui/MontageColorEditing.h"
#include "source/preferences/ui/TMainPreferencesDialog.h"
#include "source/preferences/ui/TMontageColorDialog.h"
#include "source/preferences/ui/TWavePreferencesDialog.h"
#include "source/preferences/ui/ValueEditControls.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/backstage/TBackstageOptionsPage.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSplashScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

TMainWorkspace* s_workspace = nullptr;

TBackstageOptionsPage* Page()
{
  return qobject_cast<TBackstageOptionsPage*>(s_workspace->GetBackstageView()->PageOfKind(8));
}

template<class TPage> TPage* OpenEntry(int entry)
{
  ShowBackstagePage(8, entry);
  TBackstageOptionsPage* const page = Page();
  if (!page || !page->GetEditor() || !QTest::qWaitForWindowExposed(s_workspace))
    return nullptr;
  return page->GetEditor()->findChild<TPage*>();
}

// Closing the backstage keeps the embedded editor's edits.
void CloseBackstage()
{
  s_workspace->HideBackstageView(1);
  QCoreApplication::processEvents();
}

void KeepPicture(char const* name)
{
  QCoreApplication::processEvents();
  s_workspace->repaint();
  QString const file = QCoreApplication::applicationDirPath() + "/" + name + "-xcb.png";
  EXPECT_TRUE(s_workspace->grab().save(file)) << file.toStdString();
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
  s_workspace = new TMainWorkspace;
  s_workspace->setAttribute(Qt::WA_DeleteOnClose, false);
  s_workspace->resize(1200, 800);
  s_workspace->show();

  // Global: Light applies at once.
  auto* global = OpenEntry<TMainPreferencesDialog>(11);
  ASSERT_NE(nullptr, global);
  global->m_tabs->setCurrentIndex(1);
  global->m_theme->setCurrentIndex(global->m_theme->findData(0));
  EXPECT_EQ(0, ThemeExt());
  KeepPicture("PreferencesGlobal");
  CloseBackstage();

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
  CloseBackstage();
  EXPECT_EQ(2, g_wavePref.OpenWaveSec);

  // Another change in the modal form (Audio Files with Ctrl held), cancelled.
  bool edited = false;
  QTimer::singleShot(
      0, s_workspace,
      [&edited]
      {
        auto* const modal = qobject_cast<TWavePreferencesDialog*>(QApplication::activeModalWidget());
        if (!modal)
          return;
        modal->m_tabs->setCurrentIndex(1);
        ClickItem(modal->m_tree, modal->ItemOfElement(3));
        modal->m_colorTriangle->setGreen(3);
        edited = true;
        QTest::mouseClick(modal->m_buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
      });
  ShowWavePreferencesDialog(s_workspace, -1);
  EXPECT_TRUE(edited);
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
  CloseBackstage();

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

  delete s_workspace;
  s_workspace = nullptr;
  StopKestroEngineThread();
  ReleaseMontageColorEditing();
  g_wavePref = pref;
  g_waveStyleTheme = waveTheme;
  g_montageStyleTheme = montageTheme;
  if (TGuiApplication* app = dynamic_cast<TGuiApplication*>(g_app))
    app->ChangeTheme(ETheme(theme));
}

// The Global page puts back the MIDI note display it was opened with when the page is left: the
// application announces the format only when that changed what the program shows.
TEST(UserPathOnXvfb, TheGlobalPageAnnouncesAChangedMidiNoteDisplay)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_NE(g_varneloApplication, nullptr);
  TMidiNoteDisplay const before = Midi::s_midiNoteDisplay;
  s_workspace = new TMainWorkspace;
  s_workspace->setAttribute(Qt::WA_DeleteOnClose, false);
  s_workspace->resize(1200, 800);
  s_workspace->show();
  QSignalSpy announced(g_varneloApplication, &TVarneloApplication::SignalNewMidiNoteFormat);

  // Left unchanged: nothing to announce.
  ASSERT_NE(nullptr, OpenEntry<TMainPreferencesDialog>(11));
  CloseBackstage();
  EXPECT_EQ(announced.count(), 0);

  // While the page is open the display changes elsewhere (settings read again); leaving the page
  // puts its own back and the application announces it.
  ASSERT_NE(nullptr, OpenEntry<TMainPreferencesDialog>(11));
  TMidiNoteDisplay changed = before;
  changed.m_order = before.m_order == TMidiNoteDisplay::EKeyOnly ? TMidiNoteDisplay::ENumberOnly
                                                                 : TMidiNoteDisplay::EKeyOnly;
  Midi::s_midiNoteDisplay = changed;
  KeepPicture("PreferencesGlobalMidi");
  CloseBackstage();
  EXPECT_EQ(announced.count(), 1);
  EXPECT_TRUE(Midi::s_midiNoteDisplay == before);

  delete s_workspace;
  s_workspace = nullptr;
  StopKestroEngineThread();
  Midi::s_midiNoteDisplay = before;
}

namespace
{
// Counts the start-up pictures shown; the application may close one again while it lets events run.
class TSplashCounter : public QObject
{
public:
  int shown = 0;
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::Show && qobject_cast<QSplashScreen*>(watched))
      ++shown;
    return false;
  }
};
} // namespace

// "Show Varnelo Logo on Startup" decides whether the start-up picture appears.
TEST(UserPathOnXvfb, StartupPictureFollowsItsSwitch)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  auto* const app = dynamic_cast<TGuiApplication*>(g_app);
  ASSERT_NE(nullptr, app);
  bool const shown = TGuiApplication::ShowStartupScreen();
  for (bool const on : {false, true})
  {
    TSplashCounter counter;
    qApp->installEventFilter(&counter);
    TGuiApplication::SetShowStartupScreen(on);
    app->SplahScreen();
    qApp->removeEventFilter(&counter);
    EXPECT_EQ(on ? 1 : 0, counter.shown) << on;
    app->CloseSplashScreen();
  }
  TGuiApplication::SetShowStartupScreen(shown);
}
