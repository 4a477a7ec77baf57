/*
 * Runs one chain of audio elements on a thread of its own, block by block and in one or more
 * passes. The thread builds and opens the elements from the description, signals the launcher
 * through runEvent, then idles or processes according to status and command. Other threads change
 * the chain only between blocks: Suspend takes the command mutex and waits until the loop lets go
 * of the chain, the state mutex is locked after it, and Resume comes last. Elements reach back
 * into the queue through Callback, for figures, pushed samples or a request to stop. A kill ends
 * the loop, which destroys the elements and posts an event that leaves the deletion to the owner.
 */
#include "source/AudioEngine/TAudioQueue.h"

#include "core/runtime/Trace.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "source/AudioEngine/AudioQueueStatus.h"
#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/PlugIns/PluginErrors.h"
#include "source/documents/base/CustomEventTypes.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <thread>

namespace
{
constexpr char kSourceName[] = "source/AudioEngine/ae_AudioQueue";
// Both the width of the queue's buffers and the limit on the channel count an element may leave in
// the format record: 8 passes, 9 is refused with EErrInputChannels.
constexpr int kMaxChainChannels = 8;

// Shared by all queues of the process, so an element that asks EQueueRearranging also gets 1 while
// another queue's chain is being changed.
std::atomic<int32_t> s_rearranging{0};
// Atomic because Report reads it on whichever thread reports, with no lock against a change of
// observer.
std::atomic<FnAudioQueueStatus> s_statusObserver{nullptr};

void SleepMs(int ms)
{
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool IsResampler(TPluginRef const& ref)
{
  return ref.GetName() == QLatin1String("Resampler") && ref.GetKind() == 1;
}

// Kind 2 itself, or a kind with bit 8: kind 10 (8 + 2) is asked for its pass count, kind 1 is not
// and adds no pass.
bool AsksPassCount(int kind)
{
  return kind == 2 || (kind & 8) != 0;
}
} // namespace

// Null switches the notification off, as Report tests the pointer before it calls.
void SetAudioQueueStatusObserver(FnAudioQueueStatus observer)
{
  s_statusObserver.store(observer);
}

// The block size is raised to at least 1 because the buffers are sized from it. Nothing is built
// here: the elements are made later by MainLoop, on the queue's own thread.
TAudioQueue::TAudioQueue(int launchFlagValue, char const* threadName,
                         TQueueDescription const& queueDescription, TSeriesContext const* series,
                         int seriesIndexValue)
    : TThread(threadName), description(queueDescription), kind(queueDescription.kind),
      blockSize(std::max(1, queueDescription.blockSize)), owner(queueDescription.owner),
      launchFlag(launchFlagValue), seriesIndex(seriesIndexValue)
{
  if (series)
    seriesContext = *series;
  // Gives the object the affinity of the thread it represents, so that events posted to it are not
  // served by the creator's event loop.
  moveToThread(this);
}

// Blocks until the loop, the thread body and the last caller inside a command are through, in that
// order. Only then are the members free to go.
TAudioQueue::~TAudioQueue()
{
  if (launched.load() && running.load())
    runEvent.WaitForIt(ULONG_MAX);
  // The loop has ended (or never ran): the thread object may go only once its body returned.
  WaitForEnd(ULONG_MAX);
  {
    // A caller whose command let the loop end may still be resuming it: wait until it has left.
    std::lock_guard<std::recursive_mutex> drain(commandMutex);
  }
  // The output is the queue's own clone, made in Start or ReplaceOutput, so it is deleted here and
  // not by whoever passed the context.
  delete startContext.output;
  startContext.output = nullptr;
  // Elements of a queue that never ran its loop (a failed launch) are still here.
  for (TElementRecord const& r : elements)
    r.plugin->Dispatch(EOpDestroy);
  elements.clear();
}

// --- Element list ----------------------------------------------------------------------------------

void TAudioQueue::Append(TPlugin* plugin, EPluginLocation location)
{
  // Start pass 0 lets the element take part in every pass. MainLoop overwrites it when it plans
  // the passes; an element added later by RearrangeQueue keeps the 0.
  elements.push_back({plugin, location, 0});
}

// A null position appends. A position that is not in the list inserts nothing and gives no sign of
// it, so callers that cannot be sure test Contains first, or the new element would have no owner.
void TAudioQueue::InsertBefore(TPlugin* position, TPlugin* plugin, EPluginLocation location)
{
  if (!position)
  {
    Append(plugin, location);
    return;
  }
  int const index = IndexOf(position);
  if (index < 0)
    return;
  elements.insert(elements.begin() + index, {plugin, location, 0});
}

// Takes no lock, unlike FindByLocation, NextElement and Elements; the list must not change during
// the call.
int TAudioQueue::IndexOf(TPlugin* plugin) const
{
  for (size_t i = 0; i < elements.size(); ++i)
  {
    if (elements[i].plugin == plugin)
      return int(i);
  }
  return -1;
}

bool TAudioQueue::Contains(TPlugin* plugin) const
{
  return IndexOf(plugin) >= 0;
}

// Only takes the element out of the list. Closing and destroying it, or handing it on, remains the
// caller's job.
bool TAudioQueue::Remove(TPlugin* plugin)
{
  int const index = IndexOf(plugin);
  if (index < 0)
    return false;
  elements.erase(elements.begin() + index);
  return true;
}

TPlugin* TAudioQueue::FirstElement() const
{
  return elements.empty() ? nullptr : elements.front().plugin;
}

TPlugin* TAudioQueue::FindByLocation(EPluginLocation location)
{
  std::lock_guard<std::recursive_mutex> lock(mutex);
  for (TElementRecord const& r : elements)
  {
    if (r.location == location)
      return r.plugin;
  }
  return nullptr;
}

// Null stands both for the last element and for one that is not in the chain.
TPlugin* TAudioQueue::NextElement(TPlugin* element)
{
  std::lock_guard<std::recursive_mutex> lock(mutex);
  int const index = IndexOf(element);
  if (index < 0 || index + 1 >= int(elements.size()))
    return nullptr;
  return elements[size_t(index) + 1].plugin;
}

// The list is a snapshot of pointers: once the lock is gone an element in it may be removed and
// destroyed by another thread.
std::vector<TPlugin*> TAudioQueue::Elements()
{
  std::lock_guard<std::recursive_mutex> lock(mutex);
  std::vector<TPlugin*> result;
  for (TElementRecord const& r : elements)
    result.push_back(r.plugin);
  return result;
}

// --- Status ----------------------------------------------------------------------------------------

QString TAudioQueue::StatusText(int value)
{
  switch (value)
  {
  case EStatusUndefined:
    return QStringLiteral("Error: Undefined");
  case EStatusIdle:
    return QStringLiteral("Idle");
  case EStatusRunning:
    return QStringLiteral("Running");
  case EStatusError:
    return QStringLiteral("Error occured");
  default:
    return QStringLiteral("Unknown status");
  }
}

// Either pointer may be null. A state outside the four named ones is still written to state, but
// text keeps its old content and the result is false.
bool TAudioQueue::GetStatus(int* state, QString* text)
{
  std::lock_guard<std::recursive_mutex> lock(mutex);
  int const value = status.load();
  if (state)
    *state = value;
  bool const known =
      value == EStatusUndefined || value == EStatusIdle || value == EStatusRunning || value == EStatusError;
  if (text && known)
    *text = StatusText(value);
  return known;
}

int TAudioQueue::GetLastError()
{
  std::lock_guard<std::recursive_mutex> lock(mutex);
  return lastError;
}

// The code is not only a status value: 3 goes with "Finished" and 6 with the pass text such as "1
// of 2". The id is passed as the address of a local, so a receiver must copy it before returning.
void TAudioQueue::Report(int code, QString const& text)
{
  int const id = Id();
  if (FnAudioQueueStatus observer = s_statusObserver.load())
    observer(&id, code, text);
  OnAudioQueueStatus(&id, code, text);
}

void TAudioQueue::ReportAudioEngineError(int const* queueId, QString const& name, int code, int, int)
{
  ReportPluginError(queueId, name, code, QString());
}

// Only the pointer is stored, so the record has to outlive its use here, until another record or
// null replaces it.
void TAudioQueue::SetListener(TQueueListener* record)
{
  std::lock_guard<std::recursive_mutex> lock(mutex);
  listener = record;
}

// Codes sent by this class: 1 for an element that is bypassed or refused the format, 2 for one
// that took it, 3 for a notice passed on from an element, 4 for a successful start.
void TAudioQueue::CallListener(int code, TPlugin* element, int value, void* ptr)
{
  if (listener && listener->function)
    listener->function(listener, code, element, 0, value, ptr);
}

// --- Hand-over -------------------------------------------------------------------------------------

void TAudioQueue::Suspend()
{
  // The command mutex stays locked until the matching Resume, which must therefore run on the same
  // thread. The queue's own thread may come here only after ReleaseChain, since with the chain
  // still marked busy it would wait for itself.
  commandMutex.lock();
  // Only the outermost call pauses the loop. A kill has depth 1 and its inner stop depth 2; the
  // stop's Resume goes back to 1 and the loop stays paused until the kill's own Resume reaches 0.
  if (commandDepth++ > 0)
    return;
  // Cleared before the request is raised, so that a loop that skips its block because of the
  // request blocks at the end of BlockCycle and does not spin.
  resumeEvent.SetFalse();
  {
    // Once the chain is seen free here the loop leaves it alone until Resume (see TakeChain).
    std::unique_lock<std::mutex> lock(chainMutex);
    pauseRequest.store(1);
    chainCondition.wait(lock, [this] { return !chainBusy.load(); });
  }
}

bool TAudioQueue::TakeChain()
{
  // The busy mark is set before the request is read, while Suspend raises the request before it
  // reads the mark. With this crossed order at least one side sees the other; swapping the two
  // lines could let the loop and a command use the chain together.
  chainBusy.store(true);
  if (pauseRequest.load() == 0)
    return true;
  // Backs out through ReleaseChain and not by clearing the mark alone, because Suspend may have
  // seen the mark and gone to sleep.
  ReleaseChain();
  return false;
}

void TAudioQueue::ReleaseChain()
{
  chainBusy.store(false);
  // The mutex and the wake-up are spent only when someone has asked for a pause; an undisturbed
  // block costs two atomic operations here.
  if (pauseRequest.load() != 0)
  {
    // Taking the mutex puts the waiter either before its test of the busy mark or into its wait.
    {
      std::lock_guard<std::mutex> const lock(chainMutex);
    }
    chainCondition.notify_all();
  }
}

void TAudioQueue::Resume()
{
  if (--commandDepth == 0)
  {
    // The request goes first and the event second, so that the woken loop finds TakeChain open at
    // its next block.
    pauseRequest.store(0);
    resumeEvent.SetTrue();
  }
  // The unlock is the last access to the queue: the destructor takes this mutex to wait for
  // exactly this point.
  commandMutex.unlock();
}

// --- Launch and loop -------------------------------------------------------------------------------

bool TAudioQueue::LaunchAudioQueue(QThread::Priority priority)
{
  // Running before the thread starts: a setup that fails at once stores its end, which must not be
  // overwritten here afterwards.
  running.store(1);
  // True from this method says that the setup on the new thread has ended, not that it worked; a
  // failed setup also sets runEvent and shows in the status and the last error.
  if (!SetupAndRun(priority))
  {
    running.store(0);
    return false;
  }
  // Registered before the wait, so that the engine can find the queue by its id while its elements
  // are still being created.
  if (g_audioEngine)
    g_audioEngine->RegisterQueue(this);
  // On the main thread the wait is cut into 1 ms slices with events served in between, so the
  // application stays responsive during a long setup. User input is held back so that no click
  // starts something else halfway through the launch.
  if (launchFlag != 0 && IsMainThread())
  {
    launchWaiting.store(1);
    while (!runEvent.WaitForIt(1))
    {
      ProcessApplicationEvents("bool TAudioQueue::LaunchAudioQueue(QThread::Priority)", 1,
                               QEventLoop::ExcludeUserInputEvents);
      // Unlike the failed start above, running is left set: the thread exists by now and clears
      // the mark itself when it ends.
      if (launchCancelled.load())
      {
        launchWaiting.store(0);
        return false;
      }
    }
    launchWaiting.store(0);
  }
  else
  {
    runEvent.WaitForIt(ULONG_MAX);
  }
  launched.store(1);
  // Consumes the signal that meant "setup done". From here on the same event means "there is
  // something to do", and an idle loop sleeps on it until a start or a kill.
  runEvent.SetFalse();
  return true;
}

// The record is read and rewritten by the element: [0] is the rate, [1] the channel count, [3] the
// channel layout. The limit is therefore tested after the call, on what the element leaves for the
// next one.
int TAudioQueue::OpenElement(TPlugin* plugin, int* format)
{
  int result = plugin->Dispatch(EOpOpen, format);
  if (result == 0 && format[1] > kMaxChainChannels)
    result = EErrInputChannels;
  return result;
}

// The preset 1.0 makes an element that does not answer the opcode count as one that keeps the
// rate.
double TAudioQueue::RateRatio(TPlugin* plugin)
{
  double ratio = 1.0;
  plugin->Dispatch(EOpGetRateRatio, &ratio);
  return ratio;
}

// Runs on the queue's thread with the state mutex held, and leaves an empty chain. Close is sent
// to all elements, whether or not they had been opened.
void TAudioQueue::SetupFailure(TAudioEngineError const& error)
{
  int const id = Id();
  ReportAudioEngineError(&id, error.text, error.code, 0, 0);
  status.store(EStatusError);
  lastError = error.code;
  // Wakes the launcher before the elements are taken down, so that it need not wait for that.
  runEvent.SetTrue();
  for (TElementRecord const& r : elements)
  {
    r.plugin->Dispatch(EOpClose);
    if (r.plugin->ref.GetKind() == 10 && seriesContext.first != 0)
      r.plugin->Dispatch(EOpEndOfSeries, &seriesContext, 1);
    r.plugin->Dispatch(EOpDestroy);
  }
  elements.clear();
  // Set a second time because the launcher may already have cleared the first signal, and a
  // destructor waiting on the event would then not wake.
  runEvent.SetTrue();
}

int TAudioQueue::MainLoop()
{
  {
    std::unique_lock<std::recursive_mutex> lock(mutex);
    try
    {
      // Kept so that DeletePlugIn can build the original reader again after a replacement has been
      // removed.
      readerRef = description.entries.empty() ? TPluginRef() : description.entries.front().ref;
      for (TQueueEntry const& entry : description.entries)
      {
        // Outside playback a resampler is built only when it has an output rate to convert to.
        if (IsResampler(entry.ref) && kind != EQueueRealTime && entry.params && entry.params->opcodes &&
            entry.params->opcodes->GetParameter(0) == 0.0)
          continue;
        TPlugin* plugin =
            g_audioEngine ? g_audioEngine->CreatePlugIn(entry.ref, nullptr, &TAudioQueue::Callback, this,
                                                        entry.params, entry.channelProcessing, blockSize, 1)
                          : nullptr;
        if (!plugin)
          throw TAudioEngineError(EErrPluginNotLoaded, entry.ref.GetName());
        // An element with bit 0x20 takes the place of the first one instead of joining the end:
        // with A, B in the list, C gives C, A, B and then C, B. It goes in before A comes out,
        // because A is the insert position. A needs no close, as nothing is opened until the list
        // is complete.
        if (plugin->ref.GetKind() & 0x20)
        {
          TPlugin* first = FirstElement();
          InsertBefore(first, plugin, entry.location);
          if (first)
          {
            Remove(first);
            first->Dispatch(EOpDestroy);
          }
        }
        else
        {
          Append(plugin, entry.location);
        }
      }
      currentPass = 1;
      passCount = 1;
      // Starting format for the first element; each element then receives the record as the one
      // before it left it.
      int format[4] = {44100, 2, 0, 16};
      for (size_t i = 0; i < elements.size(); ++i)
      {
        TPlugin* plugin = elements[i].plugin;
        int const result = OpenElement(plugin, format);
        if (result == 0)
          continue;
        // These two results abandon the whole queue. After another failure only the failing
        // element is destroyed, opening stops there, and the stored error later puts the queue
        // into the error state instead of idle.
        if (result == 1022 || result == 1026)
          throw TAudioEngineError(result, plugin->ref.GetName());
        lastError = EErrPluginNotLoaded;
        if (kind != EQueueOffline)
        {
          int const id = Id();
          ReportAudioEngineError(&id, plugin->ref.GetName(), EErrPluginNotLoaded, format[0], format[1]);
        }
        elements.erase(elements.begin() + long(i));
        plugin->Dispatch(EOpDestroy);
        break;
      }
    }
    catch (TAudioEngineError const& error)
    {
      SetupFailure(error);
      lock.unlock();
      // Not running before the engine hears of the end: its delete waits for the loop of a running queue.
      running.store(0);
      if (owner)
        QCoreApplication::postEvent(owner, new TArgEvent(EvKillAudioQueue(), Id()));
      finished.store(1);
      return error.code;
    }
    // Plans the passes. An element starts in the pass that is last so far, and one that wants n
    // passes moves everything behind it n - 1 passes later. With a reader, an analyser that wants
    // 2 passes and a writer, the start passes are 1, 1 and 2 and passCount is 2: the writer sees
    // audio only after the analysis.
    int m = -1;
    bool shift = false;
    for (TElementRecord& r : elements)
    {
      // Behind the kind 10 element whose turn it is in the series, elements get a start pass past
      // the last one and so never run in this queue. With seriesIndex 0 and a pass count of 1 they
      // get 2.
      if (shift)
      {
        r.startPass = passCount + 1;
        continue;
      }
      r.startPass = passCount;
      int const k = r.plugin->ref.GetKind();
      if (!AsksPassCount(k))
        continue;
      int value = 0;
      // Elements of kind 10 are numbered by m along the chain, and each is told how far the series
      // is past its own number: seriesIndex 2 gives the first one 2 and the second one 1.
      if (k == 10)
      {
        ++m;
        struct
        {
          TSeriesContext series;
          int32_t index;
          int32_t meta;
        } record{seriesContext, seriesIndex - m, m};
        r.plugin->Dispatch(EOpMetaPassContext, &record);
        if (seriesIndex == m)
          shift = true;
        value = seriesIndex - m;
      }
      int const n = r.plugin->Dispatch(EOpGetPassCount, nullptr, value);
      if (n >= 2)
        passCount += n - 1;
    }
    // An element dropped while opening leaves its error behind, so the queue comes up in the error
    // state. Its thread still runs and obeys commands.
    if (lastError != 0)
    {
      status.store(EStatusError);
    }
    else
    {
      status.store(EStatusIdle);
      UpdateLatency();
      UpdateDelayCompensation();
    }
    if (passCount > 1)
      Report(6, QString::asprintf("%d of %d", currentPass, passCount));
    TPlugin* first = FirstElement();
    int const rate = first ? first->Dispatch(EOpGetOutputRate) : 44100;
    try
    {
      // Room for four blocks, since an element may return more frames than it was given;
      // BlockCycle accepts a larger count only up to the capacity.
      blockBuffers.reset(new TElementBuffers(rate > 0 ? rate : 44100, 4 * blockSize, kMaxChainChannels,
                                             TElementBuffers::EInPlace));
      blockBuffers->SetFrameCount(blockSize);
      // Separate buffers for PushSamples, which an element can call in the middle of its own
      // processing while blockBuffers still carry the current block.
      pushBuffers.reset(new TElementBuffers(rate > 0 ? rate : 44100, 4 * std::min(blockSize, 2048),
                                            kMaxChainChannels, TElementBuffers::EInPlace));
    }
    catch (...)
    {
      // A failed allocation does not end the thread: the loop starts in the error state and waits
      // there for a command.
      lastError = EErrAllocation;
      status.store(EStatusError);
    }
  }
  runEvent.SetTrue();
  Report(status.load(), QStringLiteral("Created"));

  while (!killed)
  {
    // Both words are atomic: every command changes them under the mutex, the loop only reads them.
    int const currentStatus = status.load();
    // Looked at before the status on each turn, so a kill ends the loop whatever state the queue
    // is in.
    if (command.load() == ECommandKill)
    {
      killed = 1;
      break;
    }
    switch (currentStatus)
    {
    case EStatusIdle:
    case EStatusWaiting:
      // For a waiting queue runEvent may still be set from its start and the wait below return at
      // once; the sleep then keeps the loop from using a whole core until RearrangeQueue turns
      // waiting back into running or a command comes.
      if (!runEvent.IsSet() || currentStatus == EStatusWaiting)
        SleepMs(1);
      runEvent.WaitForIt(ULONG_MAX);
      break;
    case EStatusError:
      runEvent.WaitForIt(ULONG_MAX);
      break;
    case EStatusRunning:
      BlockCycle();
      break;
    default:
      break;
    }
  }
  return ShutDown();
}

int TAudioQueue::ShutDown()
{
  int result;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (TElementRecord const& r : elements)
    {
      r.plugin->Dispatch(EOpClose);
      // The last queue of a series of two or more sends the end of series in any case, with 1 for
      // failure; an earlier one sends it only after an error. Of three queues without errors,
      // index 0 and 1 send nothing and index 2 sends it with 0.
      if (r.plugin->ref.GetKind() == 10)
      {
        if (seriesContext.seriesCount >= 2 && seriesIndex == seriesContext.seriesCount - 1)
          r.plugin->Dispatch(EOpEndOfSeries, &seriesContext, lastError != 0 ? 1 : 0);
        else if (lastError != 0)
          r.plugin->Dispatch(EOpEndOfSeries, &seriesContext, 1);
      }
      r.plugin->Dispatch(EOpDestroy);
    }
    elements.clear();
    blockBuffers.reset();
    pushBuffers.reset();
    // Cleared before the event is set, so that whoever wakes on the event finds the queue no
    // longer running.
    running.store(0);
    runEvent.SetTrue();
    result = lastError;
  }
  // Posted after the lock is released, as the owner may start deleting the queue at once. Writing
  // finished afterwards is still valid because the destructor waits for this thread to end.
  if (owner)
    QCoreApplication::postEvent(owner, new TArgEvent(EvKillAudioQueue(), Id()));
  finished.store(1);
  return result;
}

