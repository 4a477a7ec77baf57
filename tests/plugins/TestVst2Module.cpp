// The VST2 test modules: a least effect ("VSTPluginMain") whose behaviour the build chooses
// (VARNELO_TEST_MODULE_KIND): ThrowInOpen throws from effOpen, OverrunOneSample writes one sample past
// the block it is given.
#include "platform/tolvarine/Vst2Abi.h"
#include "tests/plugins/TestPluginLog.h"

#include <cstring>
#include <stdexcept>

#define KIND_THROW_IN_OPEN 1
#define KIND_OVERRUN_ONE_SAMPLE 2

using namespace Tolvarine::Vst2;

namespace
{
intptr_t Dispatch(AEffect* effect, int32_t opcode, int32_t, intptr_t, void* ptr, float)
{
  switch (opcode)
  {
  case effOpen:
    TestPluginLog(VARNELO_TEST_MODULE_NAME, "effOpen");
#if VARNELO_TEST_MODULE_KIND == KIND_THROW_IN_OPEN
    throw std::runtime_error("effOpen");
#else
    return 0;
#endif
  case effClose:
    TestPluginLog(VARNELO_TEST_MODULE_NAME, "effClose");
    delete effect;
    return 1;
  case effGetPlugCategory:
    return 1; // effect
  case effGetVendorString:
    std::strncpy(static_cast<char*>(ptr), "Test Vendor", kVendorStringLength);
    return 1;
  case effGetVstVersion:
    return 2400;
  case effCanDo:
    return -1;
  default:
    return 0;
  }
}

void Process(AEffect*, float** inputs, float** outputs, int32_t frames)
{
  for (int c = 0; c < 2; ++c)
  {
#if VARNELO_TEST_MODULE_KIND == KIND_OVERRUN_ONE_SAMPLE
    for (int32_t i = 0; i <= frames; ++i)
#else
    for (int32_t i = 0; i < frames; ++i)
#endif
      outputs[c][i] = inputs[c][i];
  }
}

void SetParameter(AEffect*, int32_t, float) {}

float GetParameter(AEffect*, int32_t)
{
  return 0.0f;
}
} // namespace

TEST_PLUGIN_EXPORT AEffect* VSTPluginMain(HostCallback host)
{
  TestPluginLog(VARNELO_TEST_MODULE_NAME, "VSTPluginMain");
  if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
    return nullptr;
  auto* effect = new AEffect;
  std::memset(effect, 0, sizeof(*effect));
  effect->magic = kEffectMagic;
  effect->dispatcher = &Dispatch;
  effect->process = &Process;
  effect->processReplacing = &Process;
  effect->setParameter = &SetParameter;
  effect->getParameter = &GetParameter;
  effect->numInputs = 2;
  effect->numOutputs = 2;
  effect->uniqueID = VARNELO_TEST_MODULE_ID;
  effect->version = 1;
  return effect;
}
