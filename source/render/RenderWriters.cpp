#include "source/render/RenderWriters.h"

#include "core/runtime/TException.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TAudioQueue.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/render/MainThreadMessages.h"
#include "source/render/TBackgroundQueueOpcodes.h"
#include "source/render/TFileOutputTask.h"
#include "source/render/TOfflineInputPlugin.h"
#include "source/render/TWrittenFileInfo.h"

#include <QCoreApplication>

#include <stdexcept>

#include <algorithm>
#include <cstring>

namespace
{
// Frames a writer thread's ring holds when the format set asks for one.
constexpr int64_t kWriterRingFrames = 1 << 16;
// The CD track layout stays with its source: a rendered file does not take it over.
constexpr uint32_t kRenderDroppedMarkerTypes = (1u << EMarkerCdTrackStart) | (1u << EMarkerCdTrackEnd) |
                                               (1u << EMarkerCdTrackSplice) | (1u << EMarkerCdTrackIndex);
static_assert(kRenderDroppedMarkerTypes == 60, "the CD track marker types");

TAudioObject* SourceDocument(TBackgroundQueueOpcodes const* job)
{
  return job ? qobject_cast<TAudioObject*>(job->GetJob().m_workingDocument.data()) : nullptr;
}

// The queue ran to its end: neither failed, cancelled nor gone.
bool QueueSucceeded(TBackgroundQueueOpcodes const* job)
{
  TAudioQueueController const* controller = job ? job->GetController() : nullptr;
  if (!controller || controller->GetThreadId() == 0 || controller->IsCancelled())
    return false;
  return !g_audioEngine || !g_audioEngine->HasQueueFailed(TThreadUniqueId(controller->GetThreadId()));
}

void ReleaseSource(TBackgroundQueueOpcodes const* job)
{
  TAudioObject* document = SourceDocument(job);
  if (document && IsExistingAudioObject(document))
    document->UnlockProcessing();
}
} // namespace

bool RenderQueueSucceeded(TBackgroundQueueOpcodes const* job)
{
  return QueueSucceeded(job);
}

namespace
{
TPluginRef s_analysisOutputRef;
FnCreateElement s_analysisOutputFactory;
} // namespace

void InstallAnalysisOutputFactory(TPluginRef const& ref, FnCreateElement factory)
{
  s_analysisOutputRef = ref;
  s_analysisOutputFactory = std::move(factory);
}

TBackgroundQueueOpcodes* RenderJobOfBlock(TRefOpcodes* params)
{
  return TBackgroundQueueOpcodes::FromRef(params);
}

TPluginRef const& AudioFileOutputPluginRef()
{
  static TPluginRef const ref("File Writer", 2);
  return ref;
}

TPluginRef const& NilOutputPluginRef()
{
  static TPluginRef const ref("Nil Output", 2);
  return ref;
}

// ---- TAudioFileOutputPlugin ----

TAudioFileOutputPlugin::TAudioFileOutputPlugin(CBQueueDispatcher callback, void* userData,
                                               TRefOpcodes* params)
    : TAbstractAudioQueueElement(callback, userData, 0), job(RenderJobOfBlock(params))
{
  if (!job)
    throw std::invalid_argument("no render job");
  endMessage = new TMessOnEndOfBackgroundQueue(EAutoDeleteItems);
  SetPluginRef(AudioFileOutputPluginRef());
}

TAudioFileOutputPlugin::~TAudioFileOutputPlugin()
{
  Finish(true);
  DeleteTasks();
  delete endMessage;
}

int TAudioFileOutputPlugin::GetPassCount(int)
{
  return std::max(1, int(job->GetJob().m_regions.size()));
}

int TAudioFileOutputPlugin::OnInsertElement(int& sampleRate, int& channels, int& reserved, int&)
{
  TRenderingOpcodes const& settings = job->GetJob();
  inputSampleRate = outputSampleRate = sampleRate;
  // A cue-sheet layout is written as stereo: the first two channels of a wider stream. A mono stream
  // stays mono, as its blocks carry no second channel to read.
  inputChannels = settings.m_cueSheetLayout && channels > 2 ? 2 : channels;
  outputChannels = channels;
  reserved = 0;
  if (settings.m_requiredInputRate != 0 && settings.m_requiredInputRate != sampleRate)
    return EErrRequiredSampleRate;
  return 0;
}

