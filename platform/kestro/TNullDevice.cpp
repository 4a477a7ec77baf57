#include "platform/kestro/TNullDevice.h"

#include "platform/kestro/TKestroDeviceManager.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kestro
{
namespace
{
constexpr int64_t kNanoseconds = 1000000000;

int64_t Now()
{
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return time.tv_sec * kNanoseconds + time.tv_nsec;
}

void SleepUntil(int64_t deadline)
{
  timespec time{};
  time.tv_sec = static_cast<time_t>(deadline / kNanoseconds);
  time.tv_nsec = static_cast<long>(deadline % kNanoseconds);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &time, nullptr) == EINTR)
  {
  }
}
} // namespace

TNullDevice::TNullDevice(TKestroDeviceManager& manager, std::string id, std::u16string name, EVariant variant)
    : TDevice(manager, std::move(id), std::move(name)), m_variant(variant)
{
}

TNullDevice::~TNullDevice()
{
  StopStream();
  if (m_capture)
    std::fclose(m_capture);
}

float TNullDevice::PatternSample(int64_t k, int c)
{
  int64_t const value = (k * (c + 1)) % 65536 - 32768;
  return static_cast<float>(value) / 32768.0f;
}

bool TNullDevice::Open(std::string& error)
{
  TNullConfig const& config = m_manager.GetNullConfig();
  if (m_variant == kFail)
  {
    error = "The null device \"" + GetId() + "\" refuses to be opened.";
    return false;
  }
  if (m_variant != kNoPorts)
  {
    for (int c = 0; c < config.inputs; ++c)
      AddPort(Tolvarine::Kestro::kInput, NumberedName("Null In", c + 1));
    for (int c = 0; c < config.outputs; ++c)
      AddPort(Tolvarine::Kestro::kOutput, NumberedName("Null Out", c + 1));
  }
  if (config.input == TNullConfig::kFileInput)
  {
    std::FILE* file = std::fopen(config.inputFile.c_str(), "rb");
    if (!file)
    {
      error = "The input file \"" + config.inputFile + "\" cannot be read: " + std::strerror(errno);
      return false;
    }
    float buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, sizeof(float), 4096, file)) > 0)
      m_inputSamples.insert(m_inputSamples.end(), buffer, buffer + read);
    std::fclose(file);
  }
  if (!config.captureFile.empty() && m_variant == kDuplex)
  {
    m_capture = std::fopen(config.captureFile.c_str(), "wb");
    if (!m_capture)
    {
      error = "The capture file \"" + config.captureFile + "\" cannot be written: " + std::strerror(errno);
      return false;
    }
  }
  m_interleaved.assign(static_cast<size_t>(Tolvarine::Kestro::kMaxBlockFrames) *
                           std::max<size_t>(1, Ports(Tolvarine::Kestro::kOutput).size()),
                       0.0f);
  return true;
}

bool TNullDevice::SupportsRate(int rate)
{
  std::vector<int> const& refused = m_manager.GetNullConfig().refusedRates;
  return rate >= 8000 && rate <= 384000 && std::find(refused.begin(), refused.end(), rate) == refused.end();
}

bool TNullDevice::StartStream(std::string&)
{
  StopStream();
  m_blockIndex = 0;
  m_position = 0;
  m_nextFault = 0;
  m_ended = false;
  m_stopAsked.store(false);
  if (m_variant == kSilent || !m_manager.GetNullConfig().clockPaced)
    return true;
  StartStreamThread(&TNullDevice::PacedLoop);
  return true;
}

void TNullDevice::StopStream()
{
  JoinStreamThread();
  if (m_capture)
    std::fflush(m_capture);
}

int TNullDevice::Pump(int blocks)
{
  if (m_variant == kSilent || m_manager.GetNullConfig().clockPaced)
    return 0;
  int done = 0;
  while (done < blocks && !m_ended && !m_stopAsked.load() && RunBlock())
    ++done;
  if (m_capture)
    std::fflush(m_capture);
  return done;
}

