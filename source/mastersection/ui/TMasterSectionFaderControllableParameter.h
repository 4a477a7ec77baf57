// TMasterSectionFaderControllableParameter: lets a remote controller move a Master Section fader
// (the seed's index selects the channel strip). 0.5 is 0 dB, the halves below and above it span the
// fader's positions under and over unity. Without the Master Section window it has no value and
// takes none; a value that is not a number is ignored, others are limited to 0-1. Main thread.
#pragma once

#include "platform/ambrel/TControllableParameter.h"

namespace MasterSection
{
class TSlider;
}

class TMasterSectionFaderControllableParameter : public TControllableParameter
{
public:
  explicit TMasterSectionFaderControllableParameter(TSeed const& seed);

  double GetValue() const override;
  void OnAbsoluteChange(double n) override;
  void OnStepChange(double amount, int stepKind) override;

  // The fader position of a 0-1 value (not limited to the fader's maximum).
  static int PositionOfNormalized(double n);

private:
  // The fader of the seed's strip in the Master Section window, or null.
  MasterSection::TSlider* Fader() const;
};
