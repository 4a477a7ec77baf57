/*
 * Connects remote control devices to the montage: a static table names the parameters, and the
 * montage's handlers carry out steps and values and report state back. Names not handled here go
 * on to TAudioObject. Level changes from steps and from fader positions meet in ChangeTrackGains,
 * which alone stores gains and notifies. Fader positions run from 0 to 1 and are converted through
 * dB with the range that GetFaderRange gives.
 */
#include "source/montage/MontageRemoteParameters.h"

#include "platform/ambrel/TControllableParameter.h"
#include "platform/ambrel/TRemoteParameter.h"
#include "source/AudioEngine/TPrePlaybackPlugin.h"
#include "source/documents/base/LevelUnits.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <algorithm>
#include <cmath>

namespace
{
using TSeed = TControllableParameter::TSeed;

// clang-format off
TSeed const kMontageParameters[] = {
    {"AudioMontage", "Nudge", 0, "Nudge", "Nudge target", 1, 3, 2},
    {"AudioMontage", "NudgetDefValue", 0, "Nudge", "Set default value for target", 3, 1, 2},
    {"AudioMontage", "MonEditFadeIn", 0, "Nudge", "Set target: fade-in time", 3, 1, 0},
    {"AudioMontage", "MonEditFadeOut", 0, "Nudge", "Set target: fade-out time", 3, 1, 0},
    {"AudioMontage", "MonEditVol", 0, "Nudge", "Set target: envelope level", 3, 1, 0},
    {"AudioMontage", "ScrollTracks", 0, "View", "Scroll tracks", 2, 3, 2},
    {"AudioMontage", "SelectPrevTrack", 0, "Active track", "Select previous", 2, 1, 2},
    {"AudioMontage", "SelectNextTrack", 0, "Active track", "Select next", 2, 1, 2},
    {"AudioMontage", "TrackGainBoth", 0, "Active track", "Track output level (both channels)", 3, 3, 0},
    {"AudioMontage", "TrackGain", 0, "Active track", "Track output level", 3, 5, 1},
    {"AudioMontage", "TrackGain", 1, "Active track", "Track output level", 3, 5, 1},
    {"AudioMontage", "MoveCursorToPrevClip", 0, "Navigation", "Go to previous clip", 1, 1, 0},
    {"AudioMontage", "MoveCursorToNextClip", 0, "Navigation", "Go to next clip", 1, 1, 0},
    {},
};
// clang-format on

constexpr int kTrackGainChanged = 88;
constexpr int32_t kLevelKind = 0x20002;

// The range is asked for at each conversion and not cached, so both directions use the current
// limits.
void FaderRange(double& minimum, double& maximum)
{
  GetFaderRange(nullptr, &minimum, &maximum);
}

// The gain of a fader position 0..1: the middle is 0 dB, the halves span the range below and above.
double PositionToDb(double x)
{
  double minimum = 0;
  double maximum = 0;
  FaderRange(minimum, maximum);
  if (x == 0.5)
    return 0;
  // With a range of -48 to 12 dB, position 0.25 gives -48 + 24 = -24 dB and 0.75 gives 12 * 0.5 =
  // 6 dB.
  return x < 0.5 ? minimum - minimum * 2 * x : maximum * (2 * x - 1);
}

// Inverse of PositionToDb: in a range of -48 to 12 dB, -24 gives 0.25 and 6 gives 0.75. The result
// is not limited, so levels outside the range land below 0 or above 1 and the caller has to clamp.
double DbToPosition(double db)
{
  double minimum = 0;
  double maximum = 0;
  FaderRange(minimum, maximum);
  if (db == 0)
    return 0.5;
  return db > 0 ? 0.5 + 0.5 * db / maximum : 0.5 * (db - minimum) / -minimum;
}
} // namespace

TSeed const* MontageParameterTable()
{
  return kMontageParameters;
}

// Returns true only when a gain really changed. A missing track or an equal pair ends early, so
// repeated device messages cause no notification.
bool TMontage::ChangeTrackGains(int index, float const (&gains)[2])
{
  TAudioTrack* const track = GetTrack(index);
  if (!track)
    return false;
  // Must be read before the gains are set, since ChangeTrackGain is given the old pair afterwards.
  float const before[2] = {track->GetGain(0), track->GetGain(1)};
  if (before[0] == gains[0] && before[1] == gains[1])
    return false;
  // The audio thread reads the gains while it renders: each is one atomic exchange.
  track->SetGain(0, gains[0]);
  track->SetGain(1, gains[1]);
  ChangeTrackGain(index, before);
  SendNotification(kTrackGainChanged, index);
  return true;
}

namespace
{
// Chooses the track that remote gain commands act on: the focused one, or track 0 when the focus
// is out of range. Without tracks the result is -1, which callers must test before GetTrack.
int RemoteTrack(TMontage const& montage)
{
  if (montage.GetTrackCount() == 0)
    return -1;
  int const focused = montage.GetFocusedTrack();
  return focused >= 0 && focused < montage.GetTrackCount() ? focused : 0;
}
} // namespace

