/*
 * Streams planar float audio through a soxr converter behind the IResampler interface.
 * CreateResampler2 settles the quality and always hands back an object; if soxr could not be set
 * up, its handle stays null, IsValid says so, and Process and Flush report zero frames. Callers
 * feed Process, offering again whatever it did not consume, and call Flush after the last input.
 */
#include "platform/fendrel/FendrelResampler.h"

#include <soxr.h>

namespace
{
class TSoxrResampler final : public IResampler
{
public:
  TSoxrResampler(int channels, int inputRate, int outputRate, EResamplerQuality quality, BMultiCore multiCore)
      : m_inputRate(inputRate), m_outputRate(outputRate), m_quality(quality)
  {
    if (channels <= 0 || inputRate <= 0 || outputRate <= 0)
      return;
    // Ordered like EResamplerQuality and indexed without a check; ResamplerQualityUsed has already
    // brought the value into 0 .. 3.
    static unsigned long const recipes[] = {SOXR_MQ, SOXR_HQ, SOXR_VHQ, SOXR_32_BITQ};
    soxr_quality_spec_t const q = soxr_quality_spec(recipes[quality], 0);
    soxr_io_spec_t const io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
    // 1 keeps the conversion on one thread, 0 leaves the number of threads to soxr.
    soxr_runtime_spec_t const rt = soxr_runtime_spec(multiCore == BUseMultiCore ? 0 : 1);
    soxr_error_t error = nullptr;
    m_soxr = soxr_create(inputRate, outputRate, static_cast<unsigned>(channels), &error, &io, &q, &rt);
    if (error)
    {
      soxr_delete(m_soxr);
      m_soxr = nullptr;
    }
  }

  ~TSoxrResampler() override { soxr_delete(m_soxr); }

  bool IsValid() const override { return m_soxr != nullptr; }

  void Process(float const* const* input, float* const* output, int* inputFrames, int* outputFrames) override
  {
    size_t consumed = 0;
    size_t produced = 0;
    // With no input or no room, soxr is not called and both counts come back as 0.
    if (m_soxr && *inputFrames > 0 && *outputFrames > 0)
      soxr_process(m_soxr, input, static_cast<size_t>(*inputFrames), &consumed, const_cast<float**>(output),
                   static_cast<size_t>(*outputFrames), &produced);
    *inputFrames = static_cast<int>(consumed);
    *outputFrames = static_cast<int>(produced);
  }

  void Flush(float* const* output, int* outputFrames) override
  {
    size_t produced = 0;
    // A null input tells soxr that the stream has ended. The tail may take several calls; a result
    // of 0 means it is finished only if room was offered.
    if (m_soxr && *outputFrames > 0)
      soxr_process(m_soxr, nullptr, 0, nullptr, const_cast<float**>(output),
                   static_cast<size_t>(*outputFrames), &produced);
    *outputFrames = static_cast<int>(produced);
  }

  int GetInputRate() const override { return m_inputRate; }
  int GetOutputRate() const override { return m_outputRate; }
  EResamplerQuality GetQuality() const override { return m_quality; }

private:
  soxr_t m_soxr = nullptr;
  int m_inputRate;
  int m_outputRate;
  EResamplerQuality m_quality;
};
} // namespace

EResamplerQuality ResamplerQualityUsed(int quality)
{
  // Values such as -1 or 7 become EResamplerVeryHigh, which keeps the recipe index in range.
  return quality >= EResamplerStandard && quality <= EResamplerBest ? static_cast<EResamplerQuality>(quality)
                                                                    : EResamplerVeryHigh;
}

IResampler* CreateResampler2(int channels, int inputRate, int outputRate, EResamplerQuality quality,
                             BMultiCore multiCore)
{
  return new TSoxrResampler(channels, inputRate, outputRate, ResamplerQualityUsed(quality), multiCore);
}
