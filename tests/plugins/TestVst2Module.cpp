// The VST2 test modules: one effect ("VSTPluginMain") whose behaviour the build chooses
// (VARNELO_TEST_MODULE_KIND): ThrowInOpen throws from effOpen, OverrunOneSample writes one sample past
// the block it is given, and the TestVst2 family has 10 parameters with names, labels and texts and 3
// programs, in variants with chunks, without processReplacing, with 4 inputs and 2 outputs, of
// version 2300, on the main thread only ("openCloseAnyThread" -1), of a program-keeping vendor, and
// throwing from effClose once it has freed itself, and with 512 frames of latency (its output is its
// input 512 frames later) that accepts every speaker arrangement, and with a tail of 1500 frames;
// the bank variants have 8 programs that each keep their own values, one of version 0 (an older
// build of the same plug-in) and one that cannot be opened a second time while it is open.
// Each logs its dispatcher calls ("effOpen", "op<N>") and what the host answered it
// ("audioMasterGetSampleRate=44100"); a dispatcher call made while it waits for its host is logged as
// "reentered:<N>"; a state chunk set is logged with its index ("setChunk0" bank, "setChunk1" program).
// A family member has an editor when VARNELO_TEST_VST2_EDITOR is set as it is made: "t,l,b,r" is its
// rectangle (top, left, bottom, right), "late:t,l,b,r" the same given only once the editor is open,
// "none" no rectangle ever, "throw" an editor that throws from effEditOpen. With
// VARNELO_TEST_VST2_LONG_TEXTS set, parameter names, labels and texts fill 64 bytes with its first
// character and no terminating zero.
#include "platform/tolvarine/Vst2Abi.h"
#include "tests/plugins/TestPluginLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

#define KIND_THROW_IN_OPEN 1
#define KIND_OVERRUN_ONE_SAMPLE 2
#define KIND_PARAMETERS 3
#define KIND_CHUNKS 4
#define KIND_CHUNK_FLAG_ONLY 5
#define KIND_NO_REPLACING 6
#define KIND_FOUR_IN_TWO_OUT 7
#define KIND_VERSION_2300 8
#define KIND_MAIN_THREAD_ONLY 9
#define KIND_PROGRAM_KEEPING 10
#define KIND_THROW_IN_CLOSE 11
#define KIND_LATENCY_512 12
#define KIND_TAIL 13
#define KIND_BANK 14
#define KIND_BANK_OLD 15
#define KIND_BANK_ONCE 16
#define IS_BANK_KIND (VARNELO_TEST_MODULE_KIND >= KIND_BANK && VARNELO_TEST_MODULE_KIND <= KIND_BANK_ONCE)

using namespace Tolvarine::Vst2;