int TAudioFileOutputPlugin::OnFormatChange(int channels, int* outChannels, int* sampleRate, int* reserved,
                                           int*)
{
  if (sampleRate && *sampleRate != inputSampleRate)
    return EErrSampleRate;
  if (channels != outputChannels)
    return EErrInputChannels;
  if (outChannels)
    *outChannels = 0;
  if (reserved)
    *reserved = 0;
  return 0;
}

void TAudioFileOutputPlugin::DeleteTasks()
{
  tasks.clear();
}

int TAudioFileOutputPlugin::OnStartProcessing(TAudioQueueContext*, int)
{
  TRenderingOpcodes& settings = job->GetJob();
  // The outputs of the first pass take the following ones too.
  if (passesDone > 0 && KeepsOneOutput() && !tasks.empty())
    return 0;
  try
  {
    framesToSkip = std::max<intptr_t>(0, CallQueue(EQueueTotalDelay));
    TDelaySummary summary;
    if (!CallQueue(EQueueDelaySummary, &summary))
      return -1;
    int const rate = summary.lastRate > 0 ? int(summary.lastRate) : inputSampleRate;
    TAudioObject* document = SourceDocument(job);
    int64_t rangeStart = 0;
    int64_t rangeEnd = -1;
    if (!settings.m_regions.isEmpty())
    {
      TFrameRange const& region =
          settings.m_regions[std::min(passesDone, int(settings.m_regions.size()) - 1)];
      rangeStart = region.first;
      rangeEnd = region.last + 1;
    }
    rateRatio = summary.ratio;
    markRangeStart = rangeStart;
    markRangeEnd = rangeEnd;
    if (settings.m_regions.isEmpty())
    {
      bool const jobRange = settings.m_rangeStart >= 0 && settings.m_rangeEnd > settings.m_rangeStart;
      markRangeStart = jobRange ? settings.m_rangeStart : 0;
      markRangeEnd = jobRange ? settings.m_rangeEnd : (document ? document->GetLength() : 0);
    }
    // One name per pass: the pass's entry becomes the job's current output.
    if (passesDone < settings.m_outputNames.GetCount())
      settings.m_outputName = *settings.m_outputNames[passesDone];
    TAudioFileFormatSet& formats = settings.m_format;
    formats.MatchSamplePattern(document, inputChannels, rate, -2);
    // Read back into its document, an in-place result keeps the document's rate even where the rate
    // menu lacks it: any other rate would switch the whole document to it.
    if (!job->GetJob().m_newFile && !formats.useMulti && document && IsExistingAudioObject(document) &&
        document->GetClientPattern().m_sampleRate > 0)
      formats.single.m_sampleRate = document->GetClientPattern().m_sampleRate;
    TSamplePattern const pattern(EFormatFloat32, inputChannels, false, rate);
    QString const outputName =
        (settings.m_outputNames.IsEmpty() ? settings.m_writtenName : settings.m_outputName).qString();
    TFileOutputTaskOptions options;
    options.source = document;
    // An in-place result replaces exactly the range this pass read.
    options.rangeStart = markRangeStart;
    options.rangeEnd = markRangeEnd - 1;
    if (!job->GetJob().m_newFile)
      options.endMessageText = QCoreApplication::translate("Render", "Render in Place");
    options.jobContext = job;
    options.peakFiles = settings.m_peakFiles;
    // The pass's length as the reader counted it: the disk-space check needs it before the first block.
    if (TAudioQueueController const* controller = job->GetController(); controller && !KeepsOneOutput())
      options.fallbackLength = controller->GetFramesTotal() > 0 ? controller->GetFramesTotal() : -1;
    for (int i = 0; i < formats.GetFormatCount(); ++i)
    {
      bool loadFailed = false;
      TAudioFileFormatConfig const* config = formats.GetFormat(i, &loadFailed);
      if (!config)
      {
        QString const preset = formats.GetFormatTitle(i);
        if (loadFailed && settings.m_reportMissingPresets && !preset.isEmpty())
          TExceptionThrower(false).SetAndThrow(
              QCoreApplication::translate("Render", "The following preset could not be loaded:\n\n%1")
                  .arg(QStringLiteral("\"%1\"").arg(preset)));
        continue;
      }
      TFileName const name(outputName.isEmpty() ? QString() : formats.GetOutputFileName(outputName, i));
      // One output for every region: its length is known only at the end.
      int64_t const expected = rangeEnd > rangeStart && !KeepsOneOutput() ? rangeEnd - rangeStart : -1;
      tasks.push_back(std::make_unique<TFileOutputTask>(*config, nullptr, nullptr, pattern, expected,
                                                        name.IsEmpty() ? nullptr : &name, options));
      // Shown with the job's end, once per output, whichever thread met them.
      tasks.back()->SetKeepWriteFailures(true);
      if (formats.UsesMulticoreRendering())
        tasks.back()->StartWriterThread(kWriterRingFrames);
    }
    if (tasks.size() > size_t(kMaxTasks))
      TExceptionThrower(false).SetAndThrow(
          QCoreApplication::translate("Render", "At most %1 formats can be rendered at once.")
              .arg(kMaxTasks));
    if (document)
      document->TryLockProcessing();
    if (passesDone == 0 && !startPosted)
    {
      auto* message = new TMessOnStartOfBackgroundQueue(EAutoDeleteItems);
      message->job = job;
      g_mainThreadVitalMessageManager.PostOrExecute(message, kMainThreadMessagePriority);
      startPosted = true;
    }
  }
  catch (TException const& exception)
  {
    DeleteTasks();
    // The queue reports an element's exception only as a failure of the element: the text (the
    // disk-space message among them) reaches the user from here, once.
    if (CallQueue(EQueueLaunchFlag) != 2 && exception.HasMessage())
      TExceptionThrower(true).SetAndThrow(exception);
    return -1;
  }
  catch (...)
  {
    DeleteTasks();
    return -1;
  }
  finished = false;
  return 0;
}

