// Ui::FrequencyRange: the 3D analysis options dialog's widget set, as a form generator would write
// it: the frequency entries with their ranges, the axis check, the amplitude choice, the style and
// background boxes and the buttons, with buddies and tab order. Main thread.
#pragma once

#include "source/preferences/ui/ValueEditControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui
{

// The members are null until setupUi has run. After that each widget belongs to its Qt parent and
// goes with the dialog, so these pointers are plain references that must not be deleted here or
// used once the dialog is gone.
class FrequencyRange
{
public:
  QVBoxLayout* verticalLayout = nullptr;
  QGroupBox* groupBox = nullptr;
  QFormLayout* formLayout = nullptr;
  QLabel* label_2 = nullptr;
  TFreqEditControl* m_topFreq = nullptr;
  QLabel* label = nullptr;
  TFreqEditControl* m_bottomFreq = nullptr;
  QCheckBox* m_logRuler = nullptr;
  QGroupBox* m_amplitude = nullptr;
  QFormLayout* formLayout_2 = nullptr;
  QRadioButton* m_linearAmp = nullptr;
  QRadioButton* m_logAmp = nullptr;
  QComboBox* m_styleCombo = nullptr;
  QComboBox* m_background = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  // Meant to run once per dialog: a second run would build a second set of widgets and overwrite
  // the pointers to the first. Initial values are not set here, so the entries, check and radio
  // buttons still have to be filled before the dialog is shown.
  void setupUi(QDialog* dialog)
  {
    dialog->setObjectName(QStringLiteral("FrequencyRange"));
    dialog->resize(295, 296);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    groupBox = new QGroupBox(dialog);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    formLayout = new QFormLayout(groupBox);
    formLayout->setObjectName(QStringLiteral("formLayout"));
    formLayout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    formLayout->setFormAlignment(Qt::AlignRight | Qt::AlignTop);
    label_2 = new QLabel(groupBox);
    label_2->setObjectName(QStringLiteral("label_2"));
    m_topFreq = new TFreqEditControl(groupBox);
    m_topFreq->setObjectName(QStringLiteral("m_topFreq"));
    // The bounds travel as properties looked up by name, so a misspelt name would compile and
    // merely store an unrelated dynamic property. The two entries overlap from 4 to 40000; only
    // the lower bounds differ.
    m_topFreq->setProperty("min", 4);
    m_topFreq->setProperty("max", 40000);
    formLayout->addRow(label_2, m_topFreq);
    label = new QLabel(groupBox);
    label->setObjectName(QStringLiteral("label"));
    m_bottomFreq = new TFreqEditControl(groupBox);
    m_bottomFreq->setObjectName(QStringLiteral("m_bottomFreq"));
    m_bottomFreq->setProperty("min", 2);
    m_bottomFreq->setProperty("max", 40000);
    formLayout->addRow(label, m_bottomFreq);
    m_logRuler = new QCheckBox(groupBox);
    m_logRuler->setObjectName(QStringLiteral("m_logRuler"));
    // A row added without a label spans both columns of the form.
    formLayout->addRow(m_logRuler);
    verticalLayout->addWidget(groupBox);
    m_amplitude = new QGroupBox(dialog);
    m_amplitude->setObjectName(QStringLiteral("m_amplitude"));
    formLayout_2 = new QFormLayout(m_amplitude);
    formLayout_2->setObjectName(QStringLiteral("formLayout_2"));
    formLayout_2->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    formLayout_2->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Both radio buttons share the group box as parent, which makes Qt treat them as exclusive:
    // checking one unchecks the other. Moving one to another parent would break that.
    m_linearAmp = new QRadioButton(m_amplitude);
    m_linearAmp->setObjectName(QStringLiteral("m_linearAmp"));
    formLayout_2->addRow(m_linearAmp);
    m_logAmp = new QRadioButton(m_amplitude);
    m_logAmp->setObjectName(QStringLiteral("m_logAmp"));
    formLayout_2->addRow(m_logAmp);
    verticalLayout->addWidget(m_amplitude);
    // Both combo boxes are created without items; an index means something only after they have
    // been filled.
    m_styleCombo = new QComboBox(dialog);
    m_styleCombo->setObjectName(QStringLiteral("m_styleCombo"));
    verticalLayout->addWidget(m_styleCombo);
    m_background = new QComboBox(dialog);
    m_background->setObjectName(QStringLiteral("m_background"));
    verticalLayout->addWidget(m_background);
    // The expanding spacer takes up the spare height, so the buttons stay at the bottom when the
    // dialog grows.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_buttonBox = new QDialogButtonBox(dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    verticalLayout->addWidget(m_buttonBox);
    // A buddy receives the focus when its label's shortcut is pressed, which takes an ampersand in
    // the label's text.
    label_2->setBuddy(m_topFreq);
    label->setBuddy(m_bottomFreq);
    // The calls form a chain, each starting with the widget the one before ended on. A new control
    // has to be linked in on both sides, in this order, or the tab sequence jumps.
    QWidget::setTabOrder(m_topFreq, m_bottomFreq);
    QWidget::setTabOrder(m_bottomFreq, m_logRuler);
    QWidget::setTabOrder(m_logRuler, m_linearAmp);
    QWidget::setTabOrder(m_linearAmp, m_logAmp);
    QWidget::setTabOrder(m_logAmp, m_styleCombo);
    QWidget::setTabOrder(m_styleCombo, m_background);
    QWidget::setTabOrder(m_background, m_buttonBox);
    // Comes after all the widgets exist, because it dereferences the members without a check.
    retranslateUi(dialog);
    // Ok and Cancel close the dialog through these two signals. Help raises helpRequested, which
    // is not connected here.
    QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  }

  // Sets texts only and leaves values and layout alone, so it can run again after a language
  // change without losing input.
  void retranslateUi(QDialog* dialog)
  {
    dialog->setWindowTitle(Tr("3D Analysis Options"));
    groupBox->setTitle(Tr("Frequencies"));
    label_2->setText(Tr("Top Frequency"));
    m_topFreq->setWhatsThis(Tr("Edit the highest frequency of the range."));
    label->setText(Tr("Bottom Frequency"));
    m_bottomFreq->setWhatsThis(Tr("Edit the lowest frequency of the range."));
    m_logRuler->setText(Tr("Logarithmic Ruler (Octaves)"));
    m_logRuler->setWhatsThis(
        Tr("If this is activated, the frequency ruler is divided in equally spaced octaves. "
           "This is the default setting, as it corresponds to the sensitivity of the human "
           "ear."));
    m_amplitude->setTitle(Tr("Amplitude"));
    m_amplitude->setWhatsThis(Tr("Here, you select whether you want the peaks to be proportional to their "
                                 "amplitude or their power (decibel scale)."));
    m_linearAmp->setText(Tr("Linear"));
    m_logAmp->setText(Tr("Logarithmic (Decibels)"));
    m_styleCombo->setWhatsThis(Tr("Here, you select a graphics style."));
    m_background->setWhatsThis(Tr("Here, you select the background color."));
  }

private:
  // The context string is part of the lookup key: it has to match the translation files, and a
  // text without a translation comes back as it is.
  static QString Tr(char const* text) { return QCoreApplication::translate("FrequencyRange", text); }
};

} // namespace Ui
