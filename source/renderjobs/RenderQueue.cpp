/*
 * Turns a render job and a plug-in chain into a background queue of the audio engine.
 * CreateRenderQueue makes and registers the controller, BuildRenderElementList lays out the
 * entries from reader to writer with a block for each of these two ends, and the engine creates
 * the queue from that list. The blocks belong to TRenderQueueElements until the engine answers
 * with a non-zero id. The tail of CreateRenderQueue then frees blocks that no queue took, stores
 * the id in the job and, for id 0, takes the controller back from the caller.
 */
#include "source/renderjobs/RenderQueue.h"

#include "core/runtime/TException.h"
#include "platform/ambrel/TThreadControllerModel.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TPrePlaybackPlugin.h"
#include "source/AudioEngine/TXFadePlugin.h"
#include "source/devices/StreamingServices.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/WavePlayRequests.h"
#include "source/mastersection/TResamplerPlugin.h"

#include <QCoreApplication>

#include <algorithm>

namespace
{
// Kind word bits of a chain's plug-in.
constexpr int kReplacesWriter = 0x20;
// Counted while the chain is walked: one entry with this bit is accepted, a second makes the build
// fail.
constexpr int kAudioDeviceInput = 0x10;
constexpr EPluginLocation kFadeInChain = 4;
// Location of what is added after the chain: the pre-playback stage, a fade stage that found no
// free place, and the writer.
constexpr EPluginLocation kAppended = 6;

QString Tr(char const* text)
{
  return QCoreApplication::translate("QObject", text);
}

// The one output rate of the job's formats; 0 when they follow the source or differ.
int OutputSampleRate(TRenderingOpcodes& job)
{
  TAudioFileFormatSet& formats = job.m_format;
  if (formats.useMulti)
    return formats.multi.GetCommonSampleRate();
  // A format that follows the source has no fixed rate; the 0 makes BuildRenderElementList leave
  // the resampler's parameter alone.
  if (formats.single.m_matchSampleRate)
    return 0;
  return formats.single.m_sampleRate;
}
} // namespace

TPluginRef const& RenderReaderPluginRef()
{
  // Built on the first call and kept until the program ends, so a caller may hold the reference,
  // as writerRef does in BuildRenderElementList.
  static TPluginRef const ref(QStringLiteral("File Reader"), 2);
  return ref;
}

TPluginRef const& RenderWriterPluginRef()
{
  static TPluginRef const ref(QStringLiteral("File Writer"), 2);
  return ref;
}

TPluginRef const& RenderAnalysisOutputPluginRef()
{
  static TPluginRef const ref(QStringLiteral("MonMetaNormOutput"), 2);
  return ref;
}

// Frees just the blocks still in the vector, so ownership is handed over by clearing the vector
// first. The reader and writer pointers refer to the same blocks and are reset with them; a second
// call finds nothing to do.
void TRenderQueueElements::DeleteBlocks()
{
  for (TBackgroundQueueOpcodes* block : blocks)
    delete block;
  blocks.clear();
  reader = nullptr;
  writer = nullptr;
}

void DeleteRenderClone(QSharedPointer<TRenderingOpcodes> const& job)
{
  if (!job)
    return;
  // The cast gives null for a null document as well as for one that is no audio object, so both
  // leave here.
  auto* const source = qobject_cast<TAudioObject*>(job->m_workingDocument.data());
  if (!source || !IsExistingAudioObject(source) || !source->IsRenderCopy())
    return;
  // Cleared before the deletion, so the job no longer refers to the document while that goes away.
  job->m_workingDocument.clear();
  source->DeleteSelf();
}

