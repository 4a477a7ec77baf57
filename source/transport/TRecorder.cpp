/*
 * Captures audio input on a dedicated thread and writes it to disk, or just meters it while
 * monitoring. The window's calls become posted events that customEvent handles on the recorder
 * thread, while the caller waits a bounded time on a shared reply; full device buffers arrive at
 * the same object as events, so requests and audio blocks run one after another. A block goes from
 * OnBufferFull through conversion and metering to WriteBlock, which fills the pause ring or the
 * current file, and WriteToFile moves to the prepared next part at a split. File tasks change
 * hands by pointer: whoever receives one must finish it, and one that no caller took waits as the
 * orphan.
 */
#include "source/transport/TRecorder.h"

#include "core/runtime/TException.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "core/runtime/TThread.h"
#include "platform/ambrel/TThreadControllerModel.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/KestroStreaming.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/documents/base/CustomEventTypes.h"
#include "source/meters/TAudioMeterManager.h"
#include "source/render/TFileOutputTask.h"
#include "source/transport/Playback.h"
#include "source/transport/RecordingState.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstring>

Q_LOGGING_CATEGORY(LogRecorder, "Log.Recording", QtInfoMsg)

// A request's answer, shared by the waiting caller and the event that carries the request: a caller
// that gave up leaves it to the recorder, which then keeps what it would have handed back.
struct TRecorderReply
{
  // Settles the race between a caller that gives up and a recorder that answers: abandoned is
  // written and read under it.
  QMutex mutex;
  TThreadEvent done{false};
  // Used by the hold request alone: the recorder thread sleeps on it until ReleaseThread sets it
  // or the hold times out.
  TThreadEvent release{false};
  bool abandoned = false;
  // Filled by a stop request; ownership passes to the caller of Stop, which has to finish the
  // task.
  TFileOutputTask* task = nullptr;
  int64_t pauseResult = 0;
};

// The recorder object lives on this thread, so its posted events are delivered inside exec(); the
// destructor's quit() makes exec() return and the thread end.
class TRecorderThread : public TThread
{
public:
  TRecorderThread() : TThread("TRecorder") {}
  int MainLoop() override
  {
    // Reports of this thread go to the window as posted events, never as message boxes here.
    TBypassExceptionMessages const quiet(true);
    exec();
    return 1;
  }
};

namespace
{
int s_loopEnteredType = -1;
int s_startType = -1;
int s_stopType = -1;
int s_pauseType = -1;
int s_secureLockType = -1;
int s_datIdType = -1;
int s_messageType = -1;

// Posted once by the constructor; its delivery proves that the event loop is running.
QEvent::Type EvLoopEntered()
{
  return QEvent::Type(RegisterNewCustomEventType(&s_loopEnteredType, "EvLoopEntered"));
}

// Holds the recorder thread until the window releases it.
QEvent::Type EvSecureLock()
{
  return QEvent::Type(RegisterNewCustomEventType(&s_secureLockType, "EvSecureLock"));
}

QString UnknownErrorText()
{
  return QCoreApplication::translate("TRecorder",
                                     "An unknown error occurred while trying to record. Please try again.");
}

QString CannotOpenText()
{
  return QCoreApplication::translate(
      "TRecorder",
      "Cannot open Wave device for recording. Are you sure your audio device supports the "
      "currently specified sample rate and/or bit resolution?\nCheck also if the input of the audio "
      "device is in slave or auto-sync mode.");
}

// Splits interleaved frames into channel rows; the usual channel counts with a stride the compiler
// knows.
template<int N> void DeinterleaveFixed(float const* samples, int frames, float* const* rows)
{
  float* out[N];
  for (int c = 0; c < N; ++c)
    out[c] = rows[c];
  // With N = 2 the samples L0 R0 L1 R1 become row 0 = L0 L1 and row 1 = R0 R1.
  for (int i = 0; i < frames; ++i, samples += N)
    for (int c = 0; c < N; ++c)
      out[c][i] = samples[c];
}

// When kept is below channels, the surplus channels of a frame are skipped but the stride stays
// channels, so the following frames still line up. The fixed versions need both counts to be
// equal.
void Deinterleave(float const* samples, int channels, int kept, int frames, float* const* rows)
{
  if (kept == channels)
    switch (channels)
    {
    case 1:
      return DeinterleaveFixed<1>(samples, frames, rows);
    case 2:
      return DeinterleaveFixed<2>(samples, frames, rows);
    case 4:
      return DeinterleaveFixed<4>(samples, frames, rows);
    case 6:
      return DeinterleaveFixed<6>(samples, frames, rows);
    case 8:
      return DeinterleaveFixed<8>(samples, frames, rows);
    default:
      break;
    }
  for (int i = 0; i < frames; ++i, samples += channels)
    for (int c = 0; c < kept; ++c)
      rows[c][i] = samples[c];
}

// Whether a render job holds the audio input.
bool ExistPlaybackAntagonistTask()
{
  return TThreadControllerModel::Instance().ExistPlaybackAntagonistTask();
}

class TStreamingRecordDevice : public IRecordDevice
{
public:
  bool EnsureDevice() override
  {
    // The engine is asked at every call, but the flag is sticky: once a device was set up, a later
    // failure no longer turns the answer to false.
    m_setUp = ::EnsureAudioDevice(nullptr) || m_setUp;
    return m_setUp;
  }
  bool WasEverSetUp() const override { return m_setUp; }
  int PrepareRecording(int sampleRate, uint64_t channelMask, int channels, int32_t* blockBytes,
                       uint32_t* sampleFormat) override
  {
    // Indexed by device port; the value is the channel number within the recording, or -1 for a
    // port that is not recorded.
    std::vector<int32_t> map;
    if (g_streamingEngine)
    {
      // The audio connections give the device port of each input channel: the asked channels that have
      // one are recorded, numbered in the order of the channels, so that a file's left channel is the
      // connections' left whatever port feeds it.
      std::vector<std::pair<int32_t, int32_t>> recorded; // channel, port
      for (size_t port = 0; port < g_inputPortMap.size(); ++port)
      {
        int32_t const channel = g_inputPortMap[port];
        // The range test comes before the shift, because shifting a 64-bit mask by a negative
        // count or by 64 and more is undefined.
        if (channel >= 0 && channel < 64 && ((channelMask >> channel) & 1))
          recorded.emplace_back(channel, int32_t(port));
      }
      // With mask 3 and a port map of {1, 0}, the pairs (1,0) and (0,1) sort to (0,1) and (1,0).
      // Port 1 then feeds record channel 0 and port 0 feeds record channel 1.
      std::sort(recorded.begin(), recorded.end());
      map.assign(g_inputPortMap.size(), -1);
      for (size_t k = 0; k < recorded.size(); ++k)
        map[size_t(recorded[k].second)] = int32_t(k);
      // The count differs as well when two ports carry the same asked channel; that too is
      // refused, since the record buffers are sized for exactly the asked number of channels.
      if (int(recorded.size()) != channels)
      {
        // Channels asked for that no port feeds: nothing is recorded, and the user is sent to the
        // audio connections.
        qCInfo(LogAudioStreaming()) << "Unvalid VST Audio Connections for recording";
        if (g_postAudioConnectionConfigWarning)
          g_postAudioConnectionConfigWarning();
        return kNoConnections;
      }
      QString line;
      for (int32_t const channel : map)
        line += QString::number(channel) + QLatin1Char(' ');
      qCInfo(LogAudioStreaming()).noquote() << "Record mask" << line;
    }
    else
    {
      // Without the device engine: one record channel per asked input, in mask order.
      int next = 0;
      // Mask 5 with two channels gives 0, -1, 1; the loop ends once the last asked channel has its
      // number.
      for (int bit = 0; bit < 64 && next < channels; ++bit)
        map.push_back((channelMask >> bit) & 1 ? next++ : -1);
    }
    int32_t bytes = 0;
    int32_t type = 0;
    int const answer = PrepareStreaming(2, map, {}, {}, sampleRate, 0, &bytes, &type, false);
    // Both 0 and 2 count as prepared. Other answers go back to StartInternal, which words -2 as a
    // refused sample rate and the rest as a device that cannot be opened.
    if (answer != 0 && answer != 2)
      return answer == -2 ? -2 : answer;
    // The engine answers the bytes of one channel's block; the record buffers hold every channel.
    *blockBytes = bytes * channels;
    *sampleFormat = 0x40111;
    return 0;
  }
  int OpenRecordDevice() override { return StartStreaming(true, false) == 0 ? 0 : -1; }
  void CloseRecordDevice() override { StopStreaming(true, false); }
  void ResetRecordDevice() override { FlushStreaming(false); }
  int AddRecordBuffer(wavehdr_tag* header) override { return PushRecordBuffer(header) == 0 ? 0 : -1; }
  void StartRecordDevice(QObject* target, bool monitorInput, bool mix) override
  {
    SetRecordTarget(target, monitorInput, mix);
  }

private:
  bool m_setUp = false;
};
} // namespace

