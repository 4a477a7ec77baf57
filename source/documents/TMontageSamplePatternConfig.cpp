#include "source/documents/TMontageSamplePatternConfig.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

namespace
{
constexpr int kMaxRate = 3840000;
constexpr int kMaxChannels = 8;
} // namespace

TMontageSamplePatternConfig::TMontageSamplePatternConfig()
    : TAbstractPreset("MontageSamplePattern", "Presets/MontageSamplePattern", false, nullptr),
      m_samplePattern(EFormatFloat32, 2, true, 44100)
{
}

TMontageSamplePatternConfig::~TMontageSamplePatternConfig() = default;

int TMontageSamplePatternConfig::Compare(TAbstractPreset const& other) const
{
  auto const* const config = dynamic_cast<TMontageSamplePatternConfig const*>(&other);
  if (!config)
    return 1;
  return config->m_samplePattern == m_samplePattern && config->m_mediaMode == m_mediaMode ? 0 : 1;
}

TAbstractPreset* TMontageSamplePatternConfig::Clone() const
{
  return new TMontageSamplePatternConfig(*this);
}

TAbstractPreset* TMontageSamplePatternConfig::CreateDefault() const
{
  return new TMontageSamplePatternConfig;
}

void TMontageSamplePatternConfig::WriteState(TTaggedOutputStream& stream, long context, char const* tag,
                                             int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  TAbstractPreset::WriteState(stream, context, "bas", 0);
  m_samplePattern.Save(stream, "pat", 0);
  stream.SetValue(m_mediaMode, "mmo");
}

bool TMontageSamplePatternConfig::RestoreState(TTaggedInputStream& stream, long context, char const* tag,
                                               int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  TAbstractPreset::RestoreState(stream, context, "bas", 0);
  TSamplePattern pattern = m_samplePattern;
  if (pattern.Load(stream, "pat", 0) && pattern.m_sampleRate > 0 && pattern.m_sampleRate <= kMaxRate &&
      pattern.m_channelCount > 0 && pattern.m_channelCount <= kMaxChannels)
    m_samplePattern = pattern;
  m_mediaMode = stream.GetValue(m_mediaMode, "mmo");
  return true;
}