namespace
{
constexpr int kParameters = 10;
#if IS_BANK_KIND
constexpr int kPrograms = 8;
#else
constexpr int kPrograms = 3;
#endif
// The effects of this module that are open.
int s_openEffects = 0;
[[maybe_unused]] constexpr int kLatency = 512;

struct TState
{
  HostCallback host = nullptr;
  float values[kParameters] = {};
  int program = 0;
  char programNames[kPrograms][kVstMaxProgNameLen + 1] = {"Init", "Bright", "Dark"};
  // The bank variants: the values of every program, the current one's in values.
  float programValues[kPrograms][kParameters] = {};
  std::vector<char> chunk;
  int insideHost = 0;
  // The delay line of the latency variant: one ring per channel.
  std::vector<float> ring[8];
  int ringPos = 0;
  ERect rect = {};
  bool editorOpen = false;
};

// The editor a test asks for through VARNELO_TEST_VST2_EDITOR: none, one that throws on opening, or
// a rectangle (given before or only after effEditOpen).
struct TAskedEditor
{
  bool present = false;
  bool late = false;
  bool none = false;
  bool throwInOpen = false;
  ERect rect = {};
};

TAskedEditor ReadAskedEditor()
{
  TAskedEditor asked;
  char const* text = std::getenv("VARNELO_TEST_VST2_EDITOR");
  if (!text || !*text)
    return asked;
  asked.present = true;
  if (std::strcmp(text, "none") == 0)
    asked.none = true;
  else if (std::strcmp(text, "throw") == 0)
    asked.throwInOpen = true;
  else
  {
    if (std::strncmp(text, "late:", 5) == 0)
    {
      asked.late = true;
      text += 5;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (std::sscanf(text, "%d,%d,%d,%d", &top, &left, &bottom, &right) == 4)
      asked.rect = {int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
  }
  return asked;
}

TState* StateOf(AEffect* effect)
{
  return static_cast<TState*>(effect->object);
}

bool IsFamily()
{
  return VARNELO_TEST_MODULE_KIND >= KIND_PARAMETERS;
}

[[maybe_unused]] intptr_t AskHost(AEffect* effect, int32_t opcode, char const* name)
{
  TState* const state = StateOf(effect);
  ++state->insideHost;
  intptr_t const answer = state->host(effect, opcode, 0, 0, nullptr, 0.0f);
  --state->insideHost;
  char line[96];
  std::snprintf(line, sizeof(line), "%s=%lld", name, static_cast<long long>(answer));
  TestPluginLog(VARNELO_TEST_MODULE_NAME, line);
  return answer;
}

void LogOpcode(AEffect* effect, int32_t opcode)
{
  char line[48];
  std::snprintf(line, sizeof(line), "%s%d", StateOf(effect)->insideHost ? "reentered:" : "op", int(opcode));
  TestPluginLog(VARNELO_TEST_MODULE_NAME, line);
}

// "OnMain" or "Elsewhere" after the call: the process's first thread is the host's main thread.
[[maybe_unused]] void LogThread(char const* call)
{
  char line[48];
  bool const main = long(syscall(SYS_gettid)) == long(getpid());
  std::snprintf(line, sizeof(line), "%s%s", call, main ? "OnMain" : "Elsewhere");
  TestPluginLog(VARNELO_TEST_MODULE_NAME, line);
}

void CopyText(void* ptr, char const* text, size_t size)
{
  std::strncpy(static_cast<char*>(ptr), text, size);
  static_cast<char*>(ptr)[size - 1] = 0;
}

intptr_t Dispatch(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
  TState* const state = StateOf(effect);
  switch (opcode)
  {
  case effOpen:
    TestPluginLog(VARNELO_TEST_MODULE_NAME, "effOpen");
#if VARNELO_TEST_MODULE_KIND == KIND_THROW_IN_OPEN
    throw std::runtime_error("effOpen");
#else
    if (IsFamily())
    {
      LogThread("effOpen");
      AskHost(effect, audioMasterVersion, "audioMasterVersion");
      AskHost(effect, audioMasterGetSampleRate, "audioMasterGetSampleRate");
      AskHost(effect, audioMasterGetBlockSize, "audioMasterGetBlockSize");
    }
    return 0;
#endif
  case effClose:
    TestPluginLog(VARNELO_TEST_MODULE_NAME, "effClose");
    if (IsFamily())
      LogThread("effClose");
    delete state;
    delete effect;
    --s_openEffects;
#if VARNELO_TEST_MODULE_KIND == KIND_THROW_IN_CLOSE
    throw std::runtime_error("effClose");
#else
    return 1;
#endif
  default:
    break;
  }
  if (IsFamily())
    LogOpcode(effect, opcode);
  switch (opcode)
  {
  case effEditGetRect:
  {
    if (!ptr)
      return 0;
    TAskedEditor const asked = ReadAskedEditor();
    if (!asked.present || asked.none || asked.throwInOpen || (asked.late && !state->editorOpen))
    {
      *static_cast<ERect**>(ptr) = nullptr;
      return 0;
    }
    state->rect = asked.rect;
    *static_cast<ERect**>(ptr) = &state->rect;
    return 1;
  }
  case effEditOpen:
    if (ReadAskedEditor().throwInOpen)
      throw std::runtime_error("effEditOpen");
    state->editorOpen = true;
    TestPluginLog(VARNELO_TEST_MODULE_NAME, ptr ? "editParent" : "editNoParent");
    return 1;
  case effEditClose:
    state->editorOpen = false;
    return 0;
  case effSetProgram:
    if (value >= 0 && value < kPrograms)
    {
#if IS_BANK_KIND
      std::memcpy(state->programValues[state->program], state->values, sizeof(state->values));
      std::memcpy(state->values, state->programValues[value], sizeof(state->values));
#endif
      state->program = int(value);
    }
    return 0;
  case effGetProgram:
    return state->program;
  case effSetProgramName:
    CopyText(state->programNames[state->program], static_cast<char const*>(ptr), kVstMaxProgNameLen + 1);
    return 0;
  case effGetProgramName:
    std::strcpy(static_cast<char*>(ptr), state->programNames[state->program]);
    return 0;
  case effGetProgramNameIndexed:
    if (index < 0 || index >= kPrograms)
      return 0;
    std::strcpy(static_cast<char*>(ptr), state->programNames[index]);
    return 1;
  case effGetParamName:
  case effGetParamLabel:
  case effGetParamDisplay:
  {
    if (index < 0 || index >= kParameters)
      return 0;
    // A plug-in that fills 64 bytes without a terminating zero.
    if (char const* fill = std::getenv("VARNELO_TEST_VST2_LONG_TEXTS"); fill && *fill)
    {
      std::memset(ptr, fill[0], 64);
      return 1;
    }
    char text[16];
    if (opcode == effGetParamName)
      std::snprintf(text, sizeof(text), "Param%d", int(index));
    else if (opcode == effGetParamLabel)
      std::snprintf(text, sizeof(text), "%s", index % 2 ? "dB" : "%");
    else
      std::snprintf(text, sizeof(text), "%.2f", double(state->values[index]));
    CopyText(ptr, text, kVstMaxParamStrLen + 1);
    return 1;
  }
  case effGetChunk:
  {
    // The chunk is the values, then the program, then the index asked for (0 bank, 1 program).
    state->chunk.resize(sizeof(state->values) + 2 * sizeof(int32_t));
    std::memcpy(state->chunk.data(), state->values, sizeof(state->values));
    int32_t const tail[2] = {state->program, index};
    std::memcpy(state->chunk.data() + sizeof(state->values), tail, sizeof(tail));
    *static_cast<void**>(ptr) = state->chunk.data();
    return intptr_t(state->chunk.size());
  }
  case effSetChunk:
  {
    char line[32];
    std::snprintf(line, sizeof(line), "setChunk%d", int(index));
    TestPluginLog(VARNELO_TEST_MODULE_NAME, line);
    if (value >= intptr_t(sizeof(state->values)))
      std::memcpy(state->values, ptr, sizeof(state->values));
    return 0;
  }
  case effGetPlugCategory:
    return 1; // effect
#if VARNELO_TEST_MODULE_KIND == KIND_TAIL
  case effGetTailSize:
    return 1500;
#endif
#if VARNELO_TEST_MODULE_KIND == KIND_LATENCY_512
  case effSetSpeakerArrangement:
    return 1;
  case effMainsChanged:
    for (std::vector<float>& ring : state->ring)
      ring.assign(kLatency, 0.0f);
    state->ringPos = 0;
    return 0;
#endif
  case effGetVendorString:
#if VARNELO_TEST_MODULE_KIND == KIND_PROGRAM_KEEPING
    CopyText(ptr, "universal audio (test)", kVendorStringLength);
#else
    CopyText(ptr, "Test Vendor", kVendorStringLength);
#endif
    return 1;
  case effGetVstVersion:
#if VARNELO_TEST_MODULE_KIND == KIND_VERSION_2300
    return 2300;
#else
    return 2400;
#endif
  case effCanDo:
    if (ptr && std::strcmp(static_cast<char const*>(ptr), "openCloseAnyThread") == 0)
#if VARNELO_TEST_MODULE_KIND == KIND_MAIN_THREAD_ONLY || VARNELO_TEST_MODULE_KIND < KIND_PARAMETERS
      return -1;
#else
      return 0;
#endif
    return IsFamily() ? 0 : -1;
  default:
    static_cast<void>(opt);
    return 0;
  }
}

void Process(AEffect* effect, float** inputs, float** outputs, int32_t frames)
{
#if VARNELO_TEST_MODULE_KIND == KIND_FOUR_IN_TWO_OUT
  // Every declared input is read whole, as a side-chain plug-in does; a null one is logged.
  float sum = 0.0f;
  for (int k = 0; k < effect->numInputs; ++k)
  {
    if (!inputs[k])
    {
      TestPluginLog(VARNELO_TEST_MODULE_NAME, "nullInput");
      continue;
    }
    for (int32_t i = 0; i < frames; ++i)
      sum += inputs[k][i];
  }
  static_cast<void>(*static_cast<float volatile*>(&sum));
#endif
#if VARNELO_TEST_MODULE_KIND == KIND_LATENCY_512
  TState* const state = StateOf(effect);
  int const channels = effect->numOutputs < 8 ? effect->numOutputs : 8;
  int pos = state->ringPos;
  for (int32_t i = 0; i < frames; ++i)
  {
    for (int c = 0; c < channels; ++c)
    {
      std::vector<float>& ring = state->ring[c];
      if (ring.size() != size_t(kLatency))
        ring.assign(kLatency, 0.0f);
      float const delayed = ring[size_t(pos)];
      ring[size_t(pos)] = inputs[c][i];
      outputs[c][i] = delayed;
    }
    pos = (pos + 1) % kLatency;
  }
  state->ringPos = pos;
  return;
#endif
  for (int c = 0; c < effect->numOutputs; ++c)
  {
#if VARNELO_TEST_MODULE_KIND == KIND_OVERRUN_ONE_SAMPLE
    for (int32_t i = 0; i <= frames; ++i)
#else
    for (int32_t i = 0; i < frames; ++i)
#endif
#if VARNELO_TEST_MODULE_KIND == KIND_NO_REPLACING
      // The accumulating call adds half its input to what the outputs hold.
      outputs[c][i] += 0.5f * inputs[c][i];
#else
      outputs[c][i] = inputs[c][i];
#endif
  }
}

void SetParameter(AEffect* effect, int32_t index, float value)
{
  if (index >= 0 && index < kParameters)
    StateOf(effect)->values[index] = value;
}

float GetParameter(AEffect* effect, int32_t index)
{
  return index >= 0 && index < kParameters ? StateOf(effect)->values[index] : 0.0f;
}
} // namespace

TEST_PLUGIN_EXPORT AEffect* VSTPluginMain(HostCallback host)
{
  TestPluginLog(VARNELO_TEST_MODULE_NAME, "VSTPluginMain");
  if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
    return nullptr;
#if VARNELO_TEST_MODULE_KIND == KIND_BANK_ONCE
  if (s_openEffects > 0)
    return nullptr;
#endif
  ++s_openEffects;
  auto* effect = new AEffect;
  std::memset(effect, 0, sizeof(*effect));
  auto* state = new TState;
  state->host = host;
  for (int i = 0; i < kParameters; ++i)
    state->values[i] = 0.1f * float(i);
  for (int p = 0; p < kPrograms; ++p)
  {
    std::memcpy(state->programValues[p], state->values, sizeof(state->values));
    if (p >= 3)
      std::snprintf(state->programNames[p], sizeof(state->programNames[p]), "Program %d", p + 1);
  }
  effect->object = state;
  effect->magic = kEffectMagic;
  effect->dispatcher = &Dispatch;
  effect->process = &Process;
  effect->processReplacing = &Process;
  effect->setParameter = &SetParameter;
  effect->getParameter = &GetParameter;
  effect->numInputs = 2;
  effect->numOutputs = 2;
  effect->flags = kFlagsCanReplacing;
  effect->uniqueID = VARNELO_TEST_MODULE_ID;
  effect->version = 1;
  if (IsFamily())
  {
    if (ReadAskedEditor().present)
      effect->flags |= kFlagsHasEditor;
    char line[64];
    std::snprintf(line, sizeof(line), "audioMasterCurrentId=%lld",
                  static_cast<long long>(host(nullptr, audioMasterCurrentId, 0, 0, nullptr, 0.0f)));
    TestPluginLog(VARNELO_TEST_MODULE_NAME, line);
    effect->numParams = kParameters;
    effect->numPrograms = kPrograms;
  }
#if VARNELO_TEST_MODULE_KIND == KIND_CHUNKS || VARNELO_TEST_MODULE_KIND == KIND_PROGRAM_KEEPING
  effect->flags |= kFlagsHasEditor | kFlagsProgramChunks;
#elif VARNELO_TEST_MODULE_KIND == KIND_CHUNK_FLAG_ONLY
  effect->flags |= kFlagsProgramChunks;
#elif VARNELO_TEST_MODULE_KIND == KIND_NO_REPLACING
  effect->processReplacing = nullptr;
  effect->flags &= ~kFlagsCanReplacing;
#elif VARNELO_TEST_MODULE_KIND == KIND_FOUR_IN_TWO_OUT
  effect->numInputs = 4;
#elif VARNELO_TEST_MODULE_KIND == KIND_VERSION_2300
  effect->version = 2300;
#elif VARNELO_TEST_MODULE_KIND == KIND_LATENCY_512
  effect->initialDelay = kLatency;
#elif VARNELO_TEST_MODULE_KIND == KIND_BANK_OLD
  effect->version = 0;
#endif
  return effect;
}
