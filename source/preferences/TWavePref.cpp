/*
 * Copies the audio-file preferences between the settings stream and the global option objects that
 * hold them. The reader and the writer form a pair: a preference that is to survive a restart
 * needs a line in both, with the key spelled exactly alike. Keys are looked up by name, so the two
 * need not keep the same order. Neither function is called directly here; the setting object at
 * the end hands both to the settings code.
 */
#include "source/preferences/TWavePref.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/AudioEngine/FadeDefaults.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/MagnetOptions.h"
#include "source/waveeditor/WaveformPainter.h"

TWavePref g_wavePref;

void LoadWavePreferences(TTaggedInputStream& stream)
{
  TAudioFileOptions& file = g_audioFileOptions;
  TWaveDocumentOptions& doc = g_waveDocumentOptions;
  TWavePref& view = g_wavePref;
  // The first argument is the value for an absent key. For the fields of TWavePref it must equal
  // the initialiser in the header, so a new default has to be entered in both places.
  doc.backgroundFileSaving = stream.GetValue(false, "BackgroundFileSaving");
  file.riff64 = stream.GetValue(true, "Riff-64");
  file.WriteRiffMarkers = stream.GetValue(true, "WriteRiffMarkers");
  doc.writeMrkMarkers = stream.GetValue(true, "WriteMrkMarkers");
  file.WritePeakFiles = stream.GetValue(true, "WritePeakFiles");
  file.DeletePeakFiles = stream.GetValue(false, "DeletePeakFiles");
  // With the current value as the fallback, a stream without the key leaves the field as it was,
  // where the fixed defaults around it would overwrite an earlier value.
  file.SampleRateQuality = stream.GetValue(file.SampleRateQuality, "SampleRateQuality");
  // This value and the next come from no key: every load sets them, whatever the stream holds.
  file.temporaryResolution = -32;
  doc.allowDualMonoOpen = false;
  file.DefSampleRate = stream.GetValue(8000, "DefSampleRate");
  file.PadAudioFiles = stream.GetValue(false, "PadAudioFiles");
  file.IndPeakFilePath = stream.GetValue(false, "IndPeakFilePath");
  file.WarnOnMalformedHeader = stream.GetValue(true, "WarnOnMalformedHeader");
  doc.processAllIfNoSelection = stream.GetValue(true, "ProcessAllIfNoSelection");
  g_fadeDefaults.timeAsMs = stream.GetValue(10, "DefFadeTimeAsMs");
  g_fadeDefaults.shape = stream.GetValue(0, "DefFadeShape");
  view.ScrubberOnlyForPlayTool = stream.GetValue(false, "ScrubberOnlyForPlayTool");
  view.ScrubberDelay = stream.GetValue(300, "ScrubberDelay");
  // The current value is the fallback again, so this option's default stays with the painter's
  // options and is not repeated here.
  g_wavePaintOptions.interpolatedZoomedCurve =
      stream.GetValue(g_wavePaintOptions.interpolatedZoomedCurve, "InterpolatedWaveZoomedCurve");
  view.SaveWaveSettings = stream.GetValue(false, "SaveWaveSettings");
  view.SaveWaveSettingsInd = stream.GetValue(true, "SaveWaveSettingsInd");
  view.NoSnapIfHyperZoom = stream.GetValue(true, "NoSnapIfHyperZoom");
  doc.snapScanRangeMs = stream.GetValue(50, "SnapScanRange");
  view.OpenWaveSec = stream.GetValue(10, "OpenWaveSec");
  view.DisplayWholeWave = stream.GetValue(false, "DisplayWholeWave");
  view.rangeIndicatorOnWaveform = stream.GetValue(false, "rangeIndicatorOnWaveform");
  view.OpenWaveWithOverView = stream.GetValue(true, "OpenWaveWithOverView");
  view.openWaveWithOverViewInExtraTabGroup = stream.GetValue(false, "openWaveWithOverViewInExtraTabGroup");
  view.AutoZoomOverview = stream.GetValue(true, "AutoZoomOverview");
  doc.saveErrorMarkers = stream.GetValue(false, "SaveErrorMarkers");
  view.forceStereoSelection = stream.GetValue(false, "forceStereoSelection");
  doc.snapToZeroCrossing = stream.GetValue(true, "SnapToZeroCrossing");
  view.StopAfterPlaybackScrub = stream.GetValue(false, "StopAfterPlaybackScrub");
  // The cast makes the fallback a plain int instead of an enumerator; the whole mask is stored as
  // one number under one key.
  g_magnetOptions.magnetMask = stream.GetValue(int(EWaveMagnetDefaultMask), "Magnet-Mask");
  g_magnetOptions.useWaveUserMagnets =
      stream.GetValue(g_magnetOptions.useWaveUserMagnets, "UseWaveUserMagnets");
  // Read into a local because the number may need translating before it is set: 2 goes in as 3,
  // while 0, 1 and 3 pass unchanged.
  int const scroll = stream.GetValue(1, "ScrollOnPlay");
  // 2 was an older code of "Scroll View".
  SetUserScrollOnPlay(scroll == 2 ? 3 : scroll);
  view.displayFileExtensions = stream.GetValue(false, "displayFileExtensions");
}

