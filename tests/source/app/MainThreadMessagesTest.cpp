/*
 * Checks what the main thread does with messages posted or sent to it: requests to open files,
 * messages tied to a scope, the start and end of a render job, and the hand-over of a finished
 * output file. On the main thread a posted message is handled before the call returns; from a
 * worker it waits until the event loop runs, so those tests pump events. The tests share global
 * state, namely the queue of deferred requests, the opening depth and the warning callback, which
 * the fixtures reset. Most cases then check who owns or has deleted each document, file and job.
 */
#include "source/render/MainThreadMessages.h"
#include "source/app/MainThreadMessageHandlers.h"
#include "support/FileBytes.h"
#include "support/ProcessUntil.h"

#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "source/app/TScopedMessagePost.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/TMontage.h"
#include "source/render/TBackgroundQueueOpcodes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace
{
// Runs work on its own thread while the main thread goes on handling events.
void RunOnWorkerThread(std::function<void()> const& work)
{
  // Set as the last act of the worker, so the main thread can pump events until the work has
  // ended. Joining straight away would block a worker that waits for the main thread to handle its
  // message.
  std::atomic<bool> done{false};
  std::thread worker(
      [&]()
      {
        work();
        done = true;
      });
  // Expected, not asserted: an early return would destroy a thread that can still be joined, and
  // that ends the whole program. After the 60 s limit the join still waits for the worker.
  EXPECT_TRUE(ProcessUntil([&]() { return done.load(); }, 60000));
  worker.join();
}

// The names in queue order, since the tests check the order as well as the content.
QStringList PendingOpenRequests()
{
  return g_pendingOpenRequests.ToQStringList();
}

// An opening that is still under way, as while its dialog runs the event loop.
class TOpeningUnderWay
{
public:
  // Raises the depth the open handler looks at, and the destructor lowers it again, so the depth
  // is right even when an assertion leaves the scope early.
  TOpeningUnderWay() { ++g_openWaveFileDepth; }
  ~TOpeningUnderWay() { --g_openWaveFileDepth; }
};

// A clock set by hand, in milliseconds. It is a static because the replay function takes the clock
// as a plain function pointer.
uint64_t s_now = 0;
uint64_t TestClock()
{
  return s_now;
}

// Called on the main thread, the request is handled before this returns; on a worker it is queued.
// The message deletes itself after handling, so it must come from the heap and must not be touched
// after posting.
void PostOpenRequest(QString const& name, bool masterSectionOff)
{
  auto* message = new TMessOpenWaveFile(EAutoDeleteItems);
  message->fileName = TFileName(name);
  message->masterSectionOff = masterSectionOff;
  g_mainThreadVitalMessageManager.PostOrExecute(message, kMainThreadMessagePriority);
}

class MainThreadMessagesTest : public testing::Test
{
protected:
  // The queue and the time of the last replay are global and outlive a test. With the time back at
  // 0, a first replay at 50000 is due at once. A depth other than 0 would make the handler defer
  // requests that a test expects to run.
  void SetUp() override
  {
    ASSERT_TRUE(g_app);
    ASSERT_TRUE(m_folder.isValid());
    g_pendingOpenRequests.DeleteAll();
    g_lastOpenReplayTime = 0;
    ASSERT_EQ(g_openWaveFileDepth, 0);
  }
  void TearDown() override { g_pendingOpenRequests.DeleteAll(); }

  QString Path(QString const& name) const { return m_folder.filePath(name); }

  QTemporaryDir m_folder;
};

// ---- Deferred opening ----

TEST_F(MainThreadMessagesTest, OpenRequestsDuringAnOpeningAreDeferredAndReplayedOnePerInterval)
{
  {
    // With the depth above 0, each of the three requests goes into the queue in the order of
    // posting instead of opening its file.
    TOpeningUnderWay const opening;
    PostOpenRequest("/tmp/a.wav", true);
    PostOpenRequest("/tmp/b.wav", false);
    PostOpenRequest("/tmp/c.wav", false);
    // Each nested handler has left the depth as it found it.
    EXPECT_EQ(g_openWaveFileDepth, 1);
  }
  EXPECT_EQ(PendingOpenRequests(), QStringList({"/tmp/a.wav", "/tmp/b.wav", "/tmp/c.wav"}));

  s_now = 50000;
  // 50000 ms have passed since the reset time 0, so the head of the queue is taken. Just one
  // request leaves it per call, and the time of this replay starts the next interval.
  ReplayDeferredOpenRequest(&TestClock);
  EXPECT_EQ(PendingOpenRequests(), QStringList({"/tmp/b.wav", "/tmp/c.wav"}));
  EXPECT_EQ(g_lastOpenReplayTime, 50000u);

  // Not more than 1000 ms later: nothing.
  s_now = 51000;
  // 51000 - 50000 is exactly 1000, and the interval has to be exceeded.
  ReplayDeferredOpenRequest(&TestClock);
  EXPECT_EQ(PendingOpenRequests().size(), 2);

  // A replay that meets another opening goes back to the end of the queue.
  s_now = 51001;
  {
    TOpeningUnderWay const opening;
    // 1001 ms are enough, so b.wav is taken; the depth of 1 makes its handler defer it again, now
    // behind c.wav.
    ReplayDeferredOpenRequest(&TestClock);
  }
  EXPECT_EQ(PendingOpenRequests(), QStringList({"/tmp/c.wav", "/tmp/b.wav"}));

  // Two more steps of 1001 ms, with no opening under way: c.wav goes first, then b.wav, and
  // neither comes back.
  s_now = 52002;
  ReplayDeferredOpenRequest(&TestClock);
  s_now = 53003;
  ReplayDeferredOpenRequest(&TestClock);
  EXPECT_TRUE(PendingOpenRequests().isEmpty());
  EXPECT_EQ(g_openWaveFileDepth, 0);
}

TEST_F(MainThreadMessagesTest, OpenRequestFromAnotherThreadRunsOnTheMainThread)
{
  // Posted while an opening runs on the main thread: it waits there until the event loop runs it.
  TOpeningUnderWay const opening;
  RunOnWorkerThread([]() { PostOpenRequest("/tmp/worker.wav", false); });
  // The worker only posts and may be done before the main thread has handled the request, so the
  // queue is awaited separately. The opening still under way keeps the request in the queue, where
  // it can be seen.
  EXPECT_TRUE(ProcessUntil([]() { return !PendingOpenRequests().isEmpty(); }));
  EXPECT_EQ(PendingOpenRequests(), QStringList({"/tmp/worker.wav"}));
}

// ---- Scoped sender ----

struct TCountingMessage : TAbstractMainThreadVitalMessage
{
  // The counters belong to the test and are reached through pointers, because the message deletes
  // itself and could not be asked afterwards. They must outlive the message.
  explicit TCountingMessage(int* runs, int* deletions, int* seenResult)
      : TAbstractMainThreadVitalMessage(EAutoDeleteItems), runs(runs), deletions(deletions),
        seenResult(seenResult)
  {
  }
  ~TCountingMessage() override { ++*deletions; }
  // Copies the result as it stands at the moment of handling. It starts at -1, so a 0 seen here
  // was set by the sender's side before the handler ran.
  void OnReception() override
  {
    ++*runs;
    *seenResult = result;
  }
  int* runs;
  int* deletions;
  int* seenResult;
  int result = -1;
};

TEST(TScopedMessagePostTest, PostsAtTheEndOfTheScopeOrDropsTheMessageWhenCancelled)
{
  struct TCase
  {
    // Any value other than 0 cancels, negative ones included.
    int cancel;
    int expectedRuns;
  } const cases[] = {{0, 1}, {1, 0}, {-1, 0}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.cancel);
    int runs = 0;
    int deletions = 0;
    int seenResult = -1;
    {
      // Building the object sends nothing; the message goes out, or is dropped, when the inner
      // scope closes.
      TScopedMessagePost const post(new TCountingMessage(&runs, &deletions, &seenResult), 0, c.cancel);
      EXPECT_EQ(runs, 0);
    }
    // The scope closed on the main thread, so the handler has already run here without any event
    // loop. The message is deleted exactly once, whether it ran or was dropped.
    EXPECT_EQ(runs, c.expectedRuns);
    EXPECT_EQ(deletions, 1);
    if (c.expectedRuns)
    {
      EXPECT_EQ(seenResult, 0);
    }
  }
}

