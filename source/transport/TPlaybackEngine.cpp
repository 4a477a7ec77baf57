/*
 * Plays a document or another sample source, either through the Master Section's queue or on a
 * loop thread of its own. A start first ends the running playback, stores the request under the
 * engine mutex, then calls the queue starter or wakes the loop. The loop prepares input and
 * output, passes blocks from one to the other and finishes both. Other threads steer it with a
 * stop flag, flushes and a read generation. A history of read positions turns the device's frame
 * count into document positions, which are also published for readers that cannot get the mutex.
 */
#include "source/transport/TPlaybackEngine.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TFileName.h"
#include "core/runtime/TException.h"
#include "core/runtime/TTime.h"
#include "source/audiofile/PlaybackLock.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/devices/KestroStreaming.h"
#include "source/devices/StreamingServices.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/render/TFileOutputTask.h"
#include "source/transport/Playback.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>

#include <climits>
#include <pthread.h>
#include <sched.h>
#include <thread>

TPlaybackEngine* g_playbackEngine = nullptr;
std::atomic<uint64_t>& g_playbackProblemTimeStamp = g_playbackProblemTime;

namespace
{
std::atomic<TPlaybackEngine::FnStartQueuePlayback> s_queueStarter{nullptr};
TPlaybackEngine* s_loadedEngine = nullptr;
// Created when the settings are loaded, so that it exists before anything that plays.
TGlobalObject<TPlaybackEngine> s_playbackSetting("Playback", &s_loadedEngine);

// What ReadBlock answers when there is no source at all.
constexpr int kNoSource = INT_MIN;

bool FadeSetting()
{
  return g_audioStreamingConfig && g_audioStreamingConfig->shortFades;
}

int BufferCountSetting()
{
  return g_audioStreamingConfig ? std::max(2, int(g_audioStreamingConfig->bufferNumber)) : 16;
}

// The lowest two channels of the mask: the own loop has two block buffers.
uint64_t FirstTwoChannels(uint64_t mask)
{
  uint64_t result = 0;
  // mask & (~mask + 1) isolates the lowest set bit. 0x1A gives 0x02 in the first pass and 0x08 in
  // the second, so the result is 0x0A; a mask with one bit ends the loop early.
  for (int found = 0; mask != 0 && found < 2; ++found)
  {
    uint64_t const lowest = mask & (~mask + 1);
    result |= lowest;
    mask &= ~lowest;
  }
  return result;
}
// The loop feeds the device: ask for real-time scheduling; without the right to it, say so once.
void AskForRealTimeScheduling()
{
  static std::atomic<bool> s_refusalLogged{false};
  sched_param parameters{};
  parameters.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
  if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters) == 0)
    return;
  parameters.sched_priority = sched_get_priority_min(SCHED_RR);
  if (pthread_setschedparam(pthread_self(), SCHED_RR, &parameters) == 0)
    return;
  if (!s_refusalLogged.exchange(true))
    qCInfo(LogAudioStreaming())
        << "Real-time scheduling refused for the playback loop; it runs at normal priority";
}

// The output file of a request: float blocks of the played pattern in the requested format. Null when
// it cannot be made; the user hears about it unless the request is silent, and playback goes on.
std::unique_ptr<TFileOutputTask> OpenOutputTask(TAudioFileFormatConfig const& requested,
                                                TFileName const& name, TSamplePattern const& played,
                                                bool silent)
{
  TAudioFileFormatConfig format(requested);
  TAudioFileFormatConfig::MatchSamplePattern(format, played);
  TSamplePattern const input(EFormatFloat32, played.m_channelCount, true, played.m_sampleRate);
  try
  {
    return std::make_unique<TFileOutputTask>(format, nullptr, nullptr, input, -1, &name, nullptr, nullptr,
                                             TSamplerSettingsRef());
  }
  catch (TException const& exception)
  {
    QString const text = QString::fromUtf16(exception.GetMessage());
    if (!silent && !text.isEmpty())
      PostPlaybackWarning(text);
  }
  catch (...)
  {
  }
  return nullptr;
}

// Ends the output file on the main thread, where the task's owner lives; failed removes it.
void TerminateOutputTask(std::unique_ptr<TFileOutputTask> task, bool failed)
{
  QCoreApplication* application = QCoreApplication::instance();
  // On the main thread, or without an application to post to, the task is closed here and freed
  // with its unique_ptr. Otherwise ownership passes to the posted call, which closes and deletes
  // it.
  if (!application || QThread::currentThread() == application->thread())
  {
    task->Close(!failed);
    return;
  }
  TFileOutputTask* const raw = task.release();
  QMetaObject::invokeMethod(
      application,
      [raw, failed]
      {
        raw->Close(!failed);
        delete raw;
      },
      Qt::QueuedConnection);
}

