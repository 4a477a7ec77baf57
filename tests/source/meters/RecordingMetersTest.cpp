// The recorder thread feeding a record window's meter manager from a generating record device: the
// level meter must read the level of the signal.
#include "core/files/TFileName.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/meters/TLevelMeter.h"
#include "source/render/TFileOutputTask.h"
#include "source/transport/RecordingState.h"
#include "source/transport/TRecorder.h"
#include "support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QWaitCondition>

#include <cmath>
#include <deque>

namespace
{
constexpr int kBlockFrames = 512;
constexpr int kRate = 48000;
// A 997 Hz sine at -6 dBFS, the right channel a quarter turn later.
float Sample(int64_t k, int c)
{
  return float(std::pow(10.0, -6.0 / 20.0) *
               std::sin(2.0 * M_PI * 997.0 * double(k) / kRate + 1.5707963 * c));
}

class TSineDevice : public IRecordDevice
{
public:
  bool EnsureDevice() override { return true; }
  bool WasEverSetUp() const override { return true; }
  int PrepareRecording(int, uint64_t, int channels, int32_t* blockBytes, uint32_t* format) override
  {
    m_channels = channels;
    *blockBytes = channels * kBlockFrames * 4;
    *format = 0x40111;
    return 0;
  }
  int OpenRecordDevice() override { return 0; }
  void CloseRecordDevice() override
  {
    QMutexLocker const lock(&m_mutex);
    m_free.clear();
    m_target = nullptr;
  }
  void ResetRecordDevice() override {}
  int AddRecordBuffer(wavehdr_tag* header) override
  {
    QMutexLocker const lock(&m_mutex);
    m_free.push_back(header);
    m_returned.wakeAll();
    return 0;
  }
  void StartRecordDevice(QObject* target, bool, bool) override
  {
    QMutexLocker const lock(&m_mutex);
    m_target = target;
  }
  bool Produce(int64_t frames)
  {
    while (frames > 0)
    {
      QMutexLocker lock(&m_mutex);
      QDeadlineTimer const deadline(20000);
      while (m_free.empty() && m_target)
        if (!m_returned.wait(&m_mutex, deadline))
          return false;
      if (!m_target)
        return false;
      wavehdr_tag* header = m_free.front();
      m_free.pop_front();
      int const n = int(std::min<int64_t>(frames, kBlockFrames));
      for (int i = 0; i < n; ++i)
        for (int c = 0; c < m_channels; ++c)
          header->data[i * m_channels + c] = Sample(m_next + i, c);
      header->bytesRecorded = uint32_t(n * m_channels * 4);
      m_next += n;
      frames -= n;
      QCoreApplication::postEvent(m_target, new QEventWAVEHDR(*header), Qt::HighEventPriority);
    }
    return true;
  }

private:
  QMutex m_mutex;
  QWaitCondition m_returned;
  std::deque<wavehdr_tag*> m_free;
  QObject* m_target = nullptr;
  int m_channels = 2;
  int64_t m_next = 0;
};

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
    int64_t const frames = kRate / 2;
    if (monitorOnly)
      recorder.StartMonitoring(false, Pcm16(2), 3, false);
    else
      recorder.StartRecording(false, 0, &name, TAudioFileFormatConfig(Pcm16(2), 0), 3, false, true, false);
    ASSERT_TRUE(g_recorderRunning.load()) << recorder.GetStartError().toStdString();
    ASSERT_TRUE(device.Produce(frames));
    ASSERT_TRUE(ProcessUntil([&] { return manager.GetFramesDelivered() == frames / 2400 * 2400; }))
        << monitorOnly << " " << manager.GetFramesDelivered();
    if (!monitorOnly)
    {
      ASSERT_TRUE(ProcessUntil([&] { return recorder.GetFramesSinceStart() == frames; }));
    }
    EXPECT_EQ(manager.GetFormat().m_sampleRate, kRate) << monitorOnly;
    EXPECT_EQ(manager.GetBlockLength(), 2400) << monitorOnly;
    manager.Tick(50);
    manager.Tick(50);
    {
      QMutexLocker const paint(&meter.GetPaintMutex());
      TLevelMeterState const& state = meter.GetLiveState();
      ASSERT_EQ(state.channelCount, 2);
      for (int c = 0; c < 2; ++c)
      {
        EXPECT_NEAR(Db(state.peak[c].maximum), -6.0, 0.05) << monitorOnly << " channel " << c;
        EXPECT_EQ(state.peak[c].longestClipRun, 0);
      }
    }
    recorder.SetMeterManager(nullptr);
    if (TFileOutputTask* task = recorder.Stop())
    {
      EXPECT_TRUE(TRecorder::FinishTask(task));
    }
    manager.RemoveMeter(&meter);
  }
  EndAudioFileLog();
  qputenv("XDG_CONFIG_HOME", oldConfig);
}
