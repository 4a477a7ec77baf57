#include "source/preferences/TWavePref.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/documents/base/WaveDocumentOptions.h"

TWavePref g_wavePref;

void LoadWavePreferences(TTaggedInputStream& stream)
{
  g_waveDocumentOptions.scrollOnPlay = stream.GetValue(1, "ScrollOnPlay");
  g_waveDocumentOptions.processAllIfNoSelection = stream.GetValue(true, "ProcessAllIfNoSelection");
  g_waveDocumentOptions.saveErrorMarkers = stream.GetValue(false, "SaveErrorMarkers");
  g_waveDocumentOptions.writeMrkMarkers = stream.GetValue(true, "WriteMrkMarkers");
  g_waveDocumentOptions.snapToZeroCrossing = stream.GetValue(true, "SnapToZeroCrossing");
  g_waveDocumentOptions.snapScanRangeMs = stream.GetValue(50, "SnapScanRange");
  g_waveDocumentOptions.backgroundFileSaving = stream.GetValue(false, "BackgroundFileSaving");
  g_wavePref.SaveWaveSettings = stream.GetValue(false, "SaveWaveSettings");
  g_wavePref.SaveWaveSettingsInd = stream.GetValue(true, "SaveWaveSettingsInd");
  g_wavePref.displayFileExtensions = stream.GetValue(false, "displayFileExtensions");
  g_wavePref.OpenWaveSec = stream.GetValue(10, "OpenWaveSec");
  g_wavePref.DisplayWholeWave = stream.GetValue(false, "DisplayWholeWave");
  g_wavePref.OpenWaveWithOverView = stream.GetValue(true, "OpenWaveWithOverView");
  g_wavePref.openWaveWithOverViewInExtraTabGroup =
      stream.GetValue(false, "openWaveWithOverViewInExtraTabGroup");
  g_wavePref.rangeIndicatorOnWaveform = stream.GetValue(false, "rangeIndicatorOnWaveform");
  g_wavePref.horzZoomFactor = stream.GetValue(2, "horzZoomFactor");
  g_audioFileOptions.PadAudioFiles = stream.GetValue(false, "PadAudioFiles");
  g_audioFileOptions.riff64 = stream.GetValue(true, "Riff-64");
  g_audioFileOptions.WarnOnMalformedHeader = stream.GetValue(true, "WarnOnMalformedHeader");
  g_audioFileOptions.WriteRiffMarkers = stream.GetValue(true, "WriteRiffMarkers");
  g_audioFileOptions.DeletePeakFiles = stream.GetValue(false, "DeletePeakFiles");
  g_audioFileOptions.WritePeakFiles = stream.GetValue(true, "WritePeakFiles");
  g_audioFileOptions.IndPeakFilePath = stream.GetValue(false, "IndPeakFilePath");
  g_audioFileOptions.DefSampleRate = stream.GetValue(8000, "DefSampleRate");
  g_audioFileOptions.SampleRateQuality =
      stream.GetValue(g_audioFileOptions.SampleRateQuality, "SampleRateQuality");
}

void SaveWavePreferences(TTaggedOutputStream& stream)
{
  stream.SetValue(g_waveDocumentOptions.scrollOnPlay, "ScrollOnPlay");
  stream.SetValue(g_waveDocumentOptions.processAllIfNoSelection, "ProcessAllIfNoSelection");
  stream.SetValue(g_waveDocumentOptions.saveErrorMarkers, "SaveErrorMarkers");
  stream.SetValue(g_waveDocumentOptions.writeMrkMarkers, "WriteMrkMarkers");
  stream.SetValue(g_waveDocumentOptions.snapToZeroCrossing, "SnapToZeroCrossing");
  stream.SetValue(g_waveDocumentOptions.snapScanRangeMs, "SnapScanRange");
  stream.SetValue(g_waveDocumentOptions.backgroundFileSaving, "BackgroundFileSaving");
  stream.SetValue(g_wavePref.SaveWaveSettings, "SaveWaveSettings");
  stream.SetValue(g_wavePref.SaveWaveSettingsInd, "SaveWaveSettingsInd");
  stream.SetValue(g_wavePref.displayFileExtensions, "displayFileExtensions");
  stream.SetValue(g_wavePref.OpenWaveSec, "OpenWaveSec");
  stream.SetValue(g_wavePref.DisplayWholeWave, "DisplayWholeWave");
  stream.SetValue(g_wavePref.OpenWaveWithOverView, "OpenWaveWithOverView");
  stream.SetValue(g_wavePref.openWaveWithOverViewInExtraTabGroup, "openWaveWithOverViewInExtraTabGroup");
  stream.SetValue(g_wavePref.rangeIndicatorOnWaveform, "rangeIndicatorOnWaveform");
  stream.SetValue(g_wavePref.horzZoomFactor, "horzZoomFactor");
  stream.SetValue(g_audioFileOptions.PadAudioFiles, "PadAudioFiles");
  stream.SetValue(g_audioFileOptions.riff64, "Riff-64");
  stream.SetValue(g_audioFileOptions.WarnOnMalformedHeader, "WarnOnMalformedHeader");
  stream.SetValue(g_audioFileOptions.WriteRiffMarkers, "WriteRiffMarkers");
  stream.SetValue(g_audioFileOptions.DeletePeakFiles, "DeletePeakFiles");
  stream.SetValue(g_audioFileOptions.WritePeakFiles, "WritePeakFiles");
  stream.SetValue(g_audioFileOptions.IndPeakFilePath, "IndPeakFilePath");
  stream.SetValue(g_audioFileOptions.DefSampleRate, "DefSampleRate");
  stream.SetValue(g_audioFileOptions.SampleRateQuality, "SampleRateQuality");
}

namespace
{
TAutoSetting s_wavePrefSetting("WavePref", &LoadWavePreferences, &SaveWavePreferences);
} // namespace