// Whether the region plays the position; an end below 1 is the document's end.
bool RegionHolds(TPlayRegion const& region, frame_t position)
{
  // With start 1000 and end 5000, 4999 is held and 5000 is not; with end -1 everything from 1000
  // on is held.
  return position >= region.start && (region.end < 1 || position < region.end);
}

} // namespace

TPlaybackEngine::TPlaybackEngine()
    : TThread("Playback Loop (No Audio Queue)"), TEventPublisher("Playback"), m_output(*this)
{
  // The application connects its "_PlayStopChange(bool)" (queued) when it takes the engine over.
}

// The loop uses the members, so it has to end before they are destroyed. Unregistering takes the
// engine's mutex out of the playback lock, which would otherwise point at freed memory.
TPlaybackEngine::~TPlaybackEngine()
{
  EndLoopThread();
  if (g_playbackEngine == this)
    SetProcessEngine(nullptr);
}

// An audio file closes: the process engine's source stops reading it.
static void NotifyProcessEngineOfFileClosing(TFile const* file)
{
  if (TPlaybackEngine* engine = g_playbackEngine)
    engine->NotifyCollector(file);
}

// Publishes the engine and lends its mutex to the file layer as the playback lock, together with
// the notice for closing files. Null withdraws both; the engine is not owned here.
void TPlaybackEngine::SetProcessEngine(TPlaybackEngine* engine)
{
  g_playbackEngine = engine;
  SetPlaybackLockMutex(engine ? &engine->m_mutex : nullptr,
                       engine ? &NotifyProcessEngineOfFileClosing : nullptr);
}

TPlaybackEngine* TPlaybackEngine::GetLoadedObject()
{
  return s_loadedEngine;
}

// ---- requests ----

void TPlaybackEngine::Start(TPlaybackRequest const& request)
{
  if (m_finalStop.load())
    return;
  bool restart = false;
  bool alreadyPlaying = false;
  frame_t start = 0;
  frame_t returnPosition = 0;
  if (TAudioObject* document = request.document)
  {
    // -1 means not given: the start falls back to the document's current position, the return
    // position to a cursor the user moved, else to the start.
    start = request.startPosition != -1 ? request.startPosition : document->GetCurrentPosition();
    returnPosition = request.returnPosition != -1
                         ? request.returnPosition
                         : (document->IsCursorMovedByUser() ? document->GetCursorPosition() : start);
    if (document->IsBeingPlayed())
      restart = alreadyPlaying = true;
  }
  {
    // Stored before Stop, because the run being ended reads them in FinishInput: m_restart goes
    // into its stop message and makes it keep a preview document that is about to play on.
    TScopedCriticalSection const lock(m_mutex);
    m_restart = restart;
    m_documentAlreadyPlaying = alreadyPlaying;
    m_startPosition = start;
    m_returnPosition = returnPosition;
    m_rangeIndex = -1;
    m_returnToStart = request.returnToStart;
    m_prepareOnly = request.prepareOnly;
    m_silent = request.silent;
  }
  Stop();
  // The old run has to be over before its document, agent and region are overwritten below. The
  // engine mutex is free here, since the loop needs it to finish.
  WaitForFinishOrForce(3000);

  FnStartQueuePlayback const starter = s_queueStarter.load();
  {
    TScopedCriticalSection const lock(m_mutex);
    // Checked again, because the final stop may have been set during the wait of up to 3 s.
    if (m_finalStop.load())
      return;
    m_agent.reset(request.agent ? request.agent->Clone() : nullptr);
    m_document = request.document;
    m_documentRaw.store(request.document);
    m_inputPattern = request.samplePattern;
    m_bufferCount = BufferCountSetting();
    m_channelMask = request.channelMask;
    m_channelMode = request.channelMode;
    m_sampleFormatCode = request.sampleFormatCode;
    m_streamingBitDepth = request.streamingBitDepth;
    m_region = request.region;
    m_markerIndex = request.region.markerIndex;
    m_regionFromTransport = request.region.fromTransportRange != 0;
    m_playKind.store(request.playKind);
    m_collectorContext = request.collectorContext;
    m_mutedLeadIn = request.mutedLeadIn;
    m_fadeIn = request.fadeIn;
    m_stopRequested.store(0);
    m_outputFileName.reset(request.outputFileName ? new TFileName(*request.outputFileName) : nullptr);
    m_outputFileFormat.reset(request.outputFileFormat ? new TAudioFileFormatConfig(*request.outputFileFormat)
                                                      : nullptr);
    // With "MSPlay" on, a request that asks for the Master Section plays through its queue.
    m_masterSectionPath =
        starter && g_playThroughMasterSection &&
        (request.useMasterSection || (request.document && request.document->GetUseMasterSection()));
    // Only the Master Section's queue runs a background pass that listeners must tell apart.
    m_hiddenPass = m_masterSectionPath && request.hiddenPass;
    if (!m_masterSectionPath)
    {
      m_wake.SetTrue();
      return;
    }
  }
  // The queue's reader prepares the input on the queue thread under the engine mutex: the start is
  // sent without it.
  if (starter())
    return;
  TScopedCriticalSection const lock(m_mutex);
  m_masterSectionPath = false;
  m_hiddenPass = false;
  m_wake.SetTrue();
}

