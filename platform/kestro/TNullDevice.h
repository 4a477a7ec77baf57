// The null device: no hardware, deterministic. Its blocks are paced on absolute deadlines of the
// monotonic clock, or run only when a test pumps them (KestroNullPump). Inputs are silent, a test
// pattern or the samples of a raw float file; outputs can be captured into a raw float file; faults
// of the configuration are injected at their block. Variants: "null:fail" cannot be loaded,
// "null:noports" has no ports, "null:silent" delivers no blocks.
#pragma once

#include "platform/kestro/TDevice.h"

#include <cstdio>
#include <vector>

namespace kestro
{
class TNullDevice final : public TDevice
{
public:
  enum EVariant
  {
    kDuplex,
    kFail,
    kNoPorts,
    kSilent
  };
  TNullDevice(TKestroDeviceManager& manager, std::string id, std::u16string name, EVariant variant);
  ~TNullDevice() override;

  bool Open(std::string& error) override;
  bool SupportsRate(int rate) override;
  bool StartStream(std::string& error) override;
  void StopStream() override;
  int Pump(int blocks) override;

  // The test pattern's sample at frame k of channel c.
  static float PatternSample(int64_t k, int c);

private:
  static void PacedLoop(TDevice* device);
  // One block with its faults; false once the device stopped itself.
  bool RunBlock();
  void FillInputs(int64_t position, int frames);
  void Capture(int frames);

  EVariant const m_variant;
  std::vector<float> m_inputSamples;
  std::vector<float> m_interleaved;
  std::FILE* m_capture = nullptr;
  int64_t m_blockIndex = 0;
  int64_t m_position = 0;
  size_t m_nextFault = 0;
  bool m_ended = false;
};
} // namespace kestro
