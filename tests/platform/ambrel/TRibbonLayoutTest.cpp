// How the ribbon's band lays out its panels when the window is narrower than the band.
#include "platform/ambrel/TRibbon.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(TRibbonLayoutTest, NarrowRibbonClipsTheBandInsteadOfSqueezingItsButtons)
{
  TRibbon ribbon(nullptr);
  TRibbonSection* section = ribbon.AddSection("Edit", QIcon(), QStringLiteral("Edit"), QByteArray(), 0);
  std::vector<std::unique_ptr<QAction>> actions;
  for (int panelIndex = 0; panelIndex < 4; ++panelIndex)
  {
    TRibbonPanel* panel = section->AddPanel(QStringLiteral("Panel %1").arg(panelIndex), 0);
    for (int i = 0; i < 4; ++i)
    {
      actions.push_back(std::make_unique<QAction>(QStringLiteral("A rather long command %1").arg(i)));
      panel->AddActionKey(actions.back().get(), 0, Qt::ToolButtonTextBesideIcon);
    }
  }
  ribbon.SetCurrentSection(0, true);
  ribbon.resize(300, 110);
  ribbon.show();
  QApplication::processEvents();

  // Every button keeps the width its text needs, and no two buttons overlap.
  QList<QToolButton*> buttons;
  for (TRibbonPanel* panel : section->Panels())
    buttons += panel->Buttons();
  ASSERT_EQ(16, buttons.size());
  int right = -1;
  for (QToolButton* button : buttons)
  {
    EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    QPoint const left = button->mapTo(section, QPoint(0, 0));
    EXPECT_GE(left.x(), right) << button->text().toStdString();
    right = left.x() + button->width();
  }
  EXPECT_GT(section->width(), ribbon.width());
  // The window itself is not widened by the band.
  EXPECT_LE(ribbon.width(), 300);
}
