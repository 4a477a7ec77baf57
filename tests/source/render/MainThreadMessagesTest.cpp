/*
 * Sends a message from a second thread while the main thread processes events, then checks where
 * the handler ran and that its result came back.
 */
#include "source/render/MainThreadMessages.h"

#include "core/runtime/MainThreadHost.h"
#include "core/runtime/TThread.h"
#include "support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
std::atomic<int> s_placedOnMainThread{0};

void PlaceOnMainThread(TMessTerminateWaveRendering& message)
{
  // A call on the wrong thread still sets result to 1 but leaves the count at 0, so the test can
  // tell the two apart.
  if (IsMainThread())
    ++s_placedOnMainThread;
  message.result = 1;
}
} // namespace

TEST(MainThreadMessagesTest, OutputSentFromAnotherThreadReachesTheInstalledHandlerOnTheMainThread)
{
  TMainThreadHost host;
  TMainThreadMessageHandlers handlers;
  handlers.terminateWaveRendering = &PlaceOnMainThread;
  SetMainThreadMessageHandlers(handlers);

  TMessTerminateWaveRendering message(ENoAutoDelete);
  std::atomic<bool> returned{false};
  bool delivered = false;
  std::thread sender(
      [&]
      {
        delivered = message.SendAndWait(20000);
        returned = true;
      });
  // Joining first would block the thread the handler must run on. The 30000 limit outlasts the
  // sender's 20000, so a send that times out still returns before the join.
  EXPECT_TRUE(ProcessUntil([&] { return returned.load(); }, 30000));
  sender.join();
  EXPECT_TRUE(delivered);
  EXPECT_EQ(message.result, 1);
  EXPECT_EQ(s_placedOnMainThread, 1);

  // Without a handler a received message does nothing.
  SetMainThreadMessageHandlers(TMainThreadMessageHandlers());
  TMessTerminateWaveRendering unhandled(ENoAutoDelete);
  EXPECT_TRUE(unhandled.SendAndWait());
  EXPECT_EQ(unhandled.result, 0);
  EXPECT_EQ(s_placedOnMainThread, 1);
}
