/*
 * Holds the single record of montage editing options and moves it to and from the tagged settings
 * streams. A static setting object ties the group name to the reader and the writer, both of which
 * reach the record through GlobalMontageOptions. A new option needs a field, a line in the reader
 * and a line in the writer, with the same key text in both.
 */
#include "source/montage/MontageOptions.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <cmath>

namespace
{
// Constructed at load with the two function addresses; the record itself need not exist yet,
// because it is built on the first call of its accessor.
TAutoSetting s_globalMontageOptionsSetting("AudioMontageMain", &ReadGlobalMontageOptions,
                                           &WriteGlobalMontageOptions);
} // namespace

// Turns 0.2 dB into an amplitude factor: 10^(0.2 / 20) = 10^0.01, about 1.0233. The stored option
// is this factor and not the dB figure.
double TGlobalMontageOptions::DefaultNudgeLevelStep()
{
  return std::pow(10.0, 0.2 / 20.0);
}

// Returns a mutable reference to the one record, so a change made through it is seen at once by
// every later reader.
TGlobalMontageOptions& GlobalMontageOptions()
{
  static TGlobalMontageOptions options;
  return options;
}

void ReadGlobalMontageOptions(TTaggedInputStream& stream)
{
  TGlobalMontageOptions& o = GlobalMontageOptions();
  // The current field value is passed as the default, so reading a stream that lacks a key changes
  // nothing for that field.
  o.displayFromCdTrack1 = stream.GetValue(o.displayFromCdTrack1, "DisplayFromCdTrack1");
  o.displayAbsTimes = stream.GetValue(o.displayAbsTimes, "DisplayAbsTimes");
  o.showCdFramesInTrackList = stream.GetValue(o.showCdFramesInTrackList, "ShowCdFramesInTrackList");
  o.showPregapsGlobally = stream.GetValue(o.showPregapsGlobally, "ShowPregapsGlobally");
  o.postPauseModel = stream.GetValue(o.postPauseModel, "PostPauseModel");
  o.nudgeTimeAsSeconds = stream.GetValue(o.nudgeTimeAsSeconds, "nudgeTimeAsSeconds");
  o.nudgeLevelStep = stream.GetValue(o.nudgeLevelStep, "nudgeLevelStep");
  // The literal true is deliberate to the result: the field starts as false, yet a group without
  // this key turns it on.
  o.selectGroupOnClick = stream.GetValue(true, "selectGroupOnClick");
  o.autoCrossfadeMode = stream.GetValue(o.autoCrossfadeMode, "autoCrossfadeMode");
  o.interTrackCrossfading = stream.GetValue(o.interTrackCrossfading, "interTrackCrossfading");
  o.multiCrossfading = stream.GetValue(o.multiCrossfading, "multiCrossfading");
  o.autoCreateFades = stream.GetValue(o.autoCreateFades, "autoCreateFades");
  o.snapXFadeToWaveform = stream.GetValue(o.snapXFadeToWaveform, "snapXFadeToWaveform");
  o.snapXFadeToWaveformEx = stream.GetValue(o.snapXFadeToWaveformEx, "snapXFadeToWaveformEx");
  o.snapXFade = stream.GetValue(o.snapXFade, "snapXFade");
  o.fixedFadePointsOnResize = stream.GetValue(o.fixedFadePointsOnResize, "fixedFadePointsOnResize");
}

void WriteGlobalMontageOptions(TTaggedOutputStream& stream)
{
  // Values go out as they are now, in the order the reader asks for them.
  TGlobalMontageOptions const& o = GlobalMontageOptions();
  stream.SetValue(o.displayFromCdTrack1, "DisplayFromCdTrack1");
  stream.SetValue(o.displayAbsTimes, "DisplayAbsTimes");
  stream.SetValue(o.showCdFramesInTrackList, "ShowCdFramesInTrackList");
  stream.SetValue(o.showPregapsGlobally, "ShowPregapsGlobally");
  stream.SetValue(o.postPauseModel, "PostPauseModel");
  stream.SetValue(o.nudgeTimeAsSeconds, "nudgeTimeAsSeconds");
  stream.SetValue(o.nudgeLevelStep, "nudgeLevelStep");
  stream.SetValue(o.selectGroupOnClick, "selectGroupOnClick");
  stream.SetValue(o.autoCrossfadeMode, "autoCrossfadeMode");
  stream.SetValue(o.interTrackCrossfading, "interTrackCrossfading");
  stream.SetValue(o.multiCrossfading, "multiCrossfading");
  stream.SetValue(o.autoCreateFades, "autoCreateFades");
  stream.SetValue(o.snapXFadeToWaveform, "snapXFadeToWaveform");
  stream.SetValue(o.snapXFadeToWaveformEx, "snapXFadeToWaveformEx");
  stream.SetValue(o.snapXFade, "snapXFade");
  stream.SetValue(o.fixedFadePointsOnResize, "fixedFadePointsOnResize");
}
