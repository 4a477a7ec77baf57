/*
 * Keeps the fade editor's settings in one record and connects it to the settings stream through a
 * static TAutoSetting.
 */
#include "source/montage/FadeEditorSettings.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

namespace
{
TAutoSetting s_fadeEditorSetting("FadeEditor", &ReadFadeEditorSettings, &WriteFadeEditorSettings);

int32_t ReadFadeTime(TTaggedInputStream& stream, char const* key)
{
  int32_t const ms = stream.GetValue(kDefaultFadeTimeMs, key);
  // An out-of-range time is replaced, not clamped: both 0 and 15000 read as 20.
  return ms >= kMinFadeTimeMs && ms <= kMaxFadeTimeMs ? ms : kDefaultFadeTimeMs;
}
} // namespace

TFadeEditorSettings& FadeEditorSettings()
{
  // Created on first use, so it does not depend on the order in which static objects are
  // initialized.
  static TFadeEditorSettings settings;
  return settings;
}

void ReadFadeEditorSettings(TTaggedInputStream& stream)
{
  TFadeEditorSettings& s = FadeEditorSettings();
  s.fadeInTime = ReadFadeTime(stream, "fadeInTime");
  s.fadeOutTime = ReadFadeTime(stream, "fadeOutTime");
  s.restorePresetFadeTime = stream.GetValue(true, "restorePresetFadeTime");
}

void WriteFadeEditorSettings(TTaggedOutputStream& stream)
{
  // The keys must match those in ReadFadeEditorSettings, or a stored value reads back as its
  // default.
  TFadeEditorSettings const& s = FadeEditorSettings();
  stream.SetValue(s.fadeInTime, "fadeInTime");
  stream.SetValue(s.fadeOutTime, "fadeOutTime");
  stream.SetValue(s.restorePresetFadeTime, "restorePresetFadeTime");
}