void SaveWavePreferences(TTaggedOutputStream& stream)
{
  TAudioFileOptions const& file = g_audioFileOptions;
  TWaveDocumentOptions const& doc = g_waveDocumentOptions;
  TWavePref const& view = g_wavePref;
  stream.SetValue(doc.backgroundFileSaving, "BackgroundFileSaving");
  stream.SetValue(file.riff64, "Riff-64");
  stream.SetValue(file.WriteRiffMarkers, "WriteRiffMarkers");
  stream.SetValue(doc.writeMrkMarkers, "WriteMrkMarkers");
  // The load() call takes a plain copy out of an atomic object. The further load() calls below are
  // separate reads, so the fade time and shape are not taken as one snapshot.
  stream.SetValue(file.WritePeakFiles.load(), "WritePeakFiles");
  stream.SetValue(file.DeletePeakFiles, "DeletePeakFiles");
  stream.SetValue(file.SampleRateQuality, "SampleRateQuality");
  stream.SetValue(view.forceStereoSelection, "forceStereoSelection");
  // A constant, because the loader forces the option off as well; a stored true does not outlive
  // the next save.
  stream.SetValue(false, "AllowDualMonoOpen");
  stream.SetValue(file.DefSampleRate, "DefSampleRate");
  stream.SetValue(file.PadAudioFiles.load(), "PadAudioFiles");
  stream.SetValue(file.IndPeakFilePath, "IndPeakFilePath");
  stream.SetValue(file.WarnOnMalformedHeader, "WarnOnMalformedHeader");
  stream.SetValue(doc.processAllIfNoSelection, "ProcessAllIfNoSelection");
  stream.SetValue(g_fadeDefaults.timeAsMs.load(), "DefFadeTimeAsMs");
  stream.SetValue(g_fadeDefaults.shape.load(), "DefFadeShape");
  stream.SetValue(view.ScrubberOnlyForPlayTool, "ScrubberOnlyForPlayTool");
  stream.SetValue(view.ScrubberDelay, "ScrubberDelay");
  stream.SetValue(g_wavePaintOptions.interpolatedZoomedCurve, "InterpolatedWaveZoomedCurve");
  stream.SetValue(view.SaveWaveSettings, "SaveWaveSettings");
  stream.SetValue(view.SaveWaveSettingsInd, "SaveWaveSettingsInd");
  stream.SetValue(view.NoSnapIfHyperZoom, "NoSnapIfHyperZoom");
  stream.SetValue(doc.snapScanRangeMs, "SnapScanRange");
  stream.SetValue(view.OpenWaveSec, "OpenWaveSec");
  stream.SetValue(view.DisplayWholeWave, "DisplayWholeWave");
  stream.SetValue(view.rangeIndicatorOnWaveform, "rangeIndicatorOnWaveform");
  stream.SetValue(view.OpenWaveWithOverView, "OpenWaveWithOverView");
  stream.SetValue(view.openWaveWithOverViewInExtraTabGroup, "openWaveWithOverViewInExtraTabGroup");
  stream.SetValue(view.AutoZoomOverview, "AutoZoomOverview");
  stream.SetValue(doc.saveErrorMarkers, "SaveErrorMarkers");
  stream.SetValue(doc.snapToZeroCrossing, "SnapToZeroCrossing");
  stream.SetValue(view.StopAfterPlaybackScrub, "StopAfterPlaybackScrub");
  stream.SetValue(g_magnetOptions.magnetMask, "Magnet-Mask");
  stream.SetValue(g_magnetOptions.useWaveUserMagnets, "UseWaveUserMagnets");
  // Not the 0 a running gesture holds.
  stream.SetValue(UserScrollOnPlay(), "ScrollOnPlay");
  stream.SetValue(view.displayFileExtensions, "displayFileExtensions");
}

namespace
{
// Constructed during static initialisation, with the addresses of both functions. The name is the
// group's key in stored settings: under another name, values already stored would not be found.
TAutoSetting s_wavePrefSetting("WavePref", &LoadWavePreferences, &SaveWavePreferences);
} // namespace