void TAudioQueue::BlockCycle()
{
  // t carries the last element's answer: a positive count is passed on down the chain, 0 ends the
  // block early, and negative values are the special results and errors sorted out below.
  bool cut = false;
  int t = -1;
  TPlugin* last = nullptr;
  // A pending command skips the block before any element is touched.
  cut = !TakeChain();
  if (!cut)
  {
    TElementBuffers& block = *blockBuffers;
    block.SetFrameCount(blockSize);
    last = FirstElement();
    if (last)
    {
      // Asked anew for every block, because the first element can be replaced or change its rate
      // between blocks.
      int const rate = last->Dispatch(EOpGetOutputRate);
      if (rate > 0)
        block.sampleRate = rate;
    }
    try
    {
      for (size_t i = 0; i < elements.size(); ++i)
      {
        TElementRecord const& r = elements[i];
        if (currentPass < r.startPass)
        {
          t = 0;
          break;
        }
        last = r.plugin;
        t = ProcessElementBlock(r.plugin, &block);
        // The elements behind work on what this one delivered: a block of 1024 that comes back as
        // 512 goes on as 512. A count beyond the buffer's capacity is not taken over.
        if (t > 0 && t != block.frames && t <= block.frameCapacity)
          block.SetFrameCount(t);
        // Testing the pause request between elements means that Suspend waits for the element now
        // at work and not for the rest of the chain.
        if (t <= 0 || i + 1 == elements.size() || pauseRequest.load() != 0)
          break;
      }
    }
    catch (...)
    {
      Trace(EMsgError, "%s (line %d) %s", kSourceName, __LINE__, "void TAudioQueue::BlockCycle()");
      // Any value of -17 or below takes the error branch further down, so an exception ends the
      // processing like a failed element and is reported as 1017.
      t = -1017;
    }
    // Has to come before the result is handled: EndOfPass and the stop commands below call Suspend
    // on this very thread, which waits for the busy mark to go.
    ReleaseChain();

    if (t == EResNotReady)
    {
      status.store(EStatusWaiting);
      SleepMs(250);
    }
    else if (t == EResEndOfPass || (t == 0 && last == FirstElement()))
    {
      EndOfPass();
    }
    else if (t == EResFinish)
    {
      // While the error state stands, PushSamples refuses what an element may still hand over as
      // it is being stopped; Stop then sets the status to idle.
      status.store(EStatusError);
      CommandToAudioQueue(ECommandStop, nullptr);
      Report(3, QStringLiteral("Finished"));
    }
    else if (t <= -17)
    {
      QString const name = last ? last->ref.GetName() : QString();
      {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        status.store(EStatusError);
        // Stored before the stop command, because Stop leaves out EOpEndOfPass when an error is
        // recorded.
        lastError = EErrProcessingFailed;
      }
      CommandToAudioQueue(ECommandStop, nullptr);
      Report(3, QStringLiteral("Finished"));
      Report(EStatusError, QStringLiteral("Error during processing!"));
      int const id = Id();
      ReportAudioEngineError(&id, name, -t, 0, 0);
    }
  }
  // The usual case, no command pending, costs no lock.
  if (!resumeEvent.IsSet())
    resumeEvent.WaitForIt(ULONG_MAX);
}

