// The global transport settings "Transport" (pre-roll and post-roll times, what the views show of the
// playback range, the bar's extension) and the per-document-type transport configurations kept in the
// settings "A_Wave" and "A_Montage". Loaded at start and saved at quit with all global objects. Main
// thread.
#pragma once

#include "source/documents/FrameTypes.h"

#include <Qt>

class TTaggedInputStream;
class TTaggedOutputStream;
class TTransportConfig;

struct TTransportSettings
{
  int shortPreRollMs = 1000;   // with Alt held
  int averagePreRollMs = 3000; // without modifier
  int longPreRollMs = 10000;   // with Shift held
  int shortPostRollMs = 1000;
  int averagePostRollMs = 3000;
  int longPostRollMs = 10000;
  bool showPlaybackRange = true;
  bool showPlaybackAnchor = true;
  bool showPlaybackRollTimes = true;
  bool showTransportExtension = false;
};

extern TTransportSettings g_transportSettings;

// The configurations of audio files and of montages; null outside the loading and saving of the
// settings.
TTransportConfig* GetWaveTransportConfig();
TTransportConfig* GetMontageTransportConfig();

// The reader and writer of "Transport": the values above and the two configurations under
// "transportConfigWave" and "transportConfigMontage". Missing or damaged values read as defaults.
void ReadTransportSettings(TTaggedInputStream& stream);
void WriteTransportSettings(TTaggedOutputStream& stream);

// The pre-roll time for the modifiers held: "Long-PreRoll" with Shift, "Short-PreRoll" with Alt, else
// "Average-PreRoll". The post-roll is always "Average-PostRoll".
int PreRollMilliseconds(Qt::KeyboardModifiers modifiers);
int PostRollMilliseconds();
// rate x ms / 1000, truncated; the time in seconds goes to seconds when given.
frame_t RollTimeToFrames(int milliseconds, int sampleRate, double* seconds = nullptr);
