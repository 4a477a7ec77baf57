// The tool panel's tab description as the dock system shows it (the words of the coloured title, the
// icon, the dock features the platform has), the default content state, and the main window's keys
// reaching it through a window of its own.
#include "platform/ambrel/TToolPanel.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/KeyboardServices.h"
#include "platform/ambrel/TAppMainWindow.h"
#include "platform/ambrel/TWindowManager.h"

#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{
TEST(ToolPanel, ATitlesColourPartsBecomePlainWords)
{
  struct TCase
  {
    char const* title;
    char const* plain;
  } const cases[] = {
      {"<color1>MASTER</color1><color2>SECTION</color2>", "MASTER SECTION"},
      {"<color1>FILE</color1> <color2>BROWSER</color2>", "FILE BROWSER"},
      {"<color1>CLIPS</color1>", "CLIPS"},
      {"Plain", "Plain"},
      {"Gain < 0 dB", "Gain < 0 dB"},
      // Only whole tags go: a closing tag meets the next opening one across blanks only.
      {"<color1>A</color1> </color2> <color3>B</color3>", "A  B"},
      {"<color>A</color12>\t\n<color3>B", "<color>A B"},
      {"<color1 >A<color1", "<color1 >A<color1"},
      {"", "PanelName"},
  };
  for (TCase const& c : cases)
    EXPECT_EQ(TToolPanel::PlainTitle(QString::fromUtf8(c.title), "PanelName"), QString::fromUtf8(c.plain))
        << c.title;
}

TEST(ToolPanel, TheDockShowsTheDescriptionAndTakesTheFeaturesThePlatformHas)
{
  QMainWindow main;
  TWindowManager manager(main);
  QPixmap pixel(12, 12);
  pixel.fill(Qt::red);
  struct TCase
  {
    int features;
    QDockWidget::DockWidgetFeatures dock;
  } const cases[] = {
      {538, QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable},
      {91,
       QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable},
      {EDockClosable, QDockWidget::DockWidgetClosable},
      // No description: the dock's own defaults.
      {0,
       QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable},
  };
  int index = 0;
  for (TCase const& c : cases)
  {
    QByteArray const name = "Panel" + QByteArray::number(index++);
    auto* const panel = new TToolPanel;
    if (c.features)
      panel->SetTabPanelDescription(
          {name, QStringLiteral("<color1>ONE</color1><color2>TWO</color2>"), QIcon(pixel), c.features});
    manager.RegisterTabPanel(name, panel);
    QDockWidget* const dock = manager.DockOf(name, true);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->features(), c.dock) << c.features;
    EXPECT_EQ(dock->windowTitle(), c.features ? QStringLiteral("ONE TWO") : QString::fromLatin1(name));
    EXPECT_EQ(panel->windowTitle(), c.features ? panel->GetTabPanelDescription().title : QString());
    EXPECT_EQ(dock->windowIcon().isNull(), !c.features) << c.features;
  }
}

TEST(ToolPanel, APanelWithoutContentStateWritesNothingAndReadsNothing)
{
  TToolPanel panel;
  EXPECT_FALSE(panel.HasContentState());
  TTaggedOutputStream out(ETaggedMode, "Layout", EAutoDeleteItems);
  panel.WriteState(out, 0, "tpw", 0);
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  EXPECT_FALSE(panel.RestoreState(in, 0, "tpw", 0));
  TTaggedOutputStream empty(ETaggedMode, "Layout", EAutoDeleteItems);
  EXPECT_EQ(bytes, empty.GetAsByteArray());
}

TEST(ToolPanel, KeysTheWindowLeavesReachTheMainWindowsCommandsWithTheShortcutThrough)
{
  TAppMainWindow main;
  ASSERT_EQ(TAppMainWindow::GetAppMainWindow(), &main);
  int triggered = 0;
  auto* const command = new QAction(QStringLiteral("Command"), &main);
  command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9));
  main.addAction(command);
  QObject::connect(command, &QAction::triggered, [&triggered] { ++triggered; });

  // A window of its own, as a floating tool window or a plug-in window is.
  TToolPanel through;
  auto* const field = new QLineEdit(&through);
  (new QVBoxLayout(&through))->addWidget(field);
  TToolPanel plain;
  auto* const other = new QLineEdit(&plain);
  (new QVBoxLayout(&plain))->addWidget(other);
  SetPropertyShortcutThru(&through);
  SetPropertyShortcutThru(&through);
  EXPECT_TRUE(HasPropertyShortcutThru(&through));
  EXPECT_FALSE(HasPropertyShortcutThru(&plain));

  QTest::keyClick(field, Qt::Key_F9, Qt::ControlModifier);
  EXPECT_EQ(triggered, 1);
  // What the control takes stays its own; keys without a command do nothing.
  QTest::keyClick(field, Qt::Key_A);
  QTest::keyClick(field, Qt::Key_F8, Qt::ControlModifier);
  EXPECT_EQ(field->text(), "a");
  EXPECT_EQ(triggered, 1);
  command->setEnabled(false);
  QTest::keyClick(field, Qt::Key_F9, Qt::ControlModifier);
  EXPECT_EQ(triggered, 1);
  command->setEnabled(true);
  // Without the property the window keeps its keys.
  QTest::keyClick(other, Qt::Key_F9, Qt::ControlModifier);
  EXPECT_EQ(triggered, 1);
}
} // namespace
