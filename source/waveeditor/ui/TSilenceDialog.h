// TSilenceDialog: the modeless "Silence Generator" tool dialog: digital silence of a length (or the
// selection's) with edge fades, replacing the selection, at the cursor or up to a cursor beyond the
// end, in the audio file active when Apply is pressed. Its destination buttons follow that file and
// come back to the user's last choice. One below the main workspace. Main thread.
#pragma once

#include "platform/ambrel/TFileSelector.h"
#include "source/waveeditor/SilenceGeneration.h"
#include "source/waveeditor/ui/TWaveBaseDialog.h"
#include "source/waveeditor/ui/Ui_Silence.h"

class TSilenceDialog : public TWaveBaseDialog, public Ui::Silence
{
  Q_OBJECT

public:
  TSilenceDialog(QWidget* parent, BModal modal);
  ~TSilenceDialog() override;

  void UpdateControls() override;
  void CommitControls() override;
  void Apply() override;
  bool CanApply() override;

  TSilenceConfig const& GetConfig() const { return m_config; }

public slots:
  void _TargetChanged() override;
  void _DesiredDestination();

private:
  void UpdateLengthEnabled();

  TSilenceConfig m_config;
  // The noise files' selection (their own remembered folder).
  TFileSelector m_noiseFiles;
  int32_t m_desiredDestination = 1;
};

TSilenceDialog* OpenSilenceDialog(QWidget* parent);
TSilenceDialog* ShowSilenceDialog(QWidget* parent, QString const& name);
// Links "ActSilence" to "ActExplicitSilence" and its preset.
void RegisterSilencePresetLink();
