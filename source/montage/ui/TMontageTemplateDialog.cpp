/*
 * Builds and runs the modal dialog that turns a montage into a named template, and hooks it and
 * the template chooser into the montage code. The form is made in code by setupUi, and the dialog
 * then fills in the source file, the format title and the signals. InstallMontageTemplateDialog
 * registers a runner that shows the dialog, waits for it, and copies the answers out after
 * acceptance. The name reaches the runner only through done(), which cleans it and keeps the
 * dialog open while nothing usable is entered. ChooseMontageTemplate serves the opposite
 * direction, from an existing template to a new montage.
 */
#include "source/montage/ui/TMontageTemplateDialog.h"

#include "core/files/TFileName.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/OptionalMessages.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TTemplateSelectionDialog.h"
#include "source/audiofile/TAudioFileFormatSet.h"
#include "source/audiofile/ui/AudioFileFormatDialog.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageFactory.h"
#include "source/variables/TContextualVariableSet.h"
#include "source/variables/TTextVariableSet.h"

#include <QCheckBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// Looks every text up under the form's own translation context, so a text passed here must match
// its entry there exactly or it is shown untranslated.
QString Tr(char const* text)
{
  return QCoreApplication::translate("AudioMontageTemplate", text);
}

// The name as a file name element, what a file name may not hold made "-"; empty when nothing is left.
QString CleanName(QString name)
{
  // Trimming comes after the replacement, so blanks at either end go whatever the replacement
  // left. A name of blanks alone ends up empty, which done() refuses.
  TFileName::ImposeGoodElementFormat(name, true, false, '-');
  return name.trimmed();
}
} // namespace

// Makes the widgets and stores them in the form's pointers, which are null until this has run.
// Each widget gets a parent, directly or through its layout, so the dialog deletes them and
// nothing here needs freeing.
void Ui::AudioMontageTemplate::setupUi(QDialog* dialog)
{
  dialog->setObjectName(QStringLiteral("AudioMontageTemplate"));
  dialog->resize(424, 382);
  dialog->setSizeGripEnabled(true);
  auto* const layout = new QVBoxLayout(dialog);

  auto* const frame = new QFrame(dialog);
  frame->setObjectName(QStringLiteral("frame"));
  frame->setFrameShape(QFrame::StyledPanel);
  auto* const grid2 = new QGridLayout(frame);
  grid2->setObjectName(QStringLiteral("gridLayout_2"));
  grid2->setContentsMargins(20, 20, 20, 20);
  label_3 = new QLabel(frame);
  label_3->setObjectName(QStringLiteral("label_3"));
  grid2->addWidget(label_3, 0, 0);
  // The dashes stay visible for a montage that has no file name yet; the constructor replaces them
  // only when there is one.
  m_sourceFileName = new QLabel(QStringLiteral("---"), frame);
  m_sourceFileName->setObjectName(QStringLiteral("m_sourceFileName"));
  grid2->addWidget(m_sourceFileName, 1, 0);
  layout->addWidget(frame);

  groupBox = new QGroupBox(dialog);
  groupBox->setObjectName(QStringLiteral("groupBox"));
  auto* const grid3 = new QGridLayout(groupBox);
  grid3->setObjectName(QStringLiteral("gridLayout_3"));
  m_saveClips = new QCheckBox(groupBox);
  m_saveClips->setObjectName(QStringLiteral("m_saveClips"));
  grid3->addWidget(m_saveClips, 0, 0);
  m_saveTrackPlugins = new QCheckBox(groupBox);
  m_saveTrackPlugins->setObjectName(QStringLiteral("m_saveTrackPlugins"));
  grid3->addWidget(m_saveTrackPlugins, 1, 0);
  m_saveMarkers = new QCheckBox(groupBox);
  m_saveMarkers->setObjectName(QStringLiteral("m_saveMarkers"));
  grid3->addWidget(m_saveMarkers, 2, 0);
  layout->addWidget(groupBox);

  m_useDefFormat = new QGroupBox(dialog);
  m_useDefFormat->setObjectName(QStringLiteral("m_useDefFormat"));
  m_useDefFormat->setCheckable(true);
  // A checkable group box disables its contents while unchecked, so the format's edit button
  // cannot be used until the user ticks the box.
  m_useDefFormat->setChecked(false);
  auto* const grid = new QGridLayout(m_useDefFormat);
  grid->setObjectName(QStringLiteral("gridLayout"));
  m_presetBox = new QWidget(m_useDefFormat);
  m_presetBox->setObjectName(QStringLiteral("m_presetBox"));
  m_presetBox->setProperty("CanRestoreFactorySettings", false);
  auto* const presetRow = new QHBoxLayout(m_presetBox);
  presetRow->setContentsMargins(0, 0, 0, 0);
  m_presetTitle = new QLabel(m_presetBox);
  presetRow->addWidget(m_presetTitle, 1);
  m_presetEdit = new QToolButton(m_presetBox);
  m_presetEdit->setObjectName(QStringLiteral("m_presetEdit"));
  m_presetEdit->setIcon(LazyFileIcon(QStringLiteral(":/icons/cabinet 16.png")));
  presetRow->addWidget(m_presetEdit);
  grid->addWidget(m_presetBox, 0, 0);
  layout->addWidget(m_useDefFormat);

  auto* const nameRow = new QHBoxLayout;
  nameRow->setObjectName(QStringLiteral("horizontalLayout_3"));
  label_2 = new QLabel(dialog);
  label_2->setObjectName(QStringLiteral("label_2"));
  label_2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  nameRow->addWidget(label_2);
  m_name = new QLineEdit(dialog);
  m_name->setObjectName(QStringLiteral("m_name"));
  nameRow->addWidget(m_name, 1);
  layout->addLayout(nameRow);
  // The expanding spacer takes the spare height when the dialog is enlarged, which keeps the
  // button row at the bottom.
  layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));

  m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                     Qt::Horizontal, dialog);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  layout->addWidget(m_buttonBox);
  // accept() and reject() both end in the virtual done(), so OK passes through the name check in
  // TMontageTemplateDialog::done.
  QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  // Comes last because it sets texts on widgets made above.
  retranslateUi(dialog);
}

