// The transport bar's layout: rows of the shown items, wrapped when the width runs out and aligned
// when finished; the transport tool button whose menu opens on a right click only.
#include "source/transport/ui/TTransportLayout.h"
#include "source/transport/ui/TTransportToolButton.h"

#include "platform/ambrel/TMenu.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace
{
struct TItem
{
  int width;
  int height;
  bool hidden;
};

struct TLayoutCase
{
  char const* what;
  int width; // of the laid out rectangle; the margin is 1, the spacing 2 across and 0 down
  std::vector<TItem> items;
  std::vector<QPoint> positions; // of the shown items, in order
  int height;                    // heightForWidth
};
} // namespace

TEST(TTransportLayoutTest, RowsOfShownItemsWrapAndAlign)
{
  TLayoutCase const cases[] = {
      // A single item: centred by (effective width - width + 1) / 2 from 3 pixels more on.
      {"centred", 40, {{30, 25, false}}, {{5, 1}}, 27},
      {"three more", 35, {{30, 25, false}}, {{3, 1}}, 27},
      {"two more stays", 34, {{30, 25, false}}, {{1, 1}}, 27},
      {"exact fit stays", 32, {{30, 25, false}}, {{1, 1}}, 27},
      // Hidden items take no space.
      {"hidden middle", 200, {{30, 25, false}, {50, 25, true}, {30, 25, false}}, {{69, 1}, {101, 1}}, 27},
      // Narrower than two items: the second starts a row of its own, each row centred on its own.
      {"wrapped", 50, {{30, 25, false}, {30, 25, false}}, {{10, 1}, {10, 26}}, 52},
      {"three in two rows",
       70,
       {{30, 20, false}, {30, 20, false}, {30, 20, false}},
       {{4, 1}, {36, 1}, {20, 21}},
       42},
      // In one row the lower item is centred on the taller one.
      {"centred vertically", 200, {{30, 25, false}, {30, 15, false}}, {{69, 1}, {101, 6}}, 27},
      {"one pixel lower stays", 200, {{30, 25, false}, {30, 24, false}}, {{69, 1}, {101, 1}}, 27},
  };
  for (TLayoutCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    QWidget host;
    auto* layout = new TTransportLayout(&host, 1, 2, 0);
    std::vector<QWidget*> shown;
    for (TItem const& item : c.items)
    {
      auto* widget = new QWidget(&host);
      widget->setFixedSize(item.width, item.height);
      if (item.hidden)
        widget->hide();
      else
        shown.push_back(widget);
      layout->addWidget(widget);
    }
    layout->setGeometry(QRect(0, 0, c.width, 100));
    ASSERT_EQ(shown.size(), c.positions.size());
    for (size_t i = 0; i < shown.size(); ++i)
      EXPECT_EQ(shown[i]->pos(), c.positions[i]) << i;
    EXPECT_EQ(layout->heightForWidth(c.width), c.height);
  }
}

TEST(TTransportLayoutTest, ItemsAreOwnedAndSizedByTheLargestItem)
{
  QWidget host;
  auto* layout = new TTransportLayout(&host, 3, 2, 0);
  EXPECT_EQ(layout->expandingDirections(), Qt::Horizontal);
  EXPECT_TRUE(layout->hasHeightForWidth());
  EXPECT_EQ(layout->itemAt(0), nullptr);
  EXPECT_EQ(layout->takeAt(-1), nullptr);
  auto* wide = new QWidget(&host);
  wide->setMinimumSize(50, 10);
  auto* tall = new QWidget(&host);
  tall->setMinimumSize(20, 30);
  layout->addWidget(wide);
  layout->addWidget(tall);
  EXPECT_EQ(layout->count(), 2);
  EXPECT_EQ(layout->minimumSize(), QSize(56, 36));
  EXPECT_EQ(layout->sizeHint(), layout->minimumSize());
  EXPECT_EQ(layout->takeAt(2), nullptr);
  delete layout->takeAt(1);
  EXPECT_EQ(layout->count(), 1);
  EXPECT_EQ(layout->itemAt(0)->widget(), wide);
}

TEST(TTransportToolButtonTest, ALeftClickTogglesWithoutTheMenuARightClickOpensItAbove)
{
  QWidget window;
  window.setGeometry(100, 300, 200, 100);
  auto* button = new TTransportToolButton(&window);
  button->setCheckable(true);
  button->setGeometry(50, 40, 38, 25);
  TMenu menu(QString(), &window);
  menu.addAction("Loop once");
  menu.addAction("Loop twice");
  button->setMenu(&menu);
  button->setPopupMode(QToolButton::DelayedPopup);
  window.show();
  QSignalSpy shown(&menu, &QMenu::aboutToShow);

  // Held down, the button has no menu to pop up; let go, it has toggled and has its menu back.
  QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(button->menu(), nullptr);
  EXPECT_TRUE(button->isDown());
  QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(button->menu(), &menu);
  EXPECT_TRUE(button->isChecked());
  EXPECT_EQ(shown.count(), 0);

  // A right click opens the menu with its bottom at the button's top and toggles nothing.
  QRect opened;
  QTimer::singleShot(0, &menu,
                     [&]
                     {
                       opened = menu.geometry();
                       menu.close();
                     });
  QTest::mousePress(button, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  QTest::mouseRelease(button, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_GE(shown.count(), 1);
  ASSERT_TRUE(opened.isValid());
  QPoint const top = button->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(opened.left(), top.x());
  EXPECT_EQ(opened.top(), top.y() - menu.sizeHint().height());
  EXPECT_TRUE(button->isChecked());
  EXPECT_FALSE(button->isDown());
  EXPECT_EQ(button->menu(), &menu);

  // Without a menu a right click does nothing either.
  button->setMenu(nullptr);
  QTest::mouseClick(button, Qt::RightButton);
  EXPECT_TRUE(button->isChecked());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_FALSE(button->isChecked());
}

namespace
{
// Counts the right presses that reach it, as the transport bar opens its own menu on them.
class TPressCountingWidget : public QWidget
{
public:
  int m_rightPresses = 0;

protected:
  void mousePressEvent(QMouseEvent* event) override
  {
    if (event->button() == Qt::RightButton)
      ++m_rightPresses;
    QWidget::mousePressEvent(event);
  }
};
} // namespace

TEST(TTransportToolButtonTest, ARightPressOnAButtonWithItsOwnContextMenuStaysWithTheButton)
{
  TPressCountingWidget window;
  window.setGeometry(100, 300, 200, 100);
  auto* plain = new TTransportToolButton(&window);
  plain->setGeometry(10, 40, 38, 25);
  auto* anchored = new TTransportToolButton(&window);
  anchored->setGeometry(60, 40, 38, 25);
  anchored->setContextMenuPolicy(Qt::CustomContextMenu);
  window.show();

  QTest::mousePress(plain, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  QTest::mouseRelease(plain, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(window.m_rightPresses, 1);
  QTest::mousePress(anchored, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  QTest::mouseRelease(anchored, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(window.m_rightPresses, 1);
  EXPECT_FALSE(anchored->isDown());
}