IRecordDevice::~IRecordDevice() = default;

IRecordDevice& StreamingRecordDevice()
{
  // Built at the first call and shared by every caller from then on; C++ makes this initialisation
  // happen once even when threads race for it.
  static TStreamingRecordDevice device;
  return device;
}

TSplitRecordEvent::TSplitRecordEvent(TFileOutputTask* finishedTask, TFileName const& name, int partIndex)
    : QEvent(QEvent::Type(EvSplitRecord())), finished(finishedTask), finishedName(name), part(partIndex)
{
}

// The event owns the finished part as long as the pointer is set. If it is destroyed undelivered
// or unhandled, the file is still closed and its task freed; a receiver that takes the task over
// has to clear the pointer.
TSplitRecordEvent::~TSplitRecordEvent()
{
  if (finished)
    TRecorder::FinishTask(finished);
}

TDatIdEvent::TDatIdEvent(int64_t at) : QEvent(EventType()), position(at) {}

QEvent::Type TDatIdEvent::EventType()
{
  return QEvent::Type(RegisterNewCustomEventType(&s_datIdType, "TDatIdEvent"));
}

TRecorderMessageEvent::TRecorderMessageEvent(QString const& message, bool ends)
    : QEvent(EventType()), text(message), endsTake(ends)
{
}

QEvent::Type TRecorderMessageEvent::EventType()
{
  return QEvent::Type(RegisterNewCustomEventType(&s_messageType, "TRecorderMessage"));
}

// Holds copies of the start arguments, the file name included, because a caller that stopped
// waiting may have destroyed its own before the recorder reads them.
struct TRecorder::TStartRequest
{
  // In frames; 0 means the take is not split.
  int64_t splitLength = 0;
  bool hasName = false;
  TFileName fileName;
  TAudioFileFormatConfig format;
  uint64_t channelMask = 3;
  bool monitorOnly = false;
  bool monitorInput = true;
  bool mix = true;
  bool startIds = false;
  TRecordSplitNaming naming;
};

namespace
{
// A window request: the window waits on the reply until the recorder answers.
class TRequestEvent : public QEvent
{
public:
  TRequestEvent(QEvent::Type type, std::shared_ptr<TRecorderReply> answer)
      : QEvent(type), reply(std::move(answer))
  {
  }
  // Shared, so the reply outlives whichever side finishes first: the recorder may still answer
  // into it after the caller has left.
  std::shared_ptr<TRecorderReply> reply;
};

class TStartRecordEvent : public TRequestEvent
{
public:
  TStartRecordEvent(std::shared_ptr<TRecorderReply> answer, std::shared_ptr<void> what)
      : TRequestEvent(EventType(), std::move(answer)), start(std::move(what))
  {
  }
  static QEvent::Type EventType()
  {
    return QEvent::Type(RegisterNewCustomEventType(&s_startType, "TStartRecordEvent"));
  }
  // Held as void because the request type is nested in TRecorder; the shared pointer remembers the
  // right deleter, and customEvent casts it back to TStartRequest.
  std::shared_ptr<void> start; // the recorder's start request
};

// The file task of the capture goes into the reply.
class TStopRecordEvent : public TRequestEvent
{
public:
  explicit TStopRecordEvent(std::shared_ptr<TRecorderReply> answer)
      : TRequestEvent(EventType(), std::move(answer))
  {
  }
  static QEvent::Type EventType()
  {
    return QEvent::Type(RegisterNewCustomEventType(&s_stopType, "TStopRecordEvent"));
  }
};

class TPauseRecordEvent : public TRequestEvent
{
public:
  TPauseRecordEvent(std::shared_ptr<TRecorderReply> answer, bool pauseIt, int32_t keep)
      : TRequestEvent(EventType(), std::move(answer)), pause(pauseIt), keepMs(keep)
  {
  }
  static QEvent::Type EventType()
  {
    return QEvent::Type(RegisterNewCustomEventType(&s_pauseType, "TPauseRecordEvent"));
  }
  bool pause = false;
  int32_t keepMs = 0; // negative: keep all
};
} // namespace

