// The two elements that end a render job's background queue: the "File Writer", which hands every
// block to one output task per chosen format and at the end closes them and reports the files to the
// main thread, and the "Nil Output", which takes every block and writes nothing. Both run on the
// queue's thread and need the job's block as their parameter block; the start and end messages they
// post hand the job on to the main thread.
#pragma once

#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TPluginRegistry.h"

#include <cstdint>
#include <memory>
#include <vector>

class TBackgroundQueueOpcodes;
class TFileOutputTask;
class TMessOnEndOfBackgroundQueue;
class TWaveMarkerSequence;

class TAudioFileOutputPlugin : public TAbstractAudioQueueElement
{
public:
  // Refuses (throws) without a job's block.
  TAudioFileOutputPlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes* params);
  ~TAudioFileOutputPlugin() override;

  int Process(TElementBuffers* block, int unused) override;
  int ProcessFlushedSamples(TElementBuffers* block) override;
  void SetOpcodes(TRefOpcodes*) override {}
  void GetOpcodes(TRefOpcodes*) override {}
  int OnInsertElement(int& sampleRate, int& channels, int& reserved, int& channelLayout) override;
  int OnRemoveElement() override { return 0; }
  int OnStartProcessing(TAudioQueueContext* context, int value) override;
  int OnStopProcessing(FnCollectFlushedSamples, void*) override { return 0; }
  int OnEndOfPass(int isLastPass) override;
  int OnFormatChange(int channels, int* outputChannels, int* sampleRate, int* reserved,
                     int* channelLayout) override;
  int GetDelay() override { return 0; }
  int GetLatency() override { return 0; }
  int HandleOpcode29(int, void*) override { return 0; }
  double GetRateRatio() override { return 1.0; }
  int GetPassCount(int) override;

  // Closes the tasks (failed unless the queue ran to its end without error or cancel); when final,
  // posts the end message with the files written. A second call does nothing until the next start.
  bool Finish(bool final);
  // Hands the block to every task: a busy writer thread is offered it again in the next turn, and only
  // the last turn waits. False at the first write error.
  bool WriteToTasks(float const* const* channels, int frames);

  TFileOutputTask* GetTask(int index) const { return tasks[size_t(index)].get(); }

  static constexpr int kMaxTasks = 32;

private:
  // Drops the queue's delay still owed from the start of the block; false when nothing is left.
  bool SkipDelay(TElementBuffers* block, int channels);
  // The source's markers of the pass's range, from its start and at the written rate, for one file;
  // null when the job copies none or none are left. scaled: the positions were converted.
  TWaveMarkerSequence* CopyRangeMarkers(bool& scaled) const;
  void DeleteTasks();
  // The regions of the job all go into the outputs of the first pass.
  bool KeepsOneOutput() const;

  TBackgroundQueueOpcodes* job;
  std::vector<std::unique_ptr<TFileOutputTask>> tasks;
  TMessOnEndOfBackgroundQueue* endMessage = nullptr;
  int passesDone = 0;
  int64_t framesToSkip = 0;
  // The source range of the pass (end exclusive) and the queue's rate ratio, for the markers.
  int64_t markRangeStart = 0;
  int64_t markRangeEnd = 0;
  double rateRatio = 1.0;
  bool finished = false;
  bool startPosted = false;
};

class TNilOutputPlugIn : public TAbstractAudioQueueElement
{
public:
  TNilOutputPlugIn(CBQueueDispatcher callback, void* userData, TRefOpcodes* params);
  // Reports the end of the render: the job's file name, success when the queue neither failed nor
  // was cancelled.
  ~TNilOutputPlugIn() override;

  int Process(TElementBuffers* block, int unused) override;
  int ProcessFlushedSamples(TElementBuffers* block) override;
  void SetOpcodes(TRefOpcodes*) override {}
  void GetOpcodes(TRefOpcodes*) override {}
  int OnInsertElement(int& sampleRate, int& channels, int& reserved, int& channelLayout) override;
  int OnRemoveElement() override { return 0; }
  int OnStartProcessing(TAudioQueueContext*, int) override { return 0; }
  int OnStopProcessing(FnCollectFlushedSamples, void*) override { return 0; }
  int OnFormatChange(int channels, int* outputChannels, int* sampleRate, int* reserved,
                     int* channelLayout) override;
  int GetDelay() override { return 0; }
  int GetLatency() override { return 0; }
  int HandleOpcode29(int, void*) override { return 0; }
  double GetRateRatio() override { return 1.0; }

protected:
  TBackgroundQueueOpcodes* job;

private:
  TMessOnEndOfBackgroundQueue* endMessage = nullptr;
};

TPluginRef const& AudioFileOutputPluginRef();
TPluginRef const& NilOutputPluginRef();
// Null without a job's block, or when the element cannot be made.
TPlugin* CreateAudioFileOutputPlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes* params);
// The job's block that embeds the record, or null.
TBackgroundQueueOpcodes* RenderJobOfBlock(TRefOpcodes* params);

// The job's controller and queue exist and neither failed nor was cancelled.
bool RenderQueueSucceeded(TBackgroundQueueOpcodes const* job);

// The analysis element of the meta-normalizer's jobs, which lives above this layer: installed at
// start-up, registered with the other render elements.
void InstallAnalysisOutputFactory(TPluginRef const& ref, FnCreateElement factory);
// Registers the render elements with the audio engine (after it started).
void RegisterRenderElements();
