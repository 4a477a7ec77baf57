// Who takes the focus from a click or a wheel turn: the widget or an ancestor whose policy allows it,
// never past the widget that holds the focus and never out of its window.
#include "platform/ambrel/KeyboardServices.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{
QWidget* Make(QWidget* parent, char const* name, Qt::FocusPolicy policy)
{
  auto* const widget = new QWidget(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setFocusPolicy(policy);
  return widget;
}
} // namespace

TEST(GiveFocusAccordingToFocusPolicy, TheNearestAllowedWidgetTakesIt)
{
  QWidget window;
  window.setFocusPolicy(Qt::NoFocus);
  QWidget* const other = Make(&window, "other", Qt::StrongFocus);
  QWidget* const outer = Make(&window, "outer", Qt::WheelFocus);
  Make(outer, "plain", Qt::NoFocus);
  QWidget* const clickOnly = Make(outer, "clickOnly", Qt::ClickFocus);
  Make(outer, "disabled", Qt::WheelFocus)->setEnabled(false);
  Make(outer, "proxied", Qt::WheelFocus)->setFocusProxy(clickOnly);
  QWidget* const strong = Make(outer, "strong", Qt::StrongFocus);
  Make(strong, "inner", Qt::NoFocus);
  // A window of its own inside the tree: the walk ends at its edge.
  QWidget* const floating = Make(outer, "floating", Qt::NoFocus);
  floating->setWindowFlags(Qt::Window);
  Make(floating, "floatingChild", Qt::NoFocus);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  struct TCase
  {
    char const* start;
    Qt::FocusPolicy policy;
    QWidget* focusedBefore;
    char const* expected;
  } const cases[] = {
      {"plain", Qt::WheelFocus, other, "outer"},
      {"clickOnly", Qt::ClickFocus, other, "clickOnly"},
      {"clickOnly", Qt::WheelFocus, other, "outer"},
      {"disabled", Qt::WheelFocus, other, "outer"},
      {"proxied", Qt::WheelFocus, other, "outer"},
      {"proxied", Qt::ClickFocus, other, "clickOnly"},
      {"inner", Qt::ClickFocus, other, "strong"},
      // The holder of the focus keeps it rather than losing it to an ancestor.
      {"inner", Qt::WheelFocus, strong, "strong"},
      {"floatingChild", Qt::WheelFocus, other, "other"},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(std::string(c.start) + (c.policy == Qt::WheelFocus ? " wheel" : " click"));
    c.focusedBefore->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), c.focusedBefore);
    GiveFocusAccordingToFocusPolicy(window.findChild<QWidget*>(QString::fromLatin1(c.start)), c.policy,
                                    Qt::MouseFocusReason);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.expected);
  }
}
