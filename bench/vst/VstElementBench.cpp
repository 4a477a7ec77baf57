// A Debian VST2 effect (dpf-plugins-vst's 3 Band EQ) over 60 s of stereo at 44.1 kHz in blocks of
// 512: through the VST element's block path, against calling the effect's processReplacing directly
// over the same buffers (target: at most 1.2x). The VST3 Gain (the test module TestGain.vst3) at
// 0 dB through the VST element against the built-in "Leveler" at neutral settings over the same
// stream in the same real-time queue (target: at most 1.5x). Each pair runs in this process; the
// ratio is printed.
#include "platform/tolvarine/Vst2Abi.h"
#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TLevelerPlugin.h"
#include "source/PlugIns/vst3set/Gain.h"
#include "source/vst/VSTWrapper.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <cmath>
#include <dlfcn.h>

using namespace Tolvarine::Vst2;

void RunElement(benchmark::State& state, TPlugin& handle);

namespace
{
char const* const kModule = "/usr/lib/vst/3BandEQ-vst.so";
constexpr int kBlock = 512;
constexpr int kBlocks = 44100 * 60 / kBlock;

intptr_t RealTimeQueue(void*, TPlugin*, int opcode, void*, int, void*)
{
  return opcode == EQueueKind ? 1 : 0;
}

void Fill(TElementBuffers& block)
{
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kBlock; ++i)
      block.inPtrs[c][i] = 0.25f * std::sin(0.01f * float(i + 97 * c));
}

intptr_t ReferenceHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
  switch (opcode)
  {
  case audioMasterVersion:
    return 2400;
  case audioMasterGetSampleRate:
    return 44100;
  case audioMasterGetBlockSize:
    return kBlock;
  default:
    return 0;
  }
}

void ElementOurs(benchmark::State& state)
{
  if (!QFileInfo::exists(QString::fromLatin1(kModule)))
  {
    state.SkipWithError("package dpf-plugins-vst missing");
    return;
  }
  auto* element = new VSTWrapper(TPluginRef::Create(QStringLiteral("3BandEQ-vst"), 7, QByteArray()),
                                 QString::fromLatin1(kModule), nullptr, &RealTimeQueue, nullptr, nullptr, 0,
                                 kBlock, 1, 0);
  RunElement(state, element->handle);
}

void ElementReference(benchmark::State& state)
{
  void* const library = dlopen(kModule, RTLD_NOW | RTLD_LOCAL);
  auto const entry = library ? reinterpret_cast<MainProc>(dlsym(library, "main")) : nullptr;
  AEffect* const effect = entry ? entry(&ReferenceHost) : nullptr;
  if (!effect)
  {
    state.SkipWithError("package dpf-plugins-vst missing");
    return;
  }
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  TElementBuffers block(44100, 2 * kBlock, 2, TElementBuffers::EInPlace);
  Fill(block);
  for (auto _ : state)
  {
    for (int b = 0; b < kBlocks; ++b)
    {
      block.SetFrameCount(kBlock);
      effect->processReplacing(effect, block.inPtrs, block.inPtrs, kBlock);
    }
    benchmark::DoNotOptimize(block.inPtrs[0][0]);
  }
  effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}
} // namespace

// Runs the started element over 60 s of the stream, then stops and destroys it.
void RunElement(benchmark::State& state, TPlugin& handle)
{
  TElementFormat format;
  handle.Dispatch(EOpOpen, &format);
  handle.Dispatch(EOpStart);
  TElementBuffers block(44100, 2 * kBlock, 2, TElementBuffers::EInPlace);
  Fill(block);
  for (auto _ : state)
  {
    for (int b = 0; b < kBlocks; ++b)
    {
      block.SetFrameCount(kBlock);
      ProcessElementBlock(&handle, &block);
    }
    benchmark::DoNotOptimize(block.inPtrs[0][0]);
  }
  handle.Dispatch(EOpStop);
  handle.Dispatch(EOpClose);
  handle.Dispatch(EOpDestroy);
}

void Vst3GainOurs(benchmark::State& state)
{
  QString const path = QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/TestGain.vst3");
  if (!QFileInfo::exists(path))
  {
    state.SkipWithError("TestGain.vst3 not built");
    return;
  }
  char id[40] = {};
  Gain::kProcessorCid.toRegistryString(id);
  // The Gain's default is 0 dB.
  auto* element = new VSTWrapper(TPluginRef::Create(QStringLiteral("TestGain"), 5, QByteArray(id)), path,
                                 nullptr, &RealTimeQueue, nullptr, nullptr, 0, kBlock, 1, 0);
  RunElement(state, element->handle);
}

void Vst3GainReferenceLeveler(benchmark::State& state)
{
  // A fresh block is neutral: 0 dB on both sides.
  TPlugin* const handle = CreateLevelerElement(&RealTimeQueue, nullptr, nullptr);
  RunElement(state, *handle);
}

BENCHMARK(ElementOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(ElementReference)->Unit(benchmark::kMillisecond);
BENCHMARK(Vst3GainOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(Vst3GainReferenceLeveler)->Unit(benchmark::kMillisecond);
