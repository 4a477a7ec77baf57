#include "source/markers/ui/TLevelEnvelopeDialog.h"

#include "core/files/TAutoSetting.h"
#include "platform/ambrel/PresetCommands.h"
#include "source/montage/LevelEnvelope.h"

#include <memory>

namespace
{
TAutoSetting s_levelEnvelopePresetLink("AutoRegisterPreset", &RegisterLevelEnvelopePresetLink, nullptr);
} // namespace

void RegisterLevelEnvelopePresetLink()
{
  RegisterPresetLink("ActWaveLevelEnvelope",
                     {"ActExplicitLevelEnvelope", [] { return std::make_unique<TLevelEnvelopeConfig>(); }});
}
