// The recorder thread feeding a record window's meter manager from a generating record device: the
// level meter must read the level of the signal.
#include "core/files/TFileName.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/meters/TLevelMeter.h"
#include "source/render/TFileOutputTask.h"
#include "source/transport/RecordingState.h"
#include "source/transport/TRecorder.h"
#include "support/ProcessUntil.h"
#include "support/TestRecordDevice.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>

#include <cmath>

namespace
{
constexpr int kRate = 48000;
// A 997 Hz sine at -6 dBFS, the right channel a quarter turn later.
float Sample(int64_t k, int c)
{
  // The factor is 10^(-0.3), about 0.501 of full scale. At 997 Hz about 48 samples fall on a
  // period, so the highest sample lies less than 0.02 dB under the crest, well within the
  // tolerance of the test.
  return float(std::pow(10.0, -6.0 / 20.0) *
               std::sin(2.0 * M_PI * 997.0 * double(k) / kRate + 1.5707963 * c));
}

class TSineDevice : public TTestRecordDevice
{
public:
  // Hands the frame and channel numbers of the device on to Sample; the third argument is not
  // used.
  bool Produce(int64_t frames)
  {
    return ProduceFrames(frames, [](int64_t k, int c, int) { return Sample(k, c); });
  }
};

// A view that reports its layout as computed and ignores repaint requests, so the meter can run
// without a window.
class TShownView : public IMeterView
{
public:
  void RequestRepaint() override {}
  void ThreadSafeUpdate() override {}
  bool IsLayoutComputed() const override { return true; }
  void MarkLayoutDirty() override {}
};

TSamplePattern Pcm16(int channels)
{
  return TSamplePattern(EFormat16Bit | EFormatRightJustified | EFormatSigned | EFormatLittleEndian, channels,
                        true, kRate);
}

// The level must be above zero: log10 of 0 is minus infinity, which no tolerance would accept.
double Db(float level)
{
  return 20.0 * std::log10(double(level));
}
} // namespace

TEST(RecordingMeters, TheRecorderFeedsTheLevelOfTheInputWhileMonitoringAndRecording)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QByteArray const oldConfig = qgetenv("XDG_CONFIG_HOME");
  // Set before the log is loaded, so that a configuration path taken from this variable leads into
  // the temporary directory.
  qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
  LoadAudioFileLog();
  for (bool const monitorOnly : {true, false})
  {
    TSineDevice device;
    TAudioMeterManager manager(1);
    manager.SetMeteredStream(TAudioMeterManager::EStreamRecording, true);
    TShownView view;
    TLevelMeter meter(manager, &view);
    manager.AddMeter(&meter);
    TRecorder recorder(device);
    recorder.SetMeterManager(&manager);
    TFileName const name(dir.filePath(QStringLiteral("take.wav")));
    // Half a second, 24000 frames, or ten whole blocks of 2400.
    int64_t const frames = kRate / 2;
    if (monitorOnly)
      recorder.StartMonitoring(false, Pcm16(2), 3, false);
    else
      recorder.StartRecording(false, 0, &name, TAudioFileFormatConfig(Pcm16(2), 0), 3, false, true, false);
    ASSERT_TRUE(g_recorderRunning.load());
    ASSERT_TRUE(device.Produce(frames));
    // The recorder works on its own thread, so the test waits for the count. The division rounds
    // down to whole blocks, as a rest shorter than 2400 frames is not delivered while the feed
    // goes on.
    ASSERT_TRUE(ProcessUntil([&] { return manager.GetFramesDelivered() == frames / 2400 * 2400; }))
        << monitorOnly << " " << manager.GetFramesDelivered();
    if (!monitorOnly)
    {
      ASSERT_TRUE(ProcessUntil([&] { return recorder.GetFramesSinceStart() == frames; }));
    }
    EXPECT_EQ(manager.GetFormat().m_sampleRate, kRate) << monitorOnly;
    manager.Tick(50);
    manager.Tick(50);
    {
      // The paint mutex is held while the state is read through a reference, and let go at the end
      // of the block, before the recorder is stopped.
      QMutexLocker const paint(&meter.GetPaintMutex());
      TLevelMeterState const& state = meter.GetShownState();
      ASSERT_EQ(state.channelCount, 2);
      for (int c = 0; c < 2; ++c)
      {
        EXPECT_NEAR(Db(state.peak[c].maximum), -6.0, 0.05) << monitorOnly << " channel " << c;
        EXPECT_EQ(state.peak[c].longestClipRun, 0);
      }
    }
    // The recorder lets go of the manager first, so that stopping and finishing the file no longer
    // involve it.
    recorder.SetMeterManager(nullptr);
    // Stop may return no task; if there is one, it has to be finished here.
    if (TFileOutputTask* task = recorder.Stop())
    {
      EXPECT_TRUE(TRecorder::FinishTask(task));
    }
    manager.RemoveMeter(&meter);
  }
  EndAudioFileLog();
  qputenv("XDG_CONFIG_HOME", oldConfig);
}