void TMontage::OnRemoteStep(TRemoteParameter const& parameter, int speed, double delta)
{
  bool const both = parameter.name == "TrackGainBoth";
  if (!both && parameter.name != "TrackGain")
  {
    TAudioObject::OnRemoteCommand(parameter.name, speed, delta);
    return;
  }
  int const index = RemoteTrack(*this);
  // A delta that is infinite or no number would spoil the gain, and a zero one has no direction.
  if (index < 0 || !std::isfinite(delta) || delta == 0)
    return;
  // The size of delta scales the step and its sign picks the direction: delta -2 at speed 1 is 1
  // dB, a factor of about 1.122, so a gain of 1.0 drops to about 0.891.
  double const db = std::fabs(delta) * (speed == 2 ? 3.0 : speed == 1 ? 0.5 : 0.1);
  double const factor = DbToGain(db);
  double minimum = 0;
  double maximum = 0;
  FaderRange(minimum, maximum);
  TAudioTrack const& track = *GetTrack(index);
  float gains[2] = {track.GetGain(0), track.GetGain(1)};
  for (int channel = 0; channel < 2; ++channel)
  {
    // Only the lowest bit of the index picks the channel; the other channel keeps the gain read
    // above.
    if (!both && (parameter.index & 1) != channel)
      continue;
    double const changed = delta > 0 ? gains[channel] * factor : gains[channel] / factor;
    // Clamping in gain terms also lifts a channel with gain 0 to the fader's minimum, which
    // multiplying alone could never do.
    gains[channel] = static_cast<float>(std::clamp(changed, DbToGain(minimum), DbToGain(maximum)));
  }
  ChangeTrackGains(index, gains);
}

void TMontage::OnRemoteValue(TRemoteParameter const& parameter, double value)
{
  QByteArray const& name = parameter.name;
  int const editTarget = name == "MonEditFadeIn"    ? 4
                         : name == "MonEditFadeOut" ? 5
                         : name == "MonEditVol"     ? 13
                                                    : 0;
  if (editTarget != 0)
  {
    // Apart from this test the value is not looked at: any number, 0 included, toggles the target.
    if (std::isnan(value))
      return;
    if (TClip* const clip = GetFocusedClip(false))
      clip->SetEnvelopeActive(kLevelKind, -1, 0);
    int32_t& target = m_options.m_remoteEditTarget;
    // Choosing the current target again switches it off: "MonEditFadeIn" sent twice gives 4, then
    // 0. Choosing another one replaces it directly.
    target = target == editTarget ? 0 : editTarget;
    SetNudgeTarget(target, true);
    return;
  }
  if (name == "NudgetDefValue")
  {
    int32_t const target = m_options.m_remoteEditTarget;
    // Target -1 stands for the current edit mode, which is looked up at the moment of the nudge.
    if (target != 0)
      Nudge(target == -1 ? m_options.m_editMode : target, 0, true, 1.0);
  }
  else if (name == "TrackGain" && !std::isnan(value))
  {
    int const index = RemoteTrack(*this);
    if (index >= 0)
    {
      // A device may send anything: beyond the fader's ends the gain would leave the fader range.
      double const x = std::clamp(value, 0.0, 1.0);
      TAudioTrack const& track = *GetTrack(index);
      float gains[2] = {track.GetGain(0), track.GetGain(1)};
      gains[parameter.index & 1] = static_cast<float>(DbToGain(PositionToDb(x)));
      ChangeTrackGains(index, gains);
    }
  }
  // Reached by "TrackGain" and "NudgetDefValue" as well, after their own work; only the three
  // target names return earlier.
  TAudioObject::OnRemoteTrigger(name, value);
}

void TMontage::OnParameterStep(TControllableParameter* parameter, int modifier, double step)
{
  if (parameter)
    OnRemoteStep(TRemoteParameter{parameter->GetName(), parameter->GetIndex()}, modifier, step);
}

void TMontage::OnParameterValue(TControllableParameter* parameter, double value)
{
  // A null parameter is ignored. Otherwise its name and index are enough to share the handler with
  // direct remote calls.
  if (parameter)
    OnRemoteValue(TRemoteParameter{parameter->GetName(), parameter->GetIndex()}, value);
}

// The three target names report 1 while theirs is the chosen target, so a device can show the
// toggle state.
double TMontage::GetRemoteValue(QByteArray const& command, int index) const
{
  int32_t const target = m_options.m_remoteEditTarget;
  if (command == "MonEditFadeIn")
    return target == 4 ? 1.0 : 0.0;
  if (command == "MonEditFadeOut")
    return target == 5 ? 1.0 : 0.0;
  if (command == "MonEditVol")
    return target == 13 ? 1.0 : 0.0;
  if (command == "TrackGain")
  {
    int const track = RemoteTrack(*this);
    // No track gives -1, which lies outside the fader range and so differs from a fader at the
    // bottom.
    if (track < 0)
      return -1.0;
    double const position = DbToPosition(GainToDb(GetTrack(track)->GetGain(index & 1), -144.0));
    // In a range of -48 to 12 dB, -72 dB computes to -0.25 and is reported as 0, while 18 dB
    // computes to 1.25 and is reported as 1.
    return position >= 0 ? std::min(position, 1.0) : 0.0;
  }
  return TAudioObject::GetRemoteValue(command, index);
}
