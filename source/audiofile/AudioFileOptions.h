// The audio-file preferences that the audio file layer reads, filled by the preferences' reader of the
// group "WavePref" ("PadAudioFiles", "Riff-64", "WarnOnMalformedHeader", "WriteRiffMarkers",
// "DeletePeakFiles", "WritePeakFiles", "IndPeakFilePath", "DefSampleRate", "SampleRateQuality"), and
// the resolution of temporary files, never stored. Written on the main thread only, read anywhere:
// the values that file-writing and rendering threads read are relaxed atomics. Each starts at the
// default its key reads as, so settings that could not be read leave first-start values.
#pragma once

#include "core/runtime/TRelaxedAtomic.h"

struct TAudioFileOptions
{
  // New Wave files align their first sample with a "PAD " chunk.
  TRelaxedAtomic<bool> PadAudioFiles = false;
  // Files of 4 GiB or more are written as RF64.
  bool riff64 = true;
  // A tolerated malformed Wave header is shown to the user.
  bool WarnOnMalformedHeader = true;
  // The post-write pass writes the marker chunks into Wave files.
  bool WriteRiffMarkers = true;
  // Peak files are deleted when their audio files are closed.
  bool DeletePeakFiles = false;
  // The output task writes the peak file of every Wave and AIFF file it writes.
  TRelaxedAtomic<bool> WritePeakFiles = true;
  // Peak files lie in the memento folder of their audio file's folder instead of beside it.
  bool IndPeakFilePath = false;
  // The sample rate offered beside the telephony rates of µ-law and A-law.
  int DefSampleRate = 8000;
  // The quality of sample-rate conversions (an EResamplerQuality); 0 until the preferences are read.
  int SampleRateQuality = 0;
  // The sample resolution of temporary audio files: always 32-bit float (the format lists' -32).
  TRelaxedAtomic<int> temporaryResolution = -32;
};

extern TAudioFileOptions g_audioFileOptions;