TEST(TScopedMessagePostTest, ScopeEndingOnAnotherThreadRunsTheMessageOnTheMainThread)
{
  int runs = 0;
  int deletions = 0;
  int seenResult = -1;
  RunOnWorkerThread(
      [&]() { TScopedMessagePost const post(new TCountingMessage(&runs, &deletions, &seenResult), 0, 0); });
  // The deletion comes after the handler, so waiting for it also makes sure that nothing writes to
  // the local counters any more when the test returns.
  EXPECT_TRUE(ProcessUntil([&]() { return deletions == 1; }));
  EXPECT_EQ(runs, 1);
}

// ---- Start and end of a render job ----

class TRecordingReceiver : public IRenderCompletionReceiver
{
public:
  // Keeps the arguments of the last call and counts the calls, so a test can tell a single report
  // from a repeated one.
  void OnRenderCompleted(QVariant const& argument, QStringList const& writtenFiles,
                         TElementResultMap const& results, bool succeeded) override
  {
    ++calls;
    lastArgument = argument;
    lastFiles = writtenFiles;
    lastResults = results;
    lastSuccess = succeeded;
  }
  int calls = 0;
  QVariant lastArgument;
  QStringList lastFiles;
  TElementResultMap lastResults;
  // Starts as true, so the failed job's false can only come from a call.
  bool lastSuccess = true;
};