void TPlaybackEngine::SetQueuePlaybackStarter(FnStartQueuePlayback starter)
{
  s_queueStarter.store(starter);
}

// The collector, built only for document playback, comes first; otherwise a file source goes
// before a CD source. The source mutex is held for the whole read, so SetFileSource cannot destroy
// the reader in the middle of it. Without any source the answer is kNoPlaybackSource, not 0.
int TPlaybackEngine::ReadSourceBlock(float* const* channels, int frames)
{
  if (m_collector)
    return m_collector->ReadSamples(const_cast<float**>(channels), 0, frames, &m_positionMap, false, false,
                                    m_collector->defaultReadMode, false, nullptr);
  std::lock_guard<std::recursive_mutex> const lock(m_sourceMutex);
  if (m_fileSource)
    return m_fileSource->Read(channels, frames);
  if (m_cdSource)
    return m_cdSource->Read(channels, frames);
  return kNoPlaybackSource;
}

TSamplePattern TPlaybackEngine::GetSourcePattern()
{
  TScopedCriticalSection const lock(m_mutex);
  return m_inputPattern;
}

int64_t TPlaybackEngine::GetSourceStamp()
{
  return m_collector ? m_collector->GetRangeList().GetCurrentPosition() : 0;
}

// A result of 0 means both events were set in time. After a timeout the caller's thread finishes
// the run itself, output before input; both functions check their ready flags, so a part that is
// already finished is skipped.
void TPlaybackEngine::WaitForFinishOrForce(unsigned long ms)
{
  if (WaitForAll(m_inputFinished, m_outputFinished, ms) == 0)
    return;
  qCWarning(LogAudioStreaming()) << "Playback did not finish within" << ms << "ms; finishing by force";
  FinishOutput();
  FinishInput();
}

void TPlaybackEngine::Stop(bool* wasPlaying)
{
  TScopedCriticalSection const lock(m_mutex);
  bool const stopping = m_stopRequested.load() == 0 && m_output.IsOpen();
  if (stopping)
  {
    SendNotification(0);
    // Called for its effect on m_lastPosition: once m_stopRequested is set, GetPlaybackPosition
    // answers from the published values and no longer updates it, and FinishInput needs the place
    // where playback stopped.
    GetPlaybackPosition();
    m_stopRequested.store(1, std::memory_order_release);
    WaitIdleWhenFading();
    m_stopAsked.SetTrue();
    m_output.Flush(false, true);
  }
  if (wasPlaying)
    *wasPlaying = stopping;
}

void TPlaybackEngine::MoveTo(frame_t position)
{
  TScopedCriticalSection const lock(m_mutex);
  uint32_t const kind = m_playKind.load();
  if (kind > 1 || m_stopRequested.load() != 0 || !m_output.IsOpen() || !m_collector)
    return;
  // The lock order is engine mutex, read mutex, range list mutex. The loop holds the read mutex
  // during a read, so the move waits for that block, and raising the generation marks it as read
  // from the old place.
  std::lock_guard<std::mutex> const readLock(m_readMutex);
  m_readGeneration.fetch_add(1, std::memory_order_acq_rel);
  m_output.Flush(true, false);
  // Positions are found by comparing the device's frame count with the history's totals, so both
  // start over here, together with the range counters below.
  m_lastDevicePosition = 0;
  ClearPositionMap();
  m_positionFrozen.store(0);
  TSampleRangeList& ranges = m_collector->GetRangeList();
  std::lock_guard<std::recursive_mutex> const rangeLock(ranges.GetMutex());
  ranges.Seek(position, false, false);
  ranges.ResetCounters();
}

