/*
 * Lets the user name a template made from an audio document and attach a file format to it. The
 * constructor builds the widgets, shows the source document and starts m_format from its file or,
 * without one, from its audio properties. The edit button changes m_format through the audio file
 * format dialog. OK ends in done(), which refuses an unusable name and otherwise leaves the
 * cleaned one in m_templateName; the dialog itself writes no template.
 */
#include "source/audiofile/ui/TWaveTemplateDialog.h"

#include "core/files/TFileName.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatSet.h"
#include "source/audiofile/TWaveTemplate.h"
#include "source/audiofile/ui/AudioFileFormatDialog.h"
#include "source/documents/TWave.h"
#include "source/variables/TTextVariableSet.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSizeGrip>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("AudioFileTemplate", text);
}

// The name with what a file name may not hold taken out; empty when nothing valid is left.
QString ValidPart(QString name)
{
  // The 0 removes bad characters instead of replacing them, so a name made only of such characters
  // comes out empty; done() relies on this.
  TFileName::ImposeGoodElementFormat(name, true, false, 0);
  return name;
}
} // namespace

void Ui::AudioFileTemplate::setupUi(QDialog* dialog)
{
  dialog->setObjectName(QStringLiteral("AudioFileTemplate"));
  dialog->resize(472, 282);
  dialog->setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(dialog);

  auto* panel = new QFrame(dialog);
  panel->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(20, 20, 20, 20);
  label_3 = new QLabel(panel);
  grid->addWidget(label_3, 0, 0, 1, 2);
  // The fixed spacer in column 0 indents the file name and the properties below the heading, which
  // spans both columns.
  grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 0);
  m_sourceFileName = new QLabel(QStringLiteral("---"), panel);
  m_sourceFileName->setObjectName(QStringLiteral("m_sourceFileName"));
  grid->addWidget(m_sourceFileName, 1, 1);
  m_properties = new QLabel(QStringLiteral("---"), panel);
  m_properties->setObjectName(QStringLiteral("m_properties"));
  grid->addWidget(m_properties, 2, 1);
  layout->addWidget(panel);
  layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));

  m_useDefFormat = new QGroupBox(dialog);
  m_useDefFormat->setObjectName(QStringLiteral("m_useDefFormat"));
  m_useDefFormat->setCheckable(true);
  // Qt disables the children of an unticked checkable group box, so the format row cannot be used
  // until the user ticks the group.
  m_useDefFormat->setChecked(false);
  auto* groupLayout = new QVBoxLayout(m_useDefFormat);
  m_presetBox = new QWidget(m_useDefFormat);
  m_presetBox->setObjectName(QStringLiteral("m_presetBox"));
  m_presetBox->setProperty("CanRestoreFactorySettings", false);
  auto* presetLayout = new QHBoxLayout(m_presetBox);
  presetLayout->setContentsMargins(0, 0, 0, 0);
  m_presetTitle = new QLabel(m_presetBox);
  presetLayout->addWidget(m_presetTitle, 1);
  m_presetEdit = new QToolButton(m_presetBox);
  m_presetEdit->setIcon(LazyFileIcon(QStringLiteral(":/icons/cabinet 16.png")));
  presetLayout->addWidget(m_presetEdit);
  groupLayout->addWidget(m_presetBox);
  layout->addWidget(m_useDefFormat);
  layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));

  auto* nameRow = new QHBoxLayout();
  m_nameLabel = new QLabel(dialog);
  m_nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  nameRow->addWidget(m_nameLabel);
  m_name = new QLineEdit(dialog);
  m_name->setObjectName(QStringLiteral("m_name"));
  nameRow->addWidget(m_name, 1);
  layout->addLayout(nameRow);
  layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));

  m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                     Qt::Horizontal, dialog);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  layout->addWidget(m_buttonBox);
  // Both accept() and reject() end in the virtual done(), so the name check there needs no
  // connection of its own.
  QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  // Comes last because it sets texts on the widgets created above; the constructor in turn copies
  // the help texts into tool tips after this.
  retranslateUi(dialog);
}