TRecorder::TRecorder(IRecordDevice& device) : m_device(device)
{
  m_thread = new TRecorderThread();
  // From here on, events posted to this object are handled on m_thread. The move comes before any
  // event is posted, so none can run on the constructing thread.
  moveToThread(m_thread);
  m_thread->SetupAndRun(QThread::HighestPriority);
  QCoreApplication::postEvent(this, new QEvent(EvLoopEntered()));
  if (!m_loopEntered.WaitForIt(kReplyTimeoutMs))
    qCWarning(LogRecorder) << "The recorder thread did not start in time";
}

// The order matters: Stop needs a living event loop, so the thread is ended after it, and the
// members the recorder thread uses are freed after the wait for its end.
TRecorder::~TRecorder()
{
  // Whatever is still recording is finished, so nothing recorded is lost.
  if (g_recorderRunning.load())
    FinishTask(Stop());
  // A stop whose caller timed out may have left its file here; it is closed like any other take.
  FinishTask(TakeOrphanedTask());
  m_thread->quit();
  m_thread->WaitForEnd(kReplyTimeoutMs);
  delete m_nextTask;
  delete m_fileTask;
  DeleteBlocks();
  delete m_thread;
}

// Posts the event and waits for the answer, returning null when the caller gave up. The event
// belongs to Qt once posted and must not be touched afterwards.
std::shared_ptr<TRecorderReply> TRecorder::Post(QEvent* event, std::shared_ptr<TRecorderReply> const& reply)
{
  QCoreApplication::postEvent(this, event);
  if (reply->done.WaitForIt(kReplyTimeoutMs))
    return reply;
  QMutexLocker const lock(&reply->mutex);
  // The answer may have come between the end of the wait and the taking of the lock; it then still
  // counts as in time.
  if (reply->done.IsSet())
    return reply;
  reply->abandoned = true;
  qCWarning(LogRecorder) << "The recorder did not answer in time";
  return nullptr;
}

void TRecorder::StartRecording(bool stopPlayback, int64_t splitLength, TFileName const* fileName,
                               TAudioFileFormatConfig const& format, uint64_t channelMask, bool getStartIds,
                               bool monitorInput, bool mixWithPlayback, TRecordSplitNaming const& naming)
{
  // Lets one request at a time through, so a second caller waits here until the first has its
  // answer or has timed out.
  QMutexLocker const one(&m_requestMutex);
  if (!m_device.EnsureDevice())
    return;
  if (stopPlayback)
    StopPlayback();
  // With the device engine, a playback running at another rate than the take ends first: a
  // playback at 48000 Hz stops before a take at 44100 Hz.
  if (g_streamingEngine && IsPlaybackActive() && format.m_sampleRate != GetStreamingSampleRate())
    StopPlayback();
  if (ExistPlaybackAntagonistTask())
  {
    PostToTarget(new TRecorderMessageEvent(
        QCoreApplication::translate("TRecorder", "Playback and recording cannot start while a file "
                                                 "is being rendered with a plug-in using an ASIO input.")));
    return;
  }
  auto request = std::make_shared<TStartRequest>();
  request->splitLength = std::max<int64_t>(0, splitLength);
  request->hasName = fileName && !fileName->IsEmpty();
  if (request->hasName)
    request->fileName = *fileName;
  request->format = format;
  request->channelMask = channelMask;
  request->startIds = getStartIds;
  request->monitorInput = monitorInput;
  request->mix = mixWithPlayback;
  request->naming = naming;
  auto reply = std::make_shared<TRecorderReply>();
  // The result is not looked at: a failed start reaches the window as a message event and leaves
  // g_recorderRunning false.
  Post(new TStartRecordEvent(reply, request), reply);
}

void TRecorder::StartMonitoring(bool stopPlayback, TSamplePattern const& pattern, uint64_t channelMask,
                                bool mixWithPlayback)
{
  QMutexLocker const one(&m_requestMutex);
  if (!m_device.EnsureDevice())
    return;
  if (stopPlayback)
    StopPlayback();
  // The request leaves out name, split length and start identifiers, so the defaults of
  // TStartRequest apply to them.
  auto request = std::make_shared<TStartRequest>();
  request->format = TAudioFileFormatConfig(pattern, 0);
  request->channelMask = channelMask;
  request->monitorOnly = true;
  request->monitorInput = true;
  request->mix = mixWithPlayback;
  auto reply = std::make_shared<TRecorderReply>();
  Post(new TStartRecordEvent(reply, request), reply);
}

// The caller owns the returned task and has to finish it, normally with FinishTask. Null means
// that there was no file to hand over or that the answer came too late; in the latter case the
// recorder may have kept the file for TakeOrphanedTask.
TFileOutputTask* TRecorder::Stop()
{
  QMutexLocker const one(&m_requestMutex);
  if (!m_device.WasEverSetUp() && !g_recorderRunning.load())
    return nullptr;
  auto reply = std::make_shared<TRecorderReply>();
  auto const answered = Post(new TStopRecordEvent(reply), reply);
  return answered ? answered->task : nullptr;
}

// A negative keepMs replays the whole pause memory on resuming. The result is worked out in
// customEvent; 0 is also returned when the recorder did not answer in time.
int64_t TRecorder::Pause(bool pause, int32_t keepMs)
{
  QMutexLocker const one(&m_requestMutex);
  auto reply = std::make_shared<TRecorderReply>();
  auto const answered = Post(new TPauseRecordEvent(reply, pause, keepMs), reply);
  return answered ? answered->pauseResult : 0;
}

// On true the recorder thread is parked inside customEvent, and blocks that fill meanwhile queue
// up as events. Pair it with ReleaseThread, since the hold otherwise lasts until kHoldTimeoutMs
// has passed.
bool TRecorder::HoldThread()
{
  QMutexLocker const one(&m_requestMutex);
  auto reply = std::make_shared<TRecorderReply>();
  if (!Post(new TRequestEvent(EvSecureLock(), reply), reply))
    return false;
  m_hold = reply;
  return true;
}

void TRecorder::ReleaseThread()
{
  // Without a hold, or at a second release, there is nothing to do.
  if (m_hold)
    m_hold->release.SetTrue();
  m_hold.reset();
}

