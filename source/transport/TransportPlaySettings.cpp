#include "source/transport/TransportPlaySettings.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/TAudioObject.h"

#include <atomic>

namespace
{
TTransportSettings s_settings;
std::atomic<TTransportConfig* const*> s_barConfig{nullptr};

bool IsAnchorKind(int32_t kind)
{
  switch (kind)
  {
  case 0:
  case 12:
  case 16:
  case 32:
  case 64:
  case 96:
  case 128:
  case 256:
  case 384:
  case 512:
    return true;
  default:
    return false;
  }
}

bool IsRangeKind(int32_t kind)
{
  return kind == 0 || kind == 2 || kind == 4 || kind == 8;
}

bool IsLoopMode(int32_t mode)
{
  return mode == 0 || (mode >= 2 && mode <= 5);
}

// A roll time in ms: negative or above ten minutes reads as the default.
int32_t RollTime(TTaggedInputStream& stream, char const* key, int32_t fallback)
{
  int const value = stream.GetValue(int(fallback), key);
  return value >= 0 && value <= 600000 ? value : fallback;
}

void Load(TTaggedInputStream& stream)
{
  RestoreTransportSettings(stream, s_settings);
}

void Save(TTaggedOutputStream& stream)
{
  SaveTransportSettings(stream, s_settings);
}

TAutoSetting s_transportSetting("Transport", &Load, &Save);
} // namespace

TTransportPlaySettings const* GetTransportPlaySettings()
{
  TTransportConfig* const* current = s_barConfig.load();
  if (!current || !*current)
    return nullptr;
  TTransportConfig const& config = **current;
  thread_local TTransportPlaySettings settings;
  settings.loop = config.loop;
  settings.range = config.rangeKind != 0;
  settings.loopCount = config.loopCount;
  settings.returnToStartNormal = config.returnAfterPlay;
  settings.returnToStartOther = config.returnAfterRange;
  return &settings;
}

void SetTransportBarConfig(TTransportConfig* const* current)
{
  s_barConfig.store(current);
}

void ClearTransportBarConfig(TTransportConfig* const* current)
{
  s_barConfig.compare_exchange_strong(current, nullptr);
}

int GetTransportPlayMode()
{
  return 0;
}

bool TTransportConfig::operator==(TTransportConfig const& o) const
{
  return anchorKind == o.anchorKind && wrapAnchors == o.wrapAnchors && rangeKind == o.rangeKind &&
         loop == o.loop && loopCount == o.loopCount && returnAfterPlay == o.returnAfterPlay &&
         returnAfterRange == o.returnAfterRange;
}

void TTransportConfig::WriteState(TTaggedOutputStream& stream, char const* tag) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag);
  stream.SetValue(int(anchorKind), "nan");
  stream.SetValue(wrapAnchors, "wra");
  stream.SetValue(int(rangeKind), "ran");
  stream.SetValue(loop, "loo");
  stream.SetValue(int(loopCount), "nlo");
  stream.SetValue(returnAfterPlay, "mcb");
  stream.SetValue(returnAfterRange, "mbl");
}

bool TTransportConfig::RestoreState(TTaggedInputStream& stream, char const* tag)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag);
  if (!group.Exists())
    return false;
  TTransportConfig const defaults;
  int const anchor = stream.GetValue(int(defaults.anchorKind), "nan");
  anchorKind = IsAnchorKind(anchor) ? anchor : defaults.anchorKind;
  wrapAnchors = stream.GetValue(defaults.wrapAnchors, "wra");
  int const range = stream.GetValue(int(defaults.rangeKind), "ran");
  rangeKind = IsRangeKind(range) ? range : defaults.rangeKind;
  loop = stream.GetValue(defaults.loop, "loo");
  int const loops = stream.GetValue(int(defaults.loopCount), "nlo");
  loopCount = IsLoopMode(loops) ? loops : defaults.loopCount;
  returnAfterPlay = stream.GetValue(defaults.returnAfterPlay, "mcb");
  returnAfterRange = stream.GetValue(defaults.returnAfterRange, "mbl");
  return true;
}

TTransportSettings& GetTransportSettings()
{
  return s_settings;
}

TTransportConfig* GetTransportConfigFor(TAudioObject const* document)
{
  if (!document)
    return nullptr;
  return document->IsMontageDocument() ? &s_settings.montageConfig : &s_settings.waveConfig;
}

void RestoreTransportSettings(TTaggedInputStream& stream, TTransportSettings& settings)
{
  TTransportSettings const defaults;
  settings.shortPreRoll = RollTime(stream, "Short-PreRoll", defaults.shortPreRoll);
  settings.averagePreRoll = RollTime(stream, "Average-PreRoll", defaults.averagePreRoll);
  settings.longPreRoll = RollTime(stream, "Long-PreRoll", defaults.longPreRoll);
  settings.shortPostRoll = RollTime(stream, "Short-PostRoll", defaults.shortPostRoll);
  settings.averagePostRoll = RollTime(stream, "Average-PostRoll", defaults.averagePostRoll);
  settings.longPostRoll = RollTime(stream, "Long-PostRoll", defaults.longPostRoll);
  settings.showPlaybackRange = stream.GetValue(defaults.showPlaybackRange, "ShowPlaybackRange");
  settings.showPlaybackAnchor = stream.GetValue(defaults.showPlaybackAnchor, "ShowPlaybackAnchor");
  settings.showPlaybackRollTimes = stream.GetValue(defaults.showPlaybackRollTimes, "ShowPlaybackRollTimes");
  settings.showTransportExtension =
      stream.GetValue(defaults.showTransportExtension, "ShowTransportExtension");
  settings.waveConfig.RestoreState(stream, "transportConfigWave");
  settings.montageConfig.RestoreState(stream, "transportConfigMontage");
}

void SaveTransportSettings(TTaggedOutputStream& stream, TTransportSettings const& settings)
{
  stream.SetValue(int(settings.shortPreRoll), "Short-PreRoll");
  stream.SetValue(int(settings.averagePreRoll), "Average-PreRoll");
  stream.SetValue(int(settings.longPreRoll), "Long-PreRoll");
  stream.SetValue(int(settings.shortPostRoll), "Short-PostRoll");
  stream.SetValue(int(settings.averagePostRoll), "Average-PostRoll");
  stream.SetValue(int(settings.longPostRoll), "Long-PostRoll");
  stream.SetValue(settings.showPlaybackRange, "ShowPlaybackRange");
  stream.SetValue(settings.showPlaybackAnchor, "ShowPlaybackAnchor");
  stream.SetValue(settings.showPlaybackRollTimes, "ShowPlaybackRollTimes");
  stream.SetValue(settings.showTransportExtension, "ShowTransportExtension");
  settings.waveConfig.WriteState(stream, "transportConfigWave");
  settings.montageConfig.WriteState(stream, "transportConfigMontage");
}