void TAudioQueue::EndOfPass()
{
  bool finishedAll = false;
  // Held across the stop and the next start, so that no command from another thread gets in
  // between two passes.
  Suspend();
  {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // The pass is closed before currentPass moves on, since Stop uses the number to choose the
    // elements and to tell them whether this was the last pass.
    CommandToAudioQueue(ECommandStop, nullptr);
    // Looks for the point where the chain waits for a later pass and asks the element in front of
    // it whether the passes between can be left out. With start passes 1, 1, 3 in pass 1, a yes
    // sets currentPass to 2 and the increment below makes it 3, so pass 2 is skipped.
    if (currentPass < passCount - 1)
    {
      for (size_t i = 0; i + 1 < elements.size(); ++i)
      {
        if (elements[i].startPass > currentPass)
          break;
        TElementRecord const& next = elements[i + 1];
        if (next.startPass > currentPass)
        {
          if (elements[i].plugin->Dispatch(EOpCanSkipPasses) != 0)
            currentPass = next.startPass - 1;
          break;
        }
      }
    }
    if (currentPass < passCount)
    {
      ++currentPass;
      // The null context makes Start reuse the context of the first pass. If the start fails, or
      // was ignored because of a kill, the queue ends itself.
      if (CommandToAudioQueue(ECommandStart, nullptr) == EStatusRunning)
        Report(6, QString::asprintf("%d of %d", currentPass, passCount));
      else
        CommandToAudioQueue(ECommandKill, nullptr);
    }
    else
    {
      // After the last pass the queue stays idle, with its elements alive, until it is killed.
      finishedAll = true;
    }
  }
  Resume();
  // Reported without a lock: the status sink may send a kill through the engine.
  if (finishedAll)
    Report(3, QStringLiteral("Finished"));
}

