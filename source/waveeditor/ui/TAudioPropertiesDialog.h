// TAudioPropertiesDialog: edits audio properties (channels, sample rate, resolution) of an existing
// audio file or of a new one, which starts from the last accepted properties. A resolution the bits
// combo has no item for (32-bit integer, 64-bit float) is kept unless the user picks another.
// Main thread.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/documents/TSamplePatternConfig.h"

class QComboBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class TActionRegistry;
class TPresetBox;
class TWave;

namespace Ui
{
class AudioPropertiesDialog
{
public:
  void setupUi(QDialog* dialog);

  QLabel* m_labChannels = nullptr;
  QComboBox* m_channels = nullptr;
  QLabel* m_labSampleRate = nullptr;
  QComboBox* m_sampleRate = nullptr;
  QLabel* m_labBits = nullptr;
  QComboBox* m_bits = nullptr;
  QFrame* m_line = nullptr;
  TPresetBox* m_presetBox = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;
};
} // namespace Ui

class TAudioPropertiesDialog : public TDialog, public Ui::AudioPropertiesDialog
{
  Q_OBJECT

public:
  // current null: new-file mode.
  TAudioPropertiesDialog(QWidget* parent, TActionRegistry* registry, TSamplePattern const* current,
                         bool offerDualMono, bool offer8Bit, bool channelsEditable, bool resolutionEditable);
  ~TAudioPropertiesDialog() override;

  void UpdateControls() override;
  void SaveData() override;
  void CommitConfig() override;

  TSamplePattern const& GetPattern() const { return m_config.m_pattern; }

private:
  TSamplePatternConfig m_config;
  TSamplePattern m_start;
  bool m_offerDualMono;
  bool m_offer8Bit;
  bool m_channelsEditable;
  bool m_resolutionEditable;
  bool m_newFile;
  TActionRegistry* m_registry;
};

// Runs the dialog; accepted: result holds the dialog's pattern with its rate clamped to 1000..96000 Hz
// and true; otherwise result as it came (or the current pattern) and false.
bool RunAudioPropertiesDialog(QWidget* parent, TActionRegistry* registry, TSamplePattern const* current,
                              TSamplePattern& result, bool offer8Bit, bool channelsEditable,
                              bool resolutionEditable);
// "ActEditWaveProperties": the document's rate and resolution (its channels stay) through the dialog.
void EditWaveProperties(QWidget* parent, TActionRegistry* registry, TWave* document);
