// Ui::OggEncoding: the Ogg Vorbis encoding dialog's widget set, as a form generator would write it:
// the group with the average-bit-rate and variable-bit-rate choices, their lists, and the buttons.
// Main thread.
#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QRadioButton>
#include <QSpacerItem>

namespace Ui
{

// The widget pointers are null until setupUi has run, so it must come before any use of them. The
// widgets become children of the dialog, which deletes them; this class owns nothing.
class OggEncoding
{
public:
  QGridLayout* gridLayout_2 = nullptr;
  QGroupBox* m_groupBox = nullptr;
  QGridLayout* gridLayout = nullptr;
  QRadioButton* m_abr = nullptr;
  QComboBox* m_bitRate = nullptr;
  QRadioButton* m_vbr = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QLabel* m_labeloggQuality = nullptr;
  QComboBox* m_quality = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  void setupUi(QDialog* dialog)
  {
    // A name the caller has already given the dialog is kept.
    if (dialog->objectName().isEmpty())
      dialog->setObjectName(QStringLiteral("OggEncoding"));
    dialog->resize(274, 167);
    gridLayout_2 = new QGridLayout(dialog);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    m_groupBox = new QGroupBox(dialog);
    m_groupBox->setObjectName(QStringLiteral("m_groupBox"));
    gridLayout = new QGridLayout(m_groupBox);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_abr = new QRadioButton(m_groupBox);
    m_abr->setObjectName(QStringLiteral("m_abr"));
    // Set before the connections below exist, so no toggled signal reaches the lists. The quality
    // label and list are therefore disabled by hand further down, to match this starting choice.
    m_abr->setChecked(true);
    gridLayout->addWidget(m_abr, 0, 0);
    m_bitRate = new QComboBox(m_groupBox);
    m_bitRate->setObjectName(QStringLiteral("m_bitRate"));
    gridLayout->addWidget(m_bitRate, 1, 0);
    m_vbr = new QRadioButton(m_groupBox);
    m_vbr->setObjectName(QStringLiteral("m_vbr"));
    gridLayout->addWidget(m_vbr, 2, 0);
    // Made without a parent; addLayout below hands it to the group's grid.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_labeloggQuality = new QLabel(m_groupBox);
    m_labeloggQuality->setObjectName(QStringLiteral("m_labeloggQuality"));
    m_labeloggQuality->setEnabled(false);
    m_labeloggQuality->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    horizontalLayout->addWidget(m_labeloggQuality);
    m_quality = new QComboBox(m_groupBox);
    m_quality->setObjectName(QStringLiteral("m_quality"));
    m_quality->setEnabled(false);
    // More than the 11 levels the dialog adds, 10 down to 0.
    m_quality->setMaxVisibleItems(20);
    horizontalLayout->addWidget(m_quality);
    // Takes the spare width, so the quality label and its list stay together at the left.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout->addLayout(horizontalLayout, 3, 0);
    // Spans both columns, since the row with the buttons splits the width into a spacer and the
    // button box.
    gridLayout_2->addWidget(m_groupBox, 0, 0, 1, 2);
    // Takes the spare height when the dialog grows, which keeps the buttons at the bottom.
    gridLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 1);
    gridLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 0);
    m_buttonBox = new QDialogButtonBox(dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    gridLayout_2->addWidget(m_buttonBox, 2, 1);
    // A shortcut key in the label's text would move the focus to the list; both widgets must exist
    // by now.
    m_labeloggQuality->setBuddy(m_quality);
    // Comes after all the widgets are created, because it uses their pointers unchecked.
    retranslateUi(dialog);
    // accept is virtual, so a derived dialog's override runs although the base method is named
    // here.
    QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Each list follows its own radio button. The two buttons share a parent and exclude each
    // other, so choosing variable bit rate disables the rate list and enables the quality label
    // and list in one step.
    QObject::connect(m_abr, &QRadioButton::toggled, m_bitRate, &QWidget::setEnabled);
    QObject::connect(m_vbr, &QRadioButton::toggled, m_labeloggQuality, &QWidget::setEnabled);
    QObject::connect(m_vbr, &QRadioButton::toggled, m_quality, &QWidget::setEnabled);
    // Connects slots named on_<object name>_<signal>, so it has to follow the setObjectName calls
    // above.
    QMetaObject::connectSlotsByName(dialog);
  }

  // Sets texts only and creates nothing, so it can run again after a language change. The entries
  // of the two lists are not touched, because the dialog adds those itself.
  void retranslateUi(QDialog* dialog)
  {
    dialog->setWindowTitle(Tr("Ogg Vorbis"));
    m_groupBox->setTitle(QString());
    m_abr->setText(Tr("Average Bit Rate"));
    m_abr->setWhatsThis(Tr(
        "When activated, the average bit rate in the file remains constant during encoding, whatever the "
        "complexity of the material. Since the file size is proportional to time, the localization of a "
        "given point is made easier, but it can result in a lower quality for a given file size compared to "
        "the variable bit rate option."));
    m_bitRate->setWhatsThis(Tr("The bit rate is related to the quantity of data used to encode the audio "
                               "signal. The higher the value, the better the quality, but the larger the "
                               "output file."));
    m_vbr->setText(Tr("Variable Bit Rate"));
    m_vbr->setWhatsThis(
        Tr("When activated, the bit rate in the file will vary during the encoding, depending "
           "on the complexity of the material. This can give a better quality/size ratio in "
           "the resulting file."));
    m_labeloggQuality->setText(Tr("Quality"));
    m_quality->setWhatsThis(Tr("When Variable Bit Rate is active, you use this pop-up menu to select the "
                               "preferred quality. Lower quality settings result in smaller files."));
  }

private:
  // Looks the text up in the "OggEncoding" context and gives the source text when there is no
  // translation. The bit-rate entries use the "QObject" context instead.
  static QString Tr(char const* text) { return QCoreApplication::translate("OggEncoding", text); }
};

} // namespace Ui
