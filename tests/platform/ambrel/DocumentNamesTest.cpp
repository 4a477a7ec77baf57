/*
 * Checks how documents keep file names by index, report changes, and are found or deleted through
 * their manager. Name 0 is the one that counts as the user's file name and gives the title. The
 * manager is declared before the documents in each test, so it outlives those on the stack.
 */
#include "platform/ambrel/DocumentNames.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(DocumentNamesTest, FileNamesTitlesAndTheUserFileName)
{
  TDocManager manager;
  TDocFactory const factory("Wave", "Audio File", "wav");
  TFileName const name(QString("/audio/take.wav"));
  TDocument named(&factory, &name, QString(), &manager);
  EXPECT_TRUE(named.HasUserFileName());
  EXPECT_TRUE(HasUserFileName(named));
  EXPECT_EQ(named.GetFactory(), &factory);
  EXPECT_EQ(named.GetTitle(), QString("take.wav"));
  // Only name 0 was given; asking for an index without a name returns an empty one.
  EXPECT_TRUE(named.GetFileName(1).IsEmpty());

  TDocument untitled(&factory, nullptr, QString("Untitled 3"), &manager);
  EXPECT_FALSE(untitled.HasUserFileName());
  EXPECT_EQ(untitled.GetTitle(), QString("Untitled 3"));
  untitled.UpdateFileNameList(TFileName(QString("/audio/new.wav")), 0);
  EXPECT_TRUE(HasUserFileName(untitled));
  EXPECT_EQ(untitled.GetFileName(0).qString(), QString("/audio/new.wav"));
  // An empty name at index 0 takes the user file name away again.
  untitled.UpdateFileNameList(TFileName(), 0);
  EXPECT_FALSE(untitled.HasUserFileName());
}

// Commands that depend on the name (the window's action maps) hear of each change once, after the
// list holds the new name, and never of a name given again.
TEST(DocumentNamesTest, EachChangeOfAFileNameIsToldOnceWithTheNewNameInPlace)
{
  TDocManager manager;
  TDocFactory const factory("Wave", "Audio File", "wav");
  TDocument document(&factory, nullptr, QString(), &manager);
  QStringList seen;
  // The slot reads both names while the signal is being sent, so a signal sent before the list is
  // updated would record the old name.
  QObject::connect(&document, &TDocument::SignalNewFileName,
                   [&]
                   { seen << document.GetFileName(0).qString() + '|' + document.GetFileName(1).qString(); });
  document.UpdateFileNameList(TFileName(QString("/audio/a.wav")), 0);
  document.UpdateFileNameList(TFileName(QString("/audio/a.wav")), 0);
  document.UpdateFileNameList(TFileName(QString("/audio/right.wav")), 1);
  document.UpdateFileNameList(TFileName(QString("/audio/b.wav")), 0);
  document.UpdateFileNameList(TFileName(), 0);
  // Five updates give four entries: the second "/audio/a.wav" changes nothing and is silent, while
  // clearing name 0 counts as a change and leaves name 1 alone.
  EXPECT_EQ(seen, (QStringList{"/audio/a.wav|", "/audio/a.wav|/audio/right.wav",
                               "/audio/b.wav|/audio/right.wav", "|/audio/right.wav"}));
}

TEST(DocumentNamesTest, ManagerFindsDocumentsByKindAndFile)
{
  TDocManager manager;
  TDocFactory const waves("Wave", "Audio File", "wav");
  TDocFactory const montages("Montage", "Audio Montage", "mon");
  TFileName const name(QString("/audio/take.wav"));
  // Both documents share one file name, so only the factory can tell them apart in the lookup.
  TDocument montage(&montages, &name, QString(), &manager);
  TDocument wave(&waves, &name, QString(), &manager);
  EXPECT_EQ(manager.FindDocument(&waves, name), &wave);
  EXPECT_EQ(manager.FindDocument(&montages, name), &montage);
  EXPECT_EQ(manager.FindDocument(&waves, TFileName(QString("/audio/other.wav"))), nullptr);
  // A condemned document is no longer found by its name, yet it still exists: the lookup by
  // identity returns it when the flag is true and null when it is false.
  manager.Condemn(wave);
  EXPECT_EQ(manager.FindDocument(&waves, name), nullptr);
  EXPECT_EQ(manager.FindDocument(wave.GetId(), true), &wave);
  EXPECT_EQ(FindDocument(manager, wave.GetId(), false), nullptr);
}

TEST(DocumentNamesTest, DeleteDocByItsIdentity)
{
  TDocManager manager;
  QPointer<TDocument> document(new TDocument(&manager));
  // The queued call carries the identity as bytes, not a pointer, and runs only when events are
  // processed. The document therefore still lives on the next line, and the QPointer turns null
  // once it is deleted.
  QMetaObject::invokeMethod(&manager, "_DeleteDoc", Qt::QueuedConnection,
                            Q_ARG(QByteArray, document->GetId().toRfc4122()));
  EXPECT_TRUE(document);
  QCoreApplication::processEvents();
  EXPECT_FALSE(document);
}
