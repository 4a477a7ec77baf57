/*
 * Drives an audio element's life and its block path, with the signal work left to virtual hooks.
 * Dispatcher turns an opcode into a hook call or a change of state: Open sizes the level taps and
 * lends the element's parameter block to the handle, start and stop toggle isProcessing, and Close
 * reads the settings back before the element gives up its resources. RunBlock feeds the input tap,
 * picks bypass, flush, mute or Process, then feeds the output tap. Both taps share m_mutex with
 * their readers. A TPlugin handle forwards opcodes to its element and owns the parameter clone it
 * makes when copied.
 */
#include "source/AudioEngine/TAbstractAudioQueueElement.h"

#include "core/runtime/Trace.h"
#include "platform/fendrel/FendrelVector.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/AudioEngine/TPluginUi.h"

#include <QUuid>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace
{
// The source name the exception trace reports.
char const* const kSourceName = "source/AudioEngine/ae_AbstractElement";

// A delayed peak tap measures at most this many frames per piece.
constexpr int kScratchFrames = 2048;

// A try-lock: the block path never waits for a reader of levels; a block it cannot meter is skipped.
class TTryLocker
{
public:
  explicit TTryLocker(std::recursive_mutex& mutex) : m_mutex(mutex), m_locked(mutex.try_lock()) {}
  ~TTryLocker()
  {
    // Unlocking a mutex this thread does not hold is undefined, so a failed attempt must not
    // unlock.
    if (m_locked)
      m_mutex.unlock();
  }
  TTryLocker(TTryLocker const&) = delete;
  TTryLocker& operator=(TTryLocker const&) = delete;
  bool IsLocked() const { return m_locked; }

private:
  std::recursive_mutex& m_mutex;
  bool m_locked;
};
} // namespace

// --- TPlugin --------------------------------------------------------------------------------------

TPlugin::TPlugin(TPlugin const& other)
{
  CopyFrom(other);
}

TPlugin& TPlugin::operator=(TPlugin const& other)
{
  if (this != &other)
    CopyFrom(other);
  return *this;
}

TPlugin::~TPlugin()
{
  ReleaseParams();
  // Copies of a handle share the observer, so the editor is detached only if it still belongs to
  // this one.
  if (auto* ui = qobject_cast<TPluginUi*>(observer.data()); ui && ui->GetPlugin() == this)
    ui->SetElement(nullptr);
}

// Releases a block only if the handle owns it, such as a clone from CopyFrom. Open lends the
// handle the element's own block with ownsParams false, and releasing that one here would free it
// twice.
void TPlugin::ReleaseParams()
{
  if (ownsParams && params && params->opcodes)
    params->opcodes->Release();
  params = nullptr;
  ownsParams = false;
}

// The copy points at the same element but gets its own clone of the parameters, so the source can
// release its block without affecting this one. A source without parameters leaves this handle
// without them too.
void TPlugin::CopyFrom(TPlugin const& other)
{
  ref = other.ref;
  element = other.element;
  bypass.store(other.bypass.load());
  keepEditorOnClose = other.keepEditorOnClose;
  closing.store(other.closing.load());
  name = other.name;
  label = other.label;
  presetName = other.presetName;
  observer = other.observer;
  ReleaseParams();
  if (other.params && other.params->opcodes)
  {
    params = other.params->opcodes->Clone();
    ownsParams = params != nullptr;
  }
}

int TPlugin::Dispatch(int opcode, void* ptr, int value, void* extra)
{
  if (!element)
    return 0;
  if (opcode != EOpDestroy)
    return element->Dispatcher(opcode, ptr, value, extra);
  TAbstractAudioQueueElement* const doomed = element;
  doomed->Dispatcher(EOpDestroy, ptr, value, nullptr);
  // Decided while the element still exists, because its handle cannot be referred to after the
  // delete.
  bool const embedded = this == &doomed->handle;
  if (!embedded)
    element = nullptr;
  // An embedded handle ends with its element: nothing of this may be touched afterwards.
  delete doomed;
  return 1;
}

// The element learns which parameters are meant from targetIndex, so it is set before the call and
// put back to ETargetMarked after it.
void TPlugin::SetOpcodes(TRefOpcodes* r, int index)
{
  if (!element || !r || !r->opcodes)
    return;
  r->opcodes->targetIndex = index;
  element->SetOpcodes(r);
  r->opcodes->targetIndex = TOpcodes::ETargetMarked;
}

