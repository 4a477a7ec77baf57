/*
 * Checks that a window can be brought to the front after a delay, and that the request has no
 * effect on a hidden or destroyed window. The activator is a child of its window and waits on a
 * timer, so events must be processed before anything happens.
 */
#include "platform/ambrel/TWindowActivator.h"
#include "support/ProcessUntil.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

TEST(TWindowActivatorTest, TheWindowComesBackToTheFrontOnceTheWaitIsOver)
{
  QWidget back;
  QWidget front;
  back.show();
  front.show();
  front.activateWindow();
  // The front window must really be active first, or the later change would prove nothing.
  ASSERT_TRUE(ProcessUntil([&] { return QApplication::activeWindow() == &front; }));

  auto* const activator = new TWindowActivator(&back);
  activator->ActivateLater(10);
  EXPECT_TRUE(ProcessUntil([&] { return QApplication::activeWindow() == &back; }));
}

TEST(TWindowActivatorTest, AHiddenOrClosedWindowStaysWhereItIs)
{
  QWidget front;
  front.show();
  front.activateWindow();
  ASSERT_TRUE(ProcessUntil([&] { return QApplication::activeWindow() == &front; }));

  QWidget hidden;
  auto* const activator = new TWindowActivator(&hidden);
  QTimer* const wait = activator->findChild<QTimer*>();
  ASSERT_NE(wait, nullptr);
  // The spy shows that the wait has ended; without it, an unchanged window could just mean that
  // the timer had not fired yet.
  QSignalSpy over(wait, &QTimer::timeout);
  activator->ActivateLater(0);
  EXPECT_TRUE(over.wait(5000));
  EXPECT_FALSE(hidden.isVisible());
  EXPECT_EQ(QApplication::activeWindow(), &front);

  // The activator goes with its window: a request still waiting ends with it.
  auto closed = std::make_unique<QWidget>();
  QPointer<TWindowActivator> gone = new TWindowActivator(closed.get());
  gone->ActivateLater(0);
  closed.reset();
  EXPECT_TRUE(gone.isNull());
  // This gives a request left over from the destroyed window its chance to run before the check.
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &front);
}