bool BuildRenderElementList(TRenderQueueElements& out, std::vector<TQueueEntry> const& chain,
                            bool prePlayback, QSharedPointer<TRenderingOpcodes> const& job,
                            QSharedPointer<TAudioQueueController> const& controller)
{
  SetRenderCloneDeletion(&DeleteRenderClone);
  TRenderingOpcodes& description = *job;
  bool const fadeWanted = description.m_fadeAtStart || description.m_fadeAtEnd;
  // In place alone adds no stage: a fade at the start or the end must be wanted too.
  bool const crossfadeInPlace = fadeWanted && description.m_inPlace;
  // Four more than the chain at most: reader, pre-playback stage, one fade stage and writer. A
  // chain of 3 gives up to 7 entries.
  out.entries.reserve(chain.size() + 4);
  auto newBlock = [&]()
  {
    auto* block = new TBackgroundQueueOpcodes(job, controller);
    // Recorded at once, so that a build which fails later leaves its blocks where DeleteBlocks
    // finds them.
    out.blocks.push_back(block);
    return block;
  };
  bool fadePlaced = false;
  // The fade stage gets the reader's record: the reader leaves its captures there for it to take.
  auto fadeEntry = [&](EPluginLocation location)
  {
    fadePlaced = true;
    TQueueEntry entry(XFadePluginRef(), location);
    // The reader block is looked up when the lambda is called, not when it is defined; both calls
    // come after the block has been made.
    entry.params = out.reader->GetRef();
    return entry;
  };

  out.reader = newBlock();
  // The writer's block travels with its end message, whose main-thread handler deletes it; the
  // reader releases its own.
  out.reader->SetOwnedByElement(true);
  out.reader->MarkAsReaderBlock();
  out.reader->ref = RenderReaderPluginRef();
  if (controller)
    controller->SetReaderBlock(out.reader);
  TQueueEntry reader(RenderReaderPluginRef(), 0);
  reader.params = out.reader->GetRef();
  out.entries.push_back(reader);

  int deviceInputs = 0;
  int resampler = -1;
  for (TQueueEntry const& entry : chain)
  {
    int const kind = entry.ref.GetKind();
    // The list ends in a writer of its own, so an entry that would take that role stops the build.
    // The reader's block already exists then and stays in out.blocks for the caller to free.
    if (kind & kReplacesWriter)
    {
      out.failure = Tr("The presence of plug-in \"%1\" is preventing the audio rendering operation.")
                        .arg(entry.ref.GetName());
      return false;
    }
    if (kind & kAudioDeviceInput)
    {
      if (++deviceInputs > 1)
      {
        out.failure = QStringLiteral("%1 \"%2\":\n\n%3")
                          .arg(Tr("Plug-in"), entry.ref.GetName(),
                               Tr("This type of plug-in (using an ASIO input) can only be used once in the "
                                  "audio chain."));
        return false;
      }
    }
    if (entry.ref.GetName().isEmpty())
    {
      // A free place: the fade stage of a new file takes the first; the others are dropped.
      if (fadeWanted && !crossfadeInPlace && !fadePlaced)
        out.entries.push_back(fadeEntry(kFadeInChain));
      continue;
    }
    // The index is the list's size before the push. With the reader at 0 and one plug-in at 1, a
    // resampler that follows gets index 2. If the chain has several, the last one is remembered.
    if (entry.ref.GetKey() == ResamplerPluginRef().GetKey())
      resampler = int(out.entries.size());
    out.entries.push_back(entry);
  }
  out.audioDeviceInput = deviceInputs > 0;

  // Pushed before a late fade stage, so that the fade stage is the direct neighbour of the writer.
  if (prePlayback)
    out.entries.push_back(TQueueEntry(PrePlaybackPluginRef(), kAppended));
  // In place, or a new file whose chain had no free place: right before the writer.
  if (crossfadeInPlace || (fadeWanted && !fadePlaced))
    out.entries.push_back(fadeEntry(kAppended));

  if (resampler >= 0)
  {
    int const rate = OutputSampleRate(description);
    TRefOpcodes const* const params = out.entries[size_t(resampler)].params;
    // Rate 0 means there is no single output rate, and an entry without opcodes has nowhere to put
    // one; in both cases the resampler keeps its settings.
    if (rate != 0 && params && params->opcodes)
      params->opcodes->SetParameter(0, double(rate));
  }

  TPluginRef const& writerRef =
      description.m_analysisJob ? RenderAnalysisOutputPluginRef() : RenderWriterPluginRef();
  out.writer = newBlock();
  out.writer->ref = writerRef;
  if (controller)
    controller->SetWriterBlock(out.writer);
  TQueueEntry writer(writerRef, kAppended);
  writer.params = out.writer->GetRef();
  out.entries.push_back(writer);

  // Linked last, since each side needs the other's block; a build that failed earlier returns with
  // the reader unlinked.
  out.reader->SetPartner(out.writer);
  out.writer->SetPartner(out.reader);
  return true;
}

QSharedPointer<TAudioQueueController> CreateAudioQueueController(TDocument* document, QString const& title,
                                                                 QUuid const& jobId, int visibility,
                                                                 bool option)
{
  // The custom deleter posts the deletion to the event loop of the object's own thread, so the
  // last reference may be dropped on another thread.
  QSharedPointer<TAudioQueueController> controller(
      new TAudioQueueController(document, title, jobId, visibility, option),
      [](TAudioQueueController* object) { object->deleteLater(); });
  TThreadControllerModel::Instance().SmartRegister(QByteArray(), controller);
  return controller;
}

