/*
 * Keeps the global transport settings and two configuration objects, and moves them between memory
 * and the settings stream. Three static TAutoSetting objects tie this to loading and saving: two
 * create and delete the configurations, the third reads and writes the values. The reader and
 * writer skip a configuration that does not exist, so the order of the three matters. The
 * remaining functions pick a stored time for the modifiers held and turn milliseconds into frames.
 */
#include "source/transport/ui/TransportSettings.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/transport/ui/TTransportConfig.h"

#include <algorithm>

TTransportSettings g_transportSettings;

namespace
{
TTransportConfig* s_waveConfig = nullptr;
TTransportConfig* s_montageConfig = nullptr;

// Ten minutes: a longer roll is a damaged value, not a choice.
constexpr int kLongestRollMs = 600000;

int ReadRollTime(TTaggedInputStream& stream, char const* tag, int fallback)
{
  // An out-of-range time is replaced, not clamped: 600000 is kept, while 600001 and -1 give the
  // fallback.
  int const value = stream.GetValue(fallback, tag);
  return value >= 0 && value <= kLongestRollMs ? value : fallback;
}

void* LoadConfig(TTransportConfig*& config)
{
  // Deleting first lets a repeated load replace the object without a leak; pointers handed out
  // earlier by the getters are then invalid.
  delete config;
  config = new TTransportConfig();
  return config;
}

void UnloadConfig(TTransportConfig*& config)
{
  delete config;
  // Null again, so that the getters and the writer can tell that the configuration is gone.
  config = nullptr;
}

// Names load in ascending byte order: both configurations exist before "Transport" reads into them,
// and "Transport" is saved before they go.
TAutoSetting s_waveSetting(
    "A_Wave", [](void*) -> void* { return LoadConfig(s_waveConfig); },
    [](void*) { UnloadConfig(s_waveConfig); }, nullptr);
TAutoSetting s_montageSetting(
    "A_Montage", [](void*) -> void* { return LoadConfig(s_montageConfig); },
    [](void*) { UnloadConfig(s_montageConfig); }, nullptr);
TAutoSetting s_transportSetting("Transport", &ReadTransportSettings, &WriteTransportSettings);
} // namespace

TTransportConfig* GetWaveTransportConfig()
{
  return s_waveConfig;
}

TTransportConfig* GetMontageTransportConfig()
{
  return s_montageConfig;
}

void ReadTransportSettings(TTaggedInputStream& stream)
{
  // A fresh object supplies the fallbacks, so a value missing from the stream goes back to its
  // default instead of keeping the current one.
  TTransportSettings const defaults;
  TTransportSettings& s = g_transportSettings;
  s.shortPreRollMs = ReadRollTime(stream, "Short-PreRoll", defaults.shortPreRollMs);
  s.averagePreRollMs = ReadRollTime(stream, "Average-PreRoll", defaults.averagePreRollMs);
  s.longPreRollMs = ReadRollTime(stream, "Long-PreRoll", defaults.longPreRollMs);
  s.shortPostRollMs = ReadRollTime(stream, "Short-PostRoll", defaults.shortPostRollMs);
  s.averagePostRollMs = ReadRollTime(stream, "Average-PostRoll", defaults.averagePostRollMs);
  s.longPostRollMs = ReadRollTime(stream, "Long-PostRoll", defaults.longPostRollMs);
  s.showPlaybackRange = stream.GetValue(defaults.showPlaybackRange, "ShowPlaybackRange");
  s.showPlaybackAnchor = stream.GetValue(defaults.showPlaybackAnchor, "ShowPlaybackAnchor");
  s.showPlaybackRollTimes = stream.GetValue(defaults.showPlaybackRollTimes, "ShowPlaybackRollTimes");
  s.showTransportExtension = stream.GetValue(defaults.showTransportExtension, "ShowTransportExtension");
  // A damaged section gives the factory configuration, not half of one.
  if (s_waveConfig && !s_waveConfig->RestoreState(stream, 0, "transportConfigWave", 0))
    s_waveConfig->ResetToDefaults();
  if (s_montageConfig && !s_montageConfig->RestoreState(stream, 0, "transportConfigMontage", 0))
    s_montageConfig->ResetToDefaults();
}

void WriteTransportSettings(TTaggedOutputStream& stream)
{
  TTransportSettings const& s = g_transportSettings;
  // The tags have to match those in ReadTransportSettings; one that differs would read back as its
  // default.
  stream.SetValue(s.shortPreRollMs, "Short-PreRoll");
  stream.SetValue(s.averagePreRollMs, "Average-PreRoll");
  stream.SetValue(s.longPreRollMs, "Long-PreRoll");
  stream.SetValue(s.shortPostRollMs, "Short-PostRoll");
  stream.SetValue(s.averagePostRollMs, "Average-PostRoll");
  stream.SetValue(s.longPostRollMs, "Long-PostRoll");
  stream.SetValue(s.showPlaybackRange, "ShowPlaybackRange");
  stream.SetValue(s.showPlaybackAnchor, "ShowPlaybackAnchor");
  stream.SetValue(s.showPlaybackRollTimes, "ShowPlaybackRollTimes");
  stream.SetValue(s.showTransportExtension, "ShowTransportExtension");
  if (s_waveConfig)
    s_waveConfig->WriteState(stream, 0, "transportConfigWave", 0);
  if (s_montageConfig)
    s_montageConfig->WriteState(stream, 0, "transportConfigMontage", 0);
}

int PreRollMilliseconds(Qt::KeyboardModifiers modifiers)
{
  // Shift is tested first and wins when Alt is held too.
  if (modifiers & Qt::ShiftModifier)
    return g_transportSettings.longPreRollMs;
  if (modifiers & Qt::AltModifier)
    return g_transportSettings.shortPreRollMs;
  return g_transportSettings.averagePreRollMs;
}

int PostRollMilliseconds()
{
  return g_transportSettings.averagePostRollMs;
}

frame_t RollTimeToFrames(int milliseconds, int sampleRate, double* seconds)
{
  // Computed in double, because 44100 x 600000 would overflow a 32-bit int. 3 ms at 44100 gives
  // 132.3, cut to 132.
  double const s = milliseconds * 0.001;
  if (seconds)
    *seconds = s;
  return frame_t(double(sampleRate) * s);
}