void TPlugin::GetOpcodes(TRefOpcodes* r, int index)
{
  if (!element || !r || !r->opcodes)
    return;
  r->opcodes->targetIndex = index;
  element->GetOpcodes(r);
  r->opcodes->targetIndex = TOpcodes::ETargetMarked;
}

// --- Construction and defaults --------------------------------------------------------------------

TAbstractAudioQueueElement::TAbstractAudioQueueElement(CBQueueDispatcher callback, void* userData,
                                                       int channelProcessing)
    : queueCallback(callback), queueUserData(userData), instanceId(QUuid::createUuid().toString())
{
  // From here the embedded handle can dispatch to this element. The context slots hold soft
  // bypass, mute, value2 and channel processing, in the order that GetContext and SetContext rely
  // on.
  handle.element = this;
  context[0].store(0);
  context[1].store(0);
  context[2].store(0);
  context[3].store(channelProcessing);
}

TAbstractAudioQueueElement::~TAbstractAudioQueueElement() = default;

int TAbstractAudioQueueElement::OnCustomOpcode(int, void*, int, void*)
{
  return 0;
}

int TAbstractAudioQueueElement::ReservedOperationA()
{
  return EResReservedA;
}

int TAbstractAudioQueueElement::ReservedOperationB()
{
  return EResReservedB;
}

void TAbstractAudioQueueElement::OnMetaPassContext(void*) {}

int TAbstractAudioQueueElement::OnEndOfPass(int)
{
  return 0;
}

int TAbstractAudioQueueElement::HandleOpcode32(void*)
{
  return 0;
}

void TAbstractAudioQueueElement::OnRefreshFormat() {}

void TAbstractAudioQueueElement::OnDelayCompensation(int) {}

int TAbstractAudioQueueElement::GetLatency()
{
  return GetDelay();
}

int TAbstractAudioQueueElement::HandleOpcode29(int, void*)
{
  return 0;
}

double TAbstractAudioQueueElement::GetRateRatio()
{
  return 1.0;
}

int TAbstractAudioQueueElement::OnSoftBypassChange(int)
{
  return 0;
}

int TAbstractAudioQueueElement::OnMuteChange(int)
{
  return 0;
}

int TAbstractAudioQueueElement::OnContextValue2Change(int)
{
  return 0;
}

int TAbstractAudioQueueElement::OnChannelProcessingChange(int)
{
  if (TPluginUi* ui = LiveObserver())
    ui->RefreshChannelIcon();
  return 0;
}

int TAbstractAudioQueueElement::HandleOpcode35(void*, void*)
{
  return 0;
}

int TAbstractAudioQueueElement::GetPassCount(int)
{
  return 1;
}

bool TAbstractAudioQueueElement::CanSkipPasses()
{
  return false;
}

void TAbstractAudioQueueElement::OnEndOfSeries(void*, int) {}

// --- Services for derived elements ----------------------------------------------------------------

intptr_t TAbstractAudioQueueElement::CallQueue(int opcode, void* ptr, int value, void* extra)
{
  // Without a callback the answer is 0, which makes IsOfflineQueue and IsQueueRunning false and
  // QueueContext null.
  if (!queueCallback)
    return 0;
  return queueCallback(queueUserData, &handle, opcode, ptr, value, extra);
}

bool TAbstractAudioQueueElement::IsOfflineQueue()
{
  return CallQueue(EQueueKind) == 2;
}

bool TAbstractAudioQueueElement::IsQueueRunning()
{
  return CallQueue(EQueueLaunchFlag) != 0;
}

TAudioQueueContext* TAbstractAudioQueueElement::QueueContext()
{
  TAudioQueueContext* context = nullptr;
  CallQueue(EQueueContext, &context);
  return context;
}

intptr_t TAbstractAudioQueueElement::PushSamplesDownstream(float** channels, int frames, int channelCount,
                                                           bool final)
{
  TPushedSamples record;
  record.channels = channels;
  record.frames = frames;
  record.channelCount = channelCount;
  record.source = &handle;
  record.final = final;
  return CallQueue(EQueuePushSamples, &record);
}

TPluginUi* TAbstractAudioQueueElement::LiveObserver() const
{
  return qobject_cast<TPluginUi*>(observer.data());
}

