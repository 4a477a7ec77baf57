// Ui::MontageFromWave: the widget set of the dialog that makes a montage of an audio file, as a form
// generator would write it: the import group with its two choices, the marker and region options,
// and the buttons beside them. Main thread.
#pragma once

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QVariant>

namespace Ui
{

// Holds plain pointers to widgets that belong to the dialog through Qt's parent chain, so they
// must not be used after the dialog is gone. They are null until setupUi has run.
class MontageFromWave
{
public:
  QGridLayout* gridLayout = nullptr;
  QVBoxLayout* verticalLayout = nullptr;
  QGroupBox* m_rangeGroup = nullptr;
  QVBoxLayout* rangeLayout = nullptr;
  // The two radio buttons share a parent, so Qt lets only one be checked at a time. Neither is
  // checked by setupUi; the code that uses the form picks the starting choice.
  QRadioButton* m_all = nullptr;
  QRadioButton* m_selection = nullptr;
  QCheckBox* m_markers = nullptr;
  QCheckBox* m_regionSplit = nullptr;
  QFrame* line = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  // Meant to run once per dialog, since it creates every widget and layout anew.
  void setupUi(QDialog* dialog)
  {
    dialog->setObjectName(QStringLiteral("MontageFromWave"));
    dialog->resize(442, 165);
    dialog->setMinimumWidth(350);
    dialog->setProperty("WhatsThisButton", QStringLiteral("topRight"));
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // Created without a parent; gridLayout takes it over in addLayout below.
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_rangeGroup = new QGroupBox(dialog);
    m_rangeGroup->setObjectName(QStringLiteral("m_rangeGroup"));
    rangeLayout = new QVBoxLayout(m_rangeGroup);
    m_all = new QRadioButton(m_rangeGroup);
    m_all->setObjectName(QStringLiteral("m_all"));
    rangeLayout->addWidget(m_all);
    m_selection = new QRadioButton(m_rangeGroup);
    m_selection->setObjectName(QStringLiteral("m_selection"));
    rangeLayout->addWidget(m_selection);
    verticalLayout->addWidget(m_rangeGroup);
    m_markers = new QCheckBox(dialog);
    m_markers->setObjectName(QStringLiteral("m_markers"));
    verticalLayout->addWidget(m_markers);
    m_regionSplit = new QCheckBox(dialog);
    m_regionSplit->setObjectName(QStringLiteral("m_regionSplit"));
    verticalLayout->addWidget(m_regionSplit);
    // The grid has three columns: the options, the dividing line and the buttons. The first two
    // span rows 0 and 1.
    gridLayout->addLayout(verticalLayout, 0, 0, 2, 1);
    line = new QFrame(dialog);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    gridLayout->addWidget(line, 0, 1, 2, 1);
    // The stretching spacer fills row 0 of the last column and so pushes the button box down into
    // row 1.
    gridLayout->addItem(new QSpacerItem(20, 60, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 2);
    m_buttonBox = new QDialogButtonBox(dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setOrientation(Qt::Vertical);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    gridLayout->addWidget(m_buttonBox, 1, 2);
    // Has to come after the last widget is created, because it dereferences nearly all of them; a
    // new widget with a text belongs above this call.
    retranslateUi(dialog);
    QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  }

  // Sets nothing but texts, so it can run again after a language change without touching the
  // user's choices or the layout.
  void retranslateUi(QDialog* dialog)
  {
    dialog->setWindowTitle(Tr("Create Audio Montage from Audio File"));
    m_rangeGroup->setTitle(Tr("Import"));
    m_all->setText(Tr("Whole File"));
    m_all->setWhatsThis(
        Tr("With this option activated, the entire Audio File will be inserted into the Montage."));
    m_selection->setText(Tr("Selected Audio Range"));
    m_selection->setWhatsThis(
        Tr("With this option activated, only the selected range of the Audio File will be "
           "inserted into the Montage."));
    m_markers->setText(Tr("Import Markers"));
    m_markers->setWhatsThis(
        Tr("If this is activated, all existing markers in the range imported from the Audio "
           "File will be recreated in the Montage."));
    m_regionSplit->setText(Tr("Split at Generic Region Markers"));
    m_regionSplit->setWhatsThis(Tr(
        "If the audio file contains region markers and you activate this option, the file is split at the "
        "marker positions before it is inserted into the Montage. Any audio outside the marker boundaries is "
        "removed."));
  }

private:
  // The context string is part of the translation key; with another one the existing translations
  // would not be found and the English text would appear.
  static QString Tr(char const* text) { return QCoreApplication::translate("MontageFromWave", text); }
};

} // namespace Ui
