// What every built-in VST3 plug-in shares: a processor whose state is one normalized value per
// parameter, a controller that takes that state and the processor's "activated" message, and
// parameters in decibels.
#pragma once

#include "platform/tolvarine/Vst3Component.h"

#include <vector>

// Plain value linear in the normalized one, from minimum to maximum dB.
class TDecibelParameter : public Tolvarine::Vst::Parameter
{
public:
  TDecibelParameter(Tolvarine::Vst::ParamID id, Tolvarine::Vst::TChar const* title, Tolvarine::int32 flags,
                    Tolvarine::int32 precision, double defaultDb, double minDb, double maxDb);

  // "%.*f" with the precision (an integer without decimals when it is 0).
  void formatValue(Tolvarine::Vst::ParamValue valueNormalized,
                   Tolvarine::Vst::String128 string) const override;
  // The leading number of the text (0 without one), clamped to the range.
  bool parseValue(Tolvarine::Vst::TChar const* string,
                  Tolvarine::Vst::ParamValue& valueNormalized) const override;
  Tolvarine::Vst::ParamValue plainFromNormalized(Tolvarine::Vst::ParamValue valueNormalized) const override;
  Tolvarine::Vst::ParamValue normalizedFromPlain(Tolvarine::Vst::ParamValue plainValue) const override;

private:
  double m_min;
  double m_max;
};

class TAbstractVst3Processor : public Tolvarine::Vst::AudioEffect
{
public:
  // Sends "activated" with the set-up's "SampleRate" to the connected peer when switched on.
  Tolvarine::tresult setActive(bool state) override;
  // Count (int32) and one little-endian double per parameter value.
  Tolvarine::tresult setState(Tolvarine::IBStream* state) override;
  Tolvarine::tresult getState(Tolvarine::IBStream* state) override;
  Tolvarine::tresult setBusArrangements(Tolvarine::Vst::SpeakerArrangement* inputs, Tolvarine::int32 numIns,
                                        Tolvarine::Vst::SpeakerArrangement* outputs,
                                        Tolvarine::int32 numOuts) override;
  Tolvarine::tresult process(Tolvarine::Vst::ProcessData& data) override;
  Tolvarine::uint32 getLatencySamples() override { return 0; }

  virtual void ProcessAudio(Tolvarine::Vst::ProcessData&) {}
  virtual void ApplyParameters() {}

  std::vector<double> const& GetParameterValues() const { return m_values; }

protected:
  // Takes the last point of every queue; true when the changes object had any queue.
  bool UpdateParameterValues(Tolvarine::Vst::IParameterChanges* changes);

  std::vector<double> m_values;
};

class TAbstractVst3Controller : public Tolvarine::Vst::EditController
{
public:
  Tolvarine::tresult notify(Tolvarine::Vst::IMessage* message) override;
  // Applies a processor state by position: value i to the parameter of id i.
  Tolvarine::tresult setComponentState(Tolvarine::IBStream* state) override;
  virtual void ComponentStateApplied() {}

  double GetSampleRate() const { return m_sampleRate; }

protected:
  double m_sampleRate = 44100.0;
  Tolvarine::int32 m_nesting = 0;
};

// Reads a processor state: every value, or false (with the values untouched) for a stream that ends
// early, a count above the room, or a value that is not a number; values outside 0..1 are clamped and
// reported as false as well.
bool ReadProcessorState(Tolvarine::IBStream* stream, size_t room, std::vector<double>& values);
