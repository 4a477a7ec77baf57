// The settings of the audio document factories (the audio files', the unknown Wave files' and the
// templates'), loaded and saved by name through the settings registry, as the program's start and quit
// do with every setting: for fixtures that start no application.
#pragma once

#include "core/files/TAutoSetting.h"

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
