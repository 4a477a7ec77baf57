// TLevelEnvelopeDialog: the modeless "LevelEnvelope" tool dialog: a level envelope drawn over the
// process range of the active audio file and applied to it as one undo step, with its presets
// (commands of "ActExplicitLevelEnvelope"). One below the main workspace. Main thread.
#pragma once

#include "source/montage/LevelEnvelope.h"
#include "source/waveeditor/ui/TWaveBaseDialog.h"

class QDialogButtonBox;
class TPresetBox;
class TWaveEnvelopeControl;

class TLevelEnvelopeDialog : public TWaveBaseDialog
{
  Q_OBJECT

public:
  TLevelEnvelopeDialog(QWidget* parent, BModal modal);
  ~TLevelEnvelopeDialog() override;

  void UpdateControls() override;
  bool CanApply() override;
  void Apply() override;
  void OnDestroyedWave(TWave& document) override;

  TLevelEnvelopeConfig& GetConfig() { return m_config; }

  // The dialog below the main window, built on first use, shown and raised.
  static TLevelEnvelopeDialog* Open(QWidget* mainWindow);
  // Applies a stored preset to the document's edit channels over its process range.
  static void ApplyPresetFile(QWidget* parent, TWave* document, QString const& presetFile, int32_t midSide);

public slots:
  void _TargetChanged() override;
  void _ChangedPreset();
  void _UpdateTitle();

public:
  TWaveEnvelopeControl* m_envelopeControl = nullptr;
  TPresetBox* m_presetBox = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

private:
  TLevelEnvelopeConfig m_config;
};

// Links "ActWaveLevelEnvelope" to "ActExplicitLevelEnvelope" and its preset; run at start-up.
void RegisterLevelEnvelopePresetLink();