void TPlaybackEngine::SetPlayRegion(TPlayRegion const* region)
{
  TScopedCriticalSection const lock(m_mutex);
  uint32_t const kind = m_playKind.load();
  if (kind > 1 || m_stopRequested.load() != 0 || !m_output.IsOpen() || !m_collector)
    return;
  frame_t position = std::max<frame_t>(0, GetPlaybackPosition());
  TAudioObject* document = m_document.data();
  frame_t const cursor =
      document && document->IsCursorMovedByUser() ? document->GetCursorPosition() : position;
  // Null keeps the region and only jumps to the cursor the user moved, or to the played position
  // when there is none. MoveTo locks the engine mutex again, so that mutex has to be re-entrant.
  if (!region)
  {
    MoveTo(cursor);
    return;
  }
  std::lock_guard<std::mutex> const readLock(m_readMutex);
  m_readGeneration.fetch_add(1, std::memory_order_acq_rel);
  m_output.Flush(false, false);
  m_lastDevicePosition = 0;
  ClearPositionMap();
  m_region = *region;
  m_regionFromTransport = region->fromTransportRange != 0;
  // The builder takes the document's read mutex before the list's, as every read does. The flush
  // dropped what was read ahead: the list goes on from the played position, or from the cursor
  // below where the range holds it.
  TSampleCollector::BuildRanges(m_collector.get(), m_region, cursor, position, -1, false, 3, true, true);
  TSampleRangeList& ranges = m_collector->GetRangeList();
  std::lock_guard<std::recursive_mutex> const rangeLock(ranges.GetMutex());
  // With a region from 1000 to 5000, a cursor at 3000 is played from there; a cursor at 6000
  // leaves the list where the builder put it.
  if (RegionHolds(m_region, cursor))
    ranges.Seek(cursor, false, false);
  ranges.ResetCounters();
}

void TPlaybackEngine::RepositionAfterEdit(TPlayRegion const* region)
{
  TAudioObject* document = m_document.data();
  if (!document || m_playKind.load() > 1)
    return;
  if (m_stopRequested.load() != 0 && m_output.IsOpen())
    return;
  frame_t const position = document->GetCurrentPosition();
  frame_t const cursor = document->IsCursorMovedByUser() ? document->GetCursorPosition() : position;
  TScopedCriticalSection const lock(m_mutex);
  if (!m_collector)
    return;
  if (region)
    m_region = *region;
  // Without a flush the device still holds what was read ahead: the list goes on from where reading
  // was, so no frame is heard twice.
  m_rangeIndex =
      TSampleCollector::BuildRanges(m_collector.get(), m_region, cursor, position, -1, false, 2, true, true);
  m_lastDevicePosition = 0;
}

void TPlaybackEngine::OnDocumentEdited(TAudioObject* document, int editFlags, bool selectionChanged,
                                       bool replan)
{
  if (m_playKind.load() > 1 || !document || document != m_documentRaw.load() || !document->IsBeingPlayed())
    return;
  int skipMode = 0;
  int subMode = 0;
  {
    TScopedCriticalSection const lock(m_mutex);
    skipMode = m_region.skipMode;
    subMode = m_region.subMode;
  }
  bool run = false;
  // A selection change matters only with a skip mode or sub mode 3 or 6, while a replan runs
  // regardless of mode. Plain edits depend on the flags: 0x40 repositions in sub mode 7 and 0x100
  // in skip mode 2, but 0x140 in skip mode 2 does not unless sub mode 4 or 7 asks for it. Sub mode
  // 4 takes any flag.
  if (selectionChanged && (skipMode != 0 || subMode == 3 || subMode == 6))
    run = true;
  else if (replan)
    run = true;
  else if (editFlags != 0)
    run = subMode == 4 || ((editFlags & 0xC0) != 0 && subMode == 7) ||
          ((editFlags & 0x300) != 0 && (editFlags & 0xC0) == 0 && skipMode == 2);
  if (run)
    RepositionAfterEdit(nullptr);
}

void TPlaybackEngine::SetFinalStop()
{
  m_finalStop.store(true);
}

bool TPlaybackEngine::IsRegionFromTransport() const
{
  TScopedCriticalSection const lock(const_cast<TCriticalSection&>(m_mutex));
  return m_regionFromTransport;
}

void TPlaybackEngine::SetFileSource(TPlaybackSourceReader* reader)
{
  std::lock_guard<std::recursive_mutex> const lock(m_sourceMutex);
  m_fileSource.reset(reader);
}

void TPlaybackEngine::SetCdSource(TPlaybackSourceReader* reader)
{
  std::lock_guard<std::recursive_mutex> const lock(m_sourceMutex);
  // Borrowed, unlike the file source: the caller keeps the reader alive until it sets another or
  // null.
  m_cdSource = reader;
}

void TPlaybackEngine::NotifyCollector(TFile const* file)
{
  {
    TScopedCriticalSection const lock(m_mutex);
    if (m_collector)
      m_collector->StopUsingFile(const_cast<TFile*>(file));
  }
  std::lock_guard<std::recursive_mutex> const lock(m_sourceMutex);
  if (m_fileSource)
    m_fileSource->OnFileClosing(file);
}

bool TPlaybackEngine::BuildRestartRequest(TPlayRegion const& region, TPlaybackRequest& request)
{
  TScopedCriticalSection const lock(m_mutex);
  if (m_playKind.load() > 1)
    return false;
  request.document = m_document.data();
  request.agent.reset(m_agent ? m_agent->Clone() : nullptr);
  request.channelMask = m_channelMask;
  request.channelMode = m_channelMode;
  request.samplePattern = m_inputPattern;
  request.sampleFormatCode = m_sampleFormatCode;
  request.streamingBitDepth = m_streamingBitDepth;
  request.useMasterSection = m_masterSectionPath;
  request.playKind = m_playKind.load();
  request.collectorContext = m_collectorContext;
  request.region = region;
  request.region.markerIndex = m_markerIndex;
  return true;
}