// Swaps the file between two blocks, as WriteToFile writes under the same lock. The caller owns
// the returned task; the frame count restarts at 0, so a split length is measured from the new
// file's start.
TFileOutputTask* TRecorder::ExchangeFileOutputTask(TFileOutputTask* task)
{
  QMutexLocker const lock(&m_mutex);
  TFileOutputTask* previous = m_fileTask;
  m_fileTask = task;
  m_framesInCurrentFile = 0;
  m_currentName = GetTaskFileName(task);
  if (task && !m_currentName.IsEmpty())
    SetRecordedFileName(m_currentName, task);
  return previous;
}

TFileOutputTask* TRecorder::CreateFileOutputTask(TFileName const* fileName)
{
  TSamplePattern pattern = m_filePattern;
  pattern.m_formatFlags = 0x40111;
  // The recorder hands over one row per channel, whatever order the device delivered.
  pattern.m_interleaved = false;
  bool const named = fileName && !fileName->IsEmpty();
  TFileOutputTaskOptions options;
  // A crash leaves the take to be offered at the next start.
  options.recording = true;
  auto* task =
      new TFileOutputTask(m_format, nullptr, nullptr, pattern, -1, named ? fileName : nullptr, options);
  task->SetKeepWrittenOnFailure(true);
  // Failures are not reported by the task; WriteBlock returns them and ReportTooLarge or
  // ReportWriteFailure tells the window.
  task->SetReportErrors(false);
  if (int64_t const limit = m_fileSizeLimit.load(); limit > 0)
    task->SetSizeLimit(limit);
  // The disk is written by the task's own thread: this thread only hands the blocks over, and waits
  // for the disk only when a second of input is still unwritten.
  task->StartWriterThread(std::max<int64_t>(65536, m_filePattern.m_sampleRate));
  // The task itself keeps its file in the audio-file log, with the file's own format, while it
  // writes: a crash leaves it to be recovered at the next start.
  return task;
}

TFileOutputTask* TRecorder::TakeOrphanedTask()
{
  // Reading and clearing are one atomic step, so two callers can never both receive the same task.
  return m_orphan.exchange(nullptr);
}

void TRecorder::FinishedWithRecordedFile(TFileOutputTask const* task, TFileName const& name)
{
  ClearRecordedFileName(task);
  if (!name.IsEmpty())
    UnlogAudioFile(name, true);
}

// Closes the file, removes it from the log and frees the task, which must not be used afterwards.
// A TException from closing gives false but does not skip the cleanup.
bool TRecorder::FinishTask(TFileOutputTask* task)
{
  if (!task)
    return false;
  // Read now, because the name comes from the task, which is deleted below.
  TFileName const name = GetTaskFileName(task);
  bool ok = false;
  try
  {
    ok = task->Close(true);
  }
  catch (TException const&)
  {
  }
  FinishedWithRecordedFile(task, name);
  delete task;
  return ok;
}

TFileName TRecorder::GetTaskFileName(TFileOutputTask const* task)
{
  if (!task || task->GetSubTaskCount() == 0)
    return TFileName();
  return task->GetSubTask(0)->GetResultName();
}

// Hands out the oldest unread hint. With 100 slots, the write index at 2 and 5 unread, the index
// is -3, which wraps to 97.
bool TRecorder::PopLevelHint(TRecordLevelHint* hint)
{
  QMutexLocker const lock(&m_mutex);
  if (m_unreadHints <= 0 || m_hints.empty())
    return false;
  int index = m_hintWrite - m_unreadHints;
  if (index < 0)
    index += int(m_hints.size());
  *hint = m_hints[size_t(index)];
  --m_unreadHints;
  return true;
}

int64_t TRecorder::GetFramesWritten()
{
  QMutexLocker const lock(&m_mutex);
  if (!m_fileTask || m_fileTask->GetSubTaskCount() == 0)
    return 0;
  return m_fileTask->GetSubTask(0)->GetWrittenFrameCount();
}

// Takes ownership of the event. Deleting it when no window listens also runs its destructor, which
// matters for events that own a file.
void TRecorder::PostToTarget(QEvent* event)
{
  if (QObject* target = m_notifyTarget.load())
    QCoreApplication::postEvent(target, event);
  else
    delete event;
}

// ---- recorder thread ----

void TRecorder::customEvent(QEvent* event)
{
  QEvent::Type const type = event->type();
  if (type == EvLoopEntered())
  {
    event->accept();
    m_loopEntered.SetTrue();
    return;
  }
  if (type == QEventWAVEHDR::EventType())
  {
    OnBufferFull(*static_cast<QEventWAVEHDR*>(event));
    event->accept();
    return;
  }
  bool const pausing = type == TPauseRecordEvent::EventType();
  if (type != TStartRecordEvent::EventType() && type != TStopRecordEvent::EventType() && !pausing &&
      type != EvSecureLock())
  {
    QObject::customEvent(event);
    return;
  }
  // The event types left here all derive from TRequestEvent or are one, which is what makes the
  // cast below valid.
  event->accept();
  TRecorderReply& reply = *static_cast<TRequestEvent*>(event)->reply;
  if (type == TStartRecordEvent::EventType())
    StartInternal(*std::static_pointer_cast<TStartRequest>(static_cast<TStartRecordEvent*>(event)->start),
                  reply);
  else if (type == TStopRecordEvent::EventType())
  {
    TFileOutputTask* task = StopInternal();
    QMutexLocker const lock(&reply.mutex);
    if (reply.abandoned)
    {
      // Its caller gave up waiting: keep the file for whoever asks next, never in a dead slot.
      KeepOrphan(task);
    }
    else
      reply.task = task;
  }
  else if (pausing)
  {
    auto const* pause = static_cast<TPauseRecordEvent*>(event);
    int64_t const replayed = SetPausedInternal(pause->pause, pause->keepMs);
    // Taken frames include those that came in during the pause, and the replay does not count them
    // again. With 480000 frames taken and 48000 replayed the answer is 432000, where the replayed
    // part begins, or -48000 if no playback was active at the start.
    reply.pauseResult = m_playbackActiveAtStart ? m_framesTaken.load() - replayed : -replayed;
  }
  else
  {
    {
      QMutexLocker const lock(&reply.mutex);
      // Nobody is left to release the thread, so the hold is skipped instead of running to its
      // time limit.
      if (reply.abandoned)
        return;
      reply.done.SetTrue();
    }
    // Bounded: a window that never releases does not stop the recording.
    if (!reply.release.WaitForIt(kHoldTimeoutMs))
      qCWarning(LogRecorder) << "The recorder released itself after a hold that was not ended";
    return;
  }
  {
    QMutexLocker const lock(&reply.mutex);
    // Set after the request has been carried out, so a caller that wakes up finds the result
    // already in the reply.
    reply.done.SetTrue();
  }
  if (pausing)
    emit SignalPausing(m_paused.load());
  else
    emit SignalPausing(g_recorderRunning.load() && !m_monitorOnly.load());
}