// --- Commands --------------------------------------------------------------------------------------

void TAudioQueue::ReplaceOutput(TAudioQueueContext const* context)
{
  // The queue keeps a clone and the caller keeps its own output. The context must not be
  // startContext itself, as the old output is deleted before the new one is cloned.
  delete startContext.output;
  startContext.output = context->output ? context->output->Clone(0) : nullptr;
}

int TAudioQueue::Start(TAudioQueueContext* context, int value)
{
  // The result is 0 on every path; success or failure has to be read from the status and
  // lastError.
  if (status.load() == EStatusRunning)
    return 0;
  if (context && context != &startContext)
  {
    // The assignment overwrites the owned pointer, so the old one is saved first. It is deleted
    // only after the cloning, which keeps it valid should the caller's context refer to the same
    // output.
    TAudioQueueOutput* const old = startContext.output;
    startContext = *context;
    startContext.output = context->output ? context->output->Clone(0) : nullptr;
    delete old;
  }
  lastError = 0;
  size_t started = 0;
  bool failed = false;
  for (size_t i = 0; i < elements.size(); ++i)
  {
    TElementRecord const& r = elements[i];
    if (currentPass < r.startPass)
      break;
    // Brings the totals up to date just before the last element starts, so that it can ask for the
    // total delay in its own start with the earlier elements already started.
    if (i + 1 == elements.size())
    {
      UpdateLatency();
      UpdateDelayCompensation();
    }
    int result;
    try
    {
      result = r.plugin->Dispatch(EOpStart, &startContext, value);
    }
    catch (...)
    {
      Trace(EMsgError, "%s (line %d) %s", kSourceName, __LINE__, "int TAudioQueue::Start()");
      result = EErrElementException;
    }
    if (result != 0)
    {
      int const id = Id();
      ReportAudioEngineError(&id, r.plugin->ref.GetName(), result, 0, 0);
      lastError = result;
      status.store(EStatusError);
      failed = true;
      break;
    }
    // Counts the elements that did start. If the third of four fails it is 2, and the rollback
    // below stops the first two and leaves the others alone.
    started = i + 1;
  }
  if (failed)
  {
    for (size_t i = 0; i < started; ++i)
    {
      elements[i].plugin->Dispatch(EOpStop);
      elements[i].plugin->Dispatch(EOpEndOfPass, nullptr, 1);
    }
    return 0;
  }
  status.store(EStatusRunning);
  // Calculated again, as the last element's delay may have changed with its start.
  UpdateLatency();
  UpdateDelayCompensation();
  // Set after the status, so that the loop finds the running state when it wakes.
  runEvent.SetTrue();
  CallListener(4, nullptr);
  return 0;
}