// ---- producer side ----

void TPlaybackEngine::WaitIdleWhenFading()
{
  // Needed only with short fades. Callers set m_stopRequested first and flush, close or leave the
  // loop afterwards, so the streaming callback has come to rest before they go on.
  if (FadeSetting())
    WaitStreamingCallbackIdle();
}

void TPlaybackEngine::ClearPositionMap()
{
  std::lock_guard<std::mutex> const lock(m_positionMap.mutex);
  m_positionMap.filled = 0;
  m_positionMap.writeIndex = 0;
  m_positionMap.changed = false;
}

// Opens the input of a run: for document playback it builds a collector over at most two channels,
// for file playback it takes the pattern from the source when the request gave no sample rate. A
// collector that cannot be built is not reported by an exception; the input ends at once and the
// result is false.
bool TPlaybackEngine::PrepareInput(TSamplePattern const* pattern)
{
  TScopedCriticalSection const lock(m_mutex);
  if (pattern)
  {
    m_inputPattern = *pattern;
    m_streamingBitDepth = GetStreamingBitDepth(pattern->m_bitsPerSample);
  }
  m_inputFinished.SetFalse();
  // Taken: cleared only now, so that a start is always either pending or under way.
  m_wake.SetFalse();
  m_stopAsked.SetFalse();
  m_inputReady.store(true);
  m_collector.reset();
  m_stopRequested.store(0);
  m_endReached.store(false);
  // Allocated on the first run and kept: one piece of memory holds both channels, the second
  // starting kBlockFrames floats in.
  if (!m_blockBuffers)
  {
    m_blockBuffers.reset(new float[2 * kBlockFrames]());
    m_blockChannels[0] = m_blockBuffers.get();
    m_blockChannels[1] = m_blockBuffers.get() + kBlockFrames;
  }
  uint32_t const kind = m_playKind.load();
  if (kind <= 1)
  {
    TAudioObject* document = m_document.data();
    try
    {
      if (document)
        document->CloseIfPreviewOnly(true);
      if (document && m_agent)
      {
        // The own loop plays at most two channels: the lowest two of the mask.
        uint64_t const mask = FirstTwoChannels(m_channelMask & document->GetChannelMask());
        m_collector.reset(m_agent->CreateCollector(document, mask, m_channelMode, m_region, m_returnPosition,
                                                   m_startPosition, &m_rangeIndex, m_documentAlreadyPlaying,
                                                   m_collectorContext, m_markerIndex));
        // The loop has buffers for two channels only, so a wider collector would write past them;
        // the throw ends in the handler below.
        if (m_collector && m_collector->GetChannelCount() > 2)
          throw TException("The collector delivers more than two channels");
        TSamplePattern played = *document;
        played.SetMask(mask, -1, -1);
        m_inputPattern = played;
      }
      m_positionFrozen.store(0);
      ClearPositionMap();
    }
    catch (...)
    {
      // Collector, document pointers and ready flag are taken back. The finished event has to be
      // set too, as FinishInput skips an input that is not ready and the next Start would wait its
      // full 3 s.
      qCWarning(LogAudioStreaming()) << "The playback source could not be built";
      m_collector.reset();
      if (document)
        document->CloseIfPreviewOnly(false);
      m_document = nullptr;
      m_documentRaw.store(nullptr);
      m_inputReady.store(false);
      m_inputFinished.SetTrue();
    }
  }
  else if (kind == EPlayKindFile)
  {
    std::lock_guard<std::recursive_mutex> const sourceLock(m_sourceMutex);
    if (m_fileSource && m_inputPattern.m_sampleRate <= 0)
      m_inputPattern = m_fileSource->GetSamplePattern();
  }
  return m_inputReady.load();
}

