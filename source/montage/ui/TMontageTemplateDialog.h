// TMontageTemplateDialog: "Audio Montage Template", where the user names a template of a montage and
// chooses whether it keeps the clips and markers and attaches a render format. Installed as the
// montage's template dialog; the montage builds the template from the answers. Main thread.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/audiofile/TAudioFileFormatConfig.h"

#include <memory>

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;
class TContextualVariableSet;
class TMontage;

namespace Ui
{
// The dialog's form, built in code.
struct AudioMontageTemplate
{
  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);

  QLabel* label_3 = nullptr;
  QLabel* m_sourceFileName = nullptr;
  QGroupBox* groupBox = nullptr;
  QCheckBox* m_saveClips = nullptr;
  QCheckBox* m_saveTrackPlugins = nullptr;
  QCheckBox* m_saveMarkers = nullptr;
  QGroupBox* m_useDefFormat = nullptr;
  QWidget* m_presetBox = nullptr;
  QLabel* m_presetTitle = nullptr;
  QToolButton* m_presetEdit = nullptr;
  QLabel* label_2 = nullptr;
  QLineEdit* m_name = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;
};
} // namespace Ui

class TMontageTemplateDialog : public TDialog, public Ui::AudioMontageTemplate
{
  Q_OBJECT

public:
  TMontageTemplateDialog(QWidget* parent, TMontage const& montage);
  ~TMontageTemplateDialog() override;

  void UpdateControls() override {}
  // Accepted, the name is made a valid file name element; a name of nothing is refused.
  void done(int result) override;
  QString const& GetTemplateName() const { return m_templateName; }
  TAudioFileFormatConfig const& GetRenderFormat() const { return m_format; }
  // The render format in the audio file format dialog of the montage renders; true when accepted.
  bool EditTemplateRenderFormat();

public slots:
  // Checked: the template will keep absolute paths of the clips' files, which the user is told.
  void _SaveClips(bool checked);

private:
  void ShowFormatTitle();

  TMontage const& m_montage;
  TAudioFileFormatConfig m_format;
  std::unique_ptr<TContextualVariableSet> m_variables;
  QString m_templateName;
};

// Installs the dialog as the montage's template dialog, and the framework's template choice as the
// one new montages are made with (ChooseMontageTemplate).
void InstallMontageTemplateDialog();
// The framework's choice among the montage templates (LetUserSelectTemplate): the new montage of
// the chosen template, or null: "No Template" (cancelled false), or cancelled, or a template that
// could not be read (cancelled true; the user was told).
TMontage* ChooseMontageTemplate(QWidget* parent, bool offerNoTemplate, bool askWithoutTemplates,
                                bool& cancelled);