bool TAudioFileOutputPlugin::SkipDelay(TElementBuffers* block, int channels)
{
  int const n = block->frames;
  if (framesToSkip <= 0)
    return n > 0;
  if (framesToSkip >= n)
  {
    framesToSkip -= n;
    block->SetFrameCount(0);
    return false;
  }
  int const skip = int(framesToSkip);
  for (int c = 0; c < channels; ++c)
    std::memmove(block->inPtrs[c], block->inPtrs[c] + skip, sizeof(float) * size_t(n - skip));
  block->SetFrameCount(n - skip);
  framesToSkip = 0;
  return true;
}

int TAudioFileOutputPlugin::Process(TElementBuffers* block, int)
{
  int const n = block->frames;
  if (n <= 0)
    return EResEndOfPass;
  if (!SkipDelay(block, inputChannels))
    return 0;
  if (!WriteToTasks(block->inPtrs, block->frames))
  {
    lastError = 1;
    return EResWriteFailed;
  }
  return block->frames;
}

int TAudioFileOutputPlugin::ProcessFlushedSamples(TElementBuffers* block)
{
  if (block->frames <= 0)
    return EResEndOfPass;
  // "No Reverb Tail": what the effects add after the range is taken and dropped.
  if (job->GetJob().m_noTail)
    return block->frames;
  // Tails flushed after the source ended are written like any block.
  return Process(block, 0);
}

bool TAudioFileOutputPlugin::WriteToTasks(float const* const* channels, int frames)
{
  if (tasks.empty())
    return true;
  if (tasks.size() == 1)
    return tasks[0]->WriteSamples(channels, frames);
  int const count = std::min(int(tasks.size()), int(kMaxTasks));
  bool done[kMaxTasks] = {};
  int left = count;
  for (int turn = 0; turn < count && left > 0; ++turn)
  {
    bool const last = turn == count - 1;
    for (int t = 0; t < count; ++t)
    {
      if (done[t])
        continue;
      bool accepted = true;
      if (!tasks[size_t(t)]->WriteSamples(channels, frames, last ? nullptr : &accepted))
        return false;
      if (accepted)
      {
        done[t] = true;
        --left;
      }
    }
  }
  return true;
}

