// Ui::AudioFileFormat: the audio file format dialog's widget set, as a form generator would write it:
// a page of labelled choice boxes (type, extension, audio format, channels, sample rate, resolution)
// with the encoding and meta-data preset boxes, the format preset box, and the buttons. Main thread.
#pragma once

#include "platform/ambrel/TPresetBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

namespace Ui
{

// Builds the controls of a format dialog inside a QDialog passed in by the caller and keeps plain
// pointers to them. setupUi creates the widgets, lays them out in rows, lets retranslateUi fill in
// the texts and connects the signals last. The pointers are null until then; the dialog owns the
// widgets through Qt's parent chain, so nothing is deleted here. The choice boxes start empty, and
// the dialog has to offer the slots _NewType, _NewSubFormat, _NewChannels and _NewSampleRate to
// react to a choice.
class AudioFileFormat
{
public:
  QVBoxLayout* verticalLayout = nullptr;
  QStackedWidget* m_subDialogs = nullptr;
  QWidget* page = nullptr;
  QGridLayout* gridLayout = nullptr;
  QGridLayout* gridLayout_2 = nullptr;
  QLabel* m_labelType = nullptr;
  QComboBox* m_fileTypeBox = nullptr;
  QLabel* m_labelFileExtension = nullptr;
  QComboBox* m_fileExtBox = nullptr;
  QLabel* m_labelAudioFormat = nullptr;
  QComboBox* m_audioFormatBox = nullptr;
  QLabel* m_labelChannels = nullptr;
  QComboBox* m_channelModeBox = nullptr;
  QLabel* m_labelSampleRate = nullptr;
  QComboBox* m_sampleRateBox = nullptr;
  QLabel* m_labelBitResolution = nullptr;
  QComboBox* m_bitResolutionBox = nullptr;
  QLabel* m_labelEncoding = nullptr;
  TPresetBox* m_encodingBox = nullptr;
  QLabel* m_labelAttributes = nullptr;
  TPresetBox* m_metaDataBox = nullptr;
  TPresetBox* m_presetBox = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  // Meant to run once per dialog: a second run would create another set of widgets and overwrite
  // the pointers to the first. The dialog must not have a layout yet, because a QWidget accepts
  // only one.
  void setupUi(QDialog* dialog)
  {
    if (dialog->objectName().isEmpty())
      dialog->setObjectName(QStringLiteral("AudioFileFormat"));
    dialog->resize(398, 323);
    dialog->setSizeGripEnabled(true);
    dialog->setProperty("WhatsThisButton", QStringLiteral("topRight"));
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_subDialogs = new QStackedWidget(dialog);
    m_subDialogs->setObjectName(QStringLiteral("m_subDialogs"));
    // Created without a parent; m_subDialogs becomes its owner when addWidget takes it in below.
    page = new QWidget();
    page->setObjectName(QStringLiteral("page"));
    gridLayout = new QGridLayout(page);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout_2 = new QGridLayout();
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));

