/*
 * Runs one plug-in of a montage chain on top of an audio engine element. PrepareForProcessing
 * inserts the element, sizes the buffers and switches the plug-in on; ConnectPluginChain then
 * settles how many channels each slot takes and gives, and ProcessReplacing relies on both.
 * DelayDry holds the dry signal back by the plug-in's latency. CaptureState and ApplyPreset carry
 * state between the plug-in and a TSlotPreset. Switch, SetParameter4 and the two preset methods
 * hold the instance's mutex while they talk to the plug-in; CallPlugin takes no lock itself.
 */
#include "source/vst/TMontageVstPlugin.h"

#include "core/runtime/TException.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "core/runtime/Trace.h"
#include "platform/tolvarine/Vst2Abi.h"
#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/PlugIns/PluginErrors.h"
#include "source/PlugIns/PluginFramework.h"
#include "source/vst/TDspUnit.h"
#include "source/vst/TVst3Plugin.h"
#include "source/vst/TVstOpcodes.h"
#include "source/vst/VSTWrapper.h"

#include <QMutexLocker>

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

using namespace Tolvarine::Vst2;

namespace
{
char const* const kSourceName = "source/vst/vst_Main";

// Shown on the main thread; the preparing thread holds the montage mutex and never waits for it.
class TMessPluginWarning : public TAbstractMainThreadVitalMessage
{
public:
  explicit TMessPluginWarning(QString text) : TAbstractMainThreadVitalMessage(EAutoDeleteItems), m_text(text)
  {
  }
  void OnReception() override { TExceptionThrower(true).SetAndThrow(m_text); }

private:
  QString m_text;
};

// One bit per speaker: mono is the centre, stereo left and right.
uint64_t SpeakerMaskOf(int channels)
{
  // The limit of 63 keeps the shift inside 64 bits. Six channels give 0x3F, and a count of 0 or
  // less is treated as mono.
  return channels <= 1 ? 0x4 : channels == 2 ? 0x3 : (uint64_t(1) << std::min(channels, 63)) - 1;
}
} // namespace

TMontageVstPlugin::TMontageVstPlugin(EKind kind, QString name,
                                     std::unique_ptr<TAbstractAudioQueueElement> element, int inputs,
                                     int outputs, bool acceptsMono, int tail)
    : m_inputs(inputs), m_outputs(outputs), m_kind(kind), m_name(std::move(name)), m_acceptsMono(acceptsMono),
      m_tail(tail), m_element(std::move(element))
{
  inputCount = inputs;
  outputCount = outputs;
  // The host callback finds the chain's channels and rate through the element.
  if (auto* const wrapper = dynamic_cast<VSTWrapper*>(m_element.get()))
    wrapper->montagePlugin = this;
  // The element hands out its shell through this opcode, and only an answer of 1 with a shell
  // counts. Otherwise m_instance stays empty: GetEffect gives null, CallPlugin and SetParameter4
  // reach no plug-in, and CaptureState returns false.
  TVstShell* shell = nullptr;
  if (m_element && m_element->OnCustomOpcode(256, &shell, 0, nullptr) == 1 && shell)
    m_instance = TVstInstanceRef(*shell);
}

TMontageVstPlugin::~TMontageVstPlugin()
{
  // A plug-in is suspended before it closes.
  try
  {
    // An exception leaving a destructor would end the program, so a plug-in failure while
    // switching off is swallowed here.
    Switch(false, false, false);
  }
  catch (TException const&)
  {
  }
  // The element is a member and outlives this body, so its way back to this object is cut first.
  if (auto* const wrapper = dynamic_cast<VSTWrapper*>(m_element.get()))
    wrapper->montagePlugin = nullptr;
}

AEffect* TMontageVstPlugin::GetEffect() const
{
  TVstInstance const* const instance = m_instance.Get();
  return instance ? instance->effect : nullptr;
}