// A job with a living source and a receiver. The end message deletes the job, so the tests watch
// it through a QPointer that turns null; the description is shared and stays readable after that.
class BackgroundJobTest : public MainThreadMessagesTest
{
protected:
  void SetUp() override
  {
    MainThreadMessagesTest::SetUp();
    m_source = new TWave(nullptr);
    auto controller = QSharedPointer<TAudioQueueController>::create();
    controller->SetThreadId(42);
    m_job = new TBackgroundQueueOpcodes(QSharedPointer<TRenderingOpcodes>::create(), controller);
    m_description = m_job->GetJobPointer();
    // The job knows its source by identifier and not by pointer, which lets the source go away
    // before the job does.
    m_description->m_sourceId = m_source->GetId();
    m_description->m_editingType = 7;
    m_description->m_completionReceiver = &m_receiver;
    m_description->m_completionArgument = 5;
    m_description->m_keepWorkingDocument = true;
  }
  void TearDown() override
  {
    // Either may be gone already. The QPointer is null then, and deleting null does nothing.
    delete m_source;
    delete m_job;
    MainThreadMessagesTest::TearDown();
  }

  // Static and given a plain pointer, so a worker can post without touching the fixture's
  // QPointer, which the main thread is reading.
  static void PostStart(TBackgroundQueueOpcodes* job)
  {
    auto* start = new TMessOnStartOfBackgroundQueue(EAutoDeleteItems);
    start->job = job;
    g_mainThreadVitalMessageManager.PostOrExecute(start, kMainThreadMessagePriority);
  }
  // One written file and one element result travel with each end message; the receiver must get
  // both unchanged.
  static void PostEnd(TBackgroundQueueOpcodes* job, bool success)
  {
    auto* end = new TMessOnEndOfBackgroundQueue(EAutoDeleteItems);
    end->job = job;
    end->writtenFiles.Append(new TFileName(QStringLiteral("/tmp/out.wav")));
    end->elementResults.insert(QStringLiteral("peak"), 0.5);
    end->success = success;
    g_mainThreadVitalMessageManager.PostOrExecute(end, kMainThreadMessagePriority);
  }

  QPointer<TWave> m_source;
  QPointer<TBackgroundQueueOpcodes> m_job;
  QSharedPointer<TRenderingOpcodes> m_description;
  TRecordingReceiver m_receiver;
};