void TRecorder::DeleteBlocks()
{
  m_blocks.clear();
}

// Undoes a start from whatever point it reached, with either task slot possibly empty. An empty
// text means that no message is sent.
void TRecorder::FailStart(QString const& text)
{
  {
    QMutexLocker const lock(&m_mutex);
    for (TFileOutputTask** slot : {&m_fileTask, &m_nextTask})
      if (*slot)
      {
        TFileName const name = GetTaskFileName(*slot);
        (*slot)->Close(false);
        FinishedWithRecordedFile(*slot, name);
        delete *slot;
        *slot = nullptr;
      }
  }
  // The device goes before the blocks, because the headers it was given point into their memory.
  m_device.CloseRecordDevice();
  DeleteBlocks();
  g_recorderRunning = false;
  g_recorderMonitoringOnly = false;
  m_paused = false;
  if (!text.isEmpty())
    PostToTarget(new TRecorderMessageEvent(text));
}

void TRecorder::StartInternal(TStartRequest const& request, TRecorderReply&)
{
  if (g_recorderRunning.load())
  {
    // A running take wins and the new request is dropped; mere monitoring gives way. Monitoring
    // creates no file task, so deleting the null result below does nothing.
    if (!m_monitorOnly.load())
      return;
    delete StopInternal();
  }
  m_failed = false;
  m_tooLargeReported = false;
  m_stopping = false;
  m_splitLength = request.monitorOnly ? 0 : request.splitLength;
  m_monitorOnly = request.monitorOnly;
  m_fileTask = nullptr;
  m_nextTask = nullptr;
  m_framesSinceStart = 0;
  m_framesInCurrentFile = 0;
  m_partNumber = 0;

  m_format = request.format;
  // An empty mask is read as 3, the first two channels; a mask of 0xF gives four.
  int const channels = std::max(1, int(__builtin_popcountll(request.channelMask ? request.channelMask : 3)));
  m_streamPattern = m_format.GetSamplePattern(channels);
  m_streamPattern.SetMask(request.channelMask ? request.channelMask : 3, -1, 0);
  m_streamPattern.m_interleaved = true;
  if (m_streamPattern.m_sampleRate <= 0)
    m_streamPattern.m_sampleRate = 44100;
  // Copied before the device's sample format replaces the requested one in the stream pattern, so
  // the file pattern keeps the request.
  m_filePattern = m_streamPattern;
  int const rate = m_streamPattern.m_sampleRate;
  m_smoothing.assign(size_t(channels), 0.0);

  // Looking for start identifiers needs exactly the first two channels and this one sample format;
  // OnBufferFull tests the device's actual format again before it scans.
  m_startIds = request.startIds && request.channelMask == 3 && m_streamPattern.m_formatFlags == 0x20605;
  m_detector.Reset();
  DeleteBlocks();

  try
  {
    int32_t blockBytes = 0;
    // Goes in as the wish and comes back as the format the device will deliver, which decides the
    // conversion branch in OnBufferFull.
    uint32_t sampleFormat = uint32_t(m_streamPattern.m_formatFlags);
    int const prepared =
        m_device.PrepareRecording(rate, request.channelMask, channels, &blockBytes, &sampleFormat);
    if (prepared == IRecordDevice::kNoConnections)
    {
      // Reported by the audio-connection warning.
      FailStart(QString());
      return;
    }
    if (prepared != 0)
    {
      qCInfo(LogRecorder).nospace() << "Can't open #1 - " << prepared << " " << rate << " " << channels;
      FailStart(prepared == -2
                    ? QCoreApplication::translate(
                          "TRecorder", "The audio-card input could not be set to this sample rate: %1 Hz")
                          .arg(rate)
                    : CannotOpenText());
      return;
    }
    m_deviceSampleFormat = sampleFormat;
    m_deviceBlockBytes = blockBytes;
    m_streamPattern.m_formatFlags = int32_t(sampleFormat);
    if (m_device.OpenRecordDevice() != 0)
    {
      FailStart(CannotOpenText());
      return;
    }
    {
      // Drops level hints of the previous session that were not read; PopLevelHint uses the same
      // counters from other threads.
      QMutexLocker const lock(&m_mutex);
      m_unreadHints = 0;
      m_hintWrite = 0;
    }
    if (!m_monitorOnly.load())
    {
      m_currentName = request.hasName ? request.fileName : TFileName();
      TFileOutputTask* task = CreateFileOutputTask(request.hasName ? &request.fileName : nullptr);
      {
        QMutexLocker const lock(&m_mutex);
        m_fileTask = task;
      }
      m_currentName = GetTaskFileName(task);
      if (request.hasName)
        SetRecordedFileName(request.fileName, task);
      if (m_splitLength > 0)
      {
        m_naming = request.naming;
        if (m_naming.base.IsEmpty())
        {
          // The last dot counts as an extension only when it follows the last slash.
          // "/takes/jam.v2.wav" gives base "/takes/jam.v2" and ".wav", while "/my.dir/jam" stays
          // whole with an empty extension.
          QString const full = m_currentName.qString();
          int const dot = full.lastIndexOf(QLatin1Char('.'));
          int const slash = full.lastIndexOf(QLatin1Char('/'));
          m_naming.base = TFileName(dot > slash ? full.left(dot) : full);
          m_naming.extension = dot > slash ? full.mid(dot) : QString();
        }
        m_nextNumber = m_naming.firstNumber;
        PrepareNextPart();
      }
    }
    int const bytes = RecordBlockBytes(channels, blockBytes);
    int const count = RecordBlockCount(rate, channels, blockBytes, m_monitorOnly.load());
    for (int i = 0; i < count; ++i)
    {
      auto block = std::make_unique<AudioBlock>();
      block->data.assign(size_t(bytes) / sizeof(float), 0.0f);
      block->header.data = block->data.data();
      block->header.bufferLength = bytes;
      // Carries the block's address through the device, so that ProcessBuffer can find the block
      // again from the returned header.
      block->header.user = reinterpret_cast<uint64_t>(block.get());
      AudioBlock* raw = block.get();
      // Stored before the device gets the header. Growth of the vector moves the owning pointers,
      // not the blocks, so addresses already handed out stay valid.
      m_blocks.push_back(std::move(block));
      if (m_device.AddRecordBuffer(&raw->header) != 0)
      {
        FailStart(UnknownErrorText());
        return;
      }
      raw->atDevice = true;
    }
    m_smoothA = LevelSmoothingCoefficient(rate);
    // A capacity of 0 makes the first paused block allocate the ring, with the pause memory length
    // set at that moment.
    m_ring.clear();
    m_ringCapacity = m_ringFill = m_ringWrite = 0;
    m_framesTaken = 0;
    m_pauseResult = 0;
    // Blocks that fill from now on are posted to this thread, which is still busy here. They are
    // handled after this method returns, when g_recorderRunning is set; OnBufferFull would drop
    // them otherwise.
    m_device.StartRecordDevice(this, request.monitorInput, request.mix);
    g_recorderRunning = true;
    g_recorderMonitoringOnly = m_monitorOnly.load();
    m_playbackActiveAtStart = IsPlaybackActive();
    m_playbackPositionAtStart = std::max<int64_t>(0, GetPlaybackPosition());
  }
  catch (TException const& exception)
  {
    FailStart(exception.HasMessage() ? QString::fromUtf16(exception.GetMessage()) : UnknownErrorText());
  }
  catch (...)
  {
    FailStart(QString());
  }
}

