// TWaveTemplateDialog: names a new audio file template made from an open audio document, and
// optionally attaches an output format to it. Main thread; modal.
#pragma once

#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/variables/TContextualVariableSet.h"

#include <QDialog>

#include <memory>

class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TAudioObject;
class TWaveTemplate;

namespace Ui
{
// The form "AudioFileTemplate".
struct AudioFileTemplate
{
  QLabel* label_3 = nullptr;
  QLabel* m_sourceFileName = nullptr;
  QLabel* m_properties = nullptr;
  QGroupBox* m_useDefFormat = nullptr;
  QWidget* m_presetBox = nullptr;
  QLabel* m_presetTitle = nullptr;
  QToolButton* m_presetEdit = nullptr;
  QLabel* m_nameLabel = nullptr;
  QLineEdit* m_name = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};
} // namespace Ui

class TWaveTemplateDialog : public QDialog, public Ui::AudioFileTemplate
{
  Q_OBJECT

public:
  TWaveTemplateDialog(QWidget* parent, TAudioObject* document);
  ~TWaveTemplateDialog() override;

  // Accepting checks the name first: a name with nothing valid in it keeps the dialog open.
  void done(int result) override;

  QString const& GetTemplateName() const { return m_templateName; }
  TAudioFileFormatConfig const& GetFormat() const { return m_format; }

public slots:
  // Runs the format dialog on the working configuration; true when accepted.
  bool EditTemplateFormat();

private:
  void ShowTemplateFormatTitle();

  TAudioFileFormatConfig m_format;
  std::unique_ptr<TContextualVariableSet> m_variables;
  TAudioObject* m_document = nullptr;
  QString m_templateName;
};