void TAudioQueue::Stop()
{
  if (status.load() == EStatusIdle)
    return;
  auto stopOne = [this](TPlugin* plugin)
  {
    int result;
    try
    {
      result = plugin->Dispatch(EOpStop);
    }
    catch (...)
    {
      Trace(EMsgError, "%s (line %d) %s", kSourceName, __LINE__, "void TAudioQueue::Stop()");
      result = EErrElementException;
    }
    if (result != 0)
    {
      int const id = Id();
      ReportAudioEngineError(&id, plugin->ref.GetName(), result, 0, 0);
      lastError = result;
    }
  };
  // Stops the second element to the last and then the first: in a chain of four the order is 1, 2,
  // 3, 0, and the source is the last to stop.
  for (size_t i = 1; i < elements.size(); ++i)
  {
    if (currentPass < elements[i].startPass)
      break;
    stopOne(elements[i].plugin);
  }
  if (!elements.empty())
    stopOne(elements.front().plugin);
  // The end of the pass is announced only when the pass and the stops went without error. Its
  // value is 1 in the last pass: with two passes it is 0 and then 1.
  if (lastError == 0)
  {
    for (TElementRecord const& r : elements)
    {
      if (currentPass < r.startPass)
        break;
      int const result = r.plugin->Dispatch(EOpEndOfPass, nullptr, currentPass == passCount ? 1 : 0);
      if (result != 0)
      {
        int const id = Id();
        ReportAudioEngineError(&id, r.plugin->ref.GetName(), result, 0, 0);
        lastError = result;
      }
    }
  }
  // The queue is idle even after errors, which remain readable in lastError. With runEvent cleared
  // the loop sleeps until the next start or kill.
  status.store(EStatusIdle);
  runEvent.SetFalse();
}

int TAudioQueue::CommandToAudioQueue(int c, TAudioQueueContext* context, int)
{
  // Returns once the command is carried out, on the calling thread and not in the loop. The lock
  // order is command mutex, then state mutex; nested commands work because both are recursive.
  Suspend();
  int result;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // A killed queue is final: a later start or stop would clear the run flag the loop may be about
    // to wait on, and the loop would never see the kill.
    bool const killed = command.load() == ECommandKill;
    switch (c)
    {
    case ECommandStart:
      if (!killed)
        Start(context, 0);
      break;
    case ECommandStop:
      if (!killed)
        Stop();
      break;
    case ECommandKill:
      // The stop has to come before the kill is stored, as a stop after it would be ignored, and
      // before runEvent is set, as Stop clears that event.
      CommandToAudioQueue(ECommandStop, nullptr);
      command.store(ECommandKill);
      runEvent.SetTrue();
      break;
    case ECommandReplaceOutput:
      if (context)
        ReplaceOutput(context);
      break;
    default:
      break;
    }
    result = status.load();
    // Sent with both mutexes held, also when the command had no effect. A receiver must not wait
    // for another thread that needs this queue.
    Report(result, StatusText(result));
  }
  // After the kill the queue may be deleted as soon as Resume lets go of the command mutex: touch
  // nothing of it from here on.
  Resume();
  return result;
}