// Called at the start and after each split, so the next file exists before its first frame is due.
// A part that is already waiting is kept.
void TRecorder::PrepareNextPart()
{
  if (m_splitLength <= 0 || m_nextTask)
    return;
  try
  {
    // Never a name that is taken: an earlier take is neither deleted nor overwritten.
    TFileName name = NextFreeRecordName(m_naming.base, m_nextNumber, m_naming.extension);
    // Without a free name there is no next part, and the take simply continues in the current
    // file.
    if (name.IsEmpty())
      return;
    ++m_nextNumber;
    m_nextTask = CreateFileOutputTask(&name);
    m_nextName = GetTaskFileName(m_nextTask);
  }
  catch (TException const& exception)
  {
    m_nextTask = nullptr;
    PostToTarget(new TRecorderMessageEvent(exception.HasMessage() ? QString::fromUtf16(exception.GetMessage())
                                                                  : UnknownErrorText()));
  }
}

TFileOutputTask* TRecorder::StopInternal()
{
  if (!g_recorderRunning.load() || m_stopping)
    return nullptr;
  // Draining the queue below can reach StopWithoutWindow and so this method again; the flag makes
  // that inner call return null. It also keeps OnBufferFull from handing drained blocks back to
  // the device.
  m_stopping = true;
  bool const monitorOnly = m_monitorOnly.load();
  // The flush makes the device return its buffers, and the drain writes them to the file. Blocks
  // and the running flag have to last until both drains are over, or the end of the take would be
  // lost.
  m_device.ResetRecordDevice();
  // Only this recorder's own queued blocks: no other object's events run here.
  QCoreApplication::sendPostedEvents(this, QEventWAVEHDR::EventType());
  m_device.CloseRecordDevice();
  QCoreApplication::sendPostedEvents(this, QEventWAVEHDR::EventType());
  DeleteBlocks();
  g_recorderRunning = false;
  g_recorderMonitoringOnly = false;
  TFileOutputTask* result = nullptr;
  {
    QMutexLocker const lock(&m_mutex);
    // A task that failed to write keeps what reached the disk; the caller finishes it.
    result = m_fileTask;
    m_fileTask = nullptr;
    if (m_nextTask)
    {
      // The prepared next part holds nothing yet: it goes.
      TFileName const name = GetTaskFileName(m_nextTask);
      m_nextTask->Close(false);
      FinishedWithRecordedFile(m_nextTask, name);
      delete m_nextTask;
      m_nextTask = nullptr;
    }
  }
  // A pause set during monitoring survives it, so the take that follows begins paused.
  if (!monitorOnly)
    m_paused = false;
  m_ring.clear();
  m_ringCapacity = m_ringFill = m_ringWrite = 0;
  m_converted.clear();
  m_framesTaken = 0;
  m_pauseResult = 0;
  return result;
}

// Ending a pause writes the newest part of the pause memory to the file, ahead of the next live
// block, and returns the number of frames written. Starting a pause or repeating the present state
// returns 0.
int64_t TRecorder::SetPausedInternal(bool pause, int32_t keepMs)
{
  if (pause == m_paused.load())
    return 0;
  // Changed before the replay, because WriteBlock would otherwise put the replayed frames back
  // into the ring.
  m_paused = pause;
  if (pause)
    return 0;
  int64_t n = m_ringFill;
  int64_t const limit = keepMs >= 0 ? PauseMemoryFrames(m_streamPattern.m_sampleRate, keepMs) : n;
  // Shortening the fill drops the oldest frames, as the start is counted back from the write
  // position: a fill of 96000 with a limit of 24000 keeps the last 24000.
  if (n > limit)
    n = m_ringFill = limit;
  int64_t written = 0;
  size_t const channels = m_ring.size();
  std::vector<float const*> rows(channels);
  while (n > 0 && m_ringCapacity > 0)
  {
    // With capacity 100, write position 30 and fill 50 the start is -20, so 80. The first run
    // takes 20 frames up to the ring's end and the second takes 30 from its beginning.
    int64_t start = m_ringWrite - m_ringFill;
    if (start < 0)
      start += m_ringCapacity;
    int64_t const run = std::min(n, m_ringCapacity - start);
    for (size_t c = 0; c < channels; ++c)
      rows[c] = m_ring[c].data() + start;
    bool tooLarge = false;
    // Neither counted nor metered, as both were done when the frames arrived during the pause.
    if (!WriteBlock(rows.data(), int(run), false, false, &tooLarge))
    {
      m_ringFill = 0;
      break;
    }
    written += run;
    m_ringFill -= run;
    n -= run;
  }
  m_ringFill = 0;
  return written;
}

TRecorder::AudioBlock* TRecorder::ProcessBuffer(wavehdr_tag const& header)
{
  auto* block = reinterpret_cast<AudioBlock*>(header.user);
  // The address is compared with the blocks still owned before it is used, so a header left over
  // from a deleted block gives null.
  auto const found = std::find_if(m_blocks.begin(), m_blocks.end(),
                                  [block](std::unique_ptr<AudioBlock> const& b) { return b.get() == block; });
  if (found == m_blocks.end())
    return nullptr;
  block->atDevice = false;
  return header.bytesRecorded == 0 ? nullptr : block;
}