TProcessingContext TAbstractAudioQueueElement::GetContext() const
{
  TProcessingContext c;
  c.softBypass = context[0].load(std::memory_order_relaxed);
  c.mute = context[1].load(std::memory_order_relaxed);
  c.value2 = context[2].load(std::memory_order_relaxed);
  c.channelProcessing = context[3].load(std::memory_order_relaxed);
  return c;
}

void TAbstractAudioQueueElement::NotifyStarted()
{
  if (TPluginUi* ui = LiveObserver())
    ui->OnStartProcessing();
}

void TAbstractAudioQueueElement::NotifyStopped()
{
  if (TPluginUi* ui = LiveObserver())
    ui->OnStopProcessing();
}

// --- Level taps -----------------------------------------------------------------------------------

int TAbstractAudioQueueElement::MeteredChannels(int channels)
{
  return std::max(0, std::min(channels, kMeteredChannels));
}

// Keeps the tap states but drops the arrays, so ReadPeaks and ReadOvers give zeros and FeedTap
// finds no channel to measure until SizeTaps runs.
void TAbstractAudioQueueElement::EmptyTaps()
{
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  for (TLevelTap* tap : {&m_inputTap, &m_outputTap})
  {
    tap->peaks.clear();
    tap->overs.clear();
    tap->ringPositions.clear();
    tap->ring.Clear();
  }
}

// Sizes for kMeteredChannels whatever the format is, so the arrays do not depend on the channel
// count. The delay goes back to 0 and has to be set again after each Open.
void TAbstractAudioQueueElement::SizeTaps()
{
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  for (TLevelTap* tap : {&m_inputTap, &m_outputTap})
  {
    tap->peaks.assign(kMeteredChannels, 0.0f);
    tap->overs.assign(kMeteredChannels, 0);
    tap->ringPositions.assign(kMeteredChannels, 0);
    tap->delay = 0;
  }
}

// Keeps the array sizes; the callers hold m_mutex.
void TAbstractAudioQueueElement::ZeroLevels(TLevelTap& tap)
{
  std::fill(tap.peaks.begin(), tap.peaks.end(), 0.0f);
  std::fill(tap.overs.begin(), tap.overs.end(), 0);
  std::fill(tap.ringPositions.begin(), tap.ringPositions.end(), 0);
}

// Builds a ring only for a tap that is on, delayed and has channels; otherwise the ring stays
// empty and FeedTap measures undelayed samples. Both taps share the scratch, so its channel count
// becomes the larger of the old and the new and does not shrink. The callers hold m_mutex.
void TAbstractAudioQueueElement::MakeRing(TLevelTap& tap, int channels)
{
  tap.ring.Clear();
  int const metered = MeteredChannels(channels);
  if (tap.delay <= 0 || tap.peakState == 0 || metered == 0)
    return;
  tap.ring.Resize(metered, tap.delay, true);
  if (scratch.channelCount < metered || scratch.frameCapacity < kScratchFrames)
  {
    scratch.buffers.Resize(std::max(metered, scratch.channelCount), kScratchFrames + scratch.extraFrames,
                           false);
    scratch.channelCount = scratch.buffers.GetChannelCount();
    scratch.frameCapacity = kScratchFrames;
  }
}

// Reading also resets: each value is the largest since the last read, and channels beyond count
// are cleared as well. With count 4, a measuring stereo element gives two peaks and two zeros.
// Returns 1 for a tap that is off or has no arrays, else 0; a null buffer or a count of 0 leaves
// the levels alone.
int TAbstractAudioQueueElement::ReadPeaks(TLevelTap& tap, int channels, float* out, int count)
{
  if (!out || count <= 0)
    return 0;
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  bool const empty = tap.peakState == 0 || tap.peaks.empty();
  int const metered = empty ? 0 : std::min(MeteredChannels(channels), static_cast<int>(tap.peaks.size()));
  // Exactly count entries: the measured channels, zeros for the rest.
  for (int i = 0; i < count; ++i)
    out[i] = i < metered ? tap.peaks[static_cast<size_t>(i)] : 0.0f;
  std::fill(tap.peaks.begin(), tap.peaks.end(), 0.0f);
  return empty ? 1 : 0;
}

