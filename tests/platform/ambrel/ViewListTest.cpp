#include "platform/ambrel/ViewList.h"
#include "platform/ambrel/TDocument.h"

#include <QObject>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// The first view of a document must be the one its full list starts with, whatever was added,
// removed or destroyed before.
void ExpectFirstMatchesList(TDocument const* document)
{
  EXPECT_EQ(GetFirstViewObjectOf(document), GetViewObjectsOf(document).value(0));
}
} // namespace

TEST(ViewListTest, FirstViewIsTheListsFirstThroughAddsAndRemovals)
{
  auto a = std::make_unique<TDocument>();
  auto b = std::make_unique<TDocument>();
  QObject viewA1;
  QObject viewB1;
  QObject viewA2;
  QObject viewA3;

  ExpectFirstMatchesList(nullptr);
  ExpectFirstMatchesList(a.get());
  AddToViewList(&viewB1, b.get());
  ExpectFirstMatchesList(a.get());
  AddToViewList(&viewA1, a.get());
  AddToViewList(&viewA2, a.get());
  AddToViewList(&viewA3, a.get());
  EXPECT_EQ(GetFirstViewObjectOf(a.get()), &viewA1);
  EXPECT_EQ(GetFirstViewObjectOf(b.get()), &viewB1);
  ExpectFirstMatchesList(a.get());

  // The next one in creation order takes over.
  RemoveFromViewList(&viewA1);
  EXPECT_EQ(GetFirstViewObjectOf(a.get()), &viewA2);
  ExpectFirstMatchesList(a.get());

  // A view whose document went shows none, and none of the others.
  b.reset();
  ExpectFirstMatchesList(a.get());
  for (QObject* view : {&viewB1, &viewA2, &viewA3})
    RemoveFromViewList(view);
  ExpectFirstMatchesList(a.get());
  EXPECT_EQ(GetFirstViewObjectOf(a.get()), nullptr);
}
