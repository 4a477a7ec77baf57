// How the ribbon's band lays out its panels when the window is narrower than the band.
#include "platform/ambrel/TRibbon.h"
#include "support/RibbonLook.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// Sixteen buttons with long texts need far more than 300 pixels. The section must keep its full
// width and be cut off by the window, not shrink into it.
TEST(TRibbonLayoutTest, NarrowRibbonClipsTheBandInsteadOfSqueezingItsButtons)
{
  TRibbon ribbon(nullptr);
  TRibbonSection* section = ribbon.AddSection("Edit", QIcon(), QStringLiteral("Edit"), QByteArray(), 0);
  // Owns the actions; the panels get plain pointers, so the actions have to live as long as the
  // ribbon is laid out and shown.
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
  // Lets pending layout and show events run, so that the sizes read below are the final ones.
  QApplication::processEvents();

  // Every button keeps the width its text needs, and no two buttons overlap.
  QList<QToolButton*> buttons;
  for (TRibbonPanel* panel : section->Panels())
    buttons += panel->Buttons();
  ASSERT_EQ(16, buttons.size());
  // The right edge of the button before. The buttons are walked in panel order within one row: if
  // one starts at 0 and is 100 wide, the next must start at 100 or later.
  int right = -1;
  for (QToolButton* button : buttons)
  {
    EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    // Mapped to the section because a button's own x counts from its parent, which would start
    // over in each panel.
    QPoint const left = button->mapTo(section, QPoint(0, 0));
    EXPECT_GE(left.x(), right) << button->text().toStdString();
    right = left.x() + button->width();
  }
  EXPECT_GT(section->width(), ribbon.width());
  // The window itself is not widened by the band.
  EXPECT_LE(ribbon.width(), 300);
}

namespace
{
// A ribbon of two sections: "Edit" four panels of long commands, "View" one panel of a grid three
// rows high (the tallest panel).
struct TTwoSectionRibbon
{
  TRibbon ribbon{nullptr};
  std::vector<std::unique_ptr<QAction>> actions;
  TRibbonSection* edit = nullptr;
  TRibbonSection* view = nullptr;

  TTwoSectionRibbon()
  {
    edit = ribbon.AddSection("Edit", QIcon(), QStringLiteral("Edit"), QByteArray(), 0);
    for (int panelIndex = 0; panelIndex < 4; ++panelIndex)
    {
      TRibbonPanel* panel = edit->AddPanel(QStringLiteral("Paste and Crop %1").arg(panelIndex), 0);
      for (int i = 0; i < 3; ++i)
        panel->AddActionKey(Action(QStringLiteral("Paste and Crop %1").arg(i)), 2,
                            Qt::ToolButtonTextUnderIcon);
    }
    view = ribbon.AddSection("View", QIcon(), QStringLiteral("View"), QByteArray(), 0);
    TRibbonPanel* zoom = view->AddPanel(QStringLiteral("Zoom"), 3);
    for (int row = 0; row < 3; ++row)
    {
      // Chooses the grid cell for the action added next, so it has to come before each
      // AddActionKey.
      zoom->PrepareGridInsert(0, row);
      zoom->AddActionKey(Action(QStringLiteral("Zoom row %1").arg(row)), 1, Qt::ToolButtonTextBesideIcon);
    }
  }
  QAction* Action(QString const& text)
  {
    actions.push_back(std::make_unique<QAction>(text));
    return actions.back().get();
  }
};

// Every panel of the section at least as wide as its size hint, its title and button texts whole.
void ExpectPanelsWhole(TRibbonSection* section)
{
  // Compares real sizes with size hints, so the section must be laid out already when this is
  // called.
  for (TRibbonPanel* panel : section->Panels())
  {
    SCOPED_TRACE(panel->GetTitle().toStdString());
    EXPECT_GE(panel->width(), panel->sizeHint().width());
    EXPECT_GE(panel->height(), panel->sizeHint().height());
    // The text's width in the label's own font must fit the area inside its margins; a label can
    // have the right size and still cut its title.
    for (QLabel* label : panel->findChildren<QLabel*>())
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
    for (QToolButton* button : panel->Buttons())
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
  }
}
} // namespace

