// The display-type tabs' style: the picture state of each tab state, the tight tab metric, no tab bar
// base, the text raised by 2 pixels, and one instance for every pane.
#include "source/waveeditor/views/TSceneTabBarStyle.h"

#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TModernStyle.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionTab>
#include <QTabBar>

#include <gtest/gtest.h>

TEST(TSceneTabBarStyleTest, StatesMetricsAndTheSharedInstance)
{
  using S = QStyle;
  struct TCase
  {
    QStyle::State state;
    int picture;
  };
  TCase const cases[] = {
      {S::State_Enabled | S::State_MouseOver, 0},
      {S::State_Enabled, 1},
      {S::State_MouseOver, 1}, // a disabled tab does not light up
      {S::State_Enabled | S::State_Selected | S::State_Active, 2},
      {S::State_Enabled | S::State_Selected, 3},
      {S::State_Enabled | S::State_Selected | S::State_Active | S::State_MouseOver, 4},
      {S::State_Selected | S::State_Sunken, 4},
  };
  for (TCase const& c : cases)
  {
    QStyleOptionTab option;
    option.state = c.state;
    EXPECT_EQ(TSceneTabBarStyle::TabState(option), c.picture) << int(c.state);
  }

  TSceneTabBarStyle* const style = GetSceneTabBarStyle();
  ASSERT_EQ(style, GetSceneTabBarStyle());
  EXPECT_EQ(style->pixelMetric(QStyle::PM_TabBarTabVSpace, nullptr, nullptr), 2);
  EXPECT_FALSE(Pixmap(QStringLiteral("Tab/wave_scene_selector")).isNull());

  // No base line under the tabs.
  QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QImage const empty = image;
  {
    QPainter painter(&image);
    QStyleOptionTabBarBase base;
    base.rect = image.rect();
    style->drawPrimitive(QStyle::PE_FrameTabBarBase, &base, &painter, nullptr);
  }
  EXPECT_EQ(image, empty);

  QTabBar bar;
  bar.addTab(QStringLiteral("Waveform"));
  QStyleOptionTab tab;
  tab.initFrom(&bar);
  tab.rect = QRect(0, 0, 80, 20);
  tab.text = QStringLiteral("Waveform");
  TModernStyle plain;
  EXPECT_EQ(style->subElementRect(QStyle::SE_TabBarTabText, &tab, &bar),
            plain.subElementRect(QStyle::SE_TabBarTabText, &tab, &bar).translated(0, -2));
}