void Ui::AudioMontageTemplate::retranslateUi(QDialog* dialog)
{
  dialog->setWindowTitle(Tr("Audio Montage Template"));
  label_3->setText(Tr("Create template based on the contents of:"));
  groupBox->setTitle(Tr("Options"));
  m_saveClips->setText(Tr("Include Clips"));
  m_saveClips->setWhatsThis(Tr("If this option is activated, clips are saved in the template."));
  m_saveTrackPlugins->setText(Tr("Include Track Plug-ins"));
  m_saveTrackPlugins->setWhatsThis(
      Tr("If this option is activated, track plug-ins are saved in the template."));
  m_saveMarkers->setText(Tr("Include Markers"));
  m_saveMarkers->setWhatsThis(Tr("If this option is activated, markers are saved in the template."));
  m_useDefFormat->setTitle(Tr("Attach Audio File Format"));
  m_useDefFormat->setWhatsThis(Tr("If this option is activated, the audio file configuration shown below is "
                                  "proposed by default when you open the <b>Render</b> dialog."));
  m_presetBox->setWhatsThis(Tr("Here you can select an existing audio file configuration, or create a new "
                               "one.\n\nSee also <a href=\"preset_system.html\">Preset System</a>"));
  label_2->setText(Tr("Template Name"));
}

// The dialog keeps a reference to the montage, not a copy, so the montage must outlive it.
TMontageTemplateDialog::TMontageTemplateDialog(QWidget* parent, TMontage const& montage)
    : TDialog(parent, EStandaloneDialog, ModalModelessFlags(EModal)), m_montage(montage),
      m_format(montage, 1), m_variables(std::make_unique<TContextualVariableSet>(
                                0, GetTextVariableSet(), &montage, nullptr, TFileName::null))
{
  // Must precede everything below, which uses the widgets it makes.
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  QString const file = montage.GetFileName(0).qString();
  if (!file.isEmpty())
    m_sourceFileName->setText(
        montage.GetFileName(0).GetAsTitleExThenPath(nullptr, BWithExtension, false, false));
  // The choice is not offered, and the runner answers false for it whatever the box holds.
  m_saveTrackPlugins->hide();
  // clicked is emitted for the user's action and not for setChecked(), so ticking the box from
  // code would not bring up the message.
  connect(m_saveClips, &QCheckBox::clicked, this, &TMontageTemplateDialog::_SaveClips);
  connect(m_presetEdit, &QToolButton::clicked, this, &TMontageTemplateDialog::EditTemplateRenderFormat);
  ShowFormatTitle();
  // Only the caption changes; the button keeps its OK role and still accepts the dialog.
  if (QPushButton* const ok = m_buttonBox->button(QDialogButtonBox::Ok))
    ok->setText(Tr("Save"));
  // The names of the templates there are, so that one is replaced on purpose.
  m_name->setCompleter(TDocManager::CreateTemplateNameCompleter("AudioMontage", m_name));
  m_name->setFocus();
}

