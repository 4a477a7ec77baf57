/*
 * Keeps the audio properties of an audio file as a preset and supplies the fixed list of common
 * formats. The constructors all start from the default PCM pattern, and two of them then replace
 * it. SameAudioProperties is the shared test of equality, to which Compare adds interleaving. The
 * stored form is one group with the base state and the pattern.
 */
#include "source/documents/TSamplePatternConfig.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

namespace
{
// Kind name and folder have to match those the constructor passes to TAbstractPreset.
TAutoSetting s_audioPropertiesKind("AudioProperties", "AudioProperties",
                                   TString<char16_t>(u"Presets/Audio Properties"), "Audio properties");
} // namespace

// The sign of the bit count separates float from integer: 32-bit float gives -32 and 32-bit PCM
// gives 32, so they differ although both take 32 bits. Interleaving and channel layout are left
// out.
bool SameAudioProperties(TSamplePattern const& a, TSamplePattern const& b)
{
  return a.m_sampleRate == b.m_sampleRate && a.m_channelCount == b.m_channelCount &&
         a.GetSignedBitCount() == b.GetSignedBitCount();
}

TSamplePatternConfig::TSamplePatternConfig()
    : TAbstractPreset("AudioProperties", "Presets/Audio Properties", false, nullptr),
      m_pattern(g_defaultPcmPattern)
{
}

TSamplePatternConfig::TSamplePatternConfig(int32_t sampleRate, int32_t channels, int32_t bits)
    : TSamplePatternConfig()
{
  // The sign of bits chooses the coding: -32 asks for 32-bit float, 24 for 24-bit PCM.
  m_pattern = TSamplePattern(MakeFormatFlags(bits, false, false), channels, true, sampleRate);
}

TSamplePatternConfig::TSamplePatternConfig(TSamplePattern const& pattern) : TSamplePatternConfig()
{
  m_pattern = pattern;
}

TSamplePatternConfig::~TSamplePatternConfig() = default;

// 0 for equal, 1 for different or for another preset class; never negative, so it cannot sort.
int TSamplePatternConfig::Compare(TAbstractPreset const& other) const
{
  auto const* config = dynamic_cast<TSamplePatternConfig const*>(&other);
  if (!config)
    return 1;
  return SameAudioProperties(m_pattern, config->m_pattern) &&
                 m_pattern.m_interleaved == config->m_pattern.m_interleaved
             ? 0
             : 1;
}

bool TSamplePatternConfig::ResetToDefaults()
{
  m_pattern = g_defaultPcmPattern;
  return true;
}

QString TSamplePatternConfig::ContentsToTitle() const
{
  return m_pattern.GetFullDescription();
}

void TSamplePatternConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  WriteBaseState(stream);
  m_pattern.Save(stream, "pat", 0);
}

bool TSamplePatternConfig::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  // Checked before the base state is read, so a missing group leaves all of the preset as it was.
  if (!group.Exists())
    return false;
  RestoreBaseState(stream);
  m_pattern.Load(stream, "pat", 0);
  return true;
}

std::vector<TSamplePatternConfig> const& TSamplePatternConfig::FactoryPresets()
{
  // Built once, at the first call, so the reference stays valid for later callers. Each entry is
  // rate, channels, bits: {44100, 1, 16} is mono 16-bit PCM, and the last one is float.
  static std::vector<TSamplePatternConfig> const presets{
      {44100, 2, 16}, {44100, 2, 24},  {48000, 2, 16}, {48000, 2, 24}, {88200, 2, 24},
      {96000, 2, 24}, {192000, 2, 24}, {44100, 1, 16}, {48000, 1, 24}, {96000, 2, -32},
  };
  return presets;
}
