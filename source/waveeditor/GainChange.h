// The gain command: a range of an audio file multiplied by one factor as one undo step, its preset
// ("Presets/Gain") and the explicit command that applies a stored preset without a dialog. Main thread.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"
#include "source/documents/base/FrameTypes.h"

#include <QString>

#include <cstdint>

class QObject;
struct TSampleFifo;
class TWave;

class TGainConfig : public TAbstractPreset
{
public:
  TGainConfig();
  ~TGainConfig() override;

  bool IsDifferent(TGainConfig const& other) const { return m_gain != other.m_gain; }
  int Compare(TAbstractPreset const& other) const override;
  TAbstractPreset* Clone() const override { return new TGainConfig(*this); }
  TAbstractPreset* CreateDefault() const override { return new TGainConfig(); }
  bool ResetToDefaults() override;
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // False, the preset unchanged, when the group is missing; an absent key keeps its value.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  // Linear: 1 is 0 dB.
  float m_gain = 1.0f;
};

// A gain a command may apply: finite and not negative (a damaged preset's NaN or infinity would
// write into every sample, a negative one invert the audio).
bool IsUsableGain(double gain);

// Multiplies the channels of the mask over start..end as one undo step "Change gain" ("Silence" for
// exactly 0). False, nothing changed, for a gain IsUsableGain refuses or a failed processing; a
// TException from the processing reaches the caller.
bool ChangeGain(TWave& document, QObject* parent, uint64_t channels, frame_t start, frame_t end,
                int32_t editMode, float gain);
// The range processor's callback; the state is the float gain.
int ChangeGainBlock(void* state, TSampleFifo& input, TSampleFifo& output, int callKind);

// "The peak value is %1": the larger of the first two channels' peaks in dB, 3 decimals.
QString PeakValueText(float firstPeak, float secondPeak);
// Finds the peak (0 sample, 1 true peak) of the document's edit channels over its process range and
// shows it; nothing without a document, a failure is shown as a warning.
void ShowPeakValue(QObject* parent, TWave* document, int peakType, int32_t editMode);
// The information box ShowPeakValue shows its text in, installed by the program at start; until then
// (or with null) the core library's OK message shows it.
using TPeakValueMessage = void (*)(QString const& text);
void SetPeakValueMessage(TPeakValueMessage show);

// Loads the preset file (relative to the gain presets' folder) and applies it to the document's edit
// channels over its process range; nothing when the preset does not load or holds an unusable gain,
// without a document or when the document is busy.
void RunExplicitGain(QObject* owner, TWave* document, QString const& presetFile, int32_t editMode);