// --- Re-arrangement and deletion ---------------------------------------------------------------------

void TAudioQueue::FormatRecordOfFirst(int* format)
{
  TPlugin* first = FirstElement();
  int rate = first ? first->Dispatch(EOpGetOutputRate) : 0;
  int channels = first ? first->Dispatch(EOpGetOutputChannels) : 0;
  // An empty chain, or a first element without a usable rate or channel count, gives 44100 and 2;
  // the layout of an empty chain is 16.
  format[0] = rate > 0 ? rate : 44100;
  format[1] = channels > 0 ? channels : 2;
  format[2] = 0;
  format[3] = first ? first->Dispatch(EOpGetChannelLayout) : 16;
}

void TAudioQueue::Renegotiate()
{
  // With no element and an empty reference nothing is inserted, and only the format is sent
  // through the chain again. It may be called inside another rearrangement, since the mutexes are
  // recursive and Suspend counts its depth.
  RearrangeQueue(nullptr, TPluginRef(), nullptr, nullptr, -1, 0);
}

TPlugin* TAudioQueue::RearrangeQueue(TPlugin* position, TPluginRef const& ref, TPlugin* existing,
                                     TVstShell* shell, EPluginLocation location, int channelProcessing)
{
  Suspend();
  s_rearranging.store(1);
  std::unique_lock<std::recursive_mutex> lock(mutex);
  TPlugin* inserted = nullptr;
  bool readerJustReplaced = false;
  try
  {
    // A position that left the chain (a deletion or the queue's end came first) inserts nothing: the
    // new element would belong to no one.
    if (position && !Contains(position))
      throw TAudioEngineError(EErrNotInQueue, ref.GetName());
    // An existing element takes precedence over the reference. From here on it belongs to the
    // queue, and if it cannot be opened below it is destroyed, so the caller's pointer is then
    // dead.
    if (existing)
    {
      InsertBefore(position, existing, location);
      inserted = existing;
    }
    else if (!ref.IsEmpty())
    {
      TPlugin* plugin = g_audioEngine ? g_audioEngine->CreatePlugIn(ref, shell, &TAudioQueue::Callback, this,
                                                                    nullptr, channelProcessing, blockSize, 1)
                                      : nullptr;
      if (!plugin)
        throw TAudioEngineError(EErrUnknownPlugin,
                                QCoreApplication::translate("AudioQueue", "Unknown Plug-in"));
      int const k = plugin->ref.GetKind();
      // A new reader needs a stopped chain. The queue is idle afterwards, so nothing is started at
      // the end of this method and the caller has to start it again.
      if (k & 0x20)
        Stop();
      // One element with bit 0x10 is allowed per chain. The newcomer is destroyed before it enters
      // the list and the call fails with 2033.
      if (k & 0x10)
      {
        for (TElementRecord const& r : elements)
        {
          if (r.plugin->ref.GetKind() & 0x10)
          {
            plugin->Dispatch(EOpDestroy);
            Renegotiate();
            throw TAudioEngineError(2033, ref.GetName());
          }
        }
      }
      if (k & 0x20)
      {
        // Refused while a replacement is in place: readerRef would be overwritten with the
        // replacement's reference, and the original reader could not be restored.
        if (readerReplaced)
        {
          plugin->Dispatch(EOpDestroy);
          throw TAudioEngineError(2024, ref.GetName());
        }
        TPlugin* first = FirstElement();
        readerRef = first ? first->ref : TPluginRef();
        // Opened before it enters the chain, so that a failure leaves the old reader where it was.
        int format[4] = {44100, 2, 0, 16};
        int const result = OpenElement(plugin, format);
        if (result != 0)
        {
          plugin->Dispatch(EOpDestroy);
          Renegotiate();
          throw TAudioEngineError(result, ref.GetName());
        }
        InsertBefore(first, plugin, location);
        if (first)
        {
          first->Dispatch(EOpClose);
          Remove(first);
          first->Dispatch(EOpDestroy);
        }
        readerReplaced = 1;
        // Tells the loop below that this element is already open, so it gets neither a second open
        // nor a format change.
        readerJustReplaced = true;
      }
      else
      {
        InsertBefore(position, plugin, location);
      }
      inserted = plugin;
    }
    int format[4];
    FormatRecordOfFirst(format);
    for (size_t i = 0; i < elements.size(); ++i)
    {
      TPlugin* plugin = elements[i].plugin;
      // A bypassed element is not told, and the record goes past it unchanged to the next one.
      if (plugin->bypass.load())
        continue;
      if (plugin == inserted && !readerJustReplaced)
      {
        int result;
        try
        {
          result = OpenElement(plugin, format);
        }
        catch (...)
        {
          result = EErrElementException;
        }
        if (result == 0)
          continue;
        // An element that cannot handle the channels stays in the chain, bypassed, and the call
        // still succeeds.
        if (result == EErrChannelMismatch)
        {
          plugin->Dispatch(EOpSetBypass, nullptr, 1);
          int const id = Id();
          ReportAudioEngineError(&id, plugin->ref.GetName(), EErrChannelMismatch, 0, 0);
          continue;
        }
        Remove(plugin);
        plugin->Dispatch(EOpDestroy);
        inserted = nullptr;
        // Elements in front of the failed one have had their format change and those behind have
        // not, so the whole chain is gone through once more without it.
        Renegotiate();
        throw TAudioEngineError(result, ref.IsEmpty() ? QString() : ref.GetName());
      }
      if (plugin == inserted)
        continue;
      int result;
      try
      {
        result = plugin->Dispatch(EOpFormatChange, format);
        if (result == 0 && format[1] > kMaxChainChannels)
          result = EErrInputChannels;
      }
      catch (...)
      {
        result = EErrElementException;
      }
      // A refusal by an element that was already there is reported but does not undo the
      // insertion.
      if (result != 0)
      {
        int const id = Id();
        ReportAudioEngineError(&id, plugin->ref.GetName(), result, format[0], format[1]);
        CallListener(1, plugin);
      }
      else
      {
        // The bypass mark is read again, because the element may have set it while it took the
        // format.
        CallListener(plugin->bypass.load() ? 1 : 2, plugin);
      }
    }
    UpdateLatency();
    UpdateDelayCompensation();
    // This is how a queue that stopped at a source that was not ready gets going again.
    if (status.load() == EStatusWaiting)
      status.store(EStatusRunning);
    // Only the new element needs a start; the others have been running all along.
    if (inserted && status.load() == EStatusRunning)
      inserted->Dispatch(EOpStart, &startContext);
  }
  catch (TAudioEngineError const& error)
  {
    int const id = Id();
    ReportAudioEngineError(&id, error.text, error.code, 0, 0);
    lock.unlock();
    Resume();
    s_rearranging.store(0);
    // The owner hears of it after a failure too, since the chain may have been renegotiated or
    // stopped by then. It is called with both mutexes released.
    if (g_audioEngine && Id() == g_audioEngine->GetPlaybackQueueId())
      if (TPlaybackQueueOwner* owner = g_audioEngine->GetPlaybackQueueOwner())
        owner->OnPlaybackQueueRearranged();
    return nullptr;
  }
  lock.unlock();
  Resume();
  s_rearranging.store(0);
  if (g_audioEngine && Id() == g_audioEngine->GetPlaybackQueueId())
    if (TPlaybackQueueOwner* owner = g_audioEngine->GetPlaybackQueueOwner())
      owner->OnPlaybackQueueRearranged();
  // The pointer value 1 means success with nothing inserted and must not be dereferenced; null
  // means failure.
  return inserted ? inserted : reinterpret_cast<TPlugin*>(intptr_t(1));
}