TEST_F(BackgroundJobTest, SourceIsBarredFromEditingFromStartToEndAndTheJobEnds)
{
  // Both messages come from the queue's thread, as the writer element posts them.
  TBackgroundQueueOpcodes* const job = m_job;
  RunOnWorkerThread([job]() { PostStart(job); });
  // The worker has only posted; the lock appears when the event loop hands the message over.
  EXPECT_TRUE(ProcessUntil([this]() { return m_source->IsEditLocked(); }));

  RunOnWorkerThread([job]() { PostEnd(job, true); });
  // The job's disappearance marks the end as handled; the lock and the receiver's record are
  // checked after that.
  EXPECT_TRUE(ProcessUntil([this]() { return m_job.isNull(); }));
  EXPECT_FALSE(m_source->IsEditLocked());
  EXPECT_EQ(m_receiver.calls, 1);
  EXPECT_EQ(m_receiver.lastArgument, QVariant(5));
  EXPECT_EQ(m_receiver.lastFiles, QStringList({"/tmp/out.wav"}));
  EXPECT_EQ(m_receiver.lastResults.value("peak"), QVariant(0.5));
  EXPECT_TRUE(m_receiver.lastSuccess);
}

TEST_F(BackgroundJobTest, FailedJobStillEnablesEditingReleasesTheLockAndEnds)
{
  auto* working = new TWave(nullptr);
  QPointer<TWave> const guardedWorking(working);
  m_description->m_workingDocument = working;
  m_description->m_workingDocumentLocked = true;

  // Posted from the main thread here, so each effect can be checked on the next line without
  // waiting.
  PostStart(m_job);
  EXPECT_TRUE(m_source->IsEditLocked());
  PostEnd(m_job, false);
  EXPECT_TRUE(m_job.isNull());
  EXPECT_FALSE(m_source->IsEditLocked());
  EXPECT_FALSE(m_receiver.lastSuccess);
  EXPECT_TRUE(m_description->m_workingDocument.isNull());
  // A locked working document is released, not deleted, also after the next pass of the event loop.
  QCoreApplication::processEvents();
  EXPECT_FALSE(guardedWorking.isNull());
  // Released by the job, the document belongs to the test again.
  delete working;
}

TEST_F(BackgroundJobTest, WorkingDocumentIsDeletedUnlessKeptAndARenderCopyAlways)
{
  // A render copy goes even when the job keeps its working document, but a montage job's copy
  // stays: the last row differs from the one before in that flag alone.
  struct TCase
  {
    char const* name;
    bool keep;
    bool renderCopy;
    bool deleted;
    bool montageJob = false;
  } const cases[] = {
      {"kept", true, false, false},
      {"not kept", false, false, true},
      {"kept render copy", true, true, true},
      // The queue's blocks delete a montage's copy once the queue is gone.
      {"montage render copy", true, true, false, true},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each end message deletes the job, so the later rows build a new one around the same
    // description.
    if (!m_job)
      m_job = new TBackgroundQueueOpcodes(m_description);
    auto* working = new TWave(nullptr);
    QPointer<TWave> const guarded(working);
    working->SetRenderCopy(c.renderCopy);
    m_description->m_workingDocument = working;
    m_description->m_keepWorkingDocument = c.keep;
    m_description->m_montageSource = c.montageJob;
    PostEnd(m_job, true);
    EXPECT_TRUE(m_job.isNull());
    EXPECT_EQ(guarded.isNull(), c.deleted);
    // Frees a document that the handler left alive; for a deleted one this is null.
    delete guarded.data();
  }
}

TEST_F(BackgroundJobTest, JobWhoseSourceIsGoneStillEnds)
{
  // The identifier in the description now leads to no document. Both messages must still run
  // through, and the receiver is still told once.
  delete m_source;
  PostStart(m_job);
  PostEnd(m_job, true);
  EXPECT_TRUE(m_job.isNull());
  EXPECT_EQ(m_receiver.calls, 1);
}

// ---- One finished output ----

class TerminateWaveRenderingTest : public MainThreadMessagesTest
{
protected:
  // Warnings are collected in a list instead of going through the framework's own callback. The
  // list is static, as the callback is a plain function without a fixture, and so it has to be
  // emptied for each test.
  void SetUp() override
  {
    MainThreadMessagesTest::SetUp();
    SetWarnUserCallback(&CountWarning);
    s_warnings.clear();
  }
  void TearDown() override
  {
    // Back to the framework's own.
    InstallCoreMessageCallbacks();
    delete m_job;
    MainThreadMessagesTest::TearDown();
  }

public:
  // Public because the table of cases reaches it through a reference to this class, which a
  // derived test may not do with protected members. The returned description belongs to the job in
  // m_job.
  TRenderingOpcodes& MakeJob()
  {
    m_job = new TBackgroundQueueOpcodes(QSharedPointer<TRenderingOpcodes>::create());
    return m_job->GetJob();
  }

