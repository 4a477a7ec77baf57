// The montage loudness meta-normalizer's dialog: the three stages' settings, bound to the preset
// "MonMetaNormalizer", and the entry that runs it and starts the analysis job. Main thread.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/renderjobs/MetaNormalizer.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QWidget;
class TDecimalNumberEditControl;
class THtmlLogWindow;
class TMontage;
class TPresetBox;

class TMontageMetaNormalizerDialog : public TDialog
{
  Q_OBJECT

public:
  // logWindow (may be null): the report of a test run, shown window-modally over the dialog.
  TMontageMetaNormalizerDialog(QWidget* parent, TMontage* montage, THtmlLogWindow* logWindow);
  ~TMontageMetaNormalizerDialog() override;

  void DataToUi();
  void UiToData();
  bool CanApply() override;
  // Accepts unless the active-clip checks refuse (the dialog stays open with their message).
  void OnApply();

  void UpdateControls() override { DataToUi(); }
  void SaveData() override { UiToData(); }
  void Apply() override { OnApply(); }
  void accept() override { OnApply(); }

  void UpdateForceEqualLoudness();

  TMontageMetaNormalizerConfig& GetSettings() { return m_settings; }

public slots:
  void _LoudnessMode();
  void _PeakType();
  void _PeakType_2();
  void _PeakType_3();
  void _SectionChanged();

public:
  QGroupBox* m_clips = nullptr;
  QComboBox* m_loudnessTarget = nullptr;
  QComboBox* m_peakType = nullptr;
  QLabel* m_labPeakLimit = nullptr;
  TDecimalNumberEditControl* m_peakLimit = nullptr;
  QCheckBox* m_forceEqualLoudness = nullptr;
  QGroupBox* m_montageOutput = nullptr;
  QComboBox* m_peakType_2 = nullptr;
  QLabel* m_labPeakLimit_2 = nullptr;
  TDecimalNumberEditControl* m_peakLimit_2 = nullptr;
  QGroupBox* m_masterSection = nullptr;
  QComboBox* m_peakType_3 = nullptr;
  QLabel* m_labPeakLimit_3 = nullptr;
  TDecimalNumberEditControl* m_peakLimit_3 = nullptr;
  QCheckBox* m_excludeEffects = nullptr;
  QCheckBox* m_normalizeOnlySelectedClips = nullptr;
  QCheckBox* m_testOnly = nullptr;
  QCheckBox* m_showLog = nullptr;
  TPresetBox* m_presetBox = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

private:
  void BuildForm();
  // The controls into the settings, unless they are being filled.
  void UiToDataIfIdle();
  // The peak option selected in the combo, or the stage's value when none is.
  static int SelectedPeakType(QComboBox const* combo, int stored);
  void UpdatePeakLimit(QGroupBox const* group, QComboBox const* combo, int stored, QLabel* label,
                       TDecimalNumberEditControl* edit);

  TMontageMetaNormalizerConfig m_settings;
  TMontage* m_montage;
  bool m_hasSelectedClips = false;
};

// Fills the combo with the peak options ("Ignore Peaks" only with withIgnore) and selects value
// (-1 keeps the first), its signals blocked.
void FillPeakTypeCombo(QComboBox* combo, int value, bool withIgnore);

// Runs the dialog for the montage; when confirmed, starts the analysis job. Nothing for a null montage.
void RunMontageMetaNormalizer(QWidget* parent, TMontage* montage, THtmlLogWindow* logWindow);
