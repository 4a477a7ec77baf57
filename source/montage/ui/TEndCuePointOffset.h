// TEndCuePointOffset: the modal dialog that edits a clip's end cue point offset, the distance of its
// end cue point from the clip's end, in frames of the montage, at most one hour. Main thread.
#pragma once

#include "platform/ambrel/TDialog.h"

class QDialogButtonBox;
class TTimeEditControl;
class TTimeFormatSupplier;

class TEndCuePointOffset : public TDialog
{
  Q_OBJECT

public:
  // The field shows frames at the sample rate; with a supplier in the window's time format.
  TEndCuePointOffset(QWidget* parent, long long frames, int sampleRate,
                     TTimeFormatSupplier* supplier = nullptr);
  ~TEndCuePointOffset() override;

  void UpdateControls() override {}
  // OK with a text the field cannot read keeps the dialog open on the field, so that the typed entry
  // is corrected rather than silently lost to the old offset.
  void accept() override;
  // The entered offset in frames, limited to 0 .. one hour.
  long long GetFrames() const;

  // Milliseconds to frames rounded to the nearest frame, and back to whole milliseconds (truncated),
  // as the clip keeps them.
  static long long MsToFrames(int ms, int sampleRate);
  static int FramesToMs(long long frames, int sampleRate);

private:
  TTimeEditControl* m_offset = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;
};