  static void CountWarning(TException const& exception, bool)
  {
    s_warnings << QString::fromUtf16(exception.GetMessage());
  }

  // Sends the message from a thread of its own, as a file-output task does; returns the saved-files
  // notifications.
  QList<QStringList> SendFromWorker(TMessTerminateWaveRendering& message, bool* ran = nullptr)
  {
    // The spy must exist before the message is sent, since it records only what is emitted from
    // then on.
    QSignalSpy saved(g_app, &TApplication::SignalSavedFiles);
    bool sent = false;
    // The sender blocks until the main thread has handled the message, which works because
    // RunOnWorkerThread pumps events meanwhile. The worker has been joined on return, so the
    // caller may read the message without a lock.
    RunOnWorkerThread([&]() { sent = message.SendAndWait(); });
    if (ran)
      *ran = sent;
    QList<QStringList> notifications;
    for (QList<QVariant> const& arguments : saved)
      notifications << arguments.at(0).toStringList();
    return notifications;
  }

  static QStringList s_warnings;
  QPointer<TBackgroundQueueOpcodes> m_job;
};
QStringList TerminateWaveRenderingTest::s_warnings;

char const kRenameWarning[] =
    "The file could not be renamed. Make sure that the disk is not write-protected and "
    "that the file is not already opened.";

TEST_F(TerminateWaveRenderingTest, EachPathPlacesOrReleasesTheOutputAndNamesTheWrittenFiles)
{
  // Each row prepares the message in its own way and names the result, who ends up with the output
  // and whether a window opens. A new file opens without a job or with a valid placement, but not
  // for a job with default settings.
  struct TCase
  {
    char const* name;
    std::function<void(TMessTerminateWaveRendering&, TerminateWaveRenderingTest&)> setUp;
    bool hasOutput;
    int expectedResult;
    // The source received the output and is the result.
    bool sourceIsResult = false;
    // The output opened in a new window of its own document.
    bool opens = false;
  } const cases[] = {
      {"into a living source", [](TMessTerminateWaveRendering& m, auto&) { m.source = new TWave(nullptr); },
       true, 1, true},
      {"new file without output", [](TMessTerminateWaveRendering& m, auto&) { m.newFileResult = true; },
       false, 0},
      {"new file without a job, opens", [](TMessTerminateWaveRendering& m, auto&) { m.newFileResult = true; },
       true, 1, false, true},
      {"new file, do not open",
       [](TMessTerminateWaveRendering& m, TerminateWaveRenderingTest& t)
       {
         // The job must exist before the message can point to it, so MakeJob comes before
         // renderJob is set.
         m.newFileResult = true;
         t.MakeJob().m_doNotOpen = true;
         m.renderJob = t.m_job;
       },
       true, 1},
      {"new file, no view wanted",
       [](TMessTerminateWaveRendering& m, TerminateWaveRenderingTest& t)
       {
         m.newFileResult = true;
         t.MakeJob();
         m.renderJob = t.m_job;
       },
       true, 1},
      {"new file into a montage without regions, one format",
       [](TMessTerminateWaveRendering& m, TerminateWaveRenderingTest& t)
       {
         m.newFileResult = true;
         t.MakeJob().m_resultToMontage = true;
         m.renderJob = t.m_job;
       },
       true, 1},
      {"new file to open, opens",
       [](TMessTerminateWaveRendering& m, TerminateWaveRenderingTest& t)
       {
         m.newFileResult = true;
         t.MakeJob().m_placement = TFilePlacement::DefaultValid();
         m.renderJob = t.m_job;
       },
       true, 1, false, true},
      {"replacement without a job", [](TMessTerminateWaveRendering&, auto&) {}, true, 1},
  };
  // Named in the test's own folder: a shared name could meet another run's file.
  QString const writtenName = m_folder.filePath(QStringLiteral("rendered.wav"));
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QPointer<TAudioObject> source;
    TAudioFile* output = c.hasOutput ? new TAudioFile(nullptr) : nullptr;
    QList<QStringList> notifications;
    {
      // The message lives on the stack and is read after handling, so it must not delete itself.
      TMessTerminateWaveRendering message(ENoAutoDelete);
      message.outputFile = output;
      message.markers = new TWaveMarkerSequence;
      message.writtenFiles.Append(new TFileName(writtenName));
      c.setUp(message, *this);
      // Kept beyond the message's scope, so the source can be deleted at the end of the row.
      source = message.source;
      notifications = SendFromWorker(message);
      EXPECT_EQ(message.result, c.expectedResult);
      // The handler takes both the output and the markers out of the message, in the row with
      // result 0 too.
      EXPECT_EQ(message.outputFile, nullptr);
      EXPECT_EQ(message.markers, nullptr);
      EXPECT_EQ(message.resultDocument, c.sourceIsResult ? message.source.data() : nullptr);
    }
    if (output)
    {
      // A new window's document is found by the audio file it holds; the output pointer serves
      // only for comparison from here on.
      TWave* opened = nullptr;
      for (TDocument* document : GetProject().GetDocuments())
        if (auto* wave = qobject_cast<TWave*>(document); wave && wave->GetAudioFile(0) == output)
          opened = wave;
      EXPECT_EQ(opened != nullptr, c.opens);
      if (opened)
      {
        EXPECT_EQ(GetViewsOf(opened).size(), 1);
        delete opened;
        DeleteAudioFilesMarkedForDeletion();
      }
      // Whatever the path, no audio file is left behind in the list. An opened document had to be
      // deleted first, and its file with it.
      EXPECT_FALSE(TAudioFile::IsListed(output));
    }
    // Exactly one notification with the written name, also when there was no output to place.
    EXPECT_EQ(notifications, QList<QStringList>{QStringList{writtenName}});
    delete source.data();
    // The next row must start without a job, as some rows test just that.
    delete m_job;
  }
}