// With keep the element is stopped, closed and taken out but not destroyed, and it then belongs to
// the caller. The result is 1 on success, else 0.
int TAudioQueue::DeletePlugIn(TPlugin* element, bool keep)
{
  if (!element)
    return 0;
  Suspend();
  s_rearranging.store(1);
  std::unique_lock<std::recursive_mutex> lock(mutex);
  try
  {
    // A handle that is not in the list may be gone already: its name is not read.
    if (!Contains(element))
      throw TAudioEngineError(EErrNotInQueue, QString());
    bool replacedReader = false;
    // Removing a replacement reader brings the original back: it is built from readerRef, without
    // stored parameters, and opened before the exchange, so a failure up to there leaves the
    // replacement in the chain.
    if ((element->ref.GetKind() & 0x20) && readerReplaced)
    {
      TPlugin* reader = g_audioEngine
                            ? g_audioEngine->CreatePlugIn(readerRef, nullptr, &TAudioQueue::Callback, this,
                                                          nullptr, 0, blockSize, 1)
                            : nullptr;
      if (!reader)
        throw TAudioEngineError(EErrPluginNotLoaded, readerRef.GetName());
      int format[4] = {44100, 2, 0, 16};
      int const result = OpenElement(reader, format);
      if (result != 0)
      {
        reader->Dispatch(EOpDestroy);
        throw TAudioEngineError(result, QStringLiteral("Failed !"));
      }
      TPlugin* first = FirstElement();
      InsertBefore(first, reader, reader->ref.GetKind() == 2 ? 0 : 1);
      if (first)
      {
        first->Dispatch(EOpClose);
        Remove(first);
        if (!keep)
          first->Dispatch(EOpDestroy);
      }
      replacedReader = true;
    }
    int format[4];
    FormatRecordOfFirst(format);
    for (TElementRecord const& r : elements)
    {
      // The element that is leaving is passed over, so those behind it receive the format as it
      // will be without it. After a reader exchange the pointer may be dead and is only compared.
      if (r.plugin == element)
        continue;
      int const result = r.plugin->Dispatch(EOpFormatChange, format);
      if (result != 0)
      {
        int const id = Id();
        ReportAudioEngineError(&id, r.plugin->ref.GetName(), result, format[0], format[1]);
      }
      CallListener(r.plugin->bypass.load() ? 1 : 2, r.plugin);
    }
    if (replacedReader)
    {
      readerReplaced = 0;
    }
    else
    {
      if (!Remove(element))
        throw TAudioEngineError(EErrNotInQueue, element->ref.GetName());
      try
      {
        element->Dispatch(EOpStop);
        element->Dispatch(EOpClose);
        if (!keep)
          element->Dispatch(EOpDestroy);
      }
      catch (...)
      {
        Trace(EMsgError, "%s (line %d) %s", kSourceName, __LINE__,
              "int TAudioQueue::DeletePlugIn(TPlugin *, bool)");
        int const id = Id();
        ReportAudioEngineError(&id, element->ref.GetName(), EErrElementException, 0, 0);
      }
    }
    UpdateLatency();
    UpdateDelayCompensation();
  }
  catch (TAudioEngineError const& error)
  {
    int const id = Id();
    ReportAudioEngineError(&id, error.text, error.code, 0, 0);
    lock.unlock();
    Resume();
    s_rearranging.store(0);
    return 0;
  }
  lock.unlock();
  Resume();
  s_rearranging.store(0);
  return 1;
}

// --- Latency ---------------------------------------------------------------------------------------

void TAudioQueue::UpdateLatency()
{
  // Sums up in frames at the end of the chain: what has gathered so far is converted at each rate
  // change, then the element's own share is added. A delay of 100 followed by an element with
  // ratio 2 and delay 10 gives 100 / 2 + 10 = 60.
  totalDelay = 0;
  totalLatency = 0;
  for (TElementRecord const& r : elements)
  {
    double const ratio = RateRatio(r.plugin);
    if (ratio > 0 && ratio != 1.0)
    {
      totalDelay = int(totalDelay / ratio);
      totalLatency = int(totalLatency / ratio);
    }
    totalDelay += r.plugin->Dispatch(EOpGetDelay);
    totalLatency += r.plugin->Dispatch(EOpGetLatency);
  }
}

void TAudioQueue::UpdateDelayCompensation()
{
  // Needs the total from UpdateLatency, so it has to run after it. Each element is told how much
  // delay lies between its input and the end of the chain: delays of 0, 100 and 50 give 150, 150
  // and 50.
  int a = 0;
  for (TElementRecord const& r : elements)
  {
    double const ratio = RateRatio(r.plugin);
    if (ratio > 0 && ratio != 1.0)
      a = int(a / ratio);
    // Keeps the result from going negative ahead of a rate change, where the gathered delay can
    // exceed the converted total: 100 against a total of 60 is cut to 60 and gives 0.
    a = std::min(a, totalDelay);
    r.plugin->Dispatch(EOpSetTapDelay, nullptr, totalDelay - a);
    a += r.plugin->Dispatch(EOpGetDelay);
  }
}

// --- Callback --------------------------------------------------------------------------------------