bool ExistAudioQueuerControllerFor(QUuid const& jobId)
{
  for (QSharedPointer<TAbstractThreadController> const& task :
       TThreadControllerModel::Instance().GetBackgroundTasks())
  {
    // Tasks of another class give null from the cast and are passed over.
    auto const* controller = dynamic_cast<TAudioQueueController const*>(task.data());
    if (controller && controller->GetJobId() == jobId)
      return true;
  }
  return false;
}

TThreadUniqueId CreateRenderQueue(TThreadUniqueId* queueIdOut, int queueFlags,
                                  std::vector<TQueueEntry> const& chain, bool prePlayback,
                                  QSharedPointer<TRenderingOpcodes> const& job,
                                  QSharedPointer<TAudioQueueController>* controllerOut, bool controllerOption,
                                  QByteArray const& key)
{
  // Reset before the first return, so a null job leaves 0 in the caller's variable and not an
  // older id.
  if (queueIdOut)
    *queueIdOut = TThreadUniqueId();
  TThreadUniqueId id;
  if (!job)
    return id;
  TRenderingOpcodes& description = *job;
  auto* const source = qobject_cast<TAudioObject*>(description.m_workingDocument.data());
  QSharedPointer<TAudioQueueController> controller = CreateAudioQueueController(
      description.m_workingDocument.data(), description.m_title, description.m_jobId,
      description.m_cdWriting ? 0 : description.m_taskVisibility, controllerOption);
  if (controllerOut)
    *controllerOut = controller;
  TThreadControllerModel::Instance().SmartRegister(key, controller);

  TRenderQueueElements elements;
  QString failure;
  if (!BuildRenderElementList(elements, chain, prePlayback, job, controller))
    failure = elements.failure;
  else if (elements.audioDeviceInput)
  {
    if (TThreadControllerModel::Instance().ExistPlaybackAntagonistTask(controller.data()))
      failure = Tr("An Audio File is currently being rendered with a plug-in using an ASIO input.\nIt is not "
                   "possible to start a new process with this plug-in until the active one comes to an end.");
    else if (g_recorderRunning.load() && !g_recorderMonitoringOnly.load())
      failure = Tr("Recording is currently taking place:\n\nThe Audio File rendering cannot start with a "
                   "plug-in using an ASIO input.");
    else
    {
      // Reached only when neither refusal applied, so a job turned down for its audio input leaves
      // the current playback running. A recorder that merely monitors does not block the job.
      DocumentTransport::StopPlayback();
      controller->SetAudioDeviceInput(true);
    }
  }

  if (!failure.isEmpty())
  {
    TExceptionThrower(true).SetAndThrow(failure);
  }
  else if (g_audioEngine)
  {
    TSeriesContext series;
    series.first = description.m_queuePosition[0];
    series.second = description.m_queuePosition[1];
    series.seriesCount = description.m_queuePositionMode;
    id = g_audioEngine->CreateBackgroundQueue(
        nullptr, controller.data(), queueFlags, elements.entries, EQueueOffline,
        static_cast<EAbstractThreadPriority>(description.m_logicalPriority), TMasterSection::kBlockSize,
        &series, description.m_queueValue);
    if (int(id) != 0)
    {
      // The elements own their blocks from now on.
      elements.blocks.clear();
      int status = 0;
      TAudioQueue* const queue = g_audioEngine->FindQueue(id);
      // A non-zero id is not enough: the queue must still be found and must not report an error.
      // Otherwise the id goes back to 0 and the tail handles it as a queue that was never made.
      if (!queue)
        id = TThreadUniqueId();
      else if (queue->GetStatus(&status) && status == TAudioQueue::EStatusError)
      {
        g_audioEngine->SendQueueCommand(id, 2, nullptr, 0, true);
        id = TThreadUniqueId();
      }
    }
  }
  // Does nothing once a queue has taken the blocks; without an engine, or after an id of 0 from
  // it, they are freed here.
  elements.DeleteBlocks();
  description.m_queueId = int(id);
  if (queueIdOut)
    *queueIdOut = id;
  if (int(id) == 0)
  {
    // source is null when the job's document is no audio object; there is no count to reset then.
    if (source)
      source->SetProcessingCount(0);
    if (controllerOut)
      controllerOut->reset();
  }
  return id;
}

TRenderQueueBuilder::TRenderQueueBuilder(QSharedPointer<TRenderingOpcodes> job, bool prePlayback)
    : m_job(std::move(job)), m_prePlayback(prePlayback)
{
}

TThreadUniqueId TRenderQueueBuilder::BuildRenderQueue(std::vector<TQueueEntry> const& chain, int)
{
  // The controller arrives through the out parameter, so GetController returns null until this has
  // run. The id is needed only as the return value, hence the null first argument.
  return CreateRenderQueue(nullptr, 1, chain, m_prePlayback, m_job, &m_controller, true, QByteArray());
}
