// What the start leaves for later still happens when a user gets there (run by the test
// "StartupOnXvfb" under xvfb-run, without GL): the real main window, built and shown as a start does,
// opens a menu of its menu bar under the mouse, and the icon of a command seeded with every size of
// a picture (whose pictures are read only when first drawn) shows there as the resources draw it. A
// screenshot keeps the open menu. Skipped on other platforms.
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/TAction.h"
#include "support/MainWindowHarness.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>

namespace
{
// A command of the menu (or of its submenus) whose seed names a picture without a size: its icon
// holds every size the resources have of it.
TAction* AllSizesCommand(QMenu* menu, QString* picture)
{
  for (QAction* entry : menu->actions())
  {
    if (QMenu* const sub = entry->menu())
    {
      if (TAction* const found = AllSizesCommand(sub, picture))
        return found;
      continue;
    }
    auto* const action = qobject_cast<TAction*>(entry);
    char const* const icon = action ? action->GetSeed().icon : nullptr;
    if (!icon || !*icon || *icon == '@')
      continue;
    QString const name = QString::fromLatin1(icon);
    if (name.contains(QRegularExpression(QStringLiteral(" \\d+$"))) ||
        !QFile::exists(QStringLiteral(":/icons/%1 16.png").arg(name)))
      continue;
    *picture = name;
    return action;
  }
  return nullptr;
}
} // namespace

TEST(StartupOnXvfb, AnIconReadWhenItsMenuFirstShowsDrawsItsPicture)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  QMenuBar* const bar = harness.Window().menuBar();
  QAction* title = nullptr;
  TAction* command = nullptr;
  QString picture;
  for (QAction* entry : bar->actions())
    if (entry->menu() && (command = AllSizesCommand(entry->menu(), &picture)) != nullptr)
    {
      title = entry;
      break;
    }
  ASSERT_NE(command, nullptr) << "no menu of the menu bar holds a command with an icon of every size";
  std::printf("command %s, picture \"%s\", menu %s\n", command->GetKeyName().constData(), qPrintable(picture),
              qPrintable(title->text()));

  // The menu opens under the mouse, as a user opens it.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
  QMenu* const menu = title->menu();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return menu->isVisible(); }));
  QMenu* shown = menu;
  // A command of a submenu: the submenu opens under the mouse too.
  if (!menu->actions().contains(command))
    for (QAction* entry : menu->actions())
      if (entry->menu() && AllSizesCommand(entry->menu(), &picture) == command)
      {
        QTest::mouseMove(menu, menu->actionGeometry(entry).center());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        shown = entry->menu();
        ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return shown->isVisible(); }));
        break;
      }
  ASSERT_TRUE(shown->actions().contains(command));
  // The menu painted its entries once the window system showed it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
  QTest::qWait(200);
  EXPECT_FALSE(TMainWindowHarness::Screenshot(QStringLiteral("StartupOnXvfb-menu.png")).isEmpty());

  // The menu's entry draws the 16-pixel picture of the resources, at every mode a menu uses.
  QImage const expected = QImage(QStringLiteral(":/icons/%1 16.png").arg(picture))
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_FALSE(expected.isNull());
  QIcon const icon = command->icon();
  for (QIcon::Mode const mode : {QIcon::Normal, QIcon::Active})
    EXPECT_EQ(icon.pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              expected)
        << mode;
  EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
  QTest::keyClick(shown, Qt::Key_Escape);
  if (shown != menu)
    QTest::keyClick(menu, Qt::Key_Escape);
}
