// The themes as a user sees them on a real X server (run by the test "ThemePaletteOnXvfb" under
// xvfb-run, without GL), with the X server's own mouse and keys: in the menu bar's File menu, read
// from a screenshot, a disabled entry's text stands out less from the menu than an enabled one's (in
// the Dark theme: it is darker); in the montage colours of the preferences (Ctrl+, then Audio
// Montage), the custom scheme names have the theme's text colour. The screenshots of each theme's
// menu and colours are kept. Skipped on other platforms.
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "source/preferences/ui/MontageColorEditing.h"
#include "source/preferences/ui/TMontageColorDialog.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/backstage/TBackstageOptionsPage.h"
#include "support/MainWindowHarness.h"

#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace
{
using TStep = TMainWindowHarness::TStep;

// How far an entry's text as drawn stands out from the entry's background (its most frequent
// colour): the mean lightness difference of the grey pixels (icons are coloured) that differ from
// it. -1 without text.
double TextContrast(QImage const& shot, QRect const& area)
{
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      ++counts[shot.pixel(x, y)];
  QRgb background = 0;
  int most = 0;
  for (auto const& [rgb, count] : counts)
    if (count > most)
      most = count, background = rgb;
  int const backgroundLightness = QColor(background).lightness();
  double sum = 0;
  int pixels = 0;
  for (auto const& [rgb, count] : counts)
  {
    QColor const colour(rgb);
    if (colour.hsvSaturation() < 60 && std::abs(colour.lightness() - backgroundLightness) > 30)
      sum += double(std::abs(colour.lightness() - backgroundLightness)) * count, pixels += count;
  }
  return pixels < 20 ? -1 : sum / pixels;
}

QAction* MenuNamed(QMenuBar* bar, QString const& title)
{
  for (QAction* action : bar->actions())
    if (action->text().remove(u'&') == title)
      return action;
  return nullptr;
}

// One theme: the File menu's entries and the montage scheme names.
void CheckTheme(ETheme theme, char const* themeName)
{
  SCOPED_TRACE(themeName);
  auto* const application = dynamic_cast<TGuiApplication*>(g_app);
  ASSERT_NE(application, nullptr);
  // The user's theme, as the settings give it at start.
  application->ChangeTheme(theme);
  {
    TMainWindowHarness harness;
    ASSERT_TRUE(harness.IsShown());
    QMenuBar* const bar = harness.Window().menuBar();
    QAction* const file = MenuNamed(bar, "File");
    ASSERT_NE(file, nullptr);
    QMenu* const menu = file->menu();
    ASSERT_NE(menu, nullptr);
    QImage shot;
    std::vector<TStep> steps = {
        {[bar, file] { return TMainWindowHarness::ClickOn(bar, bar->actionGeometry(file).center()); },
         [menu] { return menu->isVisible() && !menu->actionGeometry(menu->actions().value(0)).isEmpty(); }},
        {nullptr,
         [&shot, themeName]
         {
           QString const name =
               TMainWindowHarness::Screenshot(QString("ThemePaletteOnXvfb-%1-menu.png").arg(themeName));
           shot = QImage(name);
           return !shot.isNull();
         }},
        {[] {
           return QStringList{"key", "Escape"};
         },
         [menu] { return !menu->isVisible(); }}};
    // The menu's entries stay where they were drawn until it closes: their places are read then.
    std::vector<std::pair<QRect, bool>> entries;
    steps[1].reached = [reached = steps[1].reached, menu, &entries]
    {
      for (QAction* const action : menu->actions())
        if (!action->isSeparator() && !action->menu() && action->isVisible() && !action->text().isEmpty())
        {
          QRect const local = menu->actionGeometry(action);
          // Past the icon column, short of the frame.
          QRect const text(menu->mapToGlobal(local.topLeft() + QPoint(30, 2)), local.size() - QSize(40, 4));
          entries.emplace_back(text, action->isEnabled());
        }
      return reached();
    };
    ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
    double enabled = -1;
    double disabled = -1;
    for (auto const& [area, isEnabled] : entries)
    {
      double& slot = isEnabled ? enabled : disabled;
      if (slot < 0)
        slot = TextContrast(shot, area);
    }
    ASSERT_GT(enabled, 0) << "an enabled entry with text";
    ASSERT_GT(disabled, 0) << "a disabled entry with text";
    std::printf("%s text contrast: disabled %.1f, enabled %.1f\n", themeName, disabled, enabled);
    EXPECT_LT(disabled, enabled - 30);

    // The montage colours in the preferences.
    TVarneloBackstageView* const view = harness.Window().GetBackstageView();
    auto* const page = qobject_cast<TBackstageOptionsPage*>(view->PageOfKind(EBackstagePreferences));
    ASSERT_NE(page, nullptr);
    TNavigatorMenu* const navigator = page->GetNavigator();
    TMontageColorDialog* colours = nullptr;
    auto const openColours = [navigator]
    { return TMainWindowHarness::ClickOn(navigator->ButtonOf(navigator->FindFolderAction("AudioMontage"))); };
    auto const coloursShown = [page, &colours]
    {
      TDialogAdapter* const editor = page->GetEditor();
      colours = editor ? editor->findChild<TMontageColorDialog*>() : nullptr;
      return colours && colours->isVisible();
    };
    steps = {{[] {
                return QStringList{"key", "ctrl+comma"};
              },
              [page] { return page->isVisible(); }},
             {openColours, coloursShown}};
    ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
    QTreeWidgetItem* const clipColours = colours->m_tree->topLevelItem(0);
    ASSERT_NE(clipColours, nullptr);
    ASSERT_EQ(clipColours->childCount(), 22);
    colours->m_tree->expandItem(clipColours);
    colours->m_tree->scrollToItem(clipColours->child(2));
    QCoreApplication::processEvents();
    TMainWindowHarness::Screenshot(QString("ThemePaletteOnXvfb-%1-colours.png").arg(themeName));
    QColor const text = GetModernStyleData(theme).Color(EStyleText);
    EXPECT_EQ(QApplication::palette().color(QPalette::Text), text);
    for (int scheme = 2; scheme < 22; ++scheme)
      EXPECT_EQ(clipColours->child(scheme)->foreground(0).color().name(QColor::HexArgb),
                text.name(QColor::HexArgb))
          << clipColours->child(scheme)->text(0).toStdString();
    view->_Hide();
  }
  ReleaseMontageColorEditing();
}
} // namespace

TEST(ThemePaletteOnXvfb, DisabledEntriesAreDimmerAndSchemeNamesHaveTheTextColour)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "needs xdotool";
  int const kept = ThemeExt();
  CheckTheme(EThemeDark, "Dark");
  CheckTheme(EThemeBlack, "Black");
  CheckTheme(EThemeLight, "Light");
  if (auto* const application = dynamic_cast<TGuiApplication*>(g_app))
    application->ChangeTheme(ETheme(kept));
}
