/*
 * Translates between a controller's 0-1 values and the positions of one Master Section fader.
 * GetValue reads the fader, and OnStepChange adds a step to that reading and passes the result to
 * OnAbsoluteChange, which sets the fader.
 */
#include "source/mastersection/ui/TMasterSectionFaderControllableParameter.h"

#include "source/mastersection/ui/TLevelSliderHost.h"
#include "source/mastersection/ui/TMasterSectionChannel.h"
#include "source/mastersection/ui/TMasterSectionSlider.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"

#include <algorithm>
#include <cmath>

TMasterSectionFaderControllableParameter::TMasterSectionFaderControllableParameter(TSeed const& seed)
    : TControllableParameter(seed)
{
}

MasterSection::TSlider* TMasterSectionFaderControllableParameter::Fader() const
{
  MasterSection::TWindow* window = MasterSection::TWindow::Instance();
  if (!window)
    return nullptr;
  // The strip is looked up on every call, so no pointer outlives a closed window or a deleted
  // strip.
  for (MasterSection::TChannel* strip : window->findChildren<MasterSection::TChannel*>())
    if (strip->ChannelIndex() == GetSeed().index)
      return strip->Fader();
  return nullptr;
}

double TMasterSectionFaderControllableParameter::GetValue() const
{
  MasterSection::TSlider* fader = Fader();
  return fader ? MasterSection::NormalizedOfFaderPosition(fader->value()) : -1.0;
}

int TMasterSectionFaderControllableParameter::PositionOfNormalized(double n)
{
  double const u = MasterSection::TLevelSliderHost::Instance().UnityPosition();
  if (n == 0.5)
    return int(u);
  if (n < 0.5)
    return int(std::lround(u * 2.0 * n));
  // This inverts NormalizedOfFaderPosition with the same span, so 1.0 gives kFaderPositions, one
  // past the last position.
  return int(std::lround((MasterSection::kFaderPositions - u) * (n - 0.5) * 2.0 + u));
}

void TMasterSectionFaderControllableParameter::OnAbsoluteChange(double n)
{
  MasterSection::TSlider* fader = Fader();
  // A controller may send anything: no number leaves the fader where it is, the rest is limited to
  // the scale before it is rounded.
  if (!fader || std::isnan(n))
    return;
  fader->setValue(PositionOfNormalized(std::clamp(n, 0.0, 1.0)));
}

void TMasterSectionFaderControllableParameter::OnStepChange(double amount, int stepKind)
{
  double const current = GetValue();
  // GetValue answers -1 when there is no fader, and real values are never negative.
  if (current < 0)
    return;
  double step = 0.0;
  if (stepKind == 2)
    step = 0.05;
  else if (stepKind == 1)
    step = 0.01;
  else if (stepKind == 0)
    step = 0.001;
  // Only the sign of amount counts: at 0.5, kind 1 moves to 0.51 or 0.49. An unknown kind leaves
  // the step at 0.
  double const n = current + (amount >= 0 ? step : -step);
  OnAbsoluteChange(std::clamp(n, 0.0, 1.0));
}
