/*
 * Gives the built-in plug-ins their common parameter, state and message handling. The processor
 * keeps one normalized value from 0 to 1 per parameter in m_values, indexed by parameter id;
 * automation and restored states change these values, and ApplyParameters then lets the plug-in
 * derive its own numbers from them. The controller reads the same state layout, a 32-bit count
 * followed by that many doubles, and learns the sample rate from a message the processor sends on
 * activation.
 */
#include "source/PlugIns/vst3set/Vst3PluginBase.h"

#include <cmath>
#include <cstring>

using namespace Tolvarine;
using namespace Tolvarine::Vst;

namespace
{
// A short read counts as a failure, so a truncated stream does not yield a half-filled number.
bool ReadExactly(IBStream* stream, void* bytes, int32 count)
{
  int32 read = 0;
  return stream->read(bytes, count, &read) == kResultOk && read == count;
}

// Clears 64 characters and copies at most 63, so the text stays terminated.
void WriteTo(String const& text, String128 string)
{
  std::memset(string, 0, 64 * sizeof(TChar));
  String copy(text);
  copy.copyTo16(string, 0, 63);
}
} // namespace

// A false result has two forms: with values empty nothing was usable, otherwise out-of-range
// numbers were clamped and can still be applied. A count of 2 with 0.5 and 1.3 gives 0.5 and 1.0,
// and false.
bool ReadProcessorState(IBStream* stream, size_t room, std::vector<double>& values)
{
  values.clear();
  int32 count = 0;
  // A count above room is refused as a whole, while a smaller one is accepted.
  if (!stream || !ReadExactly(stream, &count, sizeof(count)) || count < 0 || size_t(count) > room)
    return false;
  bool clean = true;
  for (int32 i = 0; i < count; ++i)
  {
    double value = 0;
    if (!ReadExactly(stream, &value, sizeof(value)) || std::isnan(value))
    {
      // One unreadable or NaN value discards those read before it, so callers do not apply half a
      // state.
      values.clear();
      return false;
    }
    if (value < 0.0 || value > 1.0)
    {
      value = value < 0.0 ? 0.0 : 1.0;
      clean = false;
    }
    values.push_back(value);
  }
  return clean;
}

// ---------------------------------------------------------------------------------------------------
// TDecibelParameter

TDecibelParameter::TDecibelParameter(ParamID id, TChar const* title, int32 flags, int32 precision,
                                     double defaultDb, double minDb, double maxDb)
    : Parameter(title, id, u"dB", 0.0, 0, flags, 0), m_min(minDb), m_max(maxDb)
{
  m_precision = precision;
  // Relies on m_min and m_max, which the initializer list has already set.
  m_info.defaultNormalizedValue = normalizedFromPlain(defaultDb);
  m_valueNormalized = 0.0;
}

// Linear in dB: with limits of -24 and 12, 0.5 gives -24 + 36 * 0.5 = -6 dB.
ParamValue TDecibelParameter::plainFromNormalized(ParamValue valueNormalized) const
{
  return m_min + (m_max - m_min) * valueNormalized;
}

// The inverse: 0 dB gives 24 / 36, about 0.667. The limits must differ, as their distance is the
// divisor.
ParamValue TDecibelParameter::normalizedFromPlain(ParamValue plainValue) const
{
  return (plainValue - m_min) / (m_max - m_min);
}

void TDecibelParameter::formatValue(ParamValue valueNormalized, String128 string) const
{
  double const plain = plainFromNormalized(valueNormalized);
  String text;
  if (m_precision != 0)
    text.printf(u"%.*f", int(m_precision), plain);
  else
    text.printf(u"%lld", static_cast<long long>(plain));
  WriteTo(text, string);
}

