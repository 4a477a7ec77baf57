// The application object's handling of its custom events.
#include "source/app/TVarneloApplication.h"
#include "support/ProcessUntil.h"

#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/base/CustomEventTypes.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Posting only queues the event, so the deletion happens later, while ProcessUntil runs the event
// loop. A file goes when it is both marked and without users: the added user alone keeps the
// second file alive. After a deletion the pointers serve only as keys for IsListed and are not
// dereferenced.
TEST(ApplicationCustomEventsTest, AudioFileToDeleteDeletesMarkedUnusedFiles)
{
  auto* unused = new TAudioFile();
  auto* used = new TAudioFile();
  used->AddUser();
  unused->MarkForDeletion();
  used->MarkForDeletion();

  QCoreApplication::postEvent(g_varneloApplication,
                              new QEvent(static_cast<QEvent::Type>(EvAudioFileToDelete())));
  EXPECT_TRUE(ProcessUntil([unused] { return !TAudioFile::IsListed(unused); }));
  EXPECT_TRUE(TAudioFile::IsListed(used));

  // With nothing marked the event does nothing.
  QCoreApplication::postEvent(g_varneloApplication,
                              new QEvent(static_cast<QEvent::Type>(EvAudioFileToDelete())));
  QCoreApplication::processEvents();
  EXPECT_TRUE(TAudioFile::IsListed(used));

  // The mark set earlier still counts, so dropping the only user is enough; the test posts no
  // further event.
  used->Release();
  EXPECT_TRUE(ProcessUntil([used] { return !TAudioFile::IsListed(used); }));
}

TEST(ApplicationCustomEventsTest, OtherEventsReachTheFramework)
{
  // The main-thread message queue runs on the framework's own event type.
  std::atomic<bool> done{false};
  bool executed = false;
  int result = 0;
  // The call needs a second thread because this one must keep processing events for the procedure
  // to run. Both plain variables are read only after join, which orders the worker's writes before
  // the reads.
  std::thread worker(
      [&]
      {
        result = ExecuteMainThreadProc([](void*) { return 42; }, nullptr, 10000, &executed);
        done = true;
      });
  EXPECT_TRUE(ProcessUntil([&done] { return done.load(); }, 15000));
  worker.join();
  EXPECT_TRUE(executed);
  EXPECT_EQ(42, result);
}
