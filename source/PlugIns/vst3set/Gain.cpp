/*
 * Implements a gain plug-in as a processor and a controller that both get their parameter from
 * AddParameters. The controller adds it to its own table, while the processors share
 * g_processorParameters to turn normalized values into dB. A change passes from m_values through
 * ApplyParameters into m_gain, by which ProcessAudio multiplies the samples.
 */
#include "source/PlugIns/vst3set/Gain.h"

#include "core/runtime/TCriticalSection.h"
#include "platform/fendrel/FendrelVector.h"
#include "source/documents/base/LevelUnits.h"

#include <algorithm>
#include <cstring>

using namespace Tolvarine;
using namespace Tolvarine::Vst;

namespace Gain
{
ParameterTable g_processorParameters;

void AddParameters(ParameterTable& table)
{
  // After the flag come the precision, default, minimum and maximum in dB; the default of 0 dB is
  // stored as (0 + 24) / 36, about 0.667.
  table.add(new TDecibelParameter(kGainId, u"Gain", ParameterInfo::kCanAutomate, 2, 0.0, -24.0, 12.0));
}

// ---------------------------------------------------------------------------------------------------
// TGainProcessor

FUnknown* TGainProcessor::Create(void*)
{
  auto* processor = new TGainProcessor;
  processor->setControllerClass(kControllerCid);
  return static_cast<IAudioProcessor*>(processor);
}

tresult TGainProcessor::initialize(FUnknown* context)
{
  tresult const result = TAbstractVst3Processor::initialize(context);
  if (result != kResultOk)
    return result;
  appendAudioInput(u"Audio inputs", 3);
  appendAudioOutput(u"Audio outputs", 3);
  {
    // The lock lets just one of several processors initializing at once fill the shared table, and
    // the count check keeps later ones from adding the parameter again.
    TScopedCriticalSection lock(GetGlobalCriticalSection());
    if (g_processorParameters.count() == 0)
      AddParameters(g_processorParameters);
  }
  // One value per parameter: a host that terminates and initializes again keeps the value it set.
  for (int32 i = int32(m_values.size()); i < g_processorParameters.count(); ++i)
    if (Parameter* parameter = g_processorParameters.at(i))
      m_values.push_back(parameter->getInfo().defaultNormalizedValue);
  // Makes m_gain match the values even if the host never sends a change.
  ApplyParameters();
  return result;
}

tresult TGainProcessor::getBusInfo(int32 type, int32 dir, int32 index, BusInfo& bus)
{
  if (type != kAudio || index != 0)
    return kResultFalse;
  TAbstractVst3Processor::getBusInfo(type, dir, index, bus);
  return kResultOk;
}

tresult TGainProcessor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                           SpeakerArrangement* outputs, int32 numOuts)
{
  if (numIns < 1 || numOuts < 1 || !inputs || !outputs)
    return kResultFalse;
  // Each set bit is one speaker, so stereo to stereo (2 and 2) passes and mono to stereo (1 and 2)
  // does not. Only the first bus of each side is compared.
  return __builtin_popcountll(inputs[0]) == __builtin_popcountll(outputs[0]) ? kResultOk : kResultFalse;
}

void TGainProcessor::ApplyParameters()
{
  Parameter* parameter = g_processorParameters.find(kGainId);
  // Before initialize m_values is empty, and perhaps the table too; m_gain then stays as it is.
  if (!parameter || m_values.empty())
    return;
  m_gain = float(DbToGain(parameter->plainFromNormalized(m_values[0])));
}

void TGainProcessor::ProcessAudio(ProcessData& data)
{
  if (data.numInputs < 1 || data.numOutputs < 1 || !data.inputs || !data.outputs)
    return;
  AudioBusBuffers const& input = data.inputs[0];
  AudioBusBuffers& output = data.outputs[0];
  if (!input.channelBuffers32 || !output.channelBuffers32 || input.numChannels < 0 || output.numChannels < 0)
    return;
  int32 const shared = std::min(input.numChannels, output.numChannels);
  // The pointers are checked before the first write, so a missing channel leaves the whole output
  // untouched rather than half processed.
  for (int32 c = 0; c < shared; ++c)
    if (!input.channelBuffers32[c])
      return;
  for (int32 c = 0; c < output.numChannels; ++c)
    if (!output.channelBuffers32[c])
      return;
  for (int32 c = 0; c < shared; ++c)
    VectorMulExt(m_gain, input.channelBuffers32[c], output.channelBuffers32[c], data.numSamples);
  // With 2 input and 4 output channels, 0 and 1 are scaled and 2 and 3 cleared, which would
  // otherwise play whatever their buffers held.
  for (int32 c = shared; c < output.numChannels; ++c)
    std::memset(output.channelBuffers32[c], 0, size_t(data.numSamples) * sizeof(float));
}

// ---------------------------------------------------------------------------------------------------
// TGainController

FUnknown* TGainController::Create(void*)
{
  return static_cast<IEditController*>(new TGainController);
}

tresult TGainController::initialize(FUnknown* context)
{
  tresult const result = TAbstractVst3Controller::initialize(context);
  if (result == kResultOk)
    AddParameters(m_parameters);
  return result;
}
} // namespace Gain
