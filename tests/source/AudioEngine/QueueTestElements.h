// Test elements for audio queues, registered with a started audio engine: a reader that counts the
// frames it delivers, a sink that records what reaches it, processors with a delay, a rate ratio, a
// pass count or a fixed answer, one that throws, and one that watches whether Process ever runs while
// it is destroyed. A fixture starts the engine, registers them and watches the queues' reports.
#pragma once

#include "AllocationHooks.h"

#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TAudioQueue.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TSampleCollector.h"
#include "source/PlugIns/PluginErrors.h"
#include "source/documents/base/CustomEventTypes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

// What a test element does; shared by the factory and every element it makes.
struct TTestConfig
{
  // Reader: frames per pass (-1 endless); the value of every sample is its position in the pass.
  long long framesPerPass = -1;
  // Reader: the result after the pass's last frame (0 or -1).
  int endResult = 0;
  int delay = 0;
  double rateRatio = 1.0;
  int passCount = 1;
  // Processor: answered from the given block on (0 = pass the block).
  int fixedResult = 0;
  int fixedFromBlock = 0;
  bool throwInProcess = false;
  int outputChannels = 0;
  // Offline processor: pushes this many frames downstream once, then returns 0.
  int pushFrames = 0;
  // Sink: measure the allocations of the queue thread from block 10 to block 110.
  bool countAllocations = false;
  // Records nothing per block (no allocation on the queue thread).
  bool quiet = false;
  // Reader: reads the block through the collector (0 frames at the end of its play list).
  TSampleCollector* collector = nullptr;
  // Sink: keeps every sample of channel 0.
  bool recordSamples = false;
  // Runs when the element is destroyed, on the thread that destroys it.
  std::function<void()> onDestroy;
};

// What the elements of one kind saw, for the test to read.
struct TTestRecord
{
  std::atomic<int> created{0};
  std::atomic<int> destroyed{0};
  std::atomic<int> opened{0};
  std::atomic<int> blocks{0};
  std::atomic<long long> frames{0};
  std::atomic<int> overlaps{0};
  std::atomic<long> allocations{-1};
  std::atomic<int> tapDelay{-1};
  std::mutex mutex;
  std::vector<int> blockFrames;
  std::vector<int> passes;
  std::vector<float> firstSamples;
  std::vector<float> samples;
};

class TTestElement : public TAbstractAudioQueueElement
{
public:
  TTestElement(CBQueueDispatcher callback, void* userData, TPluginRef const& ref, TTestConfig const& c,
               TTestRecord* r)
      : TAbstractAudioQueueElement(callback, userData, 0), config(c), record(r)
  {
    SetPluginRef(ref);
    record->created.fetch_add(1);
  }
  ~TTestElement() override
  {
    if (inProcess.load())
      record->overlaps.fetch_add(1);
    if (counting)
      reinterpret_cast<TAllocationCounter*>(counterStorage)->~TAllocationCounter();
    if (config.onDestroy)
      config.onDestroy();
    record->destroyed.fetch_add(1);
  }

  int Process(TElementBuffers* block, int) override
  {
    inProcess.store(true);
    int const result = Run(block);
    inProcess.store(false);
    return result;
  }
  int ProcessFlushedSamples(TElementBuffers* block) override { return Process(block, 0); }
  void SetOpcodes(TRefOpcodes*) override {}
  void GetOpcodes(TRefOpcodes*) override {}
  int OnInsertElement(int& sampleRate, int& channels, int& reserved, int&) override
  {
    record->opened.fetch_add(1);
    outputSampleRate = sampleRate;
    inputChannels = channels;
    outputChannels = config.outputChannels > 0 ? config.outputChannels : channels;
    channels = outputChannels;
    reserved = 0;
    return 0;
  }
  int OnRemoveElement() override { return 0; }
  int OnStartProcessing(TAudioQueueContext*, int) override
  {
    position = 0;
    pushed = false;
    return 0;
  }
  int OnStopProcessing(FnCollectFlushedSamples, void*) override { return 0; }
  int OnFormatChange(int channels, int* out, int*, int*, int*) override
  {
    *out = config.outputChannels > 0 ? config.outputChannels : channels;
    return 0;
  }
  void OnDelayCompensation(int frames) override { record->tapDelay.store(frames); }
  int GetDelay() override { return config.delay; }
  double GetRateRatio() override { return config.rateRatio; }
  int GetPassCount(int) override { return config.passCount; }

private:
  int Run(TElementBuffers* block)
  {
    int const blockIndex = record->blocks.fetch_add(1);
    if (config.throwInProcess)
      throw std::runtime_error("element failure");
    if (config.fixedResult != 0 && blockIndex >= config.fixedFromBlock)
      return config.fixedResult;
    if (config.countAllocations)
    {
      if (blockIndex == 10)
      {
        new (counterStorage) TAllocationCounter();
        counting = true;
      }
      else if (blockIndex == 110 && counting)
      {
        auto* counter = reinterpret_cast<TAllocationCounter*>(counterStorage);
        record->allocations.store(counter->Count());
        counter->~TAllocationCounter();
        counting = false;
      }
    }
    if (config.pushFrames > 0)
    {
      if (!pushed)
      {
        pushed = true;
        PushSamplesDownstream(nullptr, config.pushFrames, 2, false);
      }
      return 0;
    }
    int frames = block->frames;
    if (config.collector)
    {
      frames =
          config.collector->ReadSamples(block->inPtrs, 0, frames, nullptr, false, false, 0, false, nullptr);
      if (frames <= 0)
        return config.endResult;
    }
    else if (config.framesPerPass >= 0)
    {
      long long const left = config.framesPerPass - position;
      if (left <= 0)
        return config.endResult;
      frames = int(std::min<long long>(frames, left));
      for (int c = 0; c < 2; ++c)
      {
        for (int i = 0; i < frames; ++i)
          block->inPtrs[c][i] = float(position + i);
      }
      position += frames;
    }
    record->frames.fetch_add(frames);
    if (!config.countAllocations && !config.quiet)
    {
      std::lock_guard<std::mutex> lock(record->mutex);
      record->blockFrames.push_back(frames);
      record->passes.push_back(int(CallQueue(EQueueCurrentPass)));
      if (frames > 0)
        record->firstSamples.push_back(block->inPtrs[0][0]);
      if (config.recordSamples)
        record->samples.insert(record->samples.end(), block->inPtrs[0], block->inPtrs[0] + frames);
    }
    return frames;
  }