int TAbstractAudioQueueElement::ReadOvers(TLevelTap& tap, int channels, int* out, int count)
{
  if (!out || count <= 0)
    return 0;
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  bool const empty = tap.overState == 0 || tap.overs.empty();
  int const metered = empty ? 0 : std::min(MeteredChannels(channels), static_cast<int>(tap.overs.size()));
  for (int i = 0; i < count; ++i)
    out[i] = i < metered ? tap.overs[static_cast<size_t>(i)] : 0;
  std::fill(tap.overs.begin(), tap.overs.end(), 0);
  return empty ? 1 : 0;
}

// State 0 is off, 1 is on and -1 is locked on. Returns the state before the call; a tap that is
// already on keeps its state, levels and ring.
int TAbstractAudioQueueElement::PeakTapOn(TLevelTap& tap, int channels, int lock)
{
  std::lock_guard<std::recursive_mutex> locker(m_mutex);
  int const previous = tap.peakState;
  if (previous != 0)
    return previous;
  // MakeRing builds no ring for a tap in state 0, so the state has to be set first.
  tap.peakState = lock != 0 ? -1 : 1;
  MakeRing(tap, channels);
  ZeroLevels(tap);
  return previous;
}

int TAbstractAudioQueueElement::PeakTapOff(TLevelTap& tap)
{
  std::lock_guard<std::recursive_mutex> locker(m_mutex);
  int const previous = tap.peakState;
  // A locked tap (-1) stays on, and the caller can tell from the returned value.
  if (previous >= 0)
  {
    tap.peakState = 0;
    tap.ring.Clear();
  }
  return previous;
}

int TAbstractAudioQueueElement::OverTapOn(TLevelTap& tap, int lock)
{
  std::lock_guard<std::recursive_mutex> locker(m_mutex);
  int const previous = tap.overState;
  // Unlike the peak tap, each call restarts the counts, and a lock also takes hold on a tap that
  // is already on. An unlocked request does not loosen a lock.
  std::fill(tap.overs.begin(), tap.overs.end(), 0);
  if (lock != 0)
    tap.overState = -1;
  else if (previous == 0)
    tap.overState = 1;
  return previous;
}

int TAbstractAudioQueueElement::OverTapOff(TLevelTap& tap)
{
  std::lock_guard<std::recursive_mutex> locker(m_mutex);
  int const previous = tap.overState;
  if (previous >= 0)
    tap.overState = 0;
  return previous;
}

// Peaks are kept as maxima and overs as sums until they are cleared. A delayed tap takes its peaks
// from the samples of tap.delay frames ago, kept in a ring per channel; the block itself is not
// changed.
void TAbstractAudioQueueElement::FeedTap(TLevelTap& tap, float* const* samples, int channels, int frames)
{
  if (!samples || frames <= 0)
    return;
  TTryLocker lock(m_mutex);
  if (!lock.IsLocked() || (tap.peakState == 0 && tap.overState == 0))
    return;
  int const metered = std::min(MeteredChannels(channels), static_cast<int>(tap.peaks.size()));
  if (tap.peakState != 0 && metered > 0)
  {
    int const d = tap.delay;
    bool const delayed = d > 0 && tap.ring.GetChannelCount() >= metered && scratch.channelCount >= metered &&
                         static_cast<int>(tap.ringPositions.size()) >= metered;
    for (int c = 0; c < metered; ++c)
    {
      float const* in = samples[c];
      if (!in)
        continue;
      float peak;
      if (!delayed)
      {
        peak = VectorFindMaxAbs(in, frames);
      }
      else
      {
        // The value stored d frames ago leaves the ring, the new sample takes its place.
        float* const ring = tap.ring.channels[static_cast<size_t>(c)];
        float* const out = scratch.buffers.channels[static_cast<size_t>(c)];
        int pos = tap.ringPositions[static_cast<size_t>(c)];
        peak = 0.0f;
        for (int done = 0; done < frames;)
        {
          int const piece = std::min(frames - done, scratch.frameCapacity);
          // In runs that end at the ring's end, so that both copies are plain block moves.
          for (int k = 0; k < piece;)
          {
            // With d = 5, pos = 3 and 4 frames, the first run is 2 and wraps pos to 0, the second
            // is 2 and leaves pos at 2. Reading before writing also serves blocks longer than the
            // delay: later runs read back what earlier ones stored.
            int const run = std::min(piece - k, d - pos);
            std::memcpy(out + k, ring + pos, static_cast<size_t>(run) * sizeof(float));
            std::memcpy(ring + pos, in + done + k, static_cast<size_t>(run) * sizeof(float));
            k += run;
            pos += run;
            if (pos == d)
              pos = 0;
          }
          peak = std::max(peak, VectorFindMaxAbs(out, piece));
          done += piece;
        }
        // Each channel walks its own ring, so it keeps its own position; a channel without samples
        // does not advance.
        tap.ringPositions[static_cast<size_t>(c)] = pos;
      }
      float& stored = tap.peaks[static_cast<size_t>(c)];
      if (peak > stored)
        stored = peak;
    }
    m_hasNewLevels = 1;
  }
  int const counted = std::min(MeteredChannels(channels), static_cast<int>(tap.overs.size()));
  if (tap.overState != 0)
  {
    for (int c = 0; c < counted; ++c)
    {
      float const* in = samples[c];
      if (!in)
        continue;
      int overs = 0;
      // Each comparison gives 0 or 1 and exactly 1.0 or -1.0 does not count, so the samples 1.0,
      // -1.2 and 1.5 add 2.
      for (int k = 0; k < frames; ++k)
        overs += (in[k] < -1.0f) | (in[k] > 1.0f);
      tap.overs[static_cast<size_t>(c)] += overs;
    }
  }
}