bool TDecibelParameter::parseValue(TChar const* string, ParamValue& valueNormalized) const
{
  if (!string)
    return false;
  double plain = 0.0;
  // Text without a number counts as 0 dB and is clamped like other input: with limits of -24 and
  // 12, "20" becomes 12 dB and so 1.0.
  if (!ConstString(string).scanFloat(plain, 0, false) || std::isnan(plain))
    plain = 0.0;
  plain = plain < m_min ? m_min : plain > m_max ? m_max : plain;
  valueNormalized = normalizedFromPlain(plain);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// TAbstractVst3Processor

tresult TAbstractVst3Processor::setActive(bool state)
{
  if (!state)
    return kResultOk;
  // Without a message from the host the controller is not told the rate, but activation still
  // succeeds.
  IMessage* message = createHostMessage();
  if (!message)
    return kResultOk;
  message->setMessageID("activated");
  if (IAttributeList* attributes = message->getAttributes())
    attributes->setFloat("SampleRate", m_processSetup.sampleRate);
  if (IConnectionPoint* peer = getPeer())
    peer->notify(message);
  message->release();
  return kResultOk;
}

tresult TAbstractVst3Processor::getState(IBStream* state)
{
  if (!state)
    return kInvalidArgument;
  int32 count = int32(m_values.size());
  state->write(&count, sizeof(count));
  for (double value : m_values)
    state->write(&value, sizeof(value));
  return kResultOk;
}

tresult TAbstractVst3Processor::setState(IBStream* state)
{
  std::vector<double> values;
  bool const clean = ReadProcessorState(state, m_values.size(), values);
  // The index stays in range because ReadProcessorState accepts at most m_values.size() values;
  // parameters the state does not cover keep their current value.
  for (size_t i = 0; i < values.size(); ++i)
    m_values[i] = values[i];
  ApplyParameters();
  return clean ? kResultOk : kResultFalse;
}

tresult TAbstractVst3Processor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                   SpeakerArrangement* outputs, int32 numOuts)
{
  if (numIns < 1 || numOuts < 1 || !inputs || !outputs)
    return kResultFalse;
  return __builtin_popcountll(inputs[0]) == 2 && __builtin_popcountll(outputs[0]) == 2 ? kResultOk
                                                                                       : kResultFalse;
}

bool TAbstractVst3Processor::UpdateParameterValues(IParameterChanges* changes)
{
  int32 const count = changes ? changes->getParameterCount() : 0;
  if (count <= 0)
    return false;
  for (int32 i = 0; i < count; ++i)
  {
    IParamValueQueue* queue = changes->getParameterData(i);
    if (!queue)
      continue;
    int32 const points = queue->getPointCount();
    ParamID const id = queue->getParameterId();
    int32 offset = 0;
    ParamValue value = 0;
    // Only the last point of a queue counts, so a block is processed with one value per parameter,
    // not a ramp.
    if (points <= 0 || queue->getPoint(points - 1, offset, value) != kResultOk)
      continue;
    if (id < m_values.size() && !std::isnan(value))
      m_values[id] = value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
  }
  // True even if no value was taken over; the caller then merely derives its numbers again.
  return true;
}

tresult TAbstractVst3Processor::process(ProcessData& data)
{
  // Changes come before the audio and so hold for this whole block; a call without samples still
  // takes them over.
  if (UpdateParameterValues(data.inputParameterChanges))
    ApplyParameters();
  if (data.numSamples > 0)
    ProcessAudio(data);
  return kResultOk;
}

// ---------------------------------------------------------------------------------------------------
// TAbstractVst3Controller

tresult TAbstractVst3Controller::notify(IMessage* message)
{
  // Without a sample rate in the message m_sampleRate stays as it was; either way the message is
  // handled here and does not reach the base class.
  if (message && message->getMessageID() && std::strcmp(message->getMessageID(), "activated") == 0)
  {
    double rate = 0;
    if (IAttributeList* attributes = message->getAttributes())
      if (attributes->getFloat("SampleRate", rate) == kResultOk)
        m_sampleRate = rate;
    return kResultOk;
  }
  return EditController::notify(message);
}

tresult TAbstractVst3Controller::setComponentState(IBStream* state)
{
  // Raised just while the values are set, and back to its former depth before
  // ComponentStateApplied runs.
  ++m_nesting;
  std::vector<double> values;
  bool const clean = ReadProcessorState(state, size_t(getParameterCount()), values);
  // The position serves as the parameter id, so ids must run from 0 without gaps, in the order the
  // processor stores its values.
  for (size_t i = 0; i < values.size(); ++i)
    setParamNormalized(ParamID(i), values[i]);
  --m_nesting;
  ComponentStateApplied();
  return clean ? kResultOk : kResultFalse;
}
