// What a render test renders through, as the program renders: the render elements, the plug-ins of
// an isolated scan and a Master Section on a playback queue of quiet test elements; the ends of the
// background jobs as the main thread hears of them; and a render started silently, as a dialog's
// Render starts it, waited for until its job has ended and its document is free. Main thread only;
// for the test areas that build the engine's queue fixture (TQueueFixture).
#pragma once

#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/mastersection/PluginScan.h"
#include "source/mastersection/TMasterSection.h"
#include "source/render/MainThreadMessages.h"
#include "source/render/RenderWriters.h"
#include "source/renderjobs/RenderPreparation.h"
#include "support/IsolatedPluginScan.h"
#include "support/ProcessUntil.h"
#include "tests/source/AudioEngine/QueueTestElements.h"
#include "tests/source/mastersection/TestMasterSectionQueue.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The last background job's end: how many ended since the test reset it, whether the last
// succeeded, the files it wrote.
struct TRenderEnd
{
  int count = 0;
  bool success = false;
  QStringList files;
};

inline TRenderEnd& LastRenderEnd()
{
  static TRenderEnd end;
  return end;
}

// Main-thread handlers that record each job's end into LastRenderEnd() and delete the job, as the
// application's handler does; a test adds the handlers of its own messages to them.
inline TMainThreadMessageHandlers RecordingRenderEnds()
{
  TMainThreadMessageHandlers handlers;
  handlers.endOfBackgroundQueue = [](TMessOnEndOfBackgroundQueue& message)
  {
    ++LastRenderEnd().count;
    LastRenderEnd().success = message.success;
    LastRenderEnd().files = message.writtenFiles.ToQStringList();
    delete message.job;
    message.job = nullptr;
  };
  return handlers;
}

// The render elements, the plug-ins and a new Master Section (g_masterSection) on a queue of the
// fixture's quiet test reader and output; null when the engine did not take it. Call after the
// queue fixture's SetUp.
inline TMasterSection* StartRenderMasterSection(TQueueFixture& queues)
{
  RegisterRenderElements();
  {
    TIsolatedPluginScan const isolated;
    InitPlugIns();
  }
  TTestConfig reader;
  reader.endResult = -1;
  reader.quiet = true;
  TTestConfig output;
  output.quiet = true;
  queues.Register("File Real-time Reader", 64, reader);
  queues.Register("Playback Output", 64, output);
  auto* const section = new TMasterSection();
  g_masterSection = section;
  return InitTestMasterSection(*section, 64) ? section : nullptr;
}

// The engine deletes the Master Section once its playback queue is gone; the main-thread handlers
// go back to none. Call before the queue fixture's TearDown.
inline void StopRenderMasterSection(TMasterSection*& section)
{
  if (section)
  {
    EXPECT_TRUE(g_audioEngine->ReleaseMasterSection());
  }
  section = nullptr;
  SetMainThreadMessageHandlers(TMainThreadMessageHandlers());
}

// Runs the main thread's messages (the application's event handler in the program) until one job has
// ended since LastRenderEnd() was reset and done holds, within the bound.
inline bool AwaitRenderEnd(std::function<bool()> const& done, int ms = 120000)
{
  return ProcessUntil(
      [&]
      {
        g_mainThreadVitalMessageManager.ExecuteAll();
        return LastRenderEnd().count == 1 && done();
      },
      ms);
}

// A silent render: LastRenderEnd() reset, start called with a silent context (it answers whether the
// render started), the caller's controller let go as a dialog lets it go, and the job waited for as
// AwaitRenderEnd waits. Whether the job succeeded is LastRenderEnd().success.
inline ::testing::AssertionResult RenderToEnd(std::function<bool(TRenderCallContext&)> const& start,
                                              std::function<bool()> const& done)
{
  LastRenderEnd() = TRenderEnd();
  TRenderCallContext context;
  context.interaction = TRenderCallContext::ESilent;
  if (!start(context))
    return ::testing::AssertionFailure() << "the render did not start";
  context.controller.reset();
  if (!AwaitRenderEnd(done))
    return ::testing::AssertionFailure() << "the render did not end within the bound";
  return ::testing::AssertionSuccess();
}

// The file at path opened as a render's source document: the audio file (file) read from disk and a
// document over it.
inline std::unique_ptr<TWave> OpenRenderSource(QString const& path, TAudioFile*& file)
{
  file = new TAudioFile();
  file->Open(TFileName(path), false);
  file->OpenDiskFile(TFileName(path), 0);
  return std::make_unique<TWave>(file, TFileName(path), true, TWaveMementoRef());
}

// The document closed, and its audio file deleted once nothing uses it.
inline void CloseRenderSource(std::unique_ptr<TWave>& wave, TAudioFile* file)
{
  wave.reset();
  if (file && file->GetUserCount() == 0)
    file->DeleteSelf();
}
