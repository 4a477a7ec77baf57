// The level normalizer: a range brought to a target peak (sample or true peak), one gain per channel
// or one shared by a stereo pair, in place as one undo step "Level Normalizer", or mixed to a new mono
// document; its preset ("Presets/Normalizer") and the explicit command. Two passes of the range
// processor: analysis, then gain (skipped when no channel would change). Main thread.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"
#include "source/documents/base/FrameTypes.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QObject;
struct TSampleFifo;
class TWave;
class TruePeak;

class TNormalizerConfig : public TAbstractPreset
{
public:
  TNormalizerConfig();
  ~TNormalizerConfig() override;

  bool IsDifferent(TNormalizerConfig const& other) const;
  int Compare(TAbstractPreset const& other) const override;
  TAbstractPreset* Clone() const override { return new TNormalizerConfig(*this); }
  TAbstractPreset* CreateDefault() const override { return new TNormalizerConfig(); }
  bool ResetToDefaults() override;
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // False, the preset unchanged, when the group is missing; an absent key keeps its value.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  // Target peak, linear (1 is 0 dB).
  float m_level = 1.0f;
  // 0 sample peak, 1 true peak (other values: sample peak).
  int32_t m_peakType = 0;
  bool m_stereoLink = true;
  // Kept and shown; the processing does not read it.
  bool m_onlyIfClipping = false;
  bool m_mixToMono = false;
};

// What the normalizer's callback works with.
struct TNormalizerState
{
  TNormalizerState();
  ~TNormalizerState();

  // The largest peak during the analysis pass, the gain afterwards.
  std::vector<float> values;
  float target = 1.0f;
  int32_t pass = 0;
  int32_t peakType = 0;
  std::unique_ptr<TruePeak> meter;
  std::vector<float> zeros;
  bool stereoLink = false;
  bool mixToMono = false;
};

// The gain that brings the peak to the target: 1 for a silent range, exactly 1 within 0.9999..1.0001.
float NormalizerGain(float target, float peak);
int NormalizerBlock(void* state, TSampleFifo& input, TSampleFifo& output, int callKind);

// False, nothing changed, for a level that is not finite and above 0, no channel or a failed
// processing; also false when the range already is at the target (nothing written). With mix to mono
// the new document goes to *created when given. A TException reaches the caller.
bool NormalizeLevel(TWave& document, QObject* parent, uint64_t channels, frame_t start, frame_t end,
                    TNormalizerConfig const& config, int32_t editMode, TWave** created = nullptr);

// Loads the preset file (relative to the normalizer presets' folder) and runs it on the document's
// edit channels and process range; nothing when it does not load, without a document or when busy.
void RunExplicitNormalize(QObject* owner, TWave* document, QString const& presetFile, int32_t editMode);
