// After the settings were loaded at start (the test entry loads them as the program does), each
// processing tool's dialog action is linked to its explicit command with a preset of its own kind.
#include "platform/ambrel/PresetCommands.h"
#include "platform/ambrel/TAbstractPreset.h"
#include "source/montage/LevelEnvelope.h"
#include "source/waveeditor/GainChange.h"
#include "source/waveeditor/LevelNormalizer.h"
#include "source/waveeditor/SilenceGeneration.h"

#include <gtest/gtest.h>

#include <memory>

TEST(StartupPresetLinks, EachToolLinksItsExplicitCommand)
{
  struct TRow
  {
    char const* dialogAction;
    char const* explicitAction;
    QByteArray kind;
  } const rows[] = {
      {"ActGain", "ActExplicitGain", TGainConfig().GetKind()},
      {"ActNormalizer", "ActExplicitNormalize", TNormalizerConfig().GetKind()},
      {"ActSilence", "ActExplicitSilence", TSilenceConfig().GetKind()},
      {"ActWaveLevelEnvelope", "ActExplicitLevelEnvelope", TLevelEnvelopeConfig().GetKind()},
  };
  for (TRow const& row : rows)
  {
    SCOPED_TRACE(row.dialogAction);
    TPresetLink const* const link = FindPresetLink(row.dialogAction);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->explicitAction, row.explicitAction);
    ASSERT_TRUE(link->factory);
    std::unique_ptr<TAbstractPreset> const preset = link->factory();
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->GetKind(), row.kind);
  }
}