bool TMontageVstPlugin::CanMono() const
{
  AEffect const* const effect = GetEffect();
  return effect ? (effect->flags & kFlagsCanMono) != 0 : m_acceptsMono;
}

int TMontageVstPlugin::GetNumPrograms() const
{
  AEffect const* const effect = GetEffect();
  return effect ? std::max(0, int(effect->numPrograms)) : 0;
}

bool TMontageVstPlugin::NegotiateBusArrangement(uint64_t const* inputs, int inputCount, uint64_t const*, int,
                                                bool* temporaryStereo)
{
  if (temporaryStereo)
    *temporaryStereo = false;
  // Only a mono input can be refused, and only for a plug-in that does not accept mono and has
  // fewer than two inputs. A stereo mask (0x3) passes at once.
  return inputCount > 0 && inputs && (inputs[0] != 0x4 || m_acceptsMono || m_inputs >= 2);
}

intptr_t TMontageVstPlugin::CallPlugin(int opcode, int index, intptr_t value, void* ptr, float opt)
{
  AEffect* const effect = GetEffect();
  // The speaker arrangement is answered here with 1 and never sent on, even when there is no
  // effect. Other opcodes give 0 without an effect, so a caller cannot tell that from a plug-in's
  // own 0.
  if (!effect || opcode == kSetSpeakerArrangement)
    return opcode == kSetSpeakerArrangement ? 1 : 0;
  // Any exception from the plug-in becomes a TException carrying its name, the one type that
  // PrepareForProcessing, the destructor and SwitchOffAll catch.
  try
  {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  catch (...)
  {
    Trace(EMsgError, "%s (line %d) %s", kSourceName, __LINE__,
          "intptr_t TMontageVstPlugin::CallPlugin(int, int, intptr_t, void *, float)");
    throw TException(reinterpret_cast<char16_t const*>(PluginFailureText(m_name).utf16()));
  }
}

void TMontageVstPlugin::SetParameter4(int index, float value)
{
  AEffect* const effect = GetEffect();
  if (!effect || index < 0 || index >= effect->numParams)
    return;
  QMutexLocker const lock(&m_instance.Get()->mutex);
  try
  {
    effect->setParameter(effect, index, value);
  }
  catch (...)
  {
    Trace(EMsgError, "%s (line %d) %s", kSourceName, __LINE__,
          "void TMontageVstPlugin::SetParameter4(int, float)");
    throw TException(reinterpret_cast<char16_t const*>(PluginFailureText(m_name).utf16()));
  }
}

void TMontageVstPlugin::UpdateSampleRate(int rate, bool force)
{
  if (!force && rate == m_sampleRateSent)
    return;
  // Only a VST2 plug-in is told the rate here; for VST3 the value is just remembered, so that the
  // next call with the same rate returns early.
  if (m_kind == EVst2)
    CallPlugin(effSetSampleRate, 0, 0, nullptr, float(rate));
  m_sampleRateSent = rate;
}

void TMontageVstPlugin::Switch(bool on, bool forceRestart, bool realTime)
{
  TVstInstance* const instance = m_instance.Get();
  bool const vst2 = m_kind == EVst2;
  TVst3Plugin* const vst3 = instance ? instance->vst3 : nullptr;
  // Rate and play state have to be in place before the plug-in is switched on, since it may ask
  // for them while it starts.
  auto const setTransport = [&]
  {
    if (TVstShell const* const shell = m_instance.Shell())
      TVstHostData::SetTransport(*shell, sampleRate.load(), realTime);
    if (vst3)
      vst3->SetPlaying(realTime);
  };
  // Another thread's editor may be talking to the plug-in.
  std::unique_ptr<QMutexLocker> lock;
  if (instance)
    lock = std::make_unique<QMutexLocker>(&instance->mutex);
  if (int(on) != m_isOn)
  {
    // A plug-in that throws while switching is counted as switched.
    m_isOn = on ? 1 : 0;
    setTransport();
    if (vst2)
      CallPlugin(effMainsChanged, 0, on ? 1 : 0, nullptr, 0.0f);
    else if (vst3 && on && vst3->SetActive(true))
      vst3->SetProcessing(true);
    else if (vst3)
    {
      // Reached when switching off, and also when SetActive(true) was refused: the plug-in is then
      // taken down again, while m_isOn still says 1.
      vst3->SetProcessing(false);
      vst3->SetActive(false);
    }
  }
  else if (forceRestart)
  {
    if (vst2)
    {
      // The plug-in is already in the state asked for, so it goes off and on again, with the
      // transport renewed while it is suspended.
      CallPlugin(effMainsChanged, 0, 0, nullptr, 0.0f);
      setTransport();
      CallPlugin(effMainsChanged, 0, 1, nullptr, 0.0f);
    }
    else if (vst3)
    {
      vst3->SetProcessing(false);
      vst3->SetActive(false);
      setTransport();
      if (vst3->SetActive(true))
        vst3->SetProcessing(true);
    }
    m_isOn = 1;
  }
}

bool TMontageVstPlugin::PrepareForProcessing(int sampleRate, int blockSize, int channels, bool reset)
{
  if (!m_element)
    return usable = false;
  try
  {
    this->sampleRate.store(sampleRate);
    int rate = sampleRate;
    // The element is offered one or two channels: 6 becomes 2, and 0 becomes 1.
    int count = std::max(1, std::min(channels, 2));
    int reserved = 0;
    int layout = 16;
    // An existing block is reused while it is large enough: with a capacity of 512, a size of 256
    // keeps it and 1024 makes a new one. After Reset there is no block, so the element is inserted
    // again.
    bool const insert = !m_block || m_block->frameCapacity < blockSize || reset;
    // The element arranges and the rate changes a suspended plug-in only.
    if (insert || sampleRate != m_sampleRateSent)
      Switch(false, false, false);
    if (insert)
    {
      // Two main channels, and two more for the side-chain where the plug-in takes one.
      m_blockChannels = can4in2out ? 4 : 2;
      m_block = std::make_unique<TElementBuffers>(sampleRate, blockSize, m_blockChannels,
                                                  TElementBuffers::EInPlace);
      int const result = m_element->OnInsertElement(rate, count, reserved, layout);
      // Any other result leaves the plug-in switched off, with ProcessReplacing refusing to run.
      usable = result == 0 || result == 1006;
      if (!usable)
        return false;
      // Inserting told the plug-in the rate.
      m_sampleRateSent = sampleRate;
    }
    UpdateSampleRate(sampleRate, false);
    // Asked only after the rate is set, because a delay in frames may depend on it. A negative
    // answer counts as 0.
    latency = std::max(0, m_element->GetDelay());
    startCountdown = 0;
    // PrepareDelayLine reads m_blockSize, so it has to be set before that call.
    m_blockSize = blockSize;
    PrepareDelayLine(2, latency);
    if (int(m_difference.size()) != blockSize)
      m_difference.assign(size_t(blockSize), 0.0f);
    Switch(true, false, false);
  }
  catch (TException const& failure)
  {
    // A failing plug-in costs the user a warning and this slot its sound; the exception does not
    // reach the streamer.
    GetPluginFramework().PostWarning(QString::fromUtf16(failure.GetMessage()));
    return usable = false;
  }
  return usable;
}

void TMontageVstPlugin::PrepareDelayLine(int channels, int latency)
{
  int const rows = std::max(1, std::min(channels, 2));
  // Latency plus one block: 100 and 512 give a line of 612 frames.
  int const lineSize = std::max(0, latency) + std::max(0, m_blockSize);
  bool const remake =
      rows != m_dryChannels || latency != m_dryLatency || int(m_dryLine[0].size()) != lineSize;
  for (int c = 0; c < 2; ++c)
  {
    if (c >= rows)
      m_dryLine[c].clear();
    else if (remake)
      m_dryLine[c].assign(size_t(lineSize), 0.0f);
    else
      std::fill(m_dryLine[c].begin(), m_dryLine[c].end(), 0.0f);
  }
  // The line holds back exactly latency frames of silence.
  m_dryWrite = 0;
  m_dryLatency = std::max(0, latency);
  // The rows only grow: a smaller block leaves them as they are.
  if (rows != m_dryChannels || int(m_dryRows[0].size()) < m_blockSize)
    for (int c = 0; c < 2; ++c)
      m_dryRows[c].assign(c < rows ? size_t(std::max(0, m_blockSize)) : 0, 0.0f);
  // Taken anew after the assign above, which may have moved the storage. With one row both
  // pointers lead to it.
  for (int c = 0; c < 2; ++c)
    m_dryPointers[c] = m_dryRows[std::min(c, rows - 1)].data();
  m_dryChannels = rows;
}

float* const* TMontageVstPlugin::DelayDry(float const* const* in, int channels, int frames)
{
  // Null tells the caller that there is no delayed signal: no line was prepared, or the block is
  // longer than the rows. Otherwise the result points into m_dryRows and holds until the next
  // call. At least one input channel is needed.
  int const size = int(m_dryLine[0].size());
  if (size == 0 || frames > int(m_dryRows[0].size()))
    return nullptr;
  for (int c = 0; c < m_dryChannels; ++c)
  {
    float const* const source = in[std::min(c, channels - 1)];
    float* const line = m_dryLine[c].data();
    float* const row = m_dryRows[c].data();
    int write = m_dryWrite;
    // The frame read is the one written latency frames earlier.
    int read = (write - m_dryLatency + size) % size;
    for (int i = 0; i < frames; ++i)
    {
      // Writing before reading lets a latency of 0 return the same frame. With latency 2 and
      // blocks of 4 the line has 6 frames: writing starts at 0 and reading at 4, so the first two
      // frames out are silence and the third is line[0], the first frame in.
      line[write] = source[i];
      row[i] = line[read];
      write = write + 1 == size ? 0 : write + 1;
      read = read + 1 == size ? 0 : read + 1;
    }
  }
  // Moved on once, after the loop, because each channel starts from the same position.
  m_dryWrite = (m_dryWrite + frames) % size;
  return m_dryPointers;
}

bool TMontageVstPlugin::ProcessReplacing(float const* const* in, float* const* out, int frames, int, int)
{
  if (!usable || !m_block || m_block->frameCapacity <= 0 || frames < 0)
    return false;
  bool const sideChained = can4in2out && sideChainCount > 0 && m_blockChannels >= 4;
  // A side-chained plug-in gets both main inputs and both side-chain inputs, a mono one repeated.
  int const channels = sideChained ? 2 : std::max(1, std::min(inputCount, 2));
  int const mains = std::max(1, std::min(inputCount, 2));
  int const produced = std::max(1, std::min(outputCount, 2));
  // A block longer than the element takes goes through in pieces, each with its own pointers.
  int const piece = m_block->frameCapacity;
  // With a capacity of 512, a call for 1200 frames runs as 512, 512 and 176. Zero frames return
  // true without calling the element.
  for (int done = 0; done < frames; done += piece)
  {
    int const count = std::min(piece, frames - done);
    m_block->inChannels = sideChained ? 4 : channels;
    m_block->outChannels = channels;
    m_block->SetFrameCount(count);
    for (int c = 0; c < channels; ++c)
      std::memcpy(m_block->inPtrs[c], in[std::min(c, mains - 1)] + done, sizeof(float) * size_t(count));
    // The side-chain is expected from in[2] on, even when the main input is mono. A mono
    // side-chain fills both inputs from in[2].
    if (sideChained)
      for (int c = 0; c < 2; ++c)
        std::memcpy(m_block->inPtrs[2 + c], in[2 + std::min(c, sideChainCount - 1)] + done,
                    sizeof(float) * size_t(count));
    // Pieces finished before a failure are already in out, so the caller must not use its content
    // after false.
    if (m_element->Process(m_block.get(), 0) < 0)
      return false;
    // The element works in place, so its output is found in inPtrs. A mono block feeding two
    // outputs is copied to both.
    for (int c = 0; c < produced; ++c)
      std::memcpy(out[c] + done, m_block->inPtrs[std::min(c, channels - 1)], sizeof(float) * size_t(count));
  }
  return true;
}

void TMontageVstPlugin::Reset()
{
  // Without a block ProcessReplacing returns false, and the next PrepareForProcessing inserts the
  // element afresh.
  m_block.reset();
  startCountdown = 0;
}

TVstShell* TMontageVstPlugin::Shell() const
{
  TVstShell* const shell = m_instance.Shell();
  return shell && shell->HasInstance() ? shell : nullptr;
}

bool TMontageVstPlugin::CaptureState(TSlotPreset& preset)
{
  TVstShell* const shell = Shell();
  if (!shell)
    return false;
  TVstInstance* const instance = shell->instance;
  QMutexLocker lock(&instance->mutex);
  // Work goes on in a copy, so that a failure leaves the caller's preset untouched; WriteState and
  // CopySlots fall back on that.
  TSlotPreset captured = preset;
  if (Tolvarine::Vst2::AEffect* const effect = instance->effect)
  {
    if (shell->UsesStateChunks())
    {
      captured.data = ReadVst2StateChunk(effect, TVstOpcodes::kMaxStateBytes);
      if (captured.data.isEmpty())
        return false;
      captured.isChunk = true;
      captured.bankCode = VstProgramToStore(effect);
    }
    else
    {
      int const count = std::max(0, int(effect->numParams));
      // Three parameters make 12 bytes. A plug-in without parameters gives a valid record with no
      // data, which ApplyPreset passes over.
      captured.data = QByteArray(count * int(sizeof(float)), '\0');
      for (int i = 0; i < count; ++i)
      {
        float const value = effect->getParameter(effect, i);
        std::memcpy(captured.data.data() + size_t(i) * sizeof(float), &value, sizeof(float));
      }
      captured.isChunk = false;
      captured.bankCode = 0;
    }
    captured.name = GetVst2ProgramName(effect, -1);
  }
  else if (TVst3Plugin* const plugin = instance->vst3)
  {
    // Pending parameter changes go in before either state is read. The processor state is
    // required, while an empty controller state is passed on as it is.
    plugin->FlushParameterChanges();
    QByteArray const component = plugin->GetState(false);
    if (component.isEmpty())
      return false;
    captured.data = plugin->WriteVst3Preset(component, plugin->GetState(true));
    if (captured.data.isEmpty())
      return false;
    captured.isChunk = false;
    captured.bankCode = 0;
  }
  else
    return false;
  captured.isValid = true;
  preset = captured;
  return true;
}

void TMontageVstPlugin::ApplyPreset(TSlotPreset const& preset)
{
  TVstShell* const shell = Shell();
  if (!shell || !preset.isValid || preset.data.isEmpty())
    return;
  TVstInstance* const instance = shell->instance;
  QMutexLocker lock(&instance->mutex);
  if (Tolvarine::Vst2::AEffect* const effect = instance->effect)
  {
    // The record's own form decides how it is sent, not what the plug-in would use for saving now.
    if (preset.isChunk)
    {
      // A chunk the plug-in could not have given never reaches it.
      if (preset.data.size() > TVstOpcodes::kMaxStateBytes)
        return;
      WriteVst2StateChunk(effect, preset.data, preset.bankCode);
    }
    else
      WriteVst2ParameterValues(effect, preset.data);
    SetVst2ProgramName(effect, preset.name);
  }
  else if (TVst3Plugin* const plugin = instance->vst3)
  {
    QByteArray component;
    QByteArray controller;
    if (!plugin->ParseVst3Preset(preset.data, component, controller))
      return;
    // The processor state goes first and the controller state, which may be absent, follows it. A
    // record that cannot be parsed changes nothing.
    plugin->SetState(component, false);
    if (!controller.isEmpty())
      plugin->SetState(controller, true);
  }
}

QString CannotConnectPluginText(int channels, QString const& name)
{
  QString const input = channels == 1 ? QCoreApplication::translate("TMontageVstPlugin", "Mono input")
                                      : QCoreApplication::translate("TMontageVstPlugin", "Stereo input");
  return QCoreApplication::translate("TMontageVstPlugin", "The following plug-in cannot be connected for "
                                                          "processing a %1.")
             .arg(input) +
         "\n\n\"" + name + "\"";
}

void ConnectPluginChain(std::vector<TPluginSlot>& chain, int channels, int configuration,
                        int sideChainChannels)
{
  (void)configuration;
  // The channel count travelling down the chain: each slot gets what the one before hands on. A
  // slot without an instance leaves it unchanged.
  int c = channels;
  for (TPluginSlot& slot : chain)
  {
    TMontageVstPlugin* const plugin = slot.instance.get();
    if (!plugin)
      continue;
    uint64_t const in = SpeakerMaskOf(c);
    uint64_t const out = SpeakerMaskOf(c);
    if (plugin->GetKind() == TMontageVstPlugin::EVst3)
    {
      bool temporaryStereo = false;
      if (!plugin->NegotiateBusArrangement(&in, 1, &out, 1, &temporaryStereo))
      {
        slot.bypass = true;
        // The warning is posted once: as long as the mark from an earlier call stands, a further
        // refusal is silent.
        if (!slot.notConnectable)
          g_mainThreadVitalMessageManager.PostOrExecute(
              new TMessPluginWarning(CannotConnectPluginText(c, plugin->GetName())), 0);
        slot.notConnectable = true;
        plugin->inputCount = c;
        plugin->outputCount = c;
        continue;
      }
      plugin->inputCount = temporaryStereo ? 2 : c;
      plugin->sideChainCount = sideChainChannels;
      plugin->outputCount = plugin->GetNumOutputs();
      slot.notConnectable = false;
    }
    int inputs = plugin->GetNumInputs();
    int outputs = plugin->GetNumOutputs();
    bool const vst2 = plugin->GetKind() != TMontageVstPlugin::EVst3;
    if (vst2)
    {
      // CallPlugin answers this opcode with 1, so a VST2 plug-in takes the channel count of the
      // signal on both sides: a stereo signal gives 2 in and 2 out.
      intptr_t const answer = plugin->CallPlugin(TMontageVstPlugin::kSetSpeakerArrangement, 0, intptr_t(in),
                                                 const_cast<uint64_t*>(&out), 0.0f);
      if (answer == 1)
        inputs = outputs = c;
      plugin->inputCount = inputs;
      plugin->sideChainCount = sideChainChannels;
      plugin->outputCount = outputs;
    }
    // No slot hands on more than two channels from its plug-in: 6 becomes 2.
    plugin->outputCount = std::min(plugin->outputCount, 2);
    // What the streamer will do with the signal decides what the next slot receives: a plug-in it
    // passes by hands the signal on unchanged.
    bool const open = plugin->Shell() != nullptr;
    // This value stands for VST3 plug-ins and for VST2 ones that are not usable; the choices below
    // concern usable VST2 plug-ins.
    int next = plugin->outputCount;
    if (vst2 && plugin->usable)
    {
      bool const passedBy = c > 1 && inputs == 1 && (slot.mixMode == 1 ? outputs == 1 : outputs < 2);
      if (passedBy)
        next = c;
      else if (slot.mixMode == 1)
        next = plugin->outputCount = open ? std::min(outputs, 2) : c;
      else if (c == 1 && inputs > 1 && plugin->CanMono())
        next = plugin->outputCount = 1;
    }
    else if (vst2 && open)
      plugin->inputCount = c;
    c = next;
  }
}