bool TPlaybackEngine::PrepareOutput(TSamplePattern const* pattern, double rateFactor)
{
  TScopedCriticalSection const lock(m_mutex);
  m_outputFinished.SetFalse();
  m_stopAsked.SetFalse();
  m_outputReady.store(true);
  m_stopRequested.store(0);
  m_rateFactor = rateFactor;
  m_lastPosition = -1;
  SetPlaybackPosition(-1, -1);
  m_lastDevicePosition = 0;
  m_outputPattern = pattern ? *pattern : m_inputPattern;
  if (m_outputPattern.m_channelCount > 2)
    m_outputPattern.SetNumChannels(2, 0, 0);
  m_outputPattern.SetBitFormatFromBits(-32, 0);
  m_outputWriteFailed.store(false);
  if (m_outputFileName && m_outputFileFormat)
  {
    std::lock_guard<std::mutex> const taskLock(m_outputTaskMutex);
    if (!m_outputTask)
      m_outputTask = OpenOutputTask(*m_outputFileFormat, *m_outputFileName, m_outputPattern, m_silent);
    m_hasOutputTask.store(m_outputTask != nullptr, std::memory_order_release);
  }
  bool opened = false;
  try
  {
    opened = m_output.Open(m_outputPattern, m_bufferCount, m_fadeIn, m_mutedLeadIn, m_silent);
    if (opened)
    {
      m_output.SetFirstFill(true);
      m_playbackNumber.fetch_add(1);
    }
  }
  catch (TException const& exception)
  {
    QString const text = QString::fromUtf16(exception.GetMessage());
    if (!m_silent && !text.isEmpty())
      PostPlaybackWarning(text);
  }
  catch (...)
  {
  }
  if (!opened)
  {
    m_outputReady.store(false);
    m_outputFinished.SetTrue();
  }
  emit SignalPlayStopChange(m_hiddenPass);
  return m_outputReady.load();
}

void TPlaybackEngine::FinishOutput()
{
  {
    // A forced finish while the loop still writes leaves the file to the loop's own finish.
    std::unique_lock<std::mutex> taskLock(m_outputTaskMutex, std::try_to_lock);
    // The file is ended before the engine mutex is taken. After a failed write or a final stop it
    // is removed instead of kept.
    if (taskLock.owns_lock() && m_outputTask)
    {
      m_hasOutputTask.store(false, std::memory_order_release);
      TerminateOutputTask(std::move(m_outputTask), m_outputWriteFailed.load() || m_finalStop.load());
    }
  }
  TScopedCriticalSection const lock(m_mutex);
  // The ready flag lets the part below run once per prepared output: a second finish, for example
  // the loop's own after a forced one, sends no more signals.
  if (!m_outputReady.load())
    return;
  m_outputFileName.reset();
  m_outputFileFormat.reset();
  m_stopRequested.store(1, std::memory_order_release);
  WaitIdleWhenFading();
  m_output.Close();
  ClearPositionMap();
  m_outputReady.store(false);
  m_outputFinished.SetTrue();
  emit SignalPlaybackStop(m_playbackNumber.load(), m_lastPosition);
  emit SignalPlayStopChange(m_hiddenPass);
  m_hiddenPass = false;
}

void TPlaybackEngine::FinishInput()
{
  TScopedCriticalSection const lock(m_mutex);
  m_stopRequested.store(1, std::memory_order_release);
  WaitIdleWhenFading();
  if (m_outputReady.load())
    FinishOutput();
  if (m_inputReady.load())
  {
    if (m_playKind.load() == EPlayKindFile)
    {
      std::lock_guard<std::recursive_mutex> const sourceLock(m_sourceMutex);
      m_fileSource.reset();
    }
    TAudioObject* const document = m_document.data();
    // Remembered, because m_restart is cleared below before CloseIfPreviewOnly needs it.
    bool const restart = m_restart;
    if (document)
    {
      frame_t last = m_lastPosition;
      int const subMode = m_region.subMode;
      if (m_endReached.load() && m_collector && subMode >= 2 && subMode <= 4)
        last = m_collector->GetRangeList().GetCurrentPosition();
      g_mainThreadVitalMessageManager.PostOrExecute(new TMessStopPlayback(document, m_returnPosition, last,
                                                                          m_restart, m_endReached.load(),
                                                                          m_returnToStart),
                                                    0x7FFFFFFF);
      m_restart = false;
    }
    // The collector reads the document: it goes before a preview document is let go. A restart plays
    // the same document on at once, so it keeps it.
    m_collector.reset();
    if (document)
      document->CloseIfPreviewOnly(restart);
    m_document = nullptr;
    m_documentRaw.store(nullptr);
    m_inputReady.store(false);
    m_inputFinished.SetTrue();
  }
  m_stopRequested.store(0);
}

bool TPlaybackEngine::WriteOutputBlock(float* const* channels, int frames, TTimer* timer,
                                       std::optional<uint32_t> generation)
{
  // A failed file write ends only the file: playback goes on.
  if (m_hasOutputTask.load(std::memory_order_acquire))
  {
    // The task mutex keeps FinishOutput from closing the file during the write. After the first
    // failure no more blocks go to the file, and FinishOutput removes it.
    std::lock_guard<std::mutex> const taskLock(m_outputTaskMutex);
    if (m_outputTask && !m_outputWriteFailed.load() && !m_outputTask->WriteSamples(channels, frames))
      m_outputWriteFailed.store(true);
  }
  // With a generation the output also gets the live counter, so a block read before a move can be
  // told from a current one.
  if (!generation)
    return m_output.WriteBlock(channels, frames, timer);
  return m_output.WriteBlock(channels, frames, timer, &m_readGeneration, *generation);
}

