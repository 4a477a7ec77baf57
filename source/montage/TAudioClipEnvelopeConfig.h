// TAudioClipEnvelopeConfig: a clip envelope preset (a fade-in, a fade-out or an envelope shape with
// its fade time), kept in its own preset folder per kind. The shape is a part template of a clip
// envelope; the preset itself never touches a clip. Main thread.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"
#include "source/montage/ClipEnvelope.h"

#include <cstdint>
#include <functional>

class TMontage;

class TAudioClipEnvelopeConfig : public TAbstractPreset
{
public:
  static char const kEnvelopeFolder[];
  static char const kFadeInFolder[];
  static char const kFadeOutFolder[];

  TAudioClipEnvelopeConfig();
  explicit TAudioClipEnvelopeConfig(char const* folder);
  TAudioClipEnvelopeConfig(TAudioClipEnvelopeConfig const& other) = default;
  // Copies everything but the folder: each of the three presets stays in its own.
  TAudioClipEnvelopeConfig& operator=(TAudioClipEnvelopeConfig const& other);
  ~TAudioClipEnvelopeConfig() override;

  // 0 equal: equal envelopes, fade times and kinds; a NaN fade time never equals.
  int Compare(TAbstractPreset const& other) const override;
  TAbstractPreset* Clone() const override;
  TAbstractPreset* CreateDefault() const override;
  // The defaults; the folder stays.
  bool ResetToDefaults() override;
  // "bas", the envelope "env" and the fade time "tim" inside the group.
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // False, nothing changed, when the group is missing. The envelope is read without its curve; a
  // missing "tim" keeps the fade time.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;
  // The framework's step before a save: AboutToSave.
  bool PrepareForSave(QObject* owner) override;
  // The focused clip of the active montage gives the shape of the kind (its fade-in, fade-out or
  // middle part) and the fade time, through the montage's save-preset command. False, the preset
  // unchanged and not saved, without a montage, a focused clip or such a part.
  bool AboutToSave();
  // The montage the capture reads, given by the user interface (the active one); none unset.
  static void SetActiveMontageSource(std::function<TMontage*()> source);

  TClipEnvelope m_envelope;
  // Milliseconds; 0 for an envelope preset.
  float m_fadeTime = 20.0f;
  // 0 fade-in, 1 fade-out, 2 envelope, -1 not set; set by the owner, never stored.
  int32_t m_kind = -1;
};
