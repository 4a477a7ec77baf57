// The process-wide options of the Clip List window, kept in the setting group "MontageClipList"
// (loaded at start, saved at quit). Only the first two are used; the clip export keys are kept so
// that the settings file keeps them. Main thread only.
#pragma once

#include <cstdint>

class TTaggedInputStream;
class TTaggedOutputStream;

struct TClipListSettings
{
  // The current row's clip is zoomed to, and brought into view, in the montage window.
  bool autoZoom = false;
  bool autoVisible = true;
  int32_t textFormatForClipExport = 0;
  bool exportName = true;
  bool exportSourceFile = true;
  bool exportTrack = true;
  bool exportPosInMontage = true;
  bool exportPosInSource = true;
  bool exportLength = true;
  bool exportFadeInLength = true;
  bool exportFadeOutLength = true;
  bool exportGain = true;
  bool exportComment = true;
};
TClipListSettings& ClipListSettings();

// The thirteen keys in their stored order; an absent key keeps the current value.
void ReadClipListSettings(TTaggedInputStream& stream);
void WriteClipListSettings(TTaggedOutputStream& stream);