void TRecorder::OnBufferFull(wavehdr_tag const& header)
{
  if (m_failed.load() || !g_recorderRunning.load())
    return;
  AudioBlock* const block = ProcessBuffer(header);
  if (!block)
    return;
  int const channels = m_streamPattern.m_channelCount;
  // Four bytes per sample in both formats handled below: 4096 bytes of two channels are 512
  // frames.
  int const frames = int(header.bytesRecorded / uint32_t(channels * 4));
  TAudioMeterManager* const meters = m_meterManager.load();
  // The conversion buffers grow to the largest block seen and are reused. StopInternal empties
  // them, so a new session passes here again and tells the meters its pattern.
  if (m_converted.size() != size_t(channels) || (frames > 0 && m_converted[0].size() < size_t(frames)))
  {
    m_converted.assign(size_t(channels), std::vector<float>(size_t(frames)));
    m_rows.assign(size_t(channels), nullptr);
    if (meters)
      meters->StartFeeding(&m_streamPattern, TAudioMeterManager::EStreamRecording, true, 0);
  }
  auto const* words = reinterpret_cast<int32_t*>(block->data.data());
  if (m_deviceSampleFormat == 0x20605)
  {
    if (m_startIds && frames > 0)
      m_detector.Scan(words, frames, m_framesSinceStart.load(), m_framesTaken.load(), m_paused.load(),
                      [this](int64_t position) { PostToTarget(new TDatIdEvent(position)); });
    // The sample sits in the upper 24 bits. Clearing the low byte makes the division exact for
    // negative values too: 0x40000000 becomes 4194304, and that times 1/8388608 is 0.5.
    for (int i = 0; i < frames; ++i)
      for (int c = 0; c < channels; ++c)
        m_converted[size_t(c)][size_t(i)] =
            float((words[i * channels + c] & ~0xFF) / 256) * (1.0f / 8388608.0f);
  }
  else
  {
    float* rows[64];
    int const kept = std::min(channels, 64);
    for (int c = 0; c < kept; ++c)
      rows[c] = m_converted[size_t(c)].data();
    Deinterleave(block->data.data(), channels, kept, frames, rows);
  }
  for (int c = 0; c < channels; ++c)
    m_rows[size_t(c)] = m_converted[size_t(c)].data();
  // One bit for each channel, so two channels give 3. From 64 on the mask is written out, since a
  // shift by the full width is undefined.
  if (meters)
    meters->FeedSamples(m_rows.data(), 0, frames, channels >= 64 ? ~0ull : (1ull << channels) - 1, 0);
  bool tooLarge = false;
  bool const ok = WriteBlock(m_rows.data(), frames, true, true, &tooLarge);
  // The block goes back to the device with the fields of its last use cleared; after a failure or
  // during a stop it stays out of circulation.
  if (ok && !m_stopping)
  {
    block->header.bytesRecorded = 0;
    block->header.flags = 0;
    block->header.reserved = 0;
    block->header.next = nullptr;
    if (m_device.AddRecordBuffer(&block->header) == 0)
      block->atDevice = true;
  }
  // Reporting comes last because without a window it stops the session, which deletes the blocks,
  // this one included. Nothing after it may touch the block.
  if (!ok && tooLarge)
    ReportTooLarge();
  else if (!ok)
    ReportWriteFailure();
}

void TRecorder::ReportTooLarge()
{
  // The file holds everything up to its limit and ends complete; the window decides what follows.
  if (m_tooLargeReported)
    return;
  // Later blocks can hit the same limit before the window stops the take; the flag keeps it to one
  // report until the next start.
  m_tooLargeReported = true;
  QString const text = FileFailureText();
  if (!m_notifyTarget.load())
  {
    StopWithoutWindow();
    return;
  }
  PostRecordError(text);
}

void TRecorder::ReportWriteFailure()
{
  // The file keeps every block written before the failure; the window is told and stops.
  m_failed = true;
  PostRecordError(FileFailureText());
  if (!m_notifyTarget.load())
    StopWithoutWindow();
}

QString TRecorder::FileFailureText()
{
  QMutexLocker const lock(&m_mutex);
  return m_fileTask ? m_fileTask->GetFailureText() : QString();
}

void TRecorder::PostRecordError(QString const& text)
{
  // The text is posted ahead of the error event, and Qt delivers events of equal priority in that
  // order.
  if (!text.isEmpty())
    PostToTarget(new TRecorderMessageEvent(text, true));
  PostToTarget(new QEvent(QEvent::Type(EvRecordError())));
}

// A file nobody takes now waits for whoever asks next; one already waiting is kept, this one finished.
void TRecorder::KeepOrphan(TFileOutputTask* task)
{
  // Ownership of the task ends here for the caller in either case.
  if (task && !m_orphan.load())
    m_orphan.store(task);
  else
    FinishTask(task);
}

// No window is left to stop the session: it stops here and its file waits for whoever asks next.
void TRecorder::StopWithoutWindow()
{
  if (TFileOutputTask* task = StopInternal())
  {
    QMutexLocker const lock(&m_mutex);
    KeepOrphan(task);
  }
}

