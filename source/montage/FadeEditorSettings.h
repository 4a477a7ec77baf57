// The fade editor's settings: the length a fade created by a shape command takes, and whether a clip
// envelope preset brings its fade time along. One process-wide record in the setting group
// "FadeEditor" of the shared settings stream (read at start, written at quit). Main thread only.
#pragma once

#include <cstdint>

class TTaggedInputStream;
class TTaggedOutputStream;

struct TFadeEditorSettings
{
  // Milliseconds; a stored time outside kMinFadeTimeMs..kMaxFadeTimeMs reads as the default.
  int32_t fadeInTime = 20;
  int32_t fadeOutTime = 20;
  bool restorePresetFadeTime = true;
};
constexpr int32_t kDefaultFadeTimeMs = 20;
constexpr int32_t kMinFadeTimeMs = 1;
constexpr int32_t kMaxFadeTimeMs = 10000;

TFadeEditorSettings& FadeEditorSettings();

// "fadeInTime", "fadeOutTime", "restorePresetFadeTime"; absent keys take their defaults.
void ReadFadeEditorSettings(TTaggedInputStream& stream);
void WriteFadeEditorSettings(TTaggedOutputStream& stream);