// The render-result handler keeps a new document without view while this answers true: a montage
// clip playing it would lose its media.
TEST(DocumentReferenceTest, DocumentIsReferencedWhileAMontageClipPlaysItButNotByTheOneLeftOut)
{
  TWave wave(nullptr);
  TMediaReference const reference(static_cast<TAbstractMedia*>(&wave));
  // The media reference alone does not count; it takes a clip in a montage.
  EXPECT_FALSE(IsDocumentReferencedAnywhere(wave, nullptr));
  auto first = std::make_unique<TMontage>();
  auto second = std::make_unique<TMontage>();
  ASSERT_TRUE(first->CreateClip(0, reference, "Take", 3, TFrameRange{0, 99}, 0, false, false));
  EXPECT_TRUE(IsDocumentReferencedAnywhere(wave, nullptr));
  // The one montage that plays the wave is left out of the search, so nothing else refers to it.
  EXPECT_FALSE(IsDocumentReferencedAnywhere(wave, first.get()));
  ASSERT_TRUE(second->CreateClip(0, reference, "Take", 3, TFrameRange{0, 99}, 0, false, false));
  // With the first left out, the second montage's clip still counts. Once the first is gone and
  // the second is left out, the answer is false again.
  EXPECT_TRUE(IsDocumentReferencedAnywhere(wave, first.get()));
  first.reset();
  EXPECT_FALSE(IsDocumentReferencedAnywhere(wave, second.get()));
  second.reset();
  EXPECT_FALSE(IsDocumentReferencedAnywhere(wave, nullptr));
}

TEST_F(TerminateWaveRenderingTest, RenderCopyAsSourceIsDeletedWhenAsked)
{
  auto* copy = new TWave(nullptr);
  copy->SetRenderCopy(true);
  QPointer<TWave> const guarded(copy);
  TRenderingOpcodes& job = MakeJob();
  job.m_workingDocument = copy;
  // The request to delete the render copy wins over this flag. Source and working document are the
  // same object, and both pointers must be null afterwards.
  job.m_keepWorkingDocument = true;
  TMessTerminateWaveRendering message(ENoAutoDelete);
  message.source = copy;
  message.deleteRenderCopy = true;
  message.renderJob = m_job;
  SendFromWorker(message);
  EXPECT_TRUE(guarded.isNull());
  EXPECT_TRUE(message.source.isNull());
  EXPECT_TRUE(job.m_workingDocument.isNull());
}