bool TAudioFileOutputPlugin::KeepsOneOutput() const
{
  TRenderingOpcodes const& settings = job->GetJob();
  return settings.m_singleOutputAcrossPasses && !settings.m_regions.isEmpty();
}

int TAudioFileOutputPlugin::OnEndOfPass(int isLastPass)
{
  if (!isLastPass && KeepsOneOutput())
  {
    ++passesDone;
    return 0;
  }
  if (!Finish(isLastPass != 0))
    return -1;
  ++passesDone;
  return 0;
}

TWaveMarkerSequence* TAudioFileOutputPlugin::CopyRangeMarkers(bool& scaled) const
{
  scaled = false;
  TAudioObject* const document = SourceDocument(job);
  if (!job->GetJob().m_copyMarkers || !document || !IsExistingAudioObject(document) ||
      markRangeEnd <= markRangeStart)
    return nullptr;
  TMarkerSequence const* const markers = document->GetMarkers();
  if (!markers || markers->IsEmpty())
    return nullptr;
  // A marker on the range's end is the written file's end: it goes with it.
  auto copy = std::make_unique<TWaveMarkerSequence>(
      TMarkerSequence(*markers, TFrameRange{markRangeStart, markRangeEnd}, 0));
  copy->DeleteMarkers(kRenderDroppedMarkerTypes, false);
  int const documentRate = document->GetClientPattern().m_sampleRate;
  double factor = 1.0;
  if (rateRatio > 0 && rateRatio != 1.0)
    factor = 1.0 / rateRatio;
  else if (documentRate > 0 && inputSampleRate != documentRate)
    factor = double(inputSampleRate) / double(documentRate);
  if (factor != 1.0)
  {
    copy->ScalePositions(factor);
    scaled = true;
  }
  return copy->IsEmpty() ? nullptr : copy.release();
}

bool TAudioFileOutputPlugin::Finish(bool final)
{
  if (finished)
    return false;
  bool const success = lastError == 0 && QueueSucceeded(job);
  bool result = !tasks.empty();
  // Every format is finished before any takes its name, so that a failure of one leaves every old
  // file as it was; the results open and join the history only once all are in place.
  std::vector<std::unique_ptr<TWrittenFileInfo>> records;
  std::vector<TFileOutputTask*> completed;
  bool allComplete = true;
  for (auto& task : tasks)
  {
    records.emplace_back();
    if (task->IsTooLarge() && !task->IsWriteFailed())
    {
      // Cut at the size limit: the file is complete up to there and stays, but it is no result.
      QStringList names;
      task->Close(true, static_cast<TWrittenFileInfo*>(nullptr), true, &names);
      result = false;
      continue;
    }
    auto& record = records.back();
    record = std::make_unique<TWrittenFileInfo>(task->GetStartTime());
    record->placement = job->GetJob().m_placement;
    TRenderingOpcodes const& description = job->GetJob();
    bool const inPlace = !description.m_newFile;
    record->documentRequest = !inPlace;
    // In place the source takes the result whether or not a new file would be opened.
    record->handOver = record->audioFileObject = success && (inPlace || !description.m_doNotOpen);
    if (inPlace)
    {
      record->source = SourceDocument(job);
      // The processed channels; the document reads the file back into the range.
      record->targetPosition = description.m_channelMask;
      record->untitledCopy = true;
    }
    bool scaled = false;
    // The source keeps its own markers: nothing to copy into a range that is replaced.
    if (success && !inPlace)
      record->markers = CopyRangeMarkers(scaled);
    record->writtenFileCode = scaled ? 2 : 5;
    // Undo takes back every pass at once: the step is taken before the first pass changes anything.
    record->undoStep = passesDone == 0 || KeepsOneOutput();
    record->recentFiles = job->GetJob().m_markWrittenFiles;
    record->uploadDescription = job->GetJob().m_upload;
    bool const complete = task->Complete(success, success ? record.get() : nullptr, false);
    // Read once the task's writer thread has ended.
    if (endMessage)
      endMessage->writeFailures << task->GetWriteFailures();
    if (success && complete)
      completed.push_back(task.get());
    else
      allComplete = false;
  }
  if (!allComplete || !TFileOutputTask::Land(completed))
  {
    // The completed outputs go with their tasks; no old file was touched.
    completed.clear();
    result = false;
  }
  for (size_t i = 0; i < tasks.size(); ++i)
  {
    if (std::find(completed.begin(), completed.end(), tasks[i].get()) == completed.end())
      continue;
    QStringList names;
    // Every pass's files go into the one end message.
    if (tasks[i]->Conclude(records[i].get(), false, &names))
    {
      if (endMessage)
        for (QString const& name : names)
          endMessage->writtenFiles.Append(new TFileName(name));
    }
    else
      result = false;
  }
  DeleteTasks();
  ReleaseSource(job);
  if (final && endMessage)
  {
    TQueuePropertyMap properties;
    CallQueue(EQueueReadProperty, &properties);
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
      endMessage->elementResults.insert(it.key(), QVariant::fromValue(it.value().values));
    endMessage->job = job;
    endMessage->success = result;
    g_mainThreadVitalMessageManager.PostOrExecute(endMessage, kMainThreadMessagePriority);
    endMessage = nullptr;
  }
  finished = true;
  return result;
}

TPlugin* CreateAudioFileOutputPlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes* params)
{
  if (!RenderJobOfBlock(params))
    return nullptr;
  try
  {
    return &(new TAudioFileOutputPlugin(callback, userData, params))->handle;
  }
  catch (...)
  {
    return nullptr;
  }
}

// ---- TNilOutputPlugIn ----

TNilOutputPlugIn::TNilOutputPlugIn(CBQueueDispatcher callback, void* userData, TRefOpcodes* params)
    : TAbstractAudioQueueElement(callback, userData, 0), job(RenderJobOfBlock(params))
{
  if (!job)
    throw std::invalid_argument("no render job");
  endMessage = new TMessOnEndOfBackgroundQueue(EAutoDeleteItems);
  SetPluginRef(NilOutputPluginRef());
}

TNilOutputPlugIn::~TNilOutputPlugIn()
{
  bool const success = QueueSucceeded(job);
  ReleaseSource(job);
  endMessage->writtenFiles.Append(new TFileName(job->GetJob().m_writtenName));
  TQueuePropertyMap properties;
  CallQueue(EQueueReadProperty, &properties);
  for (auto it = properties.cbegin(); it != properties.cend(); ++it)
    endMessage->elementResults.insert(it.key(), QVariant::fromValue(it.value().values));
  endMessage->job = job;
  endMessage->success = success;
  g_mainThreadVitalMessageManager.PostOrExecute(endMessage, kMainThreadMessagePriority);
}

int TNilOutputPlugIn::Process(TElementBuffers* block, int)
{
  return block->frames;
}

int TNilOutputPlugIn::ProcessFlushedSamples(TElementBuffers* block)
{
  return block->frames;
}

int TNilOutputPlugIn::OnInsertElement(int& sampleRate, int& channels, int& reserved, int&)
{
  inputSampleRate = outputSampleRate = sampleRate;
  inputChannels = outputChannels = channels;
  reserved = 0;
  return 0;
}

int TNilOutputPlugIn::OnFormatChange(int, int* outChannels, int* sampleRate, int* reserved, int*)
{
  if (sampleRate)
    *sampleRate = outputSampleRate;
  if (outChannels)
    *outChannels = 0;
  if (reserved)
    *reserved = 0;
  return 0;
}

void RegisterRenderElements()
{
  if (!g_audioEngine)
    return;
  QString const vendor = QStringLiteral("Tolvarine");
  // Only render jobs build them, with their own block; they have neither a block nor an editor.
  g_audioEngine->RegisterBuiltInPlugins(OfflineInputPluginRef(), vendor, QString(),
                                        &TOfflineInputPlugin::Create, nullptr, nullptr, QString());
  g_audioEngine->RegisterBuiltInPlugins(AudioFileOutputPluginRef(), vendor, QString(),
                                        &CreateAudioFileOutputPlugin, nullptr, nullptr, QString());
  if (s_analysisOutputFactory)
    g_audioEngine->RegisterBuiltInPlugins(s_analysisOutputRef, vendor, QString(), s_analysisOutputFactory,
                                          nullptr, nullptr, QString());
}
