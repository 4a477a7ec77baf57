// The montage preferences: one process-wide record of how every montage behaves, kept in the setting
// group "MontagePref" of the shared settings stream (read at start, written at quit). Other code reads
// the fields directly; only the view-scroll commands change "ScrollOnPlay" while the program runs.
// Main thread only.
#pragma once

#include <cstdint>

class TTaggedInputStream;
class TTaggedOutputStream;

// The values a process has before the group is read; the defaults of absent keys are in the reader.
struct TMontagePreferences
{
  // How montage views follow playback: 0 steady view, 1 the view follows the cursor, 3 it scrolls
  // continuously.
  int32_t scrollOnPlay = 0;
  // Read when stored, never written.
  bool envelopeFlyingTips = false;
  bool infoLine = false;
  // After clips followed a media file that changed length ("AutoResizeOnResizedMedia", kept in
  // g_autoResizeOnResizedMedia where the documents read it), the clips after them move along.
  bool autoRippleOnResizedMedia = false;
  // The closing save of an unchanged montage: 0 writes the file, 1 keeps its dates, 2 writes nothing.
  int32_t unmodifiedClosingMode = 0;
  bool clearUndoOnSave = false;
  bool undoGrouping = false;
  // A clip that becomes the active clip is selected too.
  bool selectClipWhenItBecomesActive = true;
  // Kept and written back; nothing reads it.
  bool autoActivateClipWithSelection = true;
  // A clip's time ruler counts from the clip's start.
  bool clipRulerRelativeToClipStart = false;
};
TMontagePreferences& MontagePreferences();

// The eleven keys in their order, absent ones taking their defaults (the last three keep the current
// values); a stored "ScrollOnPlay" 2 reads as 3.
void ReadMontagePreferences(TTaggedInputStream& stream);
// The nine written keys in their order ("Envelope-FlyingTips" and "InfoLine" are never written).
void WriteMontagePreferences(TTaggedOutputStream& stream);