intptr_t TAudioQueue::Callback(void* userData, TPlugin* caller, int opcode, void* ptr, int value, void* extra)
{
  // userData is the queue that was handed over when the element was created, so an element must
  // not call after its queue is gone.
  if (!userData)
    return 0;
  return static_cast<TAudioQueue*>(userData)->QueueDispatcher(caller, opcode, ptr, value, extra);
}

intptr_t TAudioQueue::PushSamples(TPushedSamples* record)
{
  // Sends samples through the elements behind the source at once, on the caller's thread. 1 means
  // that all frames were taken, 0 that they were refused or an element failed.
  if (!record || kind != EQueueOffline || status.load() == EStatusError || !pushBuffers)
    return 0;
  if (record->final)
    flushSeen = 1;
  // A push without frames can still carry the final mark, which has been noted by now.
  if (record->frames <= 0)
    return 1;
  int const rate = record->source ? record->source->Dispatch(EOpGetOutputRate) : 44100;
  int start = 0;
  if (record->source)
  {
    int const index = IndexOf(record->source);
    // A source that is not in the chain starts past the end, so its samples reach no element
    // though the push counts as taken. Without a source the push enters at the first element.
    start = index < 0 ? int(elements.size()) : index + 1;
  }
  TElementBuffers& block = *pushBuffers;
  int const channels = std::min(record->channelCount, kMaxChainChannels);
  int offset = 0;
  while (offset < record->frames && status.load() != EStatusError)
  {
    // Long pushes are cut into slices: 5000 frames go as 2048, 2048 and 904.
    int const n = std::min(record->frames - offset, 2048);
    block.sampleRate = rate;
    block.SetFrameCount(n);
    for (int c = 0; c < kMaxChainChannels; ++c)
    {
      // Channels the caller does not supply are silenced, because the buffers still hold the
      // previous slice: a stereo push clears 2 to 7.
      if (record->channels && c < channels && record->channels[c])
        std::memcpy(block.inPtrs[c], record->channels[c] + offset, sizeof(float) * size_t(n));
      else
        std::memset(block.inPtrs[c], 0, sizeof(float) * size_t(n));
    }
    for (size_t i = size_t(start); i < elements.size(); ++i)
    {
      TElementRecord const& r = elements[i];
      if (currentPass < r.startPass)
        break;
      int const result = (i + 1 == elements.size() && (record->final || flushSeen))
                             ? ProcessFlushedBlock(r.plugin, &block)
                             : ProcessElementBlock(r.plugin, &block);
      // The element has nothing to pass on, which ends this slice but not the push. Lower values
      // are errors and put the queue into the error state.
      if (result == 0 || result == -1)
        break;
      if (result < 0)
      {
        status.store(EStatusError);
        Report(EStatusError, QString());
        return 0;
      }
    }
    offset += n;
  }
  return offset >= record->frames ? 1 : 0;
}

intptr_t TAudioQueue::QueueDispatcher(TPlugin* caller, int opcode, void* ptr, int value, void*)
{
  switch (opcode)
  {
  case EQueueKind:
    return kind;
  case EQueueNotifyListener:
    CallListener(3, nullptr, value, ptr);
    return 0;
  case EQueueRearrange:
    // Inserts nothing: the caller serves only as the position, so an element that has already left
    // the chain gets 0 instead of a renegotiation, which gives 1.
    return reinterpret_cast<intptr_t>(RearrangeQueue(caller, TPluginRef(), nullptr, nullptr, -1, 0));
  case EQueuePushSamples:
    return PushSamples(static_cast<TPushedSamples*>(ptr));
  case EQueueTotalDelay:
    return totalDelay;
  case EQueueDelaySummary:
  {
    auto* summary = static_cast<TDelaySummary*>(ptr);
    if (!summary)
      return 0;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    summary->delay = 0;
    summary->ratio = 1.0;
    if (elements.empty())
      return 1;
    double f = 1.0;
    bool resampled = false;
    for (TElementRecord const& r : elements)
    {
      // Bypassed elements are left out here, whereas UpdateLatency counts every element.
      if (r.plugin->bypass.load())
        continue;
      int const g = r.plugin->Dispatch(EOpGetDelay);
      double const h = RateRatio(r.plugin);
      if (h == 1.0)
      {
        summary->delay += g;
        continue;
      }
      resampled = true;
      if (h > 0)
        summary->delay += int(g * f);
      if (h < 0)
        f = -1;
      else if (f > 0)
        f *= h;
    }
    // Rate changes that cancel out, such as 2.0 and 0.5, are given as 0.999, so that 1.0 tells the
    // caller that no element changes the rate.
    summary->ratio = !resampled ? 1.0 : (f == 1.0 ? 0.999 : f);
    summary->firstRate = float(elements.front().plugin->Dispatch(EOpGetOutputRate));
    summary->lastRate = float(elements.back().plugin->Dispatch(EOpGetOutputRate));
    return 1;
  }
  case EQueueId:
    if (ptr)
      *static_cast<int*>(ptr) = Id();
    return 1;
  case EQueueFive:
    return 5;
  case EQueuePassCount:
    return passCount;
  case EQueueCurrentPass:
    return currentPass;
  case EQueueSeriesContext:
    if (ptr)
      *static_cast<TSeriesContext*>(ptr) = seriesContext;
    return 0;
  case EQueueRearranging:
    return s_rearranging.load();
  case EQueueTotalLatency:
    return totalLatency;
  case EQueueAskStop:
    // The stop is only requested by an event. An element may ask from within its processing, where
    // a direct stop would wait for the very block that is calling.
    if (owner)
      QCoreApplication::postEvent(owner, new TArgEvent(EvStopAudioQueue(), Id()));
    return 0;
  case EQueueContext:
    // Hands out the queue's own record and not a copy, so its content changes with a later start
    // or a replaced output.
    if (ptr)
      *static_cast<TAudioQueueContext**>(ptr) = &startContext;
    return 1;
  case EQueueLaunchFlag:
    return launchFlag;
  case EQueueWriteProperty:
  {
    auto* record = static_cast<TQueueProperty*>(ptr);
    if (!record)
      return 0;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    properties.insert(record->name, *record);
    return 1;
  }
  case EQueueReadProperty:
  {
    auto* map = static_cast<TQueuePropertyMap*>(ptr);
    if (!map)
      return 0;
    // Copies the whole map under the lock, so the caller can read it afterwards while other
    // elements go on writing properties.
    std::lock_guard<std::recursive_mutex> lock(mutex);
    *map = properties;
    return 1;
  }
  default:
    return 0;
  }
}
