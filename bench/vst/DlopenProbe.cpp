// The references of the cold-scan benchmark: a program that only loads and unloads one module, and
// with "--open" one that also does what any probe of a VST2 module must (its entry called, the effect
// told the rate and block size, opened and closed), the floor under our probe.
#include "platform/tolvarine/Vst2Abi.h"

#include <cstring>
#include <dlfcn.h>

using namespace Tolvarine::Vst2;

namespace
{
intptr_t Host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
  return opcode == audioMasterVersion ? 2400 : 0;
}

void OpenAndClose(void* library)
{
  auto main = reinterpret_cast<MainProc>(dlsym(library, "VSTPluginMain"));
  if (!main)
    main = reinterpret_cast<MainProc>(dlsym(library, "main"));
  AEffect* const effect = main ? main(&Host) : nullptr;
  if (!effect || effect->magic != kEffectMagic)
    return;
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, 2048, nullptr, 0.0f);
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}
} // namespace

int main(int argc, char** argv)
{
  if (argc < 2)
    return 2;
  void* const library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library)
    return 1;
  if (argc > 2 && std::strcmp(argv[2], "--open") == 0)
    OpenAndClose(library);
  dlclose(library);
  return 0;
}
