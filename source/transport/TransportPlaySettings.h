// What the audio documents ask of the transport: its play mode (0 normal, others its range-play
// modes) and, when the transport bar exists, its play settings. There is no transport bar yet: the
// mode is 0 and there are no settings.
#pragma once

class TAudioObject;

struct TTransportPlaySettings
{
  bool loop = false;
  bool range = false;
  // 0: endless.
  int loopCount = 0;
  // The cursor goes back to where playback started, after normal and after other playback.
  bool returnToStartNormal = false;
  bool returnToStartOther = false;
};

// Null without a transport bar.
TTransportPlaySettings const* GetTransportPlaySettings();
int GetTransportPlayMode();