// --- Opcodes --------------------------------------------------------------------------------------

int TAbstractAudioQueueElement::Open(int* format)
{
  if (isOpen)
    Close();
  EmptyTaps();
  formatDirty = 0;
  inputSampleRate = format[0];
  // The hook gets copies of rate, channels and the reserved value, so a failed open leaves the
  // caller's array unchanged.
  int rate = format[0];
  int channels = format[1];
  int reserved = format[2];
  channelLayout = format[3];
  try
  {
    lastError = OnInsertElement(rate, channels, reserved, channelLayout);
  }
  catch (...)
  {
    Trace(EMsgError, "%s (line %d) %s", kSourceName, __LINE__, Q_FUNC_INFO);
    lastError = EErrElementException;
  }
  // A channel mismatch still opens the element and the code is passed on to the caller; any other
  // error returns with isOpen unset.
  if (lastError != 0 && lastError != EErrChannelMismatch)
    return lastError;
  try
  {
    SizeTaps();
  }
  catch (...)
  {
    EmptyTaps();
    lastError = EErrAllocation;
    return lastError;
  }
  format[0] = rate;
  format[1] = channels;
  format[2] = reserved;
  format[3] = channelLayout;
  handle.params = opcodes ? opcodes->GetRef() : nullptr;
  handle.ownsParams = false;
  isOpen = 1;
  return lastError;
}

int TAbstractAudioQueueElement::Close()
{
  if (!isOpen)
    return 0;
  if (opcodes)
  {
    // The settings are read back before OnRemoveElement, which may free the place they live in:
    // Dither reads its bit depth from the processor it frees there.
    opcodes->targetIndex = TOpcodes::ETargetValid;
    GetOpcodes(opcodes->GetRef());
  }
  isOpen = 0;
  // isProcessing is not cleared here: ChangeFormat closes and reopens through Open, then looks at
  // it to decide whether to start the element again.
  if (isProcessing)
  {
    OnStopProcessing(nullptr, nullptr);
    NotifyStopped();
  }
  lastError = OnRemoveElement();
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    EmptyTaps();
    m_inputTap.delay = 0;
    m_outputTap.delay = 0;
  }
  return lastError;
}

// An unchanged format is answered from the stored output values; a new one goes to OnFormatChange,
// and acceptance leads to a full reopen. What follows a refusal depends on the kind of the plugin
// ref: kind 2 returns the error, kind 4 tries Open regardless, and the others are bypassed. A
// bypassed element leaves the format array as it is.
int TAbstractAudioQueueElement::ChangeFormat(int* format)
{
  if (handle.bypass)
    return 0;
  channelLayout = format[3];
  if (format[0] == inputSampleRate && format[1] == inputChannels && !formatDirty)
  {
    format[0] = outputSampleRate;
    format[1] = outputChannels;
    format[2] = 0;
    return lastError;
  }
  int outChannels = outputChannels;
  int rate = format[0];
  int reserved = format[2];
  int const result = OnFormatChange(format[1], &outChannels, &rate, &reserved, &channelLayout);
  lastError = result;
  int const kind = handle.ref.GetKind();
  if (result == 0)
  {
    int const reopened = Open(format);
    if (reopened != 0)
    {
      // Once bypassed, RunBlock hands the samples on without calling Process after the failed
      // reopen.
      if (kind != 2)
        handle.bypass = 1;
      return reopened;
    }
    if (inputChannels != 2)
      context[3].store(0);
    if (TPluginUi* ui = LiveObserver())
      ui->SetFormat(format[0], format[1], format[3]);
    if (isProcessing && !handle.bypass)
    {
      lastError = OnStartProcessing(QueueContext(), 0);
      if (lastError == 0)
        NotifyStarted();
    }
    return lastError;
  }
  if (kind == 2)
    return result;
  if (kind == 4)
  {
    if (Open(format) != 0)
      handle.bypass = 1;
    if (isProcessing)
    {
      OnStartProcessing(QueueContext(), 0);
      NotifyStarted();
    }
    return lastError;
  }
  handle.bypass = 1;
  return result;
}

