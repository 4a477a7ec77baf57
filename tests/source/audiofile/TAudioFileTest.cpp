#include "source/audiofile/TAudioFile.h"

#include "source/documents/CustomEventTypes.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <thread>

namespace
{
// Tells when it is deleted.
class TProbeFile : public TAudioFile
{
public:
  explicit TProbeFile(bool* deleted) : m_deleted(deleted) {}
  ~TProbeFile() override { *m_deleted = true; }

private:
  bool* m_deleted;
};

// Counts the deletion requests that reach the application object.
class TDeletionRequests : public QObject
{
public:
  TDeletionRequests() { QCoreApplication::instance()->installEventFilter(this); }
  ~TDeletionRequests() override { QCoreApplication::instance()->removeEventFilter(this); }

  int Deliver()
  {
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), EvAudioFileToDelete());
    return m_count;
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (watched == QCoreApplication::instance() && event->type() == EvAudioFileToDelete())
      ++m_count;
    return false;
  }

private:
  int m_count = 0;
};
} // namespace

TEST(TAudioFileTest, OnlyMarkedFilesThatNobodyUsesAreDeleted)
{
  bool markedDeleted = false, usedDeleted = false, keptDeleted = false;
  auto* marked = new TProbeFile(&markedDeleted);
  auto* used = new TProbeFile(&usedDeleted);
  auto* kept = new TProbeFile(&keptDeleted);
  EXPECT_TRUE(TAudioFile::IsListed(marked));
  marked->MarkForDeletion();
  used->MarkForDeletion();
  used->AddUser();

  DeleteAudioFilesMarkedForDeletion();
  EXPECT_TRUE(markedDeleted);
  EXPECT_FALSE(usedDeleted);
  EXPECT_FALSE(keptDeleted);
  EXPECT_FALSE(TAudioFile::IsListed(marked));

  // The last user leaving asks the main thread to finish the job.
  TDeletionRequests requests;
  used->Release();
  EXPECT_EQ(requests.Deliver(), 1);
  DeleteAudioFilesMarkedForDeletion();
  EXPECT_TRUE(usedDeleted);

  // A file that is not marked asks for nothing when its last user leaves.
  kept->AddUser();
  kept->Release();
  EXPECT_EQ(requests.Deliver(), 1);
  EXPECT_FALSE(keptDeleted);
  kept->DeleteSelf();
  EXPECT_TRUE(keptDeleted);
}

TEST(TAudioFileTest, DeletionAskedFromAnotherThreadIsHandedToTheMainThread)
{
  bool deleted = false;
  auto* file = new TProbeFile(&deleted);
  file->MarkForDeletion();
  TDeletionRequests requests;

  std::thread worker([] { DeleteAudioFilesMarkedForDeletion(); });
  worker.join();
  EXPECT_FALSE(deleted);
  EXPECT_EQ(requests.Deliver(), 1);

  DeleteAudioFilesMarkedForDeletion();
  EXPECT_TRUE(deleted);
}