int32_t TPlaybackEngine::GetOutputLatency() const
{
  return GetStreamingBufferFrames();
}

void TPlaybackEngine::OnNaturalEnd(int64_t deviceFrames)
{
  TScopedCriticalSection const lock(m_mutex);
  {
    std::lock_guard<std::mutex> const mapLock(m_positionMap.mutex);
    if (m_positionMap.filled > 0)
    {
      // writeIndex is the next slot to fill, so the newest entry lies one before it: in a ring of
      // 8, write index 0 gives entry 7. Adding the capacity keeps the remainder from going
      // negative.
      int const newest = (m_positionMap.writeIndex + m_positionMap.capacity - 1) % m_positionMap.capacity;
      TReadPositionHistory::TEntry const& entry = m_positionMap.entries[size_t(newest)];
      m_positionFrozen.store(1);
      // The newest entry ties a total of frames read to a document position. With position 50000,
      // total 8192 and 12288 device frames the end is 54096. The frozen flag makes
      // GetPlaybackPosition return this published value instead of computing a new one.
      m_lastPosition = deviceFrames + entry.position - entry.total;
      SetPlaybackPosition(m_lastPosition, -1);
    }
  }
  m_endReached.store(true);
}

int TPlaybackEngine::ReadBlock()
{
  if (m_collector)
    return m_collector->ReadSamples(m_blockChannels, 0, kBlockFrames, &m_positionMap, false, false,
                                    m_collector->defaultReadMode, false, nullptr);
  std::lock_guard<std::recursive_mutex> const lock(m_sourceMutex);
  if (m_fileSource)
    return m_fileSource->Read(m_blockChannels, kBlockFrames);
  if (m_cdSource)
    return m_cdSource->Read(m_blockChannels, kBlockFrames);
  return kNoSource;
}

void TPlaybackEngine::RunLoopOnce()
{
  if (PrepareInput())
  {
    if (!PrepareOutput(nullptr, 1.0))
    {
      FinishInput();
      return;
    }
    // A prepare-only start opens input and output, then sets the stop flag, so the loop below
    // writes nothing and the run is finished at once.
    if (m_prepareOnly)
    {
      m_stopRequested.store(1, std::memory_order_release);
      WaitIdleWhenFading();
    }
    while (!IsStopRequested())
    {
      uint32_t generation = 0;
      int frames = 0;
      {
        // The generation and the block have to belong together. MoveTo and SetPlayRegion raise the
        // counter under the same mutex, so a block read from the old place cannot carry the new
        // generation.
        std::lock_guard<std::mutex> const readLock(m_readMutex);
        generation = m_readGeneration.load(std::memory_order_acquire);
        frames = ReadBlock();
      }
      // No source or no more frames: what is queued plays out. kNoSource is negative and has to be
      // tested before the error case.
      if (frames == kNoSource || frames == 0)
      {
        m_output.Drain(-1);
        break;
      }
      if (frames < 0)
      {
        m_stopRequested.store(1, std::memory_order_release);
        WaitIdleWhenFading();
        break;
      }
      if (!WriteOutputBlock(m_blockChannels, frames, nullptr, generation))
        break;
    }
  }
  FinishOutput();
  FinishInput();
}

// The final stop comes first so that a new Start is refused; then the running playback is stopped
// and the event ends the thread's wait. The finishing calls after the join cover a run the loop
// did not finish, such as one on the Master Section path.
void TPlaybackEngine::EndLoopThread()
{
  SetFinalStop();
  Stop();
  ExchangeStopRequest(1);
  m_wake.SetTrue();
  if (isRunning())
    WaitForEnd(ULONG_MAX);
  FinishOutput();
  FinishInput();
}

int TPlaybackEngine::MainLoop()
{
  AskForRealTimeScheduling();
  for (;;)
  {
    m_wake.WaitForIt(ULONG_MAX);
    if (GetStopRequest() != 0)
      break;
    RunLoopOnce();
  }
  return 0;
}

// ---- positions ----

