// TFrequencRangeDialog: the 3D analysis options: the frequency range and axis of the setting
// "FftFreq3D" and the display options of one open 3D view. It owns neither record; accepting copies
// the controls back into both (a reversed range swapped). Modal, main thread.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/meters/Spectrum3dSettings.h"
#include "source/meters/ui/Ui_FrequencyRange.h"

#include <QButtonGroup>

class TFrequencRangeDialog : public TDialog, public Ui::FrequencyRange
{
  Q_OBJECT

public:
  TFrequencRangeDialog(QWidget* parent, TSpectrum3dFrequencies* frequencies, TSpectrum3dDisplay* display);
  ~TFrequencRangeDialog() override;

  void UpdateControls() override;
  // The accept hook: the controls into the two records.
  void AcceptValues();
  void CommitConfig() override { AcceptValues(); }

private:
  TSpectrum3dFrequencies* m_frequencies;
  TSpectrum3dDisplay* m_display;
  QButtonGroup m_amplitudeGroup;
};