// isProcessing stays as it is, so an element bypassed while running is stopped but still counts as
// started, and lifting the bypass starts it again. Returns the earlier bypass value.
int TAbstractAudioQueueElement::SetBypass(int value)
{
  int previous;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    previous = handle.bypass.exchange(value);
  }
  if (previous == 0 && isProcessing)
  {
    lastError = OnStopProcessing(nullptr, nullptr);
    NotifyStopped();
  }
  if (value == 0)
  {
    if (isProcessing)
    {
      lastError = OnStartProcessing(QueueContext(), 0);
      if (lastError == 0)
        NotifyStarted();
    }
    else
    {
      lastError = OnStopProcessing(nullptr, nullptr);
      NotifyStopped();
    }
  }
  return previous;
}

// Both rings are dropped and rebuilt for the new delay, each with its own channel count. A tap
// that is off only notes the delay, and PeakTapOn builds the ring later. Negative frames count as
// 0 for the taps, while OnDelayCompensation gets the value as passed.
int TAbstractAudioQueueElement::SetTapDelay(int frames)
{
  if (handle.bypass)
    return 1;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto [tap, channels] :
         {std::make_pair(&m_inputTap, inputChannels), std::make_pair(&m_outputTap, outputChannels)})
    {
      tap->ring.Clear();
      tap->delay = frames > 0 ? frames : 0;
      if (tap->delay > 0 && tap->peakState != 0)
      {
        MakeRing(*tap, channels);
        ZeroLevels(*tap);
      }
    }
    m_hasNewLevels = 0;
  }
  OnDelayCompensation(frames);
  return 1;
}

int TAbstractAudioQueueElement::SetContext(int const* values)
{
  using TChange = int (TAbstractAudioQueueElement::*)(int);
  // Entry i is the hook for context slot i, so both orders have to change together.
  static constexpr TChange kChanges[4] = {&TAbstractAudioQueueElement::OnSoftBypassChange,
                                          &TAbstractAudioQueueElement::OnMuteChange,
                                          &TAbstractAudioQueueElement::OnContextValue2Change,
                                          &TAbstractAudioQueueElement::OnChannelProcessingChange};
  if (!values)
    return 1;
  for (int i = 0; i < 4; ++i)
  {
    if (values[i] == context[i].load())
      continue;
    context[i].store(values[i]);
    (this->*kChanges[i])(values[i]);
  }
  return 1;
}

