// Ui::SaveAudioFileAs: the "Save Audio File" dialog's widget set, as a form generator would write it:
// name, location, the output format's preset box, the keep and copy check boxes, the info line and
// the buttons. Main thread.
#pragma once

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TPresetBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui
{

// Lays out a save dialog in an existing QDialog: a two-column grid of labels and controls on top,
// a stretching gap, and the buttons at the bottom. setupUi creates the widgets, has retranslateUi
// write the texts and connects the buttons last. The pointers stay null until setupUi has run, and
// the dialog owns the widgets through Qt's parent chain. Nothing here reads the controls; Save and
// Cancel only lead to the dialog's accept and reject.
class SaveAudioFileAs
{
public:
  QVBoxLayout* verticalLayout = nullptr;
  QGridLayout* gridLayout = nullptr;
  QLabel* m_labFileTitle = nullptr;
  TFileTitleControl* m_fileTitle = nullptr;
  QLabel* label_2 = nullptr;
  TFolderNameControl* m_folderName = nullptr;
  QLabel* label_3 = nullptr;
  TPresetBox* m_presetBox = nullptr;
  QCheckBox* m_keepSettings = nullptr;
  QCheckBox* m_saveCopy = nullptr;
  QLabel* m_infoLine = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  void setupUi(QDialog* dialog)
  {
    if (dialog->objectName().isEmpty())
      dialog->setObjectName(QStringLiteral("SaveAudioFileAs"));
    dialog->resize(660, 217);
    dialog->setSizeGripEnabled(true);
    verticalLayout = new QVBoxLayout(dialog);
    // Parentless until verticalLayout adopts it below; the widgets are created with dialog as
    // their parent, so they are owned from the start.
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    Qt::Alignment const labelAlignment = Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter;

    m_labFileTitle = new QLabel(dialog);
    m_labFileTitle->setObjectName(QStringLiteral("m_labFileTitle"));
    m_labFileTitle->setAlignment(labelAlignment);
    gridLayout->addWidget(m_labFileTitle, 0, 0);
    m_fileTitle = new TFileTitleControl(dialog);
    m_fileTitle->setObjectName(QStringLiteral("m_fileTitle"));
    gridLayout->addWidget(m_fileTitle, 0, 1);
    label_2 = new QLabel(dialog);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setAlignment(labelAlignment);
    gridLayout->addWidget(label_2, 1, 0);
    m_folderName = new TFolderNameControl(dialog);
    m_folderName->setObjectName(QStringLiteral("m_folderName"));
    m_folderName->setProperty("m_useShortcuts", true);
    gridLayout->addWidget(m_folderName, 1, 1);
    // Spans both columns of row 2 as a 10 pixel gap between the file's place and its format. Row 4
    // gets no item and takes up no height, so m_keepSettings in row 5 follows directly on row 3.
    gridLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0, 1, 2);
    label_3 = new QLabel(dialog);
    label_3->setObjectName(QStringLiteral("label_3"));
    label_3->setAlignment(labelAlignment);
    gridLayout->addWidget(label_3, 3, 0);
    m_presetBox = new TPresetBox(dialog);
    m_presetBox->setObjectName(QStringLiteral("m_presetBox"));
    m_presetBox->setProperty("RightIcon", QStringLiteral(":/icons/cabinet 16.png"));
    m_presetBox->setProperty("CanRestoreFactorySettings", false);
    gridLayout->addWidget(m_presetBox, 3, 1);
    m_keepSettings = new QCheckBox(dialog);
    m_keepSettings->setObjectName(QStringLiteral("m_keepSettings"));
    gridLayout->addWidget(m_keepSettings, 5, 1);
    m_saveCopy = new QCheckBox(dialog);
    m_saveCopy->setObjectName(QStringLiteral("m_saveCopy"));
    gridLayout->addWidget(m_saveCopy, 6, 1);
    m_infoLine = new QLabel(dialog);
    m_infoLine->setObjectName(QStringLiteral("m_infoLine"));
    // Set here and not in retranslateUi, so translating the dialog again does not overwrite a text
    // written into this line later.
    m_infoLine->setText(QStringLiteral("<img src=\":/icons/info 16.png\">Info"));
    gridLayout->addWidget(m_infoLine, 7, 1);
    verticalLayout->addLayout(gridLayout);
    // Takes up the spare height when the dialog is enlarged, which keeps the rows together at the
    // top and the buttons at the bottom edge.
    verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto* buttonRow = new QHBoxLayout();
    m_buttonBox = new QDialogButtonBox(dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Help | QDialogButtonBox::Cancel |
                                    QDialogButtonBox::Save);
    buttonRow->addWidget(m_buttonBox);
    verticalLayout->addLayout(buttonRow);

    m_labFileTitle->setBuddy(m_fileTitle);
    label_2->setBuddy(m_folderName);
    // The order of the calls matters: each one puts its second widget behind its first, and the
    // next call continues from there.
    QWidget::setTabOrder(m_fileTitle, m_folderName);
    QWidget::setTabOrder(m_folderName, m_keepSettings);
    QWidget::setTabOrder(m_keepSettings, m_buttonBox);

    retranslateUi(dialog);
    // Save has the accept role in Qt and Cancel the reject role; Help has neither, so it leaves
    // the dialog open.
    QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QMetaObject::connectSlotsByName(dialog);
  }

  // Writes texts only and leaves the entered name, the folder and the check marks untouched, so it
  // can be repeated after a language change.
  void retranslateUi(QDialog* dialog)
  {
    dialog->setWindowTitle(Tr("Save Audio File"));
    m_labFileTitle->setText(Tr("Name"));
    label_2->setText(Tr("Location"));
    label_3->setText(Tr("Output Format"));
    m_presetBox->setWhatsThis(Tr("Here you can select an existing audio file configuration, or create a new "
                                 "one.\n\nSee also <a href=\"preset_system.html\">Preset System</a>"));
    m_keepSettings->setText(Tr("Keep This Format for next Time"));
    m_keepSettings->setWhatsThis(
        Tr("If this option is activated, next time you open this dialog box, the same Audio File format will "
           "be proposed. This is useful if you want to convert several files successively."));
    m_saveCopy->setText(Tr("Save Copy"));
    m_saveCopy->setWhatsThis(Tr("When this option is activated, a copy of the open document is saved and the "
                                "document continues to refer to the source file."));
  }

private:
  // Looks the text up under a context of its own, so the same English words in another dialog can
  // be translated differently.
  static QString Tr(char const* text) { return QCoreApplication::translate("SaveAudioFileAs", text); }
};

} // namespace Ui