void TNullDevice::PacedLoop(TDevice* device)
{
  auto& self = static_cast<TNullDevice&>(*device);
  int64_t origin = Now();
  int64_t frames = 0;
  while (!self.m_stopAsked.load(std::memory_order_acquire))
  {
    int const rate = std::max(1, self.m_manager.GetRate());
    int64_t const deadline = origin + frames * kNanoseconds / rate;
    SleepUntil(deadline);
    if (self.m_stopAsked.load(std::memory_order_acquire))
      break;
    int const blockFrames = self.m_manager.getBlockSize();
    if (!self.RunBlock())
      break;
    frames += blockFrames;
    // More than a block behind its deadline: the block was late; start counting again from now.
    int64_t const now = Now();
    if (now > origin + frames * kNanoseconds / rate + int64_t(blockFrames) * kNanoseconds / rate)
    {
      self.m_manager.Post(kMessageDropout);
      origin = now;
      frames = 0;
    }
  }
}

bool TNullDevice::RunBlock()
{
  std::vector<TNullFault> const& faults = m_manager.GetNullConfig().faults;
  int extraMs = 0;
  while (m_nextFault < faults.size() && faults[m_nextFault].block <= m_blockIndex)
  {
    TNullFault const& fault = faults[m_nextFault++];
    if (fault.block < m_blockIndex)
      continue;
    switch (fault.kind)
    {
    case TNullFault::kStopped:
      m_ended = true;
      m_manager.StreamEnded();
      m_manager.Post(kMessageStopped);
      return false;
    case TNullFault::kBlockSizeChanged:
      m_manager.SetBlockSize(fault.value);
      m_manager.Post(kMessageBlockSizeChanged);
      break;
    case TNullFault::kReset:
      m_manager.Post(kMessageDeviceWasReset);
      break;
    case TNullFault::kDropout:
      m_manager.Post(kMessageDropout);
      break;
    case TNullFault::kOverlong:
      extraMs = fault.value;
      break;
    }
  }
  int const frames = std::min(m_manager.getBlockSize(), Tolvarine::Kestro::kMaxBlockFrames);
  FillInputs(m_position, frames);
  m_manager.RunHostBlock(*this, frames);
  Capture(frames);
  if (extraMs > 0)
  {
    timespec pause{extraMs / 1000, static_cast<long>(extraMs % 1000) * 1000000};
    while (nanosleep(&pause, &pause) == -1 && errno == EINTR)
    {
    }
  }
  m_position += frames;
  ++m_blockIndex;
  return true;
}

void TNullDevice::FillInputs(int64_t position, int frames)
{
  TNullConfig const& config = m_manager.GetNullConfig();
  std::vector<std::unique_ptr<TKestroPort>> const& inputs = Ports(Tolvarine::Kestro::kInput);
  int const channels = static_cast<int>(inputs.size());
  for (int c = 0; c < channels; ++c)
  {
    float* buffer = inputs[static_cast<size_t>(c)]->Buffer();
    switch (config.input)
    {
    case TNullConfig::kSilentInput:
      std::memset(buffer, 0, sizeof(float) * static_cast<size_t>(frames));
      break;
    case TNullConfig::kPatternInput:
      for (int k = 0; k < frames; ++k)
        buffer[k] = PatternSample(position + k, c);
      break;
    case TNullConfig::kFileInput:
      for (int k = 0; k < frames; ++k)
      {
        size_t const at =
            static_cast<size_t>(position + k) * static_cast<size_t>(channels) + static_cast<size_t>(c);
        buffer[k] = at < m_inputSamples.size() ? m_inputSamples[at] : 0.0f;
      }
      break;
    }
  }
}

void TNullDevice::Capture(int frames)
{
  if (!m_capture)
    return;
  std::vector<std::unique_ptr<TKestroPort>> const& outputs = Ports(Tolvarine::Kestro::kOutput);
  size_t const channels = outputs.size();
  for (size_t c = 0; c < channels; ++c)
  {
    float const* buffer = outputs[c]->Buffer();
    for (int k = 0; k < frames; ++k)
      m_interleaved[static_cast<size_t>(k) * channels + c] = buffer[k];
  }
  std::fwrite(m_interleaved.data(), sizeof(float) * channels, static_cast<size_t>(frames), m_capture);
}
} // namespace kestro
