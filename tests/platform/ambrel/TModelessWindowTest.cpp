// A modeless window with a memento opens where the last window of its kind was when it hid; without
// one, or before any window hid, it keeps the size it gave itself.
#include "platform/ambrel/TModelessWindow.h"
#include "platform/ambrel/TModelessWindowMemento.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Gives itself a size while it is built, as the program's windows do.
std::unique_ptr<TModelessWindow> MakeWindow(TModelessWindowMemento* memento)
{
  auto window =
      memento ? std::make_unique<TModelessWindow>(nullptr, memento) : std::make_unique<TModelessWindow>();
  window->resize(550, 600);
  return window;
}
} // namespace

TEST(TModelessWindow, TheMementoCarriesThePlacementToTheNextWindow)
{
  TModelessWindowMemento memento;
  {
    std::unique_ptr<TModelessWindow> const first = MakeWindow(&memento);
    first->show();
    EXPECT_EQ(first->size(), QSize(550, 600)) << "nothing kept yet";
    first->resize(320, 240);
    first->hide();
    EXPECT_FALSE(memento.IsEmpty());
    // Shown again, the same window stays where the user has it.
    first->resize(400, 300);
    first->show();
    EXPECT_EQ(first->size(), QSize(400, 300));
  }
  // Destroyed while shown, it still kept its last placement.
  std::unique_ptr<TModelessWindow> const second = MakeWindow(&memento);
  second->show();
  EXPECT_EQ(second->size(), QSize(400, 300));
  second->close();

  std::unique_ptr<TModelessWindow> const plain = MakeWindow(nullptr);
  plain->show();
  EXPECT_EQ(plain->size(), QSize(550, 600));

  // A damaged memento leaves the window as it made itself.
  TModelessWindowMemento damaged;
  damaged.SetGeometry("not a geometry");
  std::unique_ptr<TModelessWindow> const third = MakeWindow(&damaged);
  third->show();
  EXPECT_EQ(third->size(), QSize(550, 600));
}