// The result depends on the opcode: a state, a count, an error code or a plain 1. Opcodes without
// a case go to OnCustomOpcode, which is how Dither receives its 256.
int TAbstractAudioQueueElement::Dispatcher(int opcode, void* ptr, int value, void* extra)
{
  switch (opcode)
  {
  case EOpDestroy:
    if (!handle.keepEditorOnClose)
    {
      // Marked as closing before the editor is destroyed, so code run by that already sees the
      // flag.
      handle.closing.exchange(1);
      if (TPluginUi* ui = LiveObserver())
        ui->_DestroyUi(true, true);
    }
    return 1;
  case EOpOpen:
    return ptr ? Open(static_cast<int*>(ptr)) : 0;
  case EOpClose:
    return Close();
  case EOpFormatChange:
    return ptr ? ChangeFormat(static_cast<int*>(ptr)) : 0;
  case EOpStart:
  {
    // A repeated start does nothing. A bypassed element skips the hook but is still marked as
    // processing, so SetBypass can start it later; a failed hook returns before the mark is set.
    if (isProcessing)
      return 0;
    if (!handle.bypass)
    {
      lastError = OnStartProcessing(static_cast<TAudioQueueContext*>(ptr), value);
      if (lastError != 0)
        return lastError;
      NotifyStarted();
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ZeroLevels(m_inputTap);
    ZeroLevels(m_outputTap);
    isProcessing = 1;
    return 0;
  }
  case EOpStop:
    if (!isProcessing)
      return 0;
    // The editor hears of the stop before the element does, and isProcessing is cleared even if
    // OnStopProcessing then fails.
    NotifyStopped();
    isProcessing = 0;
    if (!handle.bypass)
    {
      lastError = OnStopProcessing(nullptr, nullptr);
      if (lastError != 0)
        return lastError;
    }
    return 0;
  case EOpGetDelay:
    return handle.bypass ? 0 : GetDelay();
  case EOpSetTapDelay:
    return SetTapDelay(value);
  case EOpGetInputChannels:
    return inputChannels;
  case EOpGetOutputChannels:
    return outputChannels;
  case EOpGetOutputRate:
    return outputSampleRate;
  case EOpGetParameters:
  case EOpSetParameters:
  {
    auto* r = static_cast<TRefOpcodes*>(ptr);
    if (!r || !r->opcodes)
      return 1;
    r->opcodes->targetIndex = value;
    if (opcode == EOpGetParameters)
      GetOpcodes(r);
    else
      SetOpcodes(r);
    return 1;
  }
  case EOpReadInputPeaks:
    ReadPeaks(m_inputTap, inputChannels, static_cast<float*>(ptr), value);
    return 1;
  case EOpReadInputOvers:
    ReadOvers(m_inputTap, inputChannels, static_cast<int*>(ptr), value);
    return 1;
  case EOpInputPeakTapOn:
    return PeakTapOn(m_inputTap, inputChannels, value);
  case EOpInputPeakTapOff:
    return PeakTapOff(m_inputTap);
  case EOpInputOverTapOn:
    return OverTapOn(m_inputTap, value);
  case EOpInputOverTapOff:
    return OverTapOff(m_inputTap);
  case EOpReadOutputPeaks:
  {
    // Held across the read and the flag so that no block can be metered between them. The answer
    // is 1 if a tap measured peaks since the flag was last cleared, else 0; a tap that is off or
    // empty answers 1.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (ReadPeaks(m_outputTap, outputChannels, static_cast<float*>(ptr), value) != 0 ||
        m_outputTap.peakState == 0 || m_outputTap.peaks.empty())
      return 1;
    int const fresh = m_hasNewLevels;
    m_hasNewLevels = 0;
    return fresh;
  }
  case EOpReadOutputOvers:
    ReadOvers(m_outputTap, outputChannels, static_cast<int*>(ptr), value);
    return 1;
  case EOpOutputPeakTapOn:
    return PeakTapOn(m_outputTap, outputChannels, value);
  case EOpOutputPeakTapOff:
    return PeakTapOff(m_outputTap);
  case EOpOutputOverTapOn:
    return OverTapOn(m_outputTap, value);
  case EOpOutputOverTapOff:
    return OverTapOff(m_outputTap);
  case EOpSetContext:
    return SetContext(static_cast<int const*>(ptr));
  case EOpGetContext:
    if (ptr)
    {
      std::lock_guard<std::recursive_mutex> lock(m_mutex);
      auto* out = static_cast<int32_t*>(ptr);
      for (int i = 0; i < 4; ++i)
        out[i] = context[i].load();
    }
    return 1;
  case EOpHandle29:
    return HandleOpcode29(value, ptr);
  case EOpGetRateRatio:
    if (ptr)
      *static_cast<double*>(ptr) = GetRateRatio();
    return 1;
  case EOpSetBypass:
    return SetBypass(value);
  case EOpHandle32:
    return HandleOpcode32(ptr);
  case EOpGetLastError:
    return lastError;
  case EOpHandle35:
    // The hook gets two pointers, to offsets 0 and 4 of the caller's memory, and is called only
    // for value 8.
    if (value != 8)
      return 0;
    HandleOpcode35(ptr, ptr ? static_cast<char*>(ptr) + 4 : nullptr);
    return 1;
  case EOpGetPassCount:
    return GetPassCount(value);
  case EOpCanSkipPasses:
    return CanSkipPasses() ? 1 : 0;
  case EOpReadParameters:
  {
    auto* r = static_cast<TRefOpcodes*>(ptr);
    if (!r || !r->opcodes)
      return 0;
    if (TPluginUi* ui = LiveObserver())
    {
      ui->ReadOpcodes(r, value);
    }
    else
    {
      r->opcodes->targetIndex = value;
      GetOpcodes(r);
    }
    return 0;
  }
  case EOpSetObserver:
    // The pointer must have been a QObject* when it became void*, since this cast adjusts nothing.
    // The handle keeps it too, because ~TPlugin uses it to detach the editor.
    observer = static_cast<QObject*>(ptr);
    handle.observer = observer;
    return 1;
  case EOpEndOfSeries:
    OnEndOfSeries(ptr, value);
    return 1;
  case EOpMetaPassContext:
    OnMetaPassContext(ptr);
    return 1;
  case EOpGetChannelLayout:
    return channelLayout;
  case EOpRefreshFormat:
    OnRefreshFormat();
    return 0;
  case EOpGetLatency:
    return handle.bypass ? 0 : GetLatency();
  case EOpEndOfPass:
    if (handle.bypass)
      return 0;
    lastError = OnEndOfPass(value);
    return lastError;
  default:
    return OnCustomOpcode(opcode, ptr, value, extra);
  }
}