  TTestConfig config;
  TTestRecord* record;
  long long position = 0;
  bool pushed = false;
  std::atomic<bool> inProcess{false};
  bool counting = false;
  alignas(TAllocationCounter) unsigned char counterStorage[sizeof(TAllocationCounter)];
};

// A report of a queue's status sink.
struct TStatusReport
{
  int queueId;
  int code;
  QString text;
};

class TQueueFixture : public ::testing::Test
{
public:
  static TQueueFixture*& Current()
  {
    static TQueueFixture* current = nullptr;
    return current;
  }

  void SetUp() override
  {
    Current() = this;
    if (!g_audioEngine)
      g_audioEngine = new TAudioEngine();
    g_audioEngine->Start();
    SetAudioQueueStatusObserver(&TQueueFixture::OnStatus);
    SetPluginErrorObserver(
        [](int id, QString const& name, int code)
        {
          TQueueFixture* self = Current();
          std::lock_guard<std::mutex> lock(self->reportMutex);
          self->errors.push_back({id, code, name});
        });
  }

  void TearDown() override
  {
    SetAudioQueueStatusObserver(nullptr);
    SetPluginErrorObserver(nullptr);
    Current() = nullptr;
  }

  static int OnStatus(int const* id, int code, QString const& text)
  {
    TQueueFixture* self = Current();
    if (!self)
      return 0;
    int lastError = -1;
    // The queue reports its end on its own thread, before the status sink may kill it.
    if (id && text == QLatin1String("Finished"))
    {
      if (TAudioQueue* queue = g_audioEngine->FindQueue(*id))
        lastError = queue->GetLastError();
    }
    std::lock_guard<std::mutex> lock(self->reportMutex);
    self->reports.push_back({id ? *id : 0, code, text});
    if (lastError >= 0)
      self->lastErrorAtFinish = lastError;
    return 0;
  }

  // Registers a test element under the name and kind; returns its record.
  TTestRecord& Register(QString const& name, int kind, TTestConfig const& config = {})
  {
    records.emplace_back(new TTestRecord);
    TTestRecord* record = records.back().get();
    TPluginRef const ref(name, kind);
    g_audioEngine->RegisterBuiltInPlugins(
        ref, QStringLiteral("Tolvarine"), QString(),
        [ref, config, record](CBQueueDispatcher callback, void* userData, TRefOpcodes*)
        { return &(new TTestElement(callback, userData, ref, config, record))->handle; },
        nullptr, nullptr, QString());
    return *record;
  }

  int CountReports(QString const& text)
  {
    std::lock_guard<std::mutex> lock(reportMutex);
    int n = 0;
    for (TStatusReport const& r : reports)
      n += r.text == text ? 1 : 0;
    return n;
  }

  bool HasError(int code)
  {
    std::lock_guard<std::mutex> lock(reportMutex);
    for (TStatusReport const& r : errors)
    {
      if (r.code == code)
        return true;
    }
    return false;
  }

  // Waits (10 s at most) for the condition.
  static bool WaitFor(std::function<bool()> const& condition)
  {
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
      if (std::chrono::steady_clock::now() > end)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // A launched queue of the entries, owned by the engine (deleted there once it ends).
  TAudioQueue* Launch(std::vector<TQueueEntry> const& entries, int kind)
  {
    TQueueDescription description;
    description.entries = entries;
    description.kind = kind;
    description.blockSize = 2048;
    description.owner = g_audioEngine;
    auto* queue = new TAudioQueue(
        0, kind == EQueueRealTime ? "Playback Audio Queue" : "Background Audio Queue", description);
    EXPECT_TRUE(queue->LaunchAudioQueue(QThread::NormalPriority));
    return queue;
  }

  // Kills the queue and waits until the engine has deleted it.
  bool KillAndWait(TAudioQueue* queue)
  {
    int const id = queue->GetUniqueId();
    queue->CommandToAudioQueue(TAudioQueue::ECommandKill, nullptr);
    return WaitFor([id] { return !g_audioEngine->IsQueueAlive(id); });
  }

  static std::vector<TQueueEntry> Entries(std::initializer_list<std::pair<char const*, int>> names)
  {
    std::vector<TQueueEntry> entries;
    int location = 0;
    for (auto const& n : names)
      entries.emplace_back(TPluginRef(QString::fromLatin1(n.first), n.second), location++);
    return entries;
  }

  TSuppressPluginErrors suppress;
  std::mutex reportMutex;
  std::vector<TStatusReport> reports;
  std::vector<TStatusReport> errors;
  int lastErrorAtFinish = -1;
  std::vector<std::unique_ptr<TTestRecord>> records;
};
