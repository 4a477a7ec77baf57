/*
 * Keeps the audio properties for new montages as a preset that can be compared, reset, titled and
 * stored. Construction and reset both take their pattern from DefaultPattern, so a fresh preset
 * and a reset one agree. Saving and loading use one group with the same tags, the base class's
 * state first.
 */
#include "source/documents/TMontageSamplePatternConfig.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/TSamplePatternConfig.h"

namespace
{
// Kind name and folder repeat what the constructor passes to TAbstractPreset; change them
// together.
TAutoSetting s_montagePropertiesKind("AudioMontageProperties", "AudioMontageProperties",
                                     TString<char16_t>(u"Presets/Audio Montage Properties"),
                                     "Audio Montage properties");
} // namespace

TSamplePattern TMontageSamplePatternConfig::DefaultPattern()
{
  TSamplePattern pattern = g_defaultFloatPattern;
  // Class 1 makes the stereo type explicit, so it no longer follows the count; the count itself is
  // passed through as it was.
  pattern.SetClassAndType(1, TChannelSet::ETypeStereo, pattern.m_channelCount);
  return pattern;
}

TMontageSamplePatternConfig::TMontageSamplePatternConfig()
    : TAbstractPreset("AudioMontageProperties", "Presets/Audio Montage Properties", false, nullptr),
      m_pattern(DefaultPattern())
{
}

TMontageSamplePatternConfig::~TMontageSamplePatternConfig() = default;

// Tells only equal (0) from different (1), also for a preset of another class; it gives no order
// to sort by. Interleaving and channel class are not compared.
int TMontageSamplePatternConfig::Compare(TAbstractPreset const& other) const
{
  auto const* config = dynamic_cast<TMontageSamplePatternConfig const*>(&other);
  if (!config)
    return 1;
  return SameAudioProperties(m_pattern, config->m_pattern) && m_channelMode == config->m_channelMode ? 0 : 1;
}

bool TMontageSamplePatternConfig::ResetToDefaults()
{
  m_pattern = DefaultPattern();
  m_channelMode = 0;
  return true;
}

QString TMontageSamplePatternConfig::ContentsToTitle() const
{
  return m_pattern.GetFullDescription();
}

void TMontageSamplePatternConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag,
                                             int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  WriteBaseState(stream);
  m_pattern.Save(stream, "pat", 0);
  stream.SetValue(int(m_channelMode), "mmo");
}

bool TMontageSamplePatternConfig::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  // Leaves before anything is read, so that a missing group changes neither the base state nor the
  // pattern.
  if (!group.Exists())
    return false;
  RestoreBaseState(stream);
  m_pattern.Load(stream, "pat", 0);
  // The current mode goes in as the default for a missing tag.
  m_channelMode = stream.GetValue(int(m_channelMode), "mmo");
  return true;
}
