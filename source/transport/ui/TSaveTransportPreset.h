// TSaveTransportPreset: the dialog "Save Transport Bar Preset": the preset's file title, a shortcut,
// and what happens when the preset is selected later ("apl", "ros" of the configuration). Main thread.
#pragma once

#include "platform/ambrel/TDialog.h"

class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QRadioButton;
class TSavePresetBox;
class TTransportConfig;
struct TSavePresetHelper;

class TSaveTransportPreset : public TDialog
{
  Q_OBJECT

public:
  TSaveTransportPreset(TTransportConfig* config, QWidget* parent);
  ~TSaveTransportPreset() override;

  void UpdateControls() override {}
  TSavePresetBox* GetPresetSaveBox() const { return m_presetSaveBox; }
  QCheckBox* GetShortcut() const { return m_shortcut; }
  QCheckBox* GetRestoreOnStop() const { return m_optionRestoreOnStop; }
  QDialogButtonBox* GetButtonBox() const { return m_buttonBox; }
  QRadioButton* GetRadio(int value) const;
  // The value of the chosen radio button.
  int GetChosenAction() const;
  void SetChosenAction(int value);

  void done(int result) override;

private slots:
  // The restore option only means something when playback starts.
  void _PresetEvent();

private:
  TTransportConfig* m_config;
  TSavePresetBox* m_presetSaveBox = nullptr;
  QCheckBox* m_shortcut = nullptr;
  QGroupBox* m_groupOnSelect = nullptr;
  QButtonGroup* m_radios = nullptr;
  QCheckBox* m_optionRestoreOnStop = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;
};

// Runs the dialog for saving the configuration under a new name: the title proposed (emptied when it
// is the untitled placeholder), the file name to check against (the preset folder when empty). On
// acceptance with a file inside the folder it takes "apl" and "ros" and fills the save record; true.
bool PrepareTransportPresetSaveAs(TTransportConfig& config, QWidget* parent, QString const& frameworkData,
                                  QString const& checkAgainst, QString const& proposedTitle,
                                  TSavePresetHelper& helper);
// The placeholder title of an untitled preset.
QString UntitledPresetPlaceholder();
