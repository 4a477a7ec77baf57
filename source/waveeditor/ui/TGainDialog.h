// TGainDialog: the modeless "Gain" tool dialog: a level in dB applied to the process range and edit
// channels of the audio file active when Apply is pressed, with its presets (commands of
// "ActExplicitGain") and a hint of the range's peak. One below the main workspace. Main thread.
#pragma once

#include "source/waveeditor/GainChange.h"
#include "source/waveeditor/ui/TWaveBaseDialog.h"
#include "source/waveeditor/ui/Ui_Gain.h"

class TGainDialog : public TWaveBaseDialog, public Ui::Gain
{
  Q_OBJECT

public:
  TGainDialog(QWidget* parent, BModal modal);
  ~TGainDialog() override;

  void CommitControls() override;
  void UpdateControls() override;
  bool CanApply() override;
  void Apply() override;

  TGainConfig const& GetConfig() const { return m_config; }

public slots:
  void _TargetChanged() override;
  void _FindPeak();

private:
  // Modeless: an active audio file with a process range and a gain other than 0 dB.
  bool CanApplyNow();

  TGainConfig m_config;
};

// The gain dialog "Gain" below the parent, built on first use, shown and activated.
TGainDialog* OpenGainDialog(QWidget* parent);
TGainDialog* ShowGainDialog(QWidget* parent, QString const& name);
// Links "ActGain" to "ActExplicitGain" and its preset.
void RegisterGainPresetLink();
