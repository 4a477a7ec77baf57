// A button standing for an action takes the action's text and key as its tip and its What's-This
// without a link to a help page that is not there; a widget counts for a layout while it is shown or
// would show with its parent; the label with a background picture paints it under its text.
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TLabelWithPixmapBackground.h"
#include "platform/ambrel/ToolTips.h"
#include "platform/ambrel/WidgetVisibility.h"

#include <QImage>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{
TActionSeed const kHelpSeeds[] = {
    {"ActKeyed",
     nullptr,
     0x200,
     0,
     -1,
     "Move to the Start",
     nullptr,
     nullptr,
     nullptr,
     "Moves the cursor.",
     nullptr,
     {Qt::Key_Home, 0, 0, 0},
     0,
     0},
    {"ActKeyless",
     nullptr,
     0x200,
     0,
     -1,
     "Loop",
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     {0, 0, 0, 0},
     0,
     0},
};
} // namespace

TEST(ActionButtonHelp, TheButtonTakesTheActionsTextKeyAndHelp)
{
  TActionRegistry registry;
  QToolButton button;
  TAction keyed("ActKeyed", kHelpSeeds[0], nullptr, &registry);
  keyed.GetGerm().SetButtonHelp(&button, keyed, QStringLiteral("Transport"));
  EXPECT_EQ(button.toolTip(), keyed.GetGerm().text + QLatin1Char('\n') +
                                  QKeySequence(Qt::Key_Home).toString(QKeySequence::NativeText));
  EXPECT_TRUE(button.whatsThis().startsWith(keyed.whatsThis())) << button.whatsThis().toStdString();
  // No help page is there to open: no link to one.
  EXPECT_FALSE(HasHelpPage(QStringLiteral("Transport")));
  EXPECT_EQ(button.whatsThis(), keyed.whatsThis());

  // Without a key the tip is the text alone.
  TAction keyless("ActKeyless", kHelpSeeds[1], nullptr, &registry);
  keyless.GetGerm().SetButtonHelp(&button, keyless, QStringLiteral("Transport"));
  keyless.GetGerm().SetButtonHelp(&button, keyless, QStringLiteral("Transport"));
  EXPECT_EQ(button.toolTip(), keyless.GetGerm().text);
  EXPECT_EQ(button.whatsThis(), QString());
  keyless.GetGerm().SetButtonHelp(nullptr, keyless, QStringLiteral("Transport"));
}

TEST(WidgetVisibility, ShownOrShowingWithItsParent)
{
  QWidget parent;
  QWidget plain(&parent);
  QWidget hidden(&parent);
  hidden.hide();
  EXPECT_TRUE(IsWidgetVisibleOrPotentiallyVisible(&plain)) << "shows with its parent";
  EXPECT_FALSE(IsWidgetVisibleOrPotentiallyVisible(&hidden));
  EXPECT_FALSE(IsWidgetVisibleOrPotentiallyVisible(nullptr));
  parent.show();
  EXPECT_TRUE(plain.isVisible());
  EXPECT_TRUE(IsWidgetVisibleOrPotentiallyVisible(&plain));
  EXPECT_FALSE(IsWidgetVisibleOrPotentiallyVisible(&hidden));
}

TEST(TLabelWithPixmapBackground, ThePicturePaintsUnderTheText)
{
  QPixmap picture(8, 8);
  picture.fill(QColor(200, 10, 30));
  TLabelWithPixmapBackground label;
  label.setFixedSize(60, 20);
  label.setText(QStringLiteral("0"));
  label.setAlignment(Qt::AlignCenter);
  QLabel plain;
  plain.setFixedSize(60, 20);
  plain.setText(QStringLiteral("0"));
  plain.setAlignment(Qt::AlignCenter);

  // Without a picture it paints as the plain label does.
  EXPECT_EQ(label.grab().toImage(), plain.grab().toImage());
  label.SetBackgroundPixmap(picture);
  QImage const painted = label.grab().toImage();
  // The corners are background, stretched from the picture; the text stays on top.
  EXPECT_EQ(painted.pixelColor(1, 1), QColor(200, 10, 30));
  EXPECT_EQ(painted.pixelColor(58, 18), QColor(200, 10, 30));
  int text = 0;
  for (int y = 0; y < painted.height(); ++y)
    for (int x = 0; x < painted.width(); ++x)
      text += painted.pixelColor(x, y) != QColor(200, 10, 30);
  EXPECT_GT(text, 0) << "the text is drawn over the picture";
  label.SetBackgroundPixmap(QPixmap());
  EXPECT_EQ(label.grab().toImage(), plain.grab().toImage());
}
