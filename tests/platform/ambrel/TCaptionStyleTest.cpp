// Captions: a label takes the text and the gradient of its colour and orientation; a menu gets one
// head entry that a second set-up replaces.
#include "platform/ambrel/TCaptionStyle.h"

#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include <gtest/gtest.h>

TEST(TCaptionStyleTest, LabelTakesTextColourAndOrientation)
{
  struct Case
  {
    int orientation;
    int color;
    char const* direction;
    int expectedColor;
  };
  // The valid colours reach up to 9, which is kept; 10 and -1 lie outside and fall back to colour
  // 0. Orientation 0 runs the gradient from left to right (x2:1, y2:0), orientation 1 from top to
  // bottom (x2:0, y2:1).
  Case const cases[] = {{0, 1, "x2:1, y2:0", 1},
                        {1, 3, "x2:0, y2:1", 3},
                        {0, 9, "x2:1, y2:0", 9},
                        {0, 10, "x2:1, y2:0", 0},
                        {1, -1, "x2:0, y2:1", 0}};
  for (Case const& c : cases)
  {
    QLabel label;
    TCaptionStyle::Setup(&label, c.orientation, QStringLiteral("Create from Current Audio File"), QIcon(),
                         c.color);
    EXPECT_EQ(label.text(), QStringLiteral("Create from Current Audio File"));
    EXPECT_TRUE(label.styleSheet().contains(QLatin1String(c.direction))) << c.orientation;
    EXPECT_TRUE(label.styleSheet().contains(TCaptionStyle::GradientColor(c.expectedColor).name())) << c.color;
  }
  // If both colours were equal, the style sheet checks above could not tell one colour from
  // another.
  EXPECT_NE(TCaptionStyle::GradientColor(1), TCaptionStyle::GradientColor(3));
  // A null label must be accepted quietly; the cast names the label overload.
  TCaptionStyle::Setup(static_cast<QLabel*>(nullptr), 0, QStringLiteral("x"), QIcon(), 0);
}

TEST(TCaptionStyleTest, MenuCaptionIsOneHeadEntryReplacedBySecondSetup)
{
  QMenu menu;
  QAction* const first = menu.addAction(QStringLiteral("Delete"));
  menu.addAction(QStringLiteral("Rename..."));
  // Entries alone do not make a caption: the lookup gives null until a set-up has run.
  EXPECT_EQ(TCaptionStyle::MenuCaption(&menu), nullptr);
  TCaptionStyle::Setup(&menu, 0, QStringLiteral("Marker"), 5);
  // Two entries plus the head make three, and "Delete" moves from index 0 to 1.
  ASSERT_EQ(menu.actions().size(), 3);
  EXPECT_EQ(menu.actions().at(1), first);
  auto* const head = qobject_cast<QWidgetAction*>(menu.actions().first());
  ASSERT_NE(head, nullptr);
  // The head is disabled, so it cannot be chosen like a command.
  EXPECT_FALSE(head->isEnabled());
  ASSERT_NE(TCaptionStyle::MenuCaption(&menu), nullptr);
  EXPECT_EQ(TCaptionStyle::MenuCaption(&menu)->text(), QStringLiteral("Marker"));

  // The count must stay at three: a second head would make it four. The caption is looked up anew
  // afterwards instead of reusing an earlier pointer.
  TCaptionStyle::Setup(&menu, 1, QStringLiteral("Meta-Data Presets"), 9);
  EXPECT_EQ(menu.actions().size(), 3);
  EXPECT_EQ(TCaptionStyle::MenuCaption(&menu)->text(), QStringLiteral("Meta-Data Presets"));
  EXPECT_TRUE(
      TCaptionStyle::MenuCaption(&menu)->styleSheet().contains(TCaptionStyle::GradientColor(9).name()));

  // An empty menu takes the caption as its only entry.
  QMenu empty;
  TCaptionStyle::Setup(&empty, 1, QStringLiteral("Effects"), 3);
  EXPECT_EQ(empty.actions().size(), 1);
}
