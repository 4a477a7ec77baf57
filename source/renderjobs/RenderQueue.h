// The background audio queue of a render job: the element list (reader, the Master Section's chain,
// fade stages, writer) with a parameter block per render element, the controller through which the
// task list shows, pauses and cancels the job, and the lookup of a running render of a document.
// Main thread.
#pragma once

#include "core/runtime/TThread.h"
#include "source/AudioEngine/TAudioQueue.h"
#include "source/mastersection/TMasterSection.h"
#include "source/render/TBackgroundQueueOpcodes.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QUuid>

#include <vector>

class TDocument;

// The identities of the render elements, by the names they are registered under in the engine.
TPluginRef const& RenderReaderPluginRef();
TPluginRef const& RenderWriterPluginRef();
TPluginRef const& RenderAnalysisOutputPluginRef();

// The element list of a job's queue, before the engine gets it.
struct TRenderQueueElements
{
  std::vector<TQueueEntry> entries;
  // The render elements' blocks, in the order of the entries; owned here until a queue takes them.
  std::vector<TBackgroundQueueOpcodes*> blocks;
  TBackgroundQueueOpcodes* reader = nullptr;
  TBackgroundQueueOpcodes* writer = nullptr;
  // The chain holds a plug-in that takes its input from the audio device.
  bool audioDeviceInput = false;
  // Why the list could not be built; empty when it was.
  QString failure;

  void DeleteBlocks();
};

// Steps of the list without the engine: the chain's empty entries are free places, the first of which
// takes the fade stage of a new file (location 4; none free: before the writer); an in-place render
// appends its crossfade stage (location 6); the resampler of the chain gets the output rate as its
// parameter 0 when the formats share one. False, with the failure, for a chain that cannot render.
bool BuildRenderElementList(TRenderQueueElements& out, std::vector<TQueueEntry> const& chain,
                            bool prePlayback, QSharedPointer<TRenderingOpcodes> const& job,
                            QSharedPointer<TAudioQueueController> const& controller);

// The controller of a job, listed among the background tasks of the thread-controller model (where
// ExistAudioQueuerControllerFor searches) for as long as it lives; the last reference deletes it on the
// main thread.
QSharedPointer<TAudioQueueController> CreateAudioQueueController(TDocument* document, QString const& title,
                                                                 QUuid const& jobId, int visibility,
                                                                 bool option);
// A live controller of that job identity exists.
bool ExistAudioQueuerControllerFor(QUuid const& jobId);

// Builds and creates the job's queue (not started). The queue's id, 0 when none was made: then the
// user was told why, the source's processing count is 0 and controllerOut is null.
TThreadUniqueId CreateRenderQueue(TThreadUniqueId* queueIdOut, int queueFlags,
                                  std::vector<TQueueEntry> const& chain, bool prePlayback,
                                  QSharedPointer<TRenderingOpcodes> const& job,
                                  QSharedPointer<TAudioQueueController>* controllerOut, bool controllerOption,
                                  QByteArray const& key);

// Main thread: when the job's source still lives and is a render copy, deletes it and clears the
// job's source. The reader's block of a montage job's queue posts it when it goes.
void DeleteRenderClone(QSharedPointer<TRenderingOpcodes> const& job);

// What the Master Section hands its chain to for a render job.
class TRenderQueueBuilder : public IRenderQueueBuilder
{
public:
  explicit TRenderQueueBuilder(QSharedPointer<TRenderingOpcodes> job, bool prePlayback = false);

  TThreadUniqueId BuildRenderQueue(std::vector<TQueueEntry> const& chain, int extraCount) override;
  QSharedPointer<TAudioQueueController> const& GetController() const { return m_controller; }

private:
  QSharedPointer<TRenderingOpcodes> m_job;
  QSharedPointer<TAudioQueueController> m_controller;
  bool m_prePlayback;
};
