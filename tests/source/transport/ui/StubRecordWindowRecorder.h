// The record window's tests run the window on a recorder of their own: one that reports the state the
// test sets and does nothing else unless the test's subclass says so.
#pragma once

#include "source/render/TFileOutputTask.h"
#include "source/transport/ui/RecordWindowRecorder.h"

#include <memory>

class TStubRecordWindowRecorder : public TRecordWindowRecorder
{
public:
  bool IsSessionActive() const override { return session; }
  bool IsMonitorOnly() const override { return monitorOnly; }
  bool IsPaused() const override { return paused; }
  int64_t GetFramesSinceStart() const override { return frames; }
  int64_t GetFramesWritten() const override { return frames; }
  int64_t GetPlaybackPositionAtStart() const override { return -1; }
  void Start(TRecordStartRequest const&) override {}
  std::unique_ptr<TFileOutputTask> Stop() override { return nullptr; }
  int64_t Pause(bool, int) override { return 0; }
  void SetPauseMemory(int) override {}
  void SetNotifyTarget(QObject*) override {}

  bool session = false;
  bool monitorOnly = false;
  bool paused = false;
  int64_t frames = 0;
};

// The window's next recorders are made as TRecorderType; made points at the latest (it must outlive
// the factory, which SetRecordWindowRecorderFactory(nullptr) ends).
// A recorder that only keeps the meter manager it is given.
class TMeterKeepingRecorder : public TStubRecordWindowRecorder
{
public:
  void SetMeterManager(std::shared_ptr<TAudioMeterManager> const& manager) override
  {
    meters = manager.get();
  }
  TAudioMeterManager* meters = nullptr;
};

template<class TRecorderType> void InstallStubRecorderFactory(TRecorderType*& made)
{
  SetRecordWindowRecorderFactory(
      [&made]
      {
        auto recorder = std::make_unique<TRecorderType>();
        made = recorder.get();
        return std::unique_ptr<TRecordWindowRecorder>(std::move(recorder));
      });
}
