// A user's path through the preference pages on shown windows: the audio file preferences (a seconds
// value and a waveform colour taken over by OK, another colour taken back by Cancel, the Custom file
// holding what was kept), the montage colours (a change, then Undo) and the global page. A picture of
// each is kept beside the test executable for a person's look. Runs offscreen with the other tests and
// once on a real X server (PreferencePagesOnXvfb).
#include "source/preferences/ui/TMainPreferencesDialog.h"
#include "source/preferences/ui/TMontageColorDialog.h"
#include "source/preferences/ui/TWavePreferencesDialog.h"

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/EntryControls.h"
#include "source/preferences/StyleThemes.h"
#include "source/preferences/TMontageStyle.h"
#include "source/preferences/TWavePref.h"
#include "source/preferences/ui/MontageColorEditing.h"
#include "source/preferences/ui/ValueEditControls.h"

#include "support/TScopedConfigHome.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <gtest/gtest.h>

#include <functional>

namespace
{

void KeepPicture(QWidget& w, char const* name)
{
  QCoreApplication::processEvents();
  w.repaint();
  QString const file =
      QCoreApplication::applicationDirPath() + "/" + name + "-" + QGuiApplication::platformName() + ".png";
  EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
}

void OnShownWave(std::function<void(TWavePreferencesDialog&)> f)
{
  QTimer::singleShot(0,
                     [f]
                     {
                       for (QWidget* w : QApplication::topLevelWidgets())
                         if (auto* d = qobject_cast<TWavePreferencesDialog*>(w); d && d->isVisible())
                         {
                           EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
                           f(*d);
                           return;
                         }
                       ADD_FAILURE() << "nothing shown";
                     });
}

// Clicks the element's row in the tree as a user does.
void ClickElement(TWavePreferencesDialog& d, int id)
{
  QTreeWidgetItem* item = d.ItemOfElement(id);
  ASSERT_NE(nullptr, item);
  // The page just came to the front: its layout settles first.
  QCoreApplication::processEvents();
  d.m_tree->scrollToItem(item);
  QCoreApplication::processEvents();
  QRect const row = d.m_tree->visualItemRect(item);
  QTest::mouseClick(d.m_tree->viewport(), Qt::LeftButton, {}, row.center());
  ASSERT_NE(nullptr, d.m_tree->currentItem()) << "row at " << row.x() << "," << row.y();
  ASSERT_EQ(id, d.m_tree->currentItem()->data(0, Qt::UserRole).toInt());
}

// Clicks the triangle at the point of a colour of the triangle's hue (the shown one), as a user picks.
void PickInTriangle(QtColorTriangle& triangle, QColor const& sameHue)
{
  QColor const shown = triangle.color();
  triangle.setColor(sameHue);
  QPoint const at = triangle.PointOfColor().toPoint();
  triangle.setColor(shown);
  QTest::mouseClick(&triangle, Qt::LeftButton, {}, at);
}

} // namespace

TEST(PreferencePagesShown, AudioFilesKeepOkAndDropCancel)
{
  TScopedConfigHome home;
  g_developerUi = false;
  TWavePref const pref = g_wavePref;
  g_waveStyleTheme = EStyleThemeCustom;
  LoadWaveStylesOfTheme(EStyleThemeCustom);
  QColor const before = g_waveStyles[0].main.m_channels[0].m_wave.m_normal;

  OnShownWave(
      [](TWavePreferencesDialog& d)
      {
        d.m_displayXSec->SetValueMs(2500);
        KeepPicture(d, "AudioFilesPreferencesEditing");
        d.m_tabs->setCurrentIndex(1);
        ClickElement(d, 1);
        PickInTriangle(*d.m_colorTriangle, QColor(40, 160, 40));
        KeepPicture(d, "AudioFilesPreferencesStyle");
        QTest::mouseClick(d.m_buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
      });
  ShowWavePreferencesDialog(nullptr, 0);
  EXPECT_EQ(2, g_wavePref.OpenWaveSec);
  QColor const kept = g_waveStyles[0].main.m_channels[0].m_wave.m_normal;
  EXPECT_NE(before, kept);

  OnShownWave(
      [](TWavePreferencesDialog& d)
      {
        ClickElement(d, 3);
        PickInTriangle(*d.m_colorTriangle, QColor(200, 20, 20));
        QTest::mouseClick(d.m_buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
      });
  std::vector<TDualWaveStyle> const afterOk = g_waveStyles;
  ShowWavePreferencesDialog(nullptr, 1);
  EXPECT_EQ(afterOk, g_waveStyles);

  // What a restart reads: the Custom file holds the kept colour.
  g_waveStyles.clear();
  LoadWaveStylesOfTheme(EStyleThemeCustom);
  EXPECT_EQ(kept, g_waveStyles[0].main.m_channels[0].m_wave.m_normal);
  g_wavePref = pref;
  g_waveStyleTheme = EStyleThemeNone;
}

TEST(PreferencePagesShown, MontageColoursChangeAndUndo)
{
  TScopedConfigHome home;
  g_developerUi = false;
  g_montageStyleTheme = EStyleThemeCustom;
  g_montageStyle = std::make_unique<TMontageStyle>();
  ReleaseMontageColorEditing();
  TMontageStyle const before = *g_montageStyle;
  {
    TMontageColorDialog page(nullptr);
    page.resize(862, 524);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QTreeWidgetItem* wave =
        page.m_tree->findItems("Waveform", Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(nullptr, wave);
    ASSERT_EQ("Default", wave->parent()->parent()->text(0));
    page.m_tree->expandItem(wave->parent()->parent());
    page.m_tree->expandItem(wave->parent());
    page.m_tree->scrollToItem(wave);
    QCoreApplication::processEvents();
    QTest::mouseClick(page.m_tree->viewport(), Qt::LeftButton, {},
                      page.m_tree->visualItemRect(wave).center());
    ASSERT_EQ(wave, page.m_tree->currentItem());
    PickInTriangle(*page.m_colorTriangle, QColor(30, 30, 220));
    EXPECT_NE(before, *g_montageStyle);
    KeepPicture(page, "MontageColors");
    ASSERT_TRUE(page.m_undo->isEnabled());
    QTest::mouseClick(page.m_undo, Qt::LeftButton);
    EXPECT_EQ(before, *g_montageStyle);
  }
  ReleaseMontageColorEditing();
  g_montageStyleTheme = EStyleThemeNone;
}

TEST(PreferencePagesShown, GlobalPage)
{
  TScopedConfigHome home;
  TMainPreferencesDialog page(nullptr, EStandaloneDialog);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  page.m_tabs->setCurrentIndex(1);
  KeepPicture(page, "GlobalPreferences");
  EXPECT_EQ(3, page.m_theme->count());
}