// A montage job's copy renders its next regions after this file: the queue's blocks delete it.
TEST_F(TerminateWaveRenderingTest, AMontageRenderCopyStaysForTheNextPass)
{
  auto* copy = new TWave(nullptr);
  copy->SetRenderCopy(true);
  QPointer<TWave> const guarded(copy);
  TRenderingOpcodes& job = MakeJob();
  job.m_workingDocument = copy;
  job.m_keepWorkingDocument = true;
  // The only setting that differs from the test before, and it keeps the copy alive and still set
  // as the working document.
  job.m_montageSource = true;
  TMessTerminateWaveRendering message(ENoAutoDelete);
  message.source = copy;
  message.deleteRenderCopy = true;
  message.renderJob = m_job;
  SendFromWorker(message);
  EXPECT_FALSE(guarded.isNull());
  EXPECT_EQ(copy, job.m_workingDocument.data());
  delete guarded.data();
}

TEST_F(TerminateWaveRenderingTest, ReplacementWithTheSameNameMovesNothing)
{
  QString const name = Path("take.wav");
  WriteAll(name, "new");
  WriteAll(name + ".gpk", "peaks");
  TRenderingOpcodes& job = MakeJob();
  // Both names are equal, so a handler that cleared the final name before the move would delete
  // the very file it should keep.
  job.m_writtenName = TFileName(name);
  job.m_finalName = TFileName(name);
  TMessTerminateWaveRendering message(ENoAutoDelete);
  message.outputFile = new TAudioFile(nullptr);
  message.renderJob = m_job;
  SendFromWorker(message);
  EXPECT_EQ(message.result, 1);
  EXPECT_EQ(ReadAllOrMissing(name), "new");
  EXPECT_EQ(ReadAllOrMissing(name + ".gpk"), "peaks");
  EXPECT_TRUE(s_warnings.isEmpty());
}

TEST_F(TerminateWaveRenderingTest, ReplacementMovesTheFileWithItsCompanionsOverTheFinalName)
{
  QString const written = Path("take.tmp");
  QString const final = Path("take.wav");
  WriteAll(written, "new");
  WriteAll(written + ".mrk", "new markers");
  WriteAll(written + ".gpk", "new peaks");
  WriteAll(final, "old");
  WriteAll(final + ".mrk", "old markers");
  WriteAll(final + ".gpk", "old peaks");
  // This old companion has no new counterpart. It must go as well, or the new file would keep
  // peaks of the old audio.
  WriteAll(final + ".mpk", "old second peaks");
  TRenderingOpcodes& job = MakeJob();
  job.m_writtenName = TFileName(written);
  job.m_finalName = TFileName(final);
  // A locked working document is released, not deleted.
  auto* working = new TWave(nullptr);
  QPointer<TWave> const guarded(working);
  job.m_workingDocument = working;
  job.m_workingDocumentLocked = true;
  TMessTerminateWaveRendering message(ENoAutoDelete);
  // No output file is set: the replacement works from the two names in the job alone.
  message.renderJob = m_job;
  SendFromWorker(message);

  EXPECT_EQ(message.result, 1);
  EXPECT_EQ(ReadAllOrMissing(final), "new");
  EXPECT_EQ(ReadAllOrMissing(final + ".mrk"), "new markers");
  EXPECT_EQ(ReadAllOrMissing(final + ".gpk"), "new peaks");
  EXPECT_FALSE(QFile::exists(final + ".mpk"));
  // The final file with its .mrk and .gpk; the written names and the old .mpk are gone.
  EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files).size(), 3);
  EXPECT_TRUE(s_warnings.isEmpty());
  EXPECT_FALSE(guarded.isNull());
  EXPECT_FALSE(job.m_workingDocumentLocked);
  EXPECT_TRUE(job.m_workingDocument.isNull());
  // The handler cleared the lock flag and let go of the document, so the test frees it.
  delete working;
}