// At 700 pixels the Edit section does not fit, so both arrows show. The test goes right to the
// end, back to the start, and then widens the window until no arrow is needed.
TEST(TRibbonLayoutTest, ANarrowBandScrollsWithArrowsAndEachPanelComesIntoViewWhole)
{
  TTwoSectionRibbon r;
  r.ribbon.SetCurrentSection(0, true);
  r.ribbon.resize(700, 200);
  r.ribbon.show();
  QApplication::processEvents();
  TRibbonBand* band = r.ribbon.findChild<TRibbonBand*>();
  ASSERT_NE(nullptr, band);
  EXPECT_LE(r.ribbon.width(), 700);
  ExpectPanelsWhole(r.edit);
  ASSERT_TRUE(band->LeftArrow()->isVisible());
  ASSERT_TRUE(band->RightArrow()->isVisible());
  // At scroll 0 there is nothing to the left: the arrow is visible but disabled.
  EXPECT_FALSE(band->LeftArrow()->isEnabled());
  EXPECT_EQ(0, test_support::RibbonBandScroll(band, band->LeftArrow()));

  // The right arrow brings in one panel after the other, each whole inside the viewport.
  QWidget* viewport = test_support::RibbonBandViewport(band);
  // The first panel is in view from the start. For each later one a single click must be enough,
  // and none is made if the panel already lies inside the viewport.
  for (TRibbonPanel* panel : r.edit->Panels().mid(1))
  {
    SCOPED_TRACE(panel->GetTitle().toStdString());
    // A panel wider than the viewport could not be whole inside it, so the check below would mean
    // nothing.
    ASSERT_LE(panel->width(), test_support::RibbonBandViewport(band)->width());
    QRect inViewport(panel->mapTo(viewport, QPoint(0, 0)), panel->size());
    if (!viewport->rect().contains(inViewport))
      band->RightArrow()->click();
    inViewport = QRect(panel->mapTo(viewport, QPoint(0, 0)), panel->size());
    EXPECT_TRUE(viewport->rect().contains(inViewport));
  }
  EXPECT_FALSE(band->RightArrow()->isEnabled());
  EXPECT_TRUE(band->LeftArrow()->isEnabled());
  band->LeftArrow()->click();
  TRibbonPanel* first = r.edit->Panels().first();
  // Ends when the arrow is disabled, which the band does once it is back at the start.
  while (band->LeftArrow()->isEnabled())
    band->LeftArrow()->click();
  EXPECT_EQ(0, test_support::RibbonBandScroll(band, band->LeftArrow()));
  // Taking away the panel's own x leaves just the scroll offset, which must be zero in both
  // directions.
  EXPECT_EQ(QPoint(0, 0), first->mapTo(viewport, QPoint(0, 0)) - QPoint(first->x(), 0));

  // A wide window needs no arrows.
  r.ribbon.resize(r.edit->sizeHint().width() + 50, 200);
  QApplication::processEvents();
  EXPECT_FALSE(band->LeftArrow()->isVisible());
  EXPECT_FALSE(band->RightArrow()->isVisible());
  EXPECT_EQ(0, test_support::RibbonBandScroll(band, band->LeftArrow()));
  ExpectPanelsWhole(r.edit);
}

// The two sections differ in height. The band takes the greater one on both tabs, so switching
// does not move what lies below the ribbon.
TEST(TRibbonLayoutTest, TheBandIsAsHighAsTheTallestSectionOnEveryTab)
{
  TTwoSectionRibbon r;
  r.ribbon.SetCurrentSection(0, true);
  r.ribbon.resize(1200, 300);
  r.ribbon.show();
  QApplication::processEvents();
  // Taken from the size hints of both sections, including the one not shown.
  int const tallest = std::max(r.edit->sizeHint().height(), r.view->sizeHint().height());
  TRibbonBand* band = r.ribbon.findChild<TRibbonBand*>();
  EXPECT_EQ(tallest, band->height());
  // Index 1 is the View section, in the order in which the sections were added.
  r.ribbon.SetCurrentSection(1, false);
  QApplication::processEvents();
  EXPECT_EQ(tallest, band->height());
  ExpectPanelsWhole(r.view);
  // The Zoom panel's title lies inside the band.
  QLabel* title = r.view->Panels().first()->findChild<QLabel*>();
  ASSERT_NE(nullptr, title);
  // The title's rectangle in the band's coordinates; a band too low for the three rows would leave
  // part of it outside.
  QRect const inBand(title->mapTo(band, QPoint(0, 0)), title->size());
  EXPECT_TRUE(band->rect().contains(inBand));
}
