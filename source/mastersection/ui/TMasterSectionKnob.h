// MasterSection::TKnob: the speaker gain knob of the Master Section panel. Its value 0-1000 is -18 to
// +18 dB (500 exactly 0 dB) applied by the device engine to the current speaker set and kept per set
// in the audio connection preset; a double click resets it to 0 dB. Main thread.
#pragma once

#include "platform/ambrel/TKnob.h"

namespace MasterSection
{
// The gain of a knob value, computed in single precision (500 gives exactly 1).
float KnobGainOfValue(int value);
// The knob value of a gain, -18 dB and below at 0, +18 dB and above at 1000.
int KnobValueOfGain(float gain);

class TKnob : public ::TKnob
{
  Q_OBJECT

public:
  explicit TKnob(QWidget* parent = nullptr);

  // Moves the knob without emitting signals.
  void SetKnobFromGain(float gain);
  // Near the knob, or over it as a tool tip; a negative gain shows the current one.
  void ShowGainPopup(bool nearKnob, float gain);

public Q_SLOTS:
  void _SetSpeakerGain(int value);
  void _ResetSpeakerGain();

private:
  // Stores the gain as the current set's, applies it and shows it.
  void ApplyGain(float gain);
};
} // namespace MasterSection
