/*
 * Checks what playback reports when it cannot run: the error texts, the flags raised by a buffer
 * size mismatch, the values of a stream that was never opened, and the exceptions of a refused
 * start. No device is opened here. Several tests change process-wide flags, hooks or the process's
 * engine, and put them back at the end so that later tests in the same process are not affected.
 */
#include "source/transport/TPlaybackOutputStream.h"
#include "core/runtime/TException.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"

#include <gtest/gtest.h>

TEST(TPlaybackOutputStreamTest, DeviceStreamingTextsByType)
{
  struct TCase
  {
    int type;
    int value;
    char const* text;
  };
  // Only the text of type 1 contains the value. Types without a text, here 0 and 4, give an empty
  // string.
  TCase const cases[] = {
      {1, 96000,
       "The audio card output could not be set to this sample rate: 96000 Hz\nEither the device does not "
       "support "
       "this sample rate, or it is in slave-mode and its sample rate cannot be changed by $APP_NAME$."},
      {2, 0, "The VST audio connections are not valid. Check the <b>VST Audio Connections</b> dialog."},
      {3, 0,
       "This file can't be played without resetting the audio device. Please stop recording or monitoring, "
       "or "
       "wait to play this file."},
      {0, 0, ""},
      {4, 0, ""},
  };
  for (TCase const& c : cases)
    EXPECT_EQ(QString::fromUtf8(c.text), GetDeviceStreamingErrorText(c.type, c.value)) << c.type;
  EXPECT_EQ(GetDeviceStreamingErrorText(2), GetPlaybackErrorText(2));
  EXPECT_EQ(
      QStringLiteral("Playback did not start successfully. This may be because:\n\n- Your audio device does "
                     "not support the output sample rate or number of channels.\n\n- The input of your audio "
                     "device is used (e.g. for recording), and the input settings are not compatible with "
                     "the output settings.\n\n- Another application already uses the audio output device."),
      GetPlaybackStartFailureText());
}

TEST(TPlaybackOutputStreamTest, BufferSizeMismatchWordsByDirection)
{
  struct TCase
  {
    int direction;
    bool restart;
    bool stopAll;
  };
  for (TCase const c : {TCase{0, true, false}, TCase{2, true, false}, TCase{1, false, true},
                        TCase{3, false, false}, TCase{-1, false, false}})
  {
    // Both flags are cleared in every round, since a flag left set by the previous direction would
    // hide that this one raises nothing.
    g_restartPlayback = false;
    g_stopAllStreaming = false;
    ReportBufferSizeMismatch(c.direction);
    EXPECT_EQ(c.restart, g_restartPlayback.load()) << c.direction;
    EXPECT_EQ(c.stopAll, g_stopAllStreaming.load()) << c.direction;
  }
  g_restartPlayback = false;
  g_stopAllStreaming = false;
}

TEST(TPlaybackOutputStreamTest, AClosedStreamPlaysNothing)
{
  TPlaybackEngine engine;
  TPlaybackOutputStream& stream = engine.GetOutputStream();
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_EQ(-1, stream.GetPlayedFrames());
  // Valid buffers of 64 frames, so the refusal comes from the closed stream and not from missing
  // data.
  float samples[2][64] = {};
  float* channels[2] = {samples[0], samples[1]};
  EXPECT_FALSE(stream.WriteBlock(channels, 64, nullptr));
  EXPECT_FALSE(engine.IsPlaybackActive());
  // Kinds 0 and 1 without output: the last published position.
  EXPECT_EQ(-1, engine.GetPlaybackPosition());
}

TEST(TPlaybackOutputStreamTest, AStartRefusedBeforeAnyDeviceSaysWhy)
{
  TPlaybackEngine engine;
  // The engine lives on this test's stack, so it must be taken out again before the test returns,
  // or the process would keep a dangling pointer.
  TPlaybackEngine::SetProcessEngine(&engine);
  TPlaybackRequest const request;
  // No device engine: the connections are not usable.
  try
  {
    StartPlayback(request);
    ADD_FAILURE() << "no exception";
  }
  catch (TException const& exception)
  {
    EXPECT_EQ(GetDeviceStreamingErrorText(2), QString::fromUtf16(exception.GetMessage()));
  }
  // There is still no device engine, so both reasons to refuse now apply. The text about rendering
  // wins, which shows that this check comes before the one for the connections.
  g_existPlaybackAntagonistTask = [] { return true; };
  try
  {
    StartPlayback(request);
    ADD_FAILURE() << "no exception";
  }
  catch (TException const& exception)
  {
    EXPECT_EQ(
        QStringLiteral("Playback and recording cannot start while a file is being rendered with a plug-in "
                       "using an ASIO input."),
        QString::fromUtf16(exception.GetMessage()));
  }
  // The hook is global; left in place it would make later starts in this process fail.
  g_existPlaybackAntagonistTask = nullptr;
  // Without the command thread the main thread's stop does nothing.
  EXPECT_FALSE(StopPlayback());
  EXPECT_FALSE(MovePlaybackTo(10));
  TPlaybackEngine::SetProcessEngine(nullptr);
}
