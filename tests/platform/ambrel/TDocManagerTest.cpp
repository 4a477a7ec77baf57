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
  QUuid const firstId = first->GetId();
  QUuid const secondId = second->GetId();
  EXPECT_NE(firstId, secondId);
  ASSERT_EQ(manager.GetDocuments().size(), 3);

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
  manager.reset();
  EXPECT_EQ(document->GetDocManager(), nullptr);
  delete document;
}
