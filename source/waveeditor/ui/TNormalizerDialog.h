// TNormalizerDialog: the modeless "Level Normalizer" tool dialog: a target peak applied to the process
// range and edit channels of the audio file active when Apply is pressed, linked or mixed to mono
// where the file's range is stereo; presets become commands of "ActExplicitNormalize". One below the
// main workspace. Main thread.
#pragma once

#include "source/waveeditor/LevelNormalizer.h"
#include "source/waveeditor/ui/TWaveBaseDialog.h"
#include "source/waveeditor/ui/Ui_Normalizer.h"

class TNormalizerDialog : public TWaveBaseDialog, public Ui::Normalizer
{
  Q_OBJECT

public:
  TNormalizerDialog(QWidget* parent, BModal modal);
  ~TNormalizerDialog() override;

  void CommitControls() override;
  void UpdateControls() override;
  void Apply() override;
  bool CanApply() override;

  TNormalizerConfig const& GetConfig() const { return m_config; }

public slots:
  void _TargetChanged() override;
  void _FindPeak();
  void _StereoLink();
  void _MixToMono();

private:
  TNormalizerConfig m_config;
  // The user's last link and mix choices while the active file does not allow them.
  TNormalizerConfig m_remembered;
};

TNormalizerDialog* OpenNormalizerDialog(QWidget* parent);
TNormalizerDialog* ShowNormalizerDialog(QWidget* parent, QString const& name);
// Links "ActNormalizer" to "ActExplicitNormalize" and its preset.
void RegisterNormalizerPresetLink();