TMontageTemplateDialog::~TMontageTemplateDialog() = default;

void TMontageTemplateDialog::ShowFormatTitle()
{
  m_presetTitle->setText(m_format.GetTitle(true, true));
}

void TMontageTemplateDialog::_SaveClips(bool checked)
{
  if (checked)
    InfoMessageWithOption(
        Tr("When this option is activated, the template stores absolute file paths for the "
           "audio files used by the clips.\nThis means, the audio files used by the template, "
           "should not be moved."),
        QStringLiteral("MontageTemplateDialogSaveClips"), this);
}

bool TMontageTemplateDialog::EditTemplateRenderFormat()
{
  // The format dialog is handed the address of m_format, so the title has to be read from it again
  // after acceptance.
  TMultiAudioFileFormatRef ref(&m_format, false);
  if (!EditAudioFileFormat(this, "RenderMontage", ref, nullptr, 1, nullptr, 0, nullptr))
    return false;
  ShowFormatTitle();
  return true;
}

void TMontageTemplateDialog::done(int result)
{
  // Only acceptance needs a name; Cancel goes straight through, even with the field empty.
  if (result == QDialog::Accepted)
  {
    QString const name = CleanName(m_name->text());
    if (name.isEmpty())
    {
      ExclamMessage(Tr("Please enter a valid name for the template."), QString(), this);
      m_name->setFocus();
      // Returning without calling TDialog::done leaves the dialog open, with the user's text still
      // in the field.
      return;
    }
    m_templateName = name;
  }
  TDialog::done(result);
}

void InstallMontageTemplateDialog()
{
  TMontage::SetTemplateDialogRunner(
      [](QWidget* parent, TMontage const& montage, QString& name, TMontage::TMontageTemplateOptions& options)
      {
        TMontageTemplateDialog dialog(parent, montage);
        // On cancel the caller's name and options are left untouched.
        if (dialog.exec() != QDialog::Accepted)
          return false;
        name = dialog.GetTemplateName();
        options.attachFormat = dialog.m_useDefFormat->isChecked();
        // The format is handed over even when the box is unticked; attachFormat tells whether it
        // is wanted.
        options.renderFormat = dialog.GetRenderFormat();
        options.keepTrackPlugins = false;
        options.includeClips = dialog.m_saveClips->isChecked();
        options.includeMarkers = dialog.m_saveMarkers->isChecked();
        return true;
      });
  SetMontageTemplateChooser(&ChooseMontageTemplate);
}

TMontage* ChooseMontageTemplate(QWidget* parent, bool offerNoTemplate, bool askWithoutTemplates,
                                bool& cancelled)
{
  cancelled = false;
  if (!g_montageFactory)
    return nullptr;
  TTemplateChoice const choice =
      LetUserSelectTemplate(parent, *g_montageFactory, offerNoTemplate, askWithoutTemplates, true);
  // Tested before the document, because a choice without a document would otherwise fall through
  // and be reported as cancelled.
  if (choice.kind == TTemplateChoice::ENoTemplate)
    return nullptr;
  if (auto* const montage = qobject_cast<TMontage*>(choice.document))
    return montage;
  // A document that is not a montage is not passed on, so it is disposed of here. The caller then
  // sees null with cancelled true, the same as when no document came back.
  if (choice.document)
    choice.document->DeleteSelf();
  cancelled = true;
  return nullptr;
}
