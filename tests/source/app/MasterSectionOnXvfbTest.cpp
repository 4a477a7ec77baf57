// The Master Section along a user's path in the real main window on a real X server without GL: the
// user shows the Master Section tool window by its key, puts the leveler into slot 0 from the slot's
// menu (a click on the empty row, "lev" typed, Return), drags fader 0 down and switches the Master
// Section's bypass button; the screenshot MasterSectionOnXvfb.png keeps the window with both strip
// colours and the slot row. Skipped on other platforms.
#include "platform/ambrel/TWindowManager.h"
#include "source/AudioEngine/TLevelerPlugin.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/ui/TMasterSectionChannel.h"
#include "source/mastersection/ui/TMasterSectionForm.h"
#include "source/mastersection/ui/TMasterSectionFrame.h"
#include "source/mastersection/ui/TMasterSectionSlider.h"
#include "source/mastersection/ui/TMasterSectionSlot.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "support/MainWindowHarness.h"
#include "tests/support/MenuEntries.h"

#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdio>

using test_support::MenuEntryWithData;

namespace
{
QMenu* OpenMenu()
{
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QRect HandleRect(QSlider* slider)
{
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = slider->sliderPosition();
  option.sliderValue = slider->value();
  option.upsideDown =
      slider->orientation() == Qt::Vertical ? !slider->invertedAppearance() : slider->invertedAppearance();
  return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}
} // namespace

TEST(MasterSectionOnXvfb, LevelerFromTheSlotMenuFaderDownAndBypass)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());

  ASSERT_TRUE(harness.ShowMasterSection());
  MasterSection::TWindow* const window = MasterSection::TWindow::Instance();
  bool const seen = TMainWindowHarness::WaitFor(
      [window]
      {
        return TMainWindowHarness::IsSeenAt(
            window->findChild<MasterSection::TFrame*>()->RowOfSlot(0)->findChild<QLabel*>("NameLabel"));
      });
  if (!seen)
  {
    QWidget* label =
        window->findChild<MasterSection::TFrame*>()->RowOfSlot(0)->findChild<QLabel*>("NameLabel");
    QWidget* top = QApplication::widgetAt(label->mapToGlobal(label->rect().center()));
    std::printf("window %dx%d at %d,%d; label %dx%d visible %d; at its centre: %s %s\n", window->width(),
                window->height(), window->mapToGlobal(QPoint()).x(), window->mapToGlobal(QPoint()).y(),
                label->width(), label->height(), int(label->isVisible()),
                top ? top->metaObject()->className() : "none", top ? qPrintable(top->objectName()) : "");
    TMainWindowHarness::Screenshot("MasterSectionOnXvfb-shown.png");
  }
  ASSERT_TRUE(seen);
  MasterSection::TFrame* const frame = window->findChild<MasterSection::TFrame*>();
  ASSERT_NE(nullptr, g_masterSection);
  ASSERT_EQ(nullptr, g_masterSection->GetSlotPlugin(0));
  MasterSection::TSlot* const row = frame->RowOfSlot(0);
  QByteArray const key = LevelerPluginRef().GetKey();
  MasterSection::TSlider* const fader = frame->Channels()[0]->Fader();
  QToolButton* const bypass = frame->Form().m_ActMsPlayback;
  bool const playedThrough = g_playThroughMasterSection;
  QPoint grab;

  std::vector<TMainWindowHarness::TStep> const steps = {
      // A click on the empty row's name opens the slot's plug-in menu.
      {[row] { return TMainWindowHarness::ClickOn(row->findChild<QLabel*>("NameLabel")); },
       [] { return OpenMenu() != nullptr; }},
      // Typed onto the menu, "lev" leaves the leveler among the plug-ins, in its vendor's folder.
      {[] {
         return QStringList{"type", "--delay", "80", "lev"};
       },
       [key]
       {
         QMenu* const menu = OpenMenu();
         QMenu* folder = nullptr;
         QAction* const leveler = MenuEntryWithData(menu, key, &folder);
         if (!leveler || !leveler->isVisible() || !folder || folder == menu)
           return false;
         menu->setActiveAction(folder->menuAction());
         return true;
       }},
      {[] {
         return QStringList{"key", "Right"};
       },
       [key]
       {
         // The folder is now the open pop-up, the leveler one of its own entries.
         QMenu* const folder = OpenMenu();
         QMenu* holder = nullptr;
         QAction* const leveler = MenuEntryWithData(folder, key, &holder);
         if (!leveler || holder != folder)
           return false;
         folder->setActiveAction(leveler);
         return true;
       }},
      {[] {
         return QStringList{"key", "Return"};
       },
       [] { return g_masterSection->GetSlotPlugin(0) != nullptr && !OpenMenu(); }},
      // Fader 0 dragged down by its handle.
      {[fader, &grab]
       {
         grab = fader->mapToGlobal(HandleRect(fader).center());
         return QStringList{"mousemove", "--sync", QString::number(grab.x()), QString::number(grab.y()),
                            "mousedown", "1"};
       },
       [fader] { return fader->isSliderDown(); }},
      {[&grab]
       {
         return QStringList{"mousemove", "--sync", QString::number(grab.x()), QString::number(grab.y() + 80),
                            "mouseup",   "1"};
       },
       [fader] { return !fader->isSliderDown() && g_masterSection->GetGain(0) < 1.0f; }},
      // The bypass button at the top.
      {[bypass] { return TMainWindowHarness::ClickOn(bypass); }, [bypass, playedThrough]
       { return bypass->isChecked() && g_playThroughMasterSection != playedThrough; }},
  };
  ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));

  EXPECT_EQ(QStringLiteral("Leveler"), g_masterSection->GetSlotPlugin(0)->ref.GetName());
  EXPECT_EQ(QStringLiteral("Leveler"), row->NameText());
  EXPECT_LT(fader->value(), 7618);
  // Linked: the right channel followed.
  EXPECT_EQ(g_masterSection->GetGain(0), g_masterSection->GetGain(1));
  EXPECT_FALSE(g_playThroughMasterSection);
  // The power button is not the remote bypass (that of the effect slots).
  EXPECT_FALSE(IsMasterSectionBypassed());
  // Both strips show in their colours.
  EXPECT_TRUE(frame->Channels()[1]->Fader()->isVisible());
  EXPECT_NE(frame->Channels()[0]->Fader()->property("_ambrel_Color"),
            frame->Channels()[1]->Fader()->property("_ambrel_Color"));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("MasterSectionOnXvfb.png").isEmpty());

  // Back as it was for the next path.
  bypass->click();
  EXPECT_EQ(playedThrough, g_playThroughMasterSection);
  g_masterSection->RemovePlugin(0);
  g_masterSection->ResetGains();
}
