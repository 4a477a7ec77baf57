/*
 * Checks how a manager and its documents share their lifetimes. A document joins the manager it is
 * created with and leaves it when a sweep deletes the condemned ones or when it deletes itself,
 * and the destroyed signal is sent either way. The tests hold raw pointers and leave deletion to
 * the manager, to DeleteSelf or, once the manager is gone, to a plain delete. Walking the open
 * documents and marking them are covered too.
 */
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"

#include <QUuid>
#include <gtest/gtest.h>

TEST(TDocManagerTest, DeletesOnlyCondemnedDocumentsAndAnnouncesEachDestruction)
{
  TDocManager manager;
  QList<QUuid> destroyed;
  QObject::connect(&manager, &TDocManager::SignalDestroyedDocument,
                   [&](TDocument& document) { destroyed << document.GetId(); });
  auto* kept = new TDocument(&manager);
  auto* first = new TDocument(&manager);
  auto* second = new TDocument(&manager);
  // The ids are copied while the documents exist, because the sweep frees both before the lists
  // are compared.
  QUuid const firstId = first->GetId();
  QUuid const secondId = second->GetId();
  EXPECT_NE(firstId, secondId);
  ASSERT_EQ(manager.GetDocuments().size(), 3);

  // Condemned in reverse order of creation, and the first one twice: the expected {second, first}
  // shows that deletion follows the order of condemning and that a repeat brings no second
  // announcement.
  manager.Condemn(*second);
  manager.Condemn(*first);
  manager.Condemn(*first);
  manager.DeleteCondemned();
  EXPECT_EQ(destroyed, QList<QUuid>({secondId, firstId}));
  EXPECT_EQ(manager.GetDocuments(), QList<TDocument*>({kept}));

  // A document deleted by its owner is no longer condemned, and is announced all the same.
  manager.Condemn(*kept);
  QUuid const keptId = kept->GetId();
  kept->DeleteSelf();
  manager.DeleteCondemned();
  EXPECT_EQ(destroyed.last(), keptId);
  EXPECT_TRUE(manager.GetDocuments().isEmpty());
}

TEST(TDocManagerTest, DocumentsOutlivingTheManagerLeaveItAlone)
{
  auto manager = std::make_unique<TDocManager>();
  auto* document = new TDocument(manager.get());
  manager->GetKindNames().append("Wave");
  EXPECT_EQ(manager->GetKindNames(), QList<QByteArray>({"Wave"}));
  // The document must read no manager after this, or its own deletion below would reach into freed
  // memory.
  manager.reset();
  EXPECT_EQ(document->GetDocManager(), nullptr);
  delete document;
}

// Every open document once, in list order; condemned ones are skipped; a visit may close another;
// a visit answering false ends the walk.
TEST(TDocManagerTest, ForEachDocumentVisitsTheOpenDocuments)
{
  TDocManager manager;
  auto* a = new TDocument(&manager);
  auto* b = new TDocument(&manager);
  auto* c = new TDocument(&manager);
  manager.Condemn(*b);
  QList<TDocument*> seen;
  EXPECT_TRUE(manager.ForEachDocument(nullptr,
                                      [&](TDocument* d)
                                      {
                                        seen << d;
                                        return true;
                                      }));
  EXPECT_EQ(seen, QList<TDocument*>({a, c}));
  seen.clear();
  EXPECT_FALSE(manager.ForEachDocument(nullptr,
                                       [&](TDocument* d)
                                       {
                                         seen << d;
                                         if (d == a)
                                           c->DeleteSelf();
                                         return d != a;
                                       }));
  EXPECT_EQ(seen, QList<TDocument*>({a}));
  int count = 0;
  // This visitor answers true every time, so the count is the number of open documents: b is
  // condemned and c closed, which leaves a.
  manager.ForEachDocument(nullptr, [&](TDocument*) { return ++count > 0; });
  EXPECT_EQ(count, 1);
  manager.DeleteCondemned();
  a->DeleteSelf();
}

TEST(TDocManagerTest, OnlyTheDocumentsOpenWhenMarkedCountAsAlreadyOpen)
{
  TDocManager manager;
  auto* before = new TDocument(&manager);
  manager.MarkDocumentsAsAlreadyOpen(nullptr);
  auto* after = new TDocument(&manager);
  EXPECT_TRUE(manager.IsMarkedAlreadyOpen(before));
  EXPECT_FALSE(manager.IsMarkedAlreadyOpen(after));
  EXPECT_FALSE(manager.IsMarkedAlreadyOpen(nullptr));
  // A mark goes with its document.
  before->DeleteSelf();
  manager.MarkDocumentsAsAlreadyOpen(nullptr);
  EXPECT_TRUE(manager.IsMarkedAlreadyOpen(after));
  after->DeleteSelf();
}
