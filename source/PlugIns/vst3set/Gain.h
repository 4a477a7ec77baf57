// The built-in "Gain": one parameter in dB (-24 to +12, default 0) that scales every channel.
#pragma once

#include "source/PlugIns/vst3set/Vst3PluginBase.h"

namespace Gain
{
constexpr Tolvarine::Vst::ParamID kGainId = 0;
// The class identifiers of the processor and the controller.
constexpr Tolvarine::FUID kProcessorCid(0x31404007, 0x0A514E61, 0x8B32F277, 0x48E7944A);
constexpr Tolvarine::FUID kControllerCid(0x4478AD40, 0xD40E48D7, 0x8AC2F2DB, 0x252393AA);

// Adds the Gain parameter to the table.
void AddParameters(Tolvarine::Vst::ParameterTable& table);

// Shared by every Gain processor to turn its normalized value into dB; filled by the first initialize.
extern Tolvarine::Vst::ParameterTable g_processorParameters;

class TGainProcessor : public TAbstractVst3Processor
{
public:
  static Tolvarine::FUnknown* Create(void* context);

  Tolvarine::tresult initialize(Tolvarine::FUnknown* context) override;
  Tolvarine::tresult getBusInfo(Tolvarine::int32 type, Tolvarine::int32 dir, Tolvarine::int32 index,
                                Tolvarine::Vst::BusInfo& bus) override;
  // Any channel count, as long as input and output agree.
  Tolvarine::tresult setBusArrangements(Tolvarine::Vst::SpeakerArrangement* inputs, Tolvarine::int32 numIns,
                                        Tolvarine::Vst::SpeakerArrangement* outputs,
                                        Tolvarine::int32 numOuts) override;
  Tolvarine::uint32 getLatencySamples() override { return 0; }
  // Scales min(input, output) channels of bus 0 and silences the output's further channels; writes
  // nothing when a bus or a channel pointer is missing.
  void ProcessAudio(Tolvarine::Vst::ProcessData& data) override;
  void ApplyParameters() override;

  float GetGainFactor() const { return m_gain; }

private:
  float m_gain = 1.0f;
};

class TGainController : public TAbstractVst3Controller
{
public:
  static Tolvarine::FUnknown* Create(void* context);

  Tolvarine::tresult initialize(Tolvarine::FUnknown* context) override;
};
} // namespace Gain
