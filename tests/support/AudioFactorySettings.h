// The settings of the audio document factories (the audio files', the unknown Wave files' and the
// templates'), loaded and saved by name through the settings registry, as the program's start and quit
// do with every setting: for fixtures that start no application.
#pragma once

#include "core/files/TAutoSetting.h"
#include "source/documents/WaveFactories.h"

inline void LoadAudioFactorySettings()
{
  for (char const* name : {"TWaveTemplateFactory", "UnknownWaveDoc", "FactoryWave"})
    TAutoSetting::Load(name);
}

inline void SaveAudioFactorySettings()
{
  for (char const* name : {"FactoryWave", "UnknownWaveDoc", "TWaveTemplateFactory"})
    TAutoSetting::Save(name, true);
}

// The audio document factories for the fixture's life when nothing made them yet, as the program's
// start makes them; saved away again at its end.
class TScopedAudioFactories
{
public:
  TScopedAudioFactories() : m_own(!g_waveFactory)
  {
    if (m_own)
      LoadAudioFactorySettings();
  }
  ~TScopedAudioFactories()
  {
    if (m_own)
      SaveAudioFactorySettings();
  }
  TScopedAudioFactories(TScopedAudioFactories const&) = delete;
  TScopedAudioFactories& operator=(TScopedAudioFactories const&) = delete;

private:
  bool m_own;
};