TEST_F(TerminateWaveRenderingTest, FailingRenameKeepsTheOldFileAndWarnsOnce)
{
  // The written file has gone missing: the rename fails, and the user's file must survive it.
  QString const written = Path("take.tmp");
  QString const final = Path("take.wav");
  // Only the companions of the written file exist, not the file itself.
  WriteAll(written + ".gpk", "new peaks");
  WriteAll(written + ".mpk", "new second peaks");
  WriteAll(final, "old");
  WriteAll(final + ".gpk", "old peaks");
  WriteAll(final + ".mpk", "old second peaks");
  TRenderingOpcodes& job = MakeJob();
  job.m_writtenName = TFileName(written);
  job.m_finalName = TFileName(final);
  job.m_keepWorkingDocument = false;
  TMessTerminateWaveRendering message(ENoAutoDelete);
  message.outputFile = new TAudioFile(nullptr);
  message.renderJob = m_job;
  message.writtenFiles.Append(new TFileName(written));
  bool ran = false;
  QList<QStringList> const notifications = SendFromWorker(message, &ran);

  // The message was delivered and handled, which is a separate matter from its result of 0.
  EXPECT_TRUE(ran);
  EXPECT_EQ(message.result, 0);
  EXPECT_EQ(ReadAllOrMissing(final), "old");
  // The old audio stays, but the peak files of both names are removed.
  EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList({"take.wav"}));
  EXPECT_EQ(s_warnings, QStringList({kRenameWarning}));
  EXPECT_EQ(notifications, QList<QStringList>{QStringList{written}});
}

TEST_F(TerminateWaveRenderingTest, FailureAfterTheRenameLeavesTheNewFileAndDropsThePeaks)
{
  QString const written = Path("take.tmp");
  QString const final = Path("take.wav");
  WriteAll(written, "new");
  WriteAll(written + ".gpk", "new peaks");
  WriteAll(final, "old");
  // A folder where the peak file should go: moving the peaks fails.
  ASSERT_TRUE(QDir().mkpath(final + ".gpk/inside"));
  TRenderingOpcodes& job = MakeJob();
  job.m_writtenName = TFileName(written);
  job.m_finalName = TFileName(final);
  TMessTerminateWaveRendering message(ENoAutoDelete);
  message.renderJob = m_job;
  SendFromWorker(message);

  EXPECT_EQ(message.result, 0);
  // The audio was already moved when the peaks failed, and it is not moved back. The listing
  // counts files only, so the folder in the way does not show in it.
  EXPECT_EQ(ReadAllOrMissing(final), "new");
  EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList({"take.wav"}));
  EXPECT_EQ(s_warnings, QStringList({kRenameWarning}));
}

TEST_F(TerminateWaveRenderingTest, SenderGivesUpWhenTheMainThreadNeverTakesTheMessage)
{
  QSignalSpy saved(g_app, &TApplication::SignalSavedFiles);
  TAudioFile* const output = new TAudioFile(nullptr);
  // The starting values are the opposite of what is expected, so each check proves that the worker
  // wrote its value.
  bool sent = true;
  int result = -1;
  bool outputStillHeld = false;
  // The execution lock keeps the queue from running, as a long modal operation may.
  g_mainThreadVitalMessageManager.IncrementExecutionLock();
  RunOnWorkerThread(
      [&]()
      {
        // Created and destroyed on the worker, so the message is gone once the worker has been
        // joined.
        TMessTerminateWaveRendering message(ENoAutoDelete);
        message.outputFile = output;
        // Gives up after 300 ms, far below the 60 s that RunOnWorkerThread allows.
        sent = message.SendAndWait(300);
        result = message.result;
        outputStillHeld = message.outputFile == output;
      });
  // The queue may run again, and a pass of the event loop gives a message left in it the chance to
  // be handled; the empty spy shows that none was.
  g_mainThreadVitalMessageManager.DecrementExecutionLock();
  QCoreApplication::processEvents();

  EXPECT_FALSE(sent);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(outputStillHeld);
  // The message took its output file with it, and its handler never ran.
  EXPECT_FALSE(TAudioFile::IsListed(output));
  EXPECT_EQ(saved.count(), 0);
}
} // namespace
