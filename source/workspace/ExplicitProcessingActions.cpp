// The main window's commands made from presets: the custom actions that a processing dialog's preset
// box creates run their preset file on the active audio file (edit mode of its view), or make a new
// audio file of a sample-format preset. "ActEditWaveProperties" is not among them: the audio file
// window's slot _ActEditWaveProperties answers it.
#include "source/workspace/TMainWorkspace.h"

#include "core/runtime/TException.h"
#include "platform/ambrel/PresetCommands.h"
#include "source/documents/NewAudioFiles.h"
#include "source/markers/ui/TLevelEnvelopeDialog.h"
#include "source/waveeditor/GainChange.h"
#include "source/waveeditor/LevelNormalizer.h"
#include "source/waveeditor/SilenceGeneration.h"
#include "source/waveeditor/ui/TWaveBaseDialog.h"
#include "source/waveeditor/views/WaveEditorFunctions.h"

namespace
{
// A processing that fails or that the user cancels raises; the user is told, the file stays as it was.
template<class TRun> void RunTellingFailures(TRun run)
{
  try
  {
    run();
  }
  catch (TException const& error)
  {
    WarnUser(error);
  }
}

// The preset file of the triggering command: a preset box's command hands it over while it runs; a
// custom action carries it as its argument ("ActExplicitGain>Half.dat").
QString TriggeredPresetFile(TActionRegistry const* registry)
{
  QString const handed = CurrentActionPresetFileName();
  if (!handed.isEmpty() || !registry)
    return handed;
  return TActionRegistry::CustomActionData(registry->CurrentlyExecutedAction()).toString();
}
} // namespace

void TMainWorkspace::_ActExplicitGain(TActionRegistry const* registry)
{
  TWave* const document = TWaveBaseDialog::GetActiveWave();
  if (IsExecuteContext(registry, document != nullptr))
    RunTellingFailures(
        [&] { RunExplicitGain(this, document, TriggeredPresetFile(registry), GetMidSideMode(document)); });
}

void TMainWorkspace::_ActExplicitNormalize(TActionRegistry const* registry)
{
  TWave* const document = TWaveBaseDialog::GetActiveWave();
  if (IsExecuteContext(registry, document != nullptr))
    RunTellingFailures(
        [&]
        { RunExplicitNormalize(this, document, TriggeredPresetFile(registry), GetMidSideMode(document)); });
}

void TMainWorkspace::_ActExplicitLevelEnvelope(TActionRegistry const* registry)
{
  TWave* const document = TWaveBaseDialog::GetActiveWave();
  if (IsExecuteContext(registry, document != nullptr))
    TLevelEnvelopeDialog::ApplyPresetFile(this, document, TriggeredPresetFile(registry),
                                          GetMidSideMode(document));
}

void TMainWorkspace::_ActExplicitSilence(TActionRegistry const* registry)
{
  TWave* const document = TWaveBaseDialog::GetActiveWave();
  if (IsExecuteContext(registry, document != nullptr))
    RunTellingFailures(
        [&] {
          RunExplicitSilence(this, document, TriggeredPresetFile(registry), false, GetActiveMidSideMode());
        });
}

void TMainWorkspace::_ActExplicitNewWave(TActionRegistry const* registry)
{
  if (IsExecuteContext(registry, true))
    NewWaveFromPreset(TriggeredPresetFile(registry));
}