// Sends a block to the level hints, then to the pause ring or the file. False means the file did
// not take all of it, with tooLarge telling the size limit from a write error. Monitoring returns
// true at once, without hints.
bool TRecorder::WriteBlock(float const* const* channels, int frames, bool countAsTaken, bool meter,
                           bool* tooLarge)
{
  *tooLarge = false;
  if (m_monitorOnly.load())
    return true;
  size_t const count = size_t(m_streamPattern.m_channelCount);
  int const rate = m_streamPattern.m_sampleRate;
  if (meter && frames > 0)
  {
    // The search starts from the first channel's value at the end of the last block, and the hint
    // becomes the highest smoothed value of any metered channel during this one.
    double peak = m_smoothing.empty() ? 0.0 : m_smoothing[0];
    double const a = m_smoothA;
    double const b = 1.0 - a;
    size_t const smoothed = std::min(count, m_smoothing.size());
    // Four channels' smoothers side by side, each with its own running peak, so that no chain waits
    // for another (a lane past the last channel repeats it and is not kept).
    size_t const lanes = std::min<size_t>(smoothed, 64);
    for (size_t first = 0; first < lanes; first += 4)
    {
      size_t const used = std::min<size_t>(4, lanes - first);
      float const* rows[4];
      double y[4];
      double peaks[4];
      for (size_t k = 0; k < 4; ++k)
      {
        // With six channels the second round has two left, so lanes 2 and 3 both repeat channel 5.
        size_t const c = first + std::min(k, used - 1);
        rows[k] = channels[c];
        y[k] = m_smoothing[c];
        peaks[k] = peak;
      }
      for (int i = 0; i < frames; ++i)
        for (size_t k = 0; k < 4; ++k)
        {
          double const s = double(rows[k][i]);
          // A running mean of the squared signal: a steady 0.5 settles at 0.25, and the square
          // root in the hint turns that back into 0.5.
          y[k] = a * y[k] + b * s * s;
          peaks[k] = std::max(peaks[k], y[k]);
        }
      for (size_t k = 0; k < used; ++k)
      {
        m_smoothing[first + k] = y[k];
        peak = std::max(peak, peaks[k]);
      }
    }
    // The duration is cut to whole milliseconds, so 512 frames at 48000 Hz count as 10. The
    // product is formed in 64 bits to keep large blocks from overflowing.
    TRecordLevelHint const hint{float(std::sqrt(float(peak))), int32_t(int64_t(frames) * 1000 / rate)};
    bool post = false;
    {
      QMutexLocker const lock(&m_mutex);
      if (m_hints.empty())
        m_hints.resize(100);
      m_hints[size_t(m_hintWrite)] = hint;
      m_hintWrite = (m_hintWrite + 1) % 100;
      // When nobody reads, new hints overwrite the oldest and the unread count stays at 100.
      m_unreadHints = std::min(100, m_unreadHints + 1);
      post = true;
    }
    if (post && m_notifyTarget.load())
      PostToTarget(new QEvent(QEvent::Type(EvRecordLevelHint())));
  }
  if (m_paused.load())
  {
    if (m_ringCapacity == 0)
    {
      m_ringCapacity = PauseMemoryFrames(rate, m_pauseMemoryMs.load());
      m_ring.assign(count, std::vector<float>(size_t(m_ringCapacity)));
      m_ringFill = m_ringWrite = 0;
    }
    if (m_ringCapacity > 0)
    {
      int first = 0;
      // Of a block longer than the ring just the end is kept: 1000 frames into a ring of 400 start
      // at frame 600.
      if (frames > m_ringCapacity)
        first = int(frames - m_ringCapacity);
      for (int i = first; i < frames;)
      {
        // Copies up to the ring's end and then goes on at its beginning: with capacity 400 and
        // write position 300, 200 frames go in as 100 and 100, leaving the position at 100.
        int64_t const run = std::min<int64_t>(frames - i, m_ringCapacity - m_ringWrite);
        for (size_t c = 0; c < count; ++c)
          std::memcpy(m_ring[c].data() + m_ringWrite, channels[c] + i, size_t(run) * sizeof(float));
        m_ringWrite = (m_ringWrite + run) % m_ringCapacity;
        i += int(run);
      }
      m_ringFill = std::min(m_ringCapacity, m_ringFill + frames - first);
    }
  }
  else if (!WriteToFile(channels, frames, tooLarge))
    return false;
  // Paused frames count as well, so this follows the input's time and not the file's length.
  if (countAsTaken)
    m_framesTaken += frames;
  return true;
}

// Writes the frames in runs, cutting a run where a part ends, so one block can be spread over two
// or more files without losing a frame.
bool TRecorder::WriteToFile(float const* const* channels, int frames, bool* tooLarge)
{
  size_t const count = size_t(m_streamPattern.m_channelCount);
  float const* rows[64];
  int done = 0;
  while (done < frames)
  {
    int n = frames - done;
    bool split = false;
    // Without a next part (it could not be made; the window was told) the take goes on in this file,
    // which its size limit still ends complete.
    if (m_splitLength > 0 && m_nextTask)
    {
      // With a split length of 48000, 47900 frames in the file and a block of 512, 100 frames
      // finish this part and the loop writes the other 412 to the next. A file already past the
      // length gets 0 and is split at once.
      n = int(std::clamp<int64_t>(m_splitLength - m_framesInCurrentFile, 0, n));
      split = m_framesInCurrentFile + n >= m_splitLength;
      // The split comes before the file's size limit: a part never ends cut short.
      int64_t const room = m_fileTask ? m_fileTask->GetFramesBeforeSizeLimit() : n;
      // An empty file without room is not split: the next one might be just as full, and the loop
      // would change files without getting any further.
      if (room < n && (room > 0 || m_framesInCurrentFile > 0))
      {
        n = int(room);
        split = true;
      }
    }
    for (size_t c = 0; c < count && c < 64; ++c)
      rows[c] = channels[c] + done;
    int64_t stored = n;
    bool ok = true;
    {
      QMutexLocker const lock(&m_mutex);
      if (m_fileTask && n > 0)
      {
        // A failed write may still have taken part of the run; the difference shows how much, so
        // the counters below match what the file was given.
        int64_t const before = m_fileTask->GetFramesHandedIn();
        ok = m_fileTask->WriteSamples(rows, n);
        if (!ok)
        {
          *tooLarge = m_fileTask->IsTooLarge() && !m_fileTask->IsWriteFailed();
          stored = m_fileTask->GetFramesHandedIn() - before;
        }
      }
    }
    done += int(stored);
    m_framesSinceStart += stored;
    m_framesInCurrentFile += stored;
    if (!ok)
      return false;
    if (split)
    {
      // The next part was made ready in advance: it takes over at this exact frame.
      TFileOutputTask* finished = nullptr;
      // Saved first, as the name of the next part replaces it before the event is built.
      TFileName const finishedName = m_currentName;
      {
        // Both pointers change under the lock, so a reader such as GetFramesWritten sees either
        // the old part or the new one.
        QMutexLocker const lock(&m_mutex);
        finished = m_fileTask;
        m_fileTask = m_nextTask;
        m_nextTask = nullptr;
      }
      m_currentName = m_nextName;
      m_framesInCurrentFile = 0;
      int const part = m_partNumber++;
      // With a window the event takes the finished part along and the window closes it; otherwise
      // it is closed here, on the recorder thread.
      if (m_notifyTarget.load())
        PostToTarget(new TSplitRecordEvent(finished, finishedName, part));
      else
        FinishTask(finished);
      if (m_fileTask && !m_currentName.IsEmpty())
        SetRecordedFileName(m_currentName, m_fileTask);
      // Made after the switch, so the frames at the split do not wait for it; if it fails,
      // m_nextTask stays null and no further split happens.
      PrepareNextPart();
    }
  }
  return true;
}
