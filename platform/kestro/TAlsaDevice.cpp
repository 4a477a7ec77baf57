/*
 * Streams audio between the host and an ALSA PCM. Open takes the PCM handles and creates one port
 * per channel, StartStream negotiates the format and period, and Loop then runs on the device
 * thread: read a period, let the manager run the host's block, write a period. The port buffers
 * and the interleaved m_in and m_out belong to that thread while it runs, so StopStream joins it
 * before it touches the handles. Read and write errors pass through AlsaErrorAction, which decides
 * between trying again, recovering and ending the stream.
 */
#include "platform/kestro/TAlsaDevice.h"

#include "platform/kestro/TKestroDeviceManager.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kestro
{
namespace
{
// Being int64_t, it also makes the products with seconds and frames 64 bits wide.
constexpr int64_t kNanoseconds = 1000000000;

int64_t Now()
{
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return time.tv_sec * kNanoseconds + time.tv_nsec;
}

// Channels for the ports: what the PCM offers, at most 64; a plug-in without a real limit gets two
// (or its minimum).
unsigned ProbeChannels(snd_pcm_t* pcm)
{
  // The parameter block lies on the stack through alloca, so no return path has to free it.
  snd_pcm_hw_params_t* parameters = nullptr;
  snd_pcm_hw_params_alloca(&parameters);
  if (snd_pcm_hw_params_any(pcm, parameters) < 0)
    return 0;
  unsigned low = 0, high = 0;
  if (snd_pcm_hw_params_get_channels_min(parameters, &low) < 0 ||
      snd_pcm_hw_params_get_channels_max(parameters, &high) < 0)
    return 0;
  // A range of 1 to 10000 channels gives 2, and one of 8 to 10000 gives 8. A card with at most 64
  // gets its full count.
  if (high > static_cast<unsigned>(Tolvarine::Kestro::kMaxPorts))
    return std::min(std::max(low, 2u), static_cast<unsigned>(Tolvarine::Kestro::kMaxPorts));
  return high;
}
} // namespace

// Expects ALSA's negative codes, so -EPIPE is matched as EPIPE. Codes not listed end the stream.
EAlsaErrorAction AlsaErrorAction(int error)
{
  switch (-error)
  {
  case EINTR:
  case EAGAIN:
    return EAlsaErrorAction::kRetry;
  case EPIPE:
  case ESTRPIPE:
    return EAlsaErrorAction::kRecover;
  case ENODEV:
  case ENXIO:
  case EBADFD:
  case EIO:
    return EAlsaErrorAction::kRemoved;
  default:
    return EAlsaErrorAction::kStop;
  }
}

TAlsaDevice::TAlsaDevice(TKestroDeviceManager& manager, std::string id, std::u16string name,
                         std::string pcmName, bool playback, bool capture)
    : TDevice(manager, std::move(id), std::move(name)), m_pcmName(std::move(pcmName)),
      m_wantPlayback(playback), m_wantCapture(capture)
{
}

TAlsaDevice::~TAlsaDevice()
{
  // The thread uses the handles and buffers of this class, so it has to end here, before Close;
  // the base destructor's own join would come after these members are gone.
  StopStream();
  Close();
}

void TAlsaDevice::Close()
{
  if (m_playback)
    snd_pcm_close(m_playback);
  if (m_capture)
    snd_pcm_close(m_capture);
  // Cleared handles make a second Close harmless and tell the other methods that the direction is
  // absent.
  m_playback = m_capture = nullptr;
}

// One working direction is enough: if capture fails but playback opens, the device loads with
// outputs only. The reason is reported only when neither opens, and playback's error goes first.
bool TAlsaDevice::Open(std::string& error)
{
  int playbackError = 0, captureError = 0;
  if (m_wantPlayback)
    playbackError = snd_pcm_open(&m_playback, m_pcmName.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
  if (m_wantCapture)
    captureError = snd_pcm_open(&m_capture, m_pcmName.c_str(), SND_PCM_STREAM_CAPTURE, 0);
  if (playbackError < 0)
    m_playback = nullptr;
  if (captureError < 0)
    m_capture = nullptr;
  if (!m_playback && !m_capture)
  {
    int const code = playbackError < 0 ? playbackError : captureError;
    error = "The ALSA device \"" + m_pcmName + "\" cannot be opened: " + snd_strerror(code);
    return false;
  }
  // The ports are added in channel order, so port index c is channel c in the interleaved buffers.
  // Loop relies on this, while the names count from 1.
  m_outputChannels = m_playback ? ProbeChannels(m_playback) : 0;
  m_inputChannels = m_capture ? ProbeChannels(m_capture) : 0;
  for (unsigned c = 0; c < m_inputChannels; ++c)
    AddPort(Tolvarine::Kestro::kInput, NumberedName("In", static_cast<int>(c) + 1));
  for (unsigned c = 0; c < m_outputChannels; ++c)
    AddPort(Tolvarine::Kestro::kOutput, NumberedName("Out", static_cast<int>(c) + 1));
  return true;
}

// Both open directions must take the rate, since they share one stream. The last argument 0 asks
// for exactly this rate, and only a fresh parameter space is tested, so the PCM's current setup
// stays as it is.
bool TAlsaDevice::SupportsRate(int rate)
{
  for (snd_pcm_t* pcm : {m_playback, m_capture})
  {
    if (!pcm)
      continue;
    snd_pcm_hw_params_t* parameters = nullptr;
    snd_pcm_hw_params_alloca(&parameters);
    if (snd_pcm_hw_params_any(pcm, parameters) < 0 ||
        snd_pcm_hw_params_test_rate(pcm, parameters, static_cast<unsigned>(rate), 0) < 0)
      return false;
  }
  return m_playback || m_capture;
}

// Each step narrows the parameter space left by the one before and runs only if that succeeded, so
// result keeps the first error for the message. The period is passed by reference and comes back
// as the size ALSA granted.
bool TAlsaDevice::Configure(snd_pcm_t* pcm, unsigned channels, snd_pcm_uframes_t& period, std::string& error)
{
  snd_pcm_hw_params_t* parameters = nullptr;
  snd_pcm_hw_params_alloca(&parameters);
  // Three periods of the requested size, so a request of 512 frames asks for a buffer of 1536.
  // PrimePlayback fills two periods of it.
  snd_pcm_uframes_t buffer = period * 3;
  int result = snd_pcm_hw_params_any(pcm, parameters);
  if (result >= 0)
    result = snd_pcm_hw_params_set_access(pcm, parameters, SND_PCM_ACCESS_RW_INTERLEAVED);
  if (result >= 0)
    result = snd_pcm_hw_params_set_format(pcm, parameters, SND_PCM_FORMAT_FLOAT);
  if (result >= 0)
    result = snd_pcm_hw_params_set_channels(pcm, parameters, channels);
  // The rate has to match exactly. A nearby rate would play at the wrong pitch while the host
  // computes for the manager's rate.
  if (result >= 0)
    result = snd_pcm_hw_params_set_rate(pcm, parameters, static_cast<unsigned>(m_manager.GetRate()), 0);
  if (result >= 0)
    result = snd_pcm_hw_params_set_period_size_near(pcm, parameters, &period, nullptr);
  if (result >= 0)
    result = snd_pcm_hw_params_set_buffer_size_near(pcm, parameters, &buffer);
  if (result >= 0)
    result = snd_pcm_hw_params(pcm, parameters);
  if (result >= 0)
    result = snd_pcm_prepare(pcm);
  if (result < 0)
  {
    error = "The ALSA device \"" + m_pcmName + "\" cannot stream: " + snd_strerror(result);
    return false;
  }
  return true;
}

bool TAlsaDevice::StartStream(std::string& error)
{
  StopStream();
  // Very small or large block sizes are brought into range before ALSA sees them: a block size of
  // 4 asks for a period of 16.
  snd_pcm_uframes_t period = static_cast<snd_pcm_uframes_t>(
      std::clamp(m_manager.getBlockSize(), 16, Tolvarine::Kestro::kMaxBlockFrames));
  if (m_playback)
  {
    // A PCM that is still running refuses new hardware parameters, so it is stopped first.
    snd_pcm_drop(m_playback);
    if (!Configure(m_playback, m_outputChannels, period, error))
      return false;
  }
  // Capture asks for the period playback was granted, because Loop uses a single period for both
  // directions.
  if (m_capture)
  {
    snd_pcm_drop(m_capture);
    if (!Configure(m_capture, m_inputChannels, period, error))
      return false;
  }
  m_period = static_cast<int>(std::min<snd_pcm_uframes_t>(period, Tolvarine::Kestro::kMaxBlockFrames));
  // The host has to compute blocks of the granted size, which may differ from the one it asked
  // for.
  m_manager.SetBlockSize(m_period);
  // The buffers must have their final size before PrimePlayback writes from m_out and before the
  // thread starts. At least one channel is counted, so they are not empty.
  m_in.assign(static_cast<size_t>(m_period) * std::max(1u, m_inputChannels), 0.0f);
  m_out.assign(static_cast<size_t>(m_period) * std::max(1u, m_outputChannels), 0.0f);
  PrimePlayback();
  if (m_capture)
    snd_pcm_start(m_capture);
  StartStreamThread(&TAlsaDevice::Loop);
  return true;
}

// The PCMs stay open, so StartStream can configure them again without a new Open.
void TAlsaDevice::StopStream()
{
  JoinStreamThread();
  if (m_playback)
    snd_pcm_drop(m_playback);
  if (m_capture)
    snd_pcm_drop(m_capture);
}

// Queues two periods of silence, which gives the host time to compute its first block: 1024 frames
// at 48000 Hz last about 21 ms. It overwrites m_out, so a block waiting there is lost.
void TAlsaDevice::PrimePlayback()
{
  if (!m_playback)
    return;
  std::fill(m_out.begin(), m_out.end(), 0.0f);
  for (int i = 0; i < 2; ++i)
    snd_pcm_writei(m_playback, m_out.data(), static_cast<snd_pcm_uframes_t>(m_period));
}

// Runs on the device thread. An error that cannot be recovered posts kMessageStopped and reports
// the end to the manager; the caller must then leave Loop.
bool TAlsaDevice::HandleError(snd_pcm_t* pcm, int error, bool playback)
{
  switch (AlsaErrorAction(error))
  {
  case EAlsaErrorAction::kRetry:
    return true;
  case EAlsaErrorAction::kRecover:
    m_manager.Post(kMessageDropout);
    // If the PCM cannot be prepared again, the switch is left and the stream ends like any other
    // that failed for good.
    if (snd_pcm_prepare(pcm) < 0)
      break;
    // Playback gets its silent lead back, while capture has to be started again explicitly.
    if (playback)
      PrimePlayback();
    else
      snd_pcm_start(pcm);
    return true;
  case EAlsaErrorAction::kRemoved:
    m_manager.Post(kMessageDeviceWasRemoved);
    break;
  case EAlsaErrorAction::kStop:
    break;
  }
  m_manager.Post(kMessageStopped);
  m_manager.StreamEnded();
  return false;
}

// A static function, because StartStreamThread takes a plain function pointer; the device comes in
// as the argument.
void TAlsaDevice::Loop(TDevice* device)
{
  auto& self = static_cast<TAlsaDevice&>(*device);
  snd_pcm_uframes_t const period = static_cast<snd_pcm_uframes_t>(self.m_period);
  std::vector<std::unique_ptr<TKestroPort>> const& inputs = self.Ports(Tolvarine::Kestro::kInput);
  std::vector<std::unique_ptr<TKestroPort>> const& outputs = self.Ports(Tolvarine::Kestro::kOutput);
  int64_t const origin = Now();
  int64_t frames = 0;
  while (!self.m_stopAsked.load(std::memory_order_acquire))
  {
    if (self.m_capture)
    {
      snd_pcm_sframes_t const read = snd_pcm_readi(self.m_capture, self.m_in.data(), period);
      if (read < 0)
      {
        // After a retry or recovery the loop starts over, so the stop flag is looked at again
        // before the next read.
        if (!self.HandleError(self.m_capture, static_cast<int>(read), false))
          return;
        continue;
      }
      // A short read leaves old samples behind it. With 300 of 512 frames and two channels,
      // everything from index 600 on is cleared.
      std::fill(self.m_in.begin() + read * self.m_inputChannels, self.m_in.end(), 0.0f);
      // Splits the interleaved frames into port buffers: with two inputs, frame 3 of channel 1 is
      // sample 7.
      for (size_t c = 0; c < inputs.size(); ++c)
        for (int k = 0; k < self.m_period; ++k)
          inputs[c]->Buffer()[k] = self.m_in[static_cast<size_t>(k) * inputs.size() + c];
    }
    self.m_manager.RunHostBlock(self, self.m_period);
    if (self.m_playback)
    {
      for (size_t c = 0; c < outputs.size(); ++c)
        for (int k = 0; k < self.m_period; ++k)
          self.m_out[static_cast<size_t>(k) * outputs.size() + c] = outputs[c]->Buffer()[k];
      snd_pcm_sframes_t written = 0;
      // Retryable errors repeat the write here, because HandleError would return and the finished
      // block would never be played. The stop flag keeps this from holding up StopStream.
      do
      {
        written = snd_pcm_writei(self.m_playback, self.m_out.data(), period);
      } while (written < 0 && AlsaErrorAction(static_cast<int>(written)) == EAlsaErrorAction::kRetry &&
               !self.m_stopAsked.load());
      if (written < 0 && !self.HandleError(self.m_playback, static_cast<int>(written), true))
        return;
    }
    // A PCM that takes and gives samples at once would make this loop spin: hold it to real time,
    // two periods ahead at most.
    frames += self.m_period;
    // With a period of 512 at 48000 Hz, the first two blocks run without waiting. After the third,
    // frames is 1536, so the deadline is 512 frames, about 10.67 ms, after origin.
    int64_t const ahead = (frames - 2 * self.m_period) * kNanoseconds / std::max(1, self.m_manager.GetRate());
    if (Now() < origin + ahead)
    {
      timespec deadline{};
      deadline.tv_sec = static_cast<time_t>((origin + ahead) / kNanoseconds);
      deadline.tv_nsec = static_cast<long>((origin + ahead) % kNanoseconds);
      // The deadline is an absolute time, so a sleep cut short by a signal can simply be repeated
      // without adding delay.
      while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR)
      {
      }
    }
  }
}
} // namespace kestro