void Ui::AudioFileTemplate::retranslateUi(QDialog* dialog)
{
  dialog->setWindowTitle(Tr("Audio File Template"));
  label_3->setText(Tr("Create template based on audio properties of:"));
  m_properties->setWhatsThis(
      Tr("These audio properties will be inherited by files created with this template."));
  m_useDefFormat->setTitle(Tr("Attach Audio File Format"));
  m_useDefFormat->setWhatsThis(
      Tr("If this is activated, then whenever you open the <b>Render</b> or <b>Save As</b> dialogs, the "
         "undermentioned audio file configuration is proposed by default."));
  m_presetBox->setWhatsThis(Tr("Here you can select an existing audio file configuration, or create a new "
                               "one.\n\nSee also <a href=\"preset_system.html\">Preset System</a>"));
  m_nameLabel->setText(Tr("Template Name"));
}

TWaveTemplateDialog::TWaveTemplateDialog(QWidget* parent, TAudioObject* document)
    : QDialog(parent, Qt::Dialog | Qt::WindowFlags(0x8003000)), m_document(document)
{
  m_variables =
      std::make_unique<TContextualVariableSet>(0, GetTextVariableSet(), document, nullptr, TFileName::null);
  setupUi(this);
  // The labels' help doubles as their tool tips.
  m_properties->setToolTip(m_properties->whatsThis());
  m_useDefFormat->setToolTip(m_useDefFormat->whatsThis());
  if (QPushButton* ok = m_buttonBox->button(QDialogButtonBox::Ok))
    ok->setText(Tr("Save"));

  auto* wave = dynamic_cast<TWave*>(document);
  TAudioFile* file = wave ? wave->GetAudioFile() : nullptr;
  // The text is HTML, so the description is escaped; one containing A<B would otherwise be read as
  // markup. Without a document the dashes from setupUi stay.
  if (document)
    m_properties->setText(QStringLiteral("<b>") + document->GetFullDescription().toHtmlEscaped() +
                          QStringLiteral("</b>"));
  if (file)
    m_sourceFileName->setText(
        file->GetFileName().GetAsTitleExThenPath(nullptr, BWithExtension, false, false));

  // The document's own file format (documents keep no attached format yet).
  if (file)
    m_format = TAudioFileFormatConfig(file->GetTypeRecord());
  else if (document)
    m_format = TAudioFileFormatConfig(*document, 0);
  // By now m_format comes from the file's type record, else from the document's audio properties,
  // else it has its default value. Meta data found in it switches the mode to 3; without any the
  // mode stays as constructed.
  if (!m_format.GetMetaData().isEmpty())
    m_format.m_metaDataMode = 3;

  connect(m_presetEdit, &QToolButton::clicked, this, &TWaveTemplateDialog::EditTemplateFormat);
  ShowTemplateFormatTitle();
  m_name->setFocus();
}

TWaveTemplateDialog::~TWaveTemplateDialog() = default;

void TWaveTemplateDialog::ShowTemplateFormatTitle()
{
  m_presetTitle->setText(m_format.GetTitle(true, true));
}

bool TWaveTemplateDialog::EditTemplateFormat()
{
  // The dialog is given m_format itself, so an accepted edit needs only the new title; after a
  // cancel the title is left alone. No sample pattern is passed, unlike in the save-as state.
  TMultiAudioFileFormatRef ref(&m_format, false);
  if (!EditAudioFileFormat(this, "saveAs", ref, nullptr, 1, nullptr, 0, nullptr))
    return false;
  ShowTemplateFormatTitle();
  return true;
}

void TWaveTemplateDialog::done(int result)
{
  if (result == QDialog::Accepted)
  {
    // The name is cleaned twice for different ends. If bad characters were replaced at once, "///"
    // would become "---" and pass; the test removes them instead and finds nothing left. A name
    // like a/b passes the test as ab and is then stored as a-b.
    QString name = m_name->text();
    // A name of nothing but characters a file name may not hold is no name.
    if (ValidPart(name).isEmpty())
    {
      ExclamMessage(Tr("Please enter a valid name for the template."), QString(), this);
      m_name->setFocus();
      // Returning without QDialog::done keeps the dialog open, so the user can correct the name.
      return;
    }
    TFileName::ImposeGoodElementFormat(name, true, false, '-');
    m_templateName = name;
  }
  QDialog::done(result);
}
