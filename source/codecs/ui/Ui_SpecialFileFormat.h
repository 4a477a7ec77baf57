// Ui::SpecialFileFormat: the headerless-file dialog's widget set, as a form generator would write it:
// the sample formats with the byte order, the channels, the bytes to ignore, the sample rate, the
// default extension, the hidden preset box and the buttons. Main thread.
#pragma once

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TPresetBox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui
{

// The pointers are null until setupUi has run, and the widgets belong to the dialog's object tree,
// not to this class. The main grid has the title in row 0, the sample formats at the left of rows
// 2 to 7, three blocks at the right in rows 2, 4 and 6, and the preset box and buttons in row 8.
class SpecialFileFormat
{
public:
  QGridLayout* gridLayout = nullptr;
  QLabel* label = nullptr;
  QGroupBox* m_sampleFormat = nullptr;
  QRadioButton* m_8bitAlaw = nullptr;
  QRadioButton* m_8bitUlaw = nullptr;
  QRadioButton* m_8bitSigned = nullptr;
  QRadioButton* m_8bitUnsigned = nullptr;
  QRadioButton* m_16bit = nullptr;
  QRadioButton* m_20bit = nullptr;
  QRadioButton* m_24bit = nullptr;
  QRadioButton* m_32bit = nullptr;
  QRadioButton* m_32bitFloat = nullptr;
  QRadioButton* m_64bitFloat = nullptr;
  QGroupBox* m_byteOrder = nullptr;
  QRadioButton* m_littleEndian = nullptr;
  QRadioButton* m_bigEndian = nullptr;
  QGroupBox* m_channels = nullptr;
  QRadioButton* m_mono = nullptr;
  QRadioButton* m_stereo = nullptr;
  // The group around the two counts of bytes to ignore; m_2004 labels the header size and m_2005
  // the tail size.
  QGroupBox* m_2003 = nullptr;
  QLabel* m_2004 = nullptr;
  TDecimalNumberEditControl* m_headerSize = nullptr;
  QLabel* m_2005 = nullptr;
  TDecimalNumberEditControl* m_tailSize = nullptr;
  // Labels the sample rate, as m_2006 labels the file extension.
  QLabel* m_2000 = nullptr;
  TDecimalNumberEditControl* m_sampleRate = nullptr;
  QLabel* m_2006 = nullptr;
  QLineEdit* m_fileExtension = nullptr;
  TPresetBox* m_presetBox = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  void setupUi(QDialog* dialog)
  {
    // A name the caller has already given the dialog is kept.
    if (dialog->objectName().isEmpty())
      dialog->setObjectName(QStringLiteral("SpecialFileFormat"));
    dialog->resize(500, 431);
    dialog->setSizeGripEnabled(true);
    dialog->setProperty("WhatsThisButton", QStringLiteral("topRight"));
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(3);
    gridLayout->addWidget(label, 0, 0, 1, 2);

    m_sampleFormat = new QGroupBox(dialog);
    m_sampleFormat->setObjectName(QStringLiteral("m_sampleFormat"));
    auto* formatLayout = new QVBoxLayout(m_sampleFormat);
    // Holds the addresses of the members, so the loop below can create each button and store it in
    // its own member. The order is also the order on screen, from top to bottom.
    QRadioButton** const formats[] = {&m_8bitAlaw,   &m_8bitUlaw,  &m_8bitSigned, &m_8bitUnsigned,
                                      &m_16bit,      &m_20bit,     &m_24bit,      &m_32bit,
                                      &m_32bitFloat, &m_64bitFloat};
    // Must stay in step with the array above: at index 4 the loop creates m_16bit and names it
    // "m_16bit". A shifted entry would give a button another one's object name.
    char const* const formatNames[] = {"m_8bitAlaw",   "m_8bitUlaw",  "m_8bitSigned", "m_8bitUnsigned",
                                       "m_16bit",      "m_20bit",     "m_24bit",      "m_32bit",
                                       "m_32bitFloat", "m_64bitFloat"};
    for (int i = 0; i < 10; ++i)
    {
      *formats[i] = new QRadioButton(m_sampleFormat);
      (*formats[i])->setObjectName(QLatin1String(formatNames[i]));
      formatLayout->addWidget(*formats[i]);
    }
    // A fixed gap of 6 pixels between the last format and the byte-order box.
    formatLayout->addItem(new QSpacerItem(20, 6, QSizePolicy::Minimum, QSizePolicy::Fixed));
    // Lies inside the sample-format box but is a group box of its own. Radio buttons exclude each
    // other per parent, so choosing a byte order does not clear the chosen format. Disabling this
    // box greys out both of its buttons at once.
    m_byteOrder = new QGroupBox(m_sampleFormat);
    m_byteOrder->setObjectName(QStringLiteral("m_byteOrder"));
    m_byteOrder->setFlat(true);
    auto* orderLayout = new QVBoxLayout(m_byteOrder);
    m_littleEndian = new QRadioButton(m_byteOrder);
    m_littleEndian->setObjectName(QStringLiteral("m_littleEndian"));
    orderLayout->addWidget(m_littleEndian);
    m_bigEndian = new QRadioButton(m_byteOrder);
    m_bigEndian->setObjectName(QStringLiteral("m_bigEndian"));
    orderLayout->addWidget(m_bigEndian);
    formatLayout->addWidget(m_byteOrder);
    // Spans rows 2 to 7, beside the three blocks of the right column and the spacers between them.
    gridLayout->addWidget(m_sampleFormat, 2, 0, 6, 1);

    // A separate parent for the two buttons, which keeps their choice independent of the format
    // and the byte order.
    m_channels = new QGroupBox(dialog);
    m_channels->setObjectName(QStringLiteral("m_channels"));
    auto* channelLayout = new QHBoxLayout(m_channels);
    m_mono = new QRadioButton(m_channels);
    m_mono->setObjectName(QStringLiteral("m_mono"));
    channelLayout->addWidget(m_mono);
    m_stereo = new QRadioButton(m_channels);
    m_stereo->setObjectName(QStringLiteral("m_stereo"));
    channelLayout->addWidget(m_stereo);
    gridLayout->addWidget(m_channels, 2, 1);

    m_2003 = new QGroupBox(dialog);
    m_2003->setObjectName(QStringLiteral("m_2003"));
    auto* sizeLayout = new QGridLayout(m_2003);
    m_2004 = new QLabel(m_2003);
    m_2004->setObjectName(QStringLiteral("m_2004"));
    m_2004->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    sizeLayout->addWidget(m_2004, 0, 0);
    m_headerSize = new TDecimalNumberEditControl(m_2003);
    m_headerSize->setObjectName(QStringLiteral("m_headerSize"));
    // The property is set by name at run time, so a misspelt name would still compile and the
    // limit would have no effect. The same holds for the other limits below.
    m_headerSize->setProperty("max", 1000000);
    sizeLayout->addWidget(m_headerSize, 0, 1);
    m_2005 = new QLabel(m_2003);
    m_2005->setObjectName(QStringLiteral("m_2005"));
    m_2005->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    sizeLayout->addWidget(m_2005, 1, 0);
    m_tailSize = new TDecimalNumberEditControl(m_2003);
    m_tailSize->setObjectName(QStringLiteral("m_tailSize"));
    m_tailSize->setProperty("max", 1000000);
    sizeLayout->addWidget(m_tailSize, 1, 1);
    gridLayout->addWidget(m_2003, 4, 1);

    // Made without a parent and handed to the main grid by addLayout below. A layout cannot be a
    // widget's parent, so the four widgets placed in it are created as children of the dialog.
    auto* rateLayout = new QGridLayout();
    m_2000 = new QLabel(dialog);
    m_2000->setObjectName(QStringLiteral("m_2000"));
    m_2000->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    rateLayout->addWidget(m_2000, 0, 0);
    m_sampleRate = new TDecimalNumberEditControl(dialog);
    m_sampleRate->setObjectName(QStringLiteral("m_sampleRate"));
    // Together with the maximum this limits the rate to 1200 to 384000 Hz, so a rate of 0 from a
    // preset shows as 1200.
    m_sampleRate->setProperty("min", 1200);
    m_sampleRate->setProperty("max", 384000);
    rateLayout->addWidget(m_sampleRate, 0, 1);
    m_2006 = new QLabel(dialog);
    m_2006->setObjectName(QStringLiteral("m_2006"));
    m_2006->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    rateLayout->addWidget(m_2006, 1, 0);
    m_fileExtension = new QLineEdit(dialog);
    m_fileExtension->setObjectName(QStringLiteral("m_fileExtension"));
    rateLayout->addWidget(m_fileExtension, 1, 1);
    gridLayout->addLayout(rateLayout, 6, 1);

    // These are the rows around the three blocks of the right column. Their expanding spacers
    // share the spare height, so the blocks spread out beside the taller list of formats.
    for (int row : {1, 3, 5, 7})
      gridLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), row, 1);

    // Placed to the left of the buttons. TOpenSpecialAudioFileDialog hides it after its setup, yet
    // the widget has to exist because that dialog calls Init on it.
    m_presetBox = new TPresetBox(dialog);
    m_presetBox->setObjectName(QStringLiteral("m_presetBox"));
    m_presetBox->setProperty("CanRestoreFactorySettings", false);
    gridLayout->addWidget(m_presetBox, 8, 0);
    m_buttonBox = new QDialogButtonBox(dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    gridLayout->addWidget(m_buttonBox, 8, 1);

    // Ties each label to its entry, so a shortcut key in the label's text would move the focus
    // there. Both ends of each pair must exist by now.
    m_2004->setBuddy(m_headerSize);
    m_2005->setBuddy(m_tailSize);
    m_2000->setBuddy(m_sampleRate);
    m_2006->setBuddy(m_fileExtension);
    // The chain starts at the buttons and goes on to the first format.
    QWidget::setTabOrder(m_buttonBox, m_8bitAlaw);
    QWidget* previous = m_8bitAlaw;
    for (QWidget* next : std::initializer_list<QWidget*>{
             m_8bitUlaw, m_8bitSigned, m_8bitUnsigned, m_16bit, m_20bit, m_24bit, m_32bit, m_32bitFloat,
             m_64bitFloat, m_littleEndian, m_bigEndian, m_mono, m_stereo, m_headerSize, m_tailSize,
             m_sampleRate, m_fileExtension})
    {
      // Each call puts next directly after previous, and previous then moves on, so the focus goes
      // through the list in the order written. If previous stayed at m_8bitAlaw, every new widget
      // would be inserted right behind it and the order would come out reversed.
      QWidget::setTabOrder(previous, next);
      previous = next;
    }

    // Comes after all the widgets are created, because it uses their pointers unchecked.
    retranslateUi(dialog);
    // accept is virtual, so this reaches the override in TOpenSpecialAudioFileDialog, which also
    // keeps the settings as the last-used state.
    QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Finds slots by the object names of the children, so it has to follow the setObjectName calls
    // above.
    QMetaObject::connectSlotsByName(dialog);
  }

  // Sets texts only and leaves the values and selections alone, so it can run again after a
  // language change.
  void retranslateUi(QDialog* dialog)
  {
    dialog->setWindowTitle(Tr("Special File Format"));
    // The label recognises the tags as rich text, so a translation has to carry them too if it is
    // to stay bold.
    label->setText(Tr("<b>Parameters to Identify the File Contents</b>"));
    m_sampleFormat->setTitle(Tr("Sample Format"));
    m_sampleFormat->setWhatsThis(Tr("Specify the binary representation of the samples in the file."));
    m_8bitAlaw->setText(Tr("8 Bit (A-Law)"));
    m_8bitUlaw->setText(Tr("8 Bit (u-Law)"));
    m_8bitSigned->setText(Tr("8 Bit (Signed)"));
    m_8bitUnsigned->setText(Tr("8 Bit (Unsigned)"));
    m_16bit->setText(Tr("16 Bit"));
    m_20bit->setText(Tr("20 Bit"));
    m_24bit->setText(Tr("24 Bit"));
    m_32bit->setText(Tr("32 Bit"));
    m_32bitFloat->setText(Tr("32 Bit Float"));
    m_64bitFloat->setText(Tr("64 Bit Float"));
    m_byteOrder->setTitle(Tr("Byte Order"));
    m_byteOrder->setWhatsThis(
        Tr("Specify the order in which bytes should be interpreted (for 16-bit samples or more)."));
    m_littleEndian->setText(Tr("Little Endian (Intel)"));
    m_bigEndian->setText(Tr("Big Endian (Motorola)"));
    m_channels->setTitle(Tr("Channels"));
    m_channels->setWhatsThis(Tr("Specify the number of audio channels found in the file."));
    m_mono->setText(Tr("Mono"));
    m_stereo->setText(Tr("Stereo"));
    m_2003->setTitle(Tr("Data to Ignore (Number of Bytes)"));
    m_2004->setText(Tr("File Start (Header)"));
    // $APP_NAME$ is part of the text that translators see and must be kept by them unchanged; Tr
    // fills in the name.
    m_headerSize->setWhatsThis(Tr("Specify how many bytes $APP_NAME$ should ignore at the start of the Audio "
                                  "File (e.g. size of header)."));
    m_2005->setText(Tr("File End"));
    m_tailSize->setWhatsThis(
        Tr("Specify how many bytes $APP_NAME$ should ignore at the end of the Audio File "
           "(e.g. non audio data)."));
    m_2000->setText(Tr("Sample Rate"));
    // The unit is set here and not in setupUi, so that it follows the language like the other
    // texts.
    m_sampleRate->SetSuffix(Tr("Hz"));
    m_sampleRate->setWhatsThis(Tr("Specify the sample rate of the Audio File."));
    m_2006->setText(Tr("File Extension"));
    m_fileExtension->setWhatsThis(
        Tr("Specify the default file name extension for the file you want to open."));
  }

private:
  static QString Tr(char const* text)
  {
    // The translation comes first because the lookup needs the source text with the placeholder
    // still in it; after an earlier replacement no entry would match. The application name is read
    // at each call, so it must be set before the dialog is built. A text without the placeholder
    // passes through unchanged.
    return QCoreApplication::translate("SpecialFileFormat", text)
        .replace(QLatin1String("$APP_NAME$"), QCoreApplication::applicationName());
  }
};

} // namespace Ui
