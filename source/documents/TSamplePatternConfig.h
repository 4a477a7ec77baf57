// TSamplePatternConfig: the audio properties of a new or changed audio file (rate, channels,
// resolution, interleaving) as a preset of kind "AudioProperties"; its factory list is what the quick
// format menus offer, the formats people record in most. A plain value; main thread for files.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"
#include "source/documents/base/TSamplePattern.h"

#include <QString>

#include <cstdint>
#include <vector>

class TSamplePatternConfig : public TAbstractPreset
{
public:
  // The default audio file pattern: stereo, 16-bit PCM, interleaved, 44100 Hz.
  TSamplePatternConfig();
  // Interleaved, rate and channels as given; bits negative for float.
  TSamplePatternConfig(int32_t sampleRate, int32_t channels, int32_t bits);
  explicit TSamplePatternConfig(TSamplePattern const& pattern);
  ~TSamplePatternConfig() override;

  int Compare(TAbstractPreset const& other) const override;
  TAbstractPreset* Clone() const override { return new TSamplePatternConfig(*this); }
  TAbstractPreset* CreateDefault() const override { return new TSamplePatternConfig(); }
  bool ResetToDefaults() override;
  // "Stereo, 16 bit, 44.1 kHz".
  QString ContentsToTitle() const override;
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // False, the preset unchanged, when the group is missing.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  TSamplePattern const& GetSamplePattern() const { return m_pattern; }

  static std::vector<TSamplePatternConfig> const& FactoryPresets();

  TSamplePattern m_pattern;
};

// Equal as properties: rate, channel count and signed bit count.
bool SameAudioProperties(TSamplePattern const& a, TSamplePattern const& b);