// --- The block path -------------------------------------------------------------------------------

namespace
{
// A bypassed element with more outputs than inputs hands channel 0 to the outputs it adds.
void CopyBypassedChannels(int inputs, int outputs, int blockChannels, float* const* in, float* const* out,
                          int frames)
{
  // Mono to stereo copies channel 0 into output 1. Starting at 1 or later means channel 0 is not
  // copied onto itself when the block runs in place.
  if (outputs <= inputs || outputs < 2 || frames <= 0)
    return;
  int const last = std::min(outputs, blockChannels);
  for (int c = std::max(1, inputs); c < last; ++c)
    std::memcpy(out[c], in[0], static_cast<size_t>(frames) * sizeof(float));
}
} // namespace

// Returns the frames produced, 0 without an element or input, and -1 for a failed flush. Bypass
// wins over flush and flush over mute, so a muted element still hands out flushed samples.
int TAbstractAudioQueueElement::RunBlock(TPlugin* handle, TElementBuffers* block, bool flushed)
{
  if (!handle || !handle->element || !block || !block->inPtrs)
    return 0;
  TAbstractAudioQueueElement& e = *handle->element;
  int const frames = block->frames;
  int const blockChannels = block->inChannels;
  float* const* in = block->inPtrs;
  float* const* out = block->outPtrs ? block->outPtrs : block->inPtrs;
  // A tap switched on while the block runs meters from the next block.
  if (e.m_inputTap.IsOn())
    e.FeedTap(e.m_inputTap, in, std::min(e.inputChannels, blockChannels), frames);
  int result;
  if (handle->bypass)
  {
    CopyBypassedChannels(e.inputChannels, e.outputChannels, blockChannels, in, out, frames);
    result = frames;
  }
  else if (flushed)
  {
    result = e.ProcessFlushedSamples(block);
    if (result < 0)
      result = -1;
  }
  else if (e.context[1].load(std::memory_order_relaxed) != 0)
  {
    int const outputs = std::min(e.outputChannels, blockChannels);
    for (int c = 0; c < outputs && frames > 0; ++c)
      std::memset(out[c], 0, static_cast<size_t>(frames) * sizeof(float));
    result = frames;
  }
  else
  {
    // Process alone runs under processMutex; the taps, bypass, flush and mute do not take it.
    std::lock_guard<std::recursive_mutex> lock(handle->processMutex);
    result = e.Process(block, 0);
  }
  // Bypassed and muted blocks are metered too, muted ones as silence. The frame count is limited
  // to the block's capacity.
  if (result > 0 && e.m_outputTap.IsOn())
    e.FeedTap(e.m_outputTap, out, std::min(e.outputChannels, blockChannels),
              std::min(result, block->frameCapacity));
  return result;
}

int ProcessElementBlock(TPlugin* handle, TElementBuffers* block)
{
  return TAbstractAudioQueueElement::RunBlock(handle, block, false);
}

int ProcessFlushedBlock(TPlugin* handle, TElementBuffers* block)
{
  return TAbstractAudioQueueElement::RunBlock(handle, block, true);
}