frame_t TPlaybackEngine::GetPlaybackPosition(frame_t* rangeEnd, int64_t* deviceFrames, bool raw)
{
  if (rangeEnd)
    *rangeEnd = -1;
  if (deviceFrames)
    *deviceFrames = 0;
  uint32_t const kind = m_playKind.load();
  if (kind == EPlayKindCdTrack || kind == EPlayKindFile)
    return m_outputReady.load() ? 0 : GetPublishedPosition(rangeEnd);
  // TryLock, so a caller does not wait for a start, stop or edit in progress; it gets the last
  // published position instead.
  if (!m_outputReady.load() || !m_mutex.TryLock())
    return GetPublishedPosition(rangeEnd);
  frame_t last = m_lastPosition;
  // While stopping or after the natural end the position is settled, and computing it again could
  // overwrite it.
  if (m_stopRequested.load() != 0 || m_positionFrozen.load() != 0)
  {
    m_mutex.Unlock();
    return GetPublishedPosition(rangeEnd);
  }
  int64_t played = m_output.GetPlayedFrames();
  if (played <= 0)
    played = m_lastDevicePosition;
  else
    m_lastDevicePosition = played;
  int64_t const device = int64_t(double(played) * m_rateFactor);
  if (deviceFrames)
    *deviceFrames = device;
  {
    std::lock_guard<std::mutex> const mapLock(m_positionMap.mutex);
    int const filled = m_positionMap.filled;
    // Searches from the newest entry back for the first whose total the device has reached. With
    // totals 4096 at position 14096 and 8192 at 30000, device 5000 gives 14096 + 904 = 15000 and
    // device 9000 gives 30808. If none is reached, the last position stays.
    for (int i = 0; i < filled; ++i)
    {
      int const index =
          (m_positionMap.writeIndex - 1 - i + 2 * m_positionMap.capacity) % m_positionMap.capacity;
      TReadPositionHistory::TEntry const& entry = m_positionMap.entries[size_t(index)];
      if (entry.total <= device)
      {
        last = raw ? entry.position : entry.position + (device - entry.total);
        break;
      }
    }
  }
  frame_t const end = m_collector ? m_collector->GetRangeList().CurrentRangeEnd() : -1;
  m_lastPosition = last;
  SetPlaybackPosition(last, end);
  m_mutex.Unlock();
  if (rangeEnd)
    *rangeEnd = end;
  return last;
}

bool TPlaybackEngine::IsPlayingDocument(TAudioObject const* document) const
{
  return document && m_inputReady.load() && m_documentRaw.load() == document;
}

TAudioObject* TPlaybackEngine::GetPlayingDocument() const
{
  return m_documentRaw.load();
}

// ---- the names used before ----

void TPlaybackEngine::SetRestartFlag(bool restart)
{
  TScopedCriticalSection const lock(m_mutex);
  m_restart = restart;
}

void TPlaybackEngine::SetPlayingState(TAudioObject* document, bool playing)
{
  // A playing state set from outside, without a run of the engine. The document pointer is touched
  // only while no input is prepared, since a real run sets its own. The signal goes out only on a
  // change.
  bool const changed = m_standInPlaying.exchange(playing) != playing;
  if (!m_inputReady.load())
    m_documentRaw.store(playing ? document : nullptr);
  if (!playing)
    SetPlaybackPosition(-1, -1);
  if (changed)
    emit SignalPlayStopChange(playing);
}

void TPlaybackEngine::StopPlayingState()
{
  bool const was = m_standInPlaying.exchange(false);
  if (!m_inputReady.load())
    m_documentRaw.store(nullptr);
  SetPlaybackPosition(-1, -1);
  if (was)
    emit SignalPlayStopChange(false);
  SetRestartFlag(false);
}

// One attempt at a guarded write: an even sequence means the pair is stable, an odd one that a
// write is under way. A write takes 4 to 5, stores both values and ends on 6. False means another
// writer was in the way and nothing was stored.
bool TPlaybackEngine::TrySetPlaybackPosition(frame_t position, frame_t secondValue)
{
  uint64_t sequence = m_positionSequence.load(std::memory_order_relaxed);
  // Claiming the odd value makes this the only writer until the even value is stored.
  if ((sequence & 1) != 0 ||
      !m_positionSequence.compare_exchange_strong(sequence, sequence + 1, std::memory_order_relaxed))
    return false;
  // Release stores, so a reader that sees a new value also sees the odd sequence set before it and
  // tries again.
  m_publishedPosition.store(position, std::memory_order_release);
  m_publishedRangeEnd.store(secondValue, std::memory_order_release);
  m_positionSequence.store(sequence + 2, std::memory_order_release);
  return true;
}

void TPlaybackEngine::SetPlaybackPosition(frame_t position, frame_t secondValue)
{
  while (!TrySetPlaybackPosition(position, secondValue))
    std::this_thread::yield();
}

frame_t TPlaybackEngine::GetPublishedPosition(frame_t* secondValue) const
{
  for (;;)
  {
    uint64_t const before = m_positionSequence.load(std::memory_order_acquire);
    if ((before & 1) != 0)
    {
      std::this_thread::yield();
      continue;
    }
    frame_t const position = m_publishedPosition.load(std::memory_order_acquire);
    frame_t const second = m_publishedRangeEnd.load(std::memory_order_acquire);
    // An unchanged sequence proves that both values come from the same write. The acquire loads
    // above keep this check from being moved ahead of them.
    if (m_positionSequence.load(std::memory_order_relaxed) == before)
    {
      if (secondValue)
        *secondValue = second;
      return position;
    }
  }
}