    int row = 0;
    // Takes the label pointer by reference, so the member itself is set, and shares row with
    // spacer. The control must exist before the call, since its pointer is passed by value and
    // placed at once. With the calls below, the type lands in row 0, the audio format in row 2, a
    // spacer in row 3 and the channels in row 4.
    auto addRow = [&](QLabel*& label, char const* labelName, QWidget* control)
    {
      label = new QLabel(page);
      label->setObjectName(QLatin1String(labelName));
      label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
      gridLayout_2->addWidget(label, row, 0);
      gridLayout_2->addWidget(control, row, 1);
      label->setBuddy(control);
      ++row;
    };
    auto combo = [&](char const* name)
    {
      auto* box = new QComboBox(page);
      box->setObjectName(QLatin1String(name));
      box->setMaxVisibleItems(30);
      return box;
    };
    // The properties are set by name at run time: a misspelt name compiles and merely leaves an
    // unused dynamic property on the box.
    auto presetBox = [&](char const* name)
    {
      auto* box = new TPresetBox(page);
      box->setObjectName(QLatin1String(name));
      box->setProperty("RightIcon", QStringLiteral(":/icons/cabinet 16.png"));
      box->setProperty("CanRestoreFactorySettings", false);
      return box;
    };
    // A fixed gap of 5 pixels that uses up a grid row of its own; without the increment, the next
    // control would share its cell.
    auto spacer = [&]
    {
      gridLayout_2->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Fixed), row, 1);
      ++row;
    };

    m_fileTypeBox = combo("m_fileTypeBox");
    addRow(m_labelType, "m_labelType", m_fileTypeBox);
    m_fileExtBox = combo("m_fileExtBox");
    addRow(m_labelFileExtension, "m_labelFileExtension", m_fileExtBox);
    m_audioFormatBox = combo("m_audioFormatBox");
    addRow(m_labelAudioFormat, "m_labelAudioFormat", m_audioFormatBox);
    spacer();
    m_channelModeBox = combo("m_channelModeBox");
    addRow(m_labelChannels, "m_labelChannels", m_channelModeBox);
    m_sampleRateBox = combo("m_sampleRateBox");
    addRow(m_labelSampleRate, "m_labelSampleRate", m_sampleRateBox);
    m_bitResolutionBox = combo("m_bitResolutionBox");
    addRow(m_labelBitResolution, "m_labelBitResolution", m_bitResolutionBox);
    m_encodingBox = presetBox("m_encodingBox");
    addRow(m_labelEncoding, "m_labelEncoding", m_encodingBox);
    spacer();
    m_metaDataBox = presetBox("m_metaDataBox");
    addRow(m_labelAttributes, "m_labelAttributes", m_metaDataBox);

    gridLayout->addLayout(gridLayout_2, 0, 0);
    // Built directly and not through presetBox, so it gets neither the icon nor the
    // CanRestoreFactorySettings value of the two boxes above.
    m_presetBox = new TPresetBox(page);
    m_presetBox->setObjectName(QStringLiteral("m_presetBox"));
    gridLayout->addWidget(m_presetBox, 1, 0);
    m_subDialogs->addWidget(page);
    verticalLayout->addWidget(m_subDialogs);

    m_buttonBox = new QDialogButtonBox(dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Help | QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    verticalLayout->addWidget(m_buttonBox);

    // Each call moves its second widget directly behind the first in the focus chain, so the chain
    // has to be built from front to back.
    QWidget::setTabOrder(m_fileTypeBox, m_fileExtBox);
    QWidget::setTabOrder(m_fileExtBox, m_audioFormatBox);
    QWidget::setTabOrder(m_audioFormatBox, m_channelModeBox);
    QWidget::setTabOrder(m_channelModeBox, m_sampleRateBox);
    QWidget::setTabOrder(m_sampleRateBox, m_bitResolutionBox);
    QWidget::setTabOrder(m_bitResolutionBox, m_buttonBox);

    retranslateUi(dialog);
    QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The text form is needed because dialog is known here only as a QDialog, which lacks these
    // slots. They are looked up at run time: a renamed slot still compiles, but Qt prints a
    // warning and the choice has no effect. From here on, adding the first item to an empty box
    // already calls the slot, as the index goes from -1 to 0.
    QObject::connect(m_fileTypeBox, SIGNAL(currentIndexChanged(int)), dialog, SLOT(_NewType()));
    QObject::connect(m_audioFormatBox, SIGNAL(currentIndexChanged(int)), dialog, SLOT(_NewSubFormat()));
    QObject::connect(m_channelModeBox, SIGNAL(currentIndexChanged(int)), dialog, SLOT(_NewChannels()));
    QObject::connect(m_sampleRateBox, SIGNAL(currentIndexChanged(int)), dialog, SLOT(_NewSampleRate()));
    // Matches dialog slots named on_, object name, underscore, signal against the dialog's
    // children, so it must follow the setObjectName calls, and changing an object name can cut
    // such a connection.
    QMetaObject::connectSlotsByName(dialog);
  }

  // Sets texts only and leaves the items and selections of the boxes alone, so it can run again
  // after a language change. Needs the widgets from setupUi.
  void retranslateUi(QDialog* dialog)
  {
    dialog->setWindowTitle(Tr("Audio File Format"));
    m_labelType->setText(Tr("Type"));
    m_fileTypeBox->setWhatsThis(Tr("Select an Audio File type. This affects the options available in the "
                                   "\"Audio format\" control below."));
    m_labelFileExtension->setText(Tr("File Extension"));
    m_fileExtBox->setWhatsThis(Tr("Select a file extension compatible with the current file type. Note that "
                                  "some file types only have one extension."));
    m_labelAudioFormat->setText(Tr("Audio Format"));
    m_audioFormatBox->setWhatsThis(Tr("Select an audio format compatible with the current file type. Note "
                                      "that some file types only have one audio format."));
    m_labelChannels->setText(Tr("Channels"));
    m_channelModeBox->setWhatsThis(Tr("Specify the number of audio channels for the files to be created. For "
                                      "multichannel audio montages you have the option to create multiple "
                                      "files."));
    m_labelSampleRate->setText(Tr("Sample Rate"));
    m_sampleRateBox->setWhatsThis(
        Tr("Use this pop-up to set a new sample rate for the Audio File. If you change this, a sample rate "
           "conversion will take place.\n\n<b>Only advised for simple conversions. For professional results, "
           "use the resample plug-in to add limiting and dithering.</b>"));
    m_labelBitResolution->setText(Tr("Bit Resolution"));
    m_bitResolutionBox->setWhatsThis(
        Tr("Specify a bit resolution for the Audio File. This option is only available for certain file "
           "types (e.g. PCM Wave files).\n\n<b>Reducing the bit resolution is only advised for simple "
           "conversions. For professional results (unless your file is already properly dithered) it is "
           "better to add dithering through the Master Section.</b>"));
    m_labelEncoding->setText(Tr("Encoding"));
    m_encodingBox->setWhatsThis(
        Tr("This displays the Encoding menu. This option is only available for certain audio formats (e.g. "
           "MP3 format). For each type of file, the Edit command will lead to a different dialog box.\n\nYou "
           "can save and restore settings. See also <a href=\"preset_system.html\">Preset System</a>"));
    m_labelAttributes->setText(Tr("Meta-Data"));
    m_metaDataBox->setWhatsThis(
        Tr("This displays the Attributes menu. Attributes are also called \"meta-data\". This is non-audio "
           "information associated with a file.\nThis option is only available for certain file types "
           "(e.g. Wave format). For each type of file, the Edit command will lead to a different dialog "
           "box.\n\nYou can save and restore settings. See also <a href=\"preset_system.html\">Preset "
           "System</a>"));
  }

private:
  // The context and the English text together form the key of a translation; if either changes,
  // existing translations no longer match and the English text is shown.
  static QString Tr(char const* text) { return QCoreApplication::translate("AudioFileFormat", text); }
};

} // namespace Ui
