#include "source/workspace/ExplicitProcessingActions.h"

#include "platform/ambrel/PresetCommands.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/NewAudioFiles.h"
#include "source/markers/ui/TLevelEnvelopeDialog.h"
#include "source/waveeditor/GainChange.h"
#include "source/waveeditor/LevelNormalizer.h"
#include "source/waveeditor/SilenceGeneration.h"
#include "source/waveeditor/ui/TWaveBaseDialog.h"
#include "source/waveeditor/views/WaveEditorFunctions.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace
{
void Install(TActionRegistry& registry, char const* name, std::function<bool()> enabled,
             std::function<void()> run)
{
  if (!registry.HasAction(name))
    registry.CreateAction(name);
  registry.SetHandler(name,
                      [enabled, run](TActionRegistry& r)
                      {
                        if (r.IsExecuteContext(enabled()))
                          run();
                      });
}
} // namespace

void InstallExplicitProcessingActions(TActionRegistry& registry, QWidget* owner)
{
  QPointer<QWidget> const parent(owner);
  auto const hasWave = [] { return TWaveBaseDialog::GetActiveWave() != nullptr; };
  Install(registry, "ActExplicitGain", hasWave,
          [parent]
          { RunExplicitGain(parent, TWaveBaseDialog::GetActiveWave(), CurrentActionPresetFileName(), 0); });
  Install(registry, "ActExplicitNormalize", hasWave,
          [parent] {
            RunExplicitNormalize(parent, TWaveBaseDialog::GetActiveWave(), CurrentActionPresetFileName(), 0);
          });
  Install(registry, "ActExplicitSilence", hasWave,
          [parent] {
            RunExplicitSilence(parent, TWaveBaseDialog::GetActiveWave(), CurrentActionPresetFileName(), false,
                               0);
          });
  Install(registry, "ActExplicitLevelEnvelope", hasWave,
          [parent]
          {
            TWave* document = TWaveBaseDialog::GetActiveWave();
            RunExplicitLevelEnvelope(parent, document, CurrentActionPresetFileName(),
                                     GetMidSideMode(document));
          });
  Install(
      registry, "ActExplicitNewWave", [] { return true; },
      [] { NewWaveFromPreset(CurrentActionPresetFileName()); });
}
