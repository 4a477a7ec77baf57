// Ui::Gain: the gain dialog's widget set, as a form generator would write it. Main thread.
#pragma once

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TPresetBox.h"
#include "source/preferences/ui/ValueEditControls.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui
{

// Builds the gain dialog in one column: level field, peak link, preset box and a row of buttons.
// It makes no signal connections, so the dialog class that calls setupUi has to attach the peak
// link and the buttons itself. The pointers are null before that call, and the widgets belong to
// the dialog afterwards.
class Gain
{
public:
  QVBoxLayout* verticalLayout = nullptr;
  TAudioLevelEditControl* m_gain = nullptr;
  THyperLinkControl* m_findPeak = nullptr;
  TPresetBox* m_presetBox = nullptr;
  QHBoxLayout* buttonLayout = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  void setupUi(QDialog* Gain)
  {
    // A name the caller has already set is kept.
    if (Gain->objectName().isEmpty())
      Gain->setObjectName(QStringLiteral("Gain"));
    Gain->resize(302, 134);
    verticalLayout = new QVBoxLayout(Gain);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_gain = new TAudioLevelEditControl(Gain);
    m_gain->setObjectName(QStringLiteral("m_gain"));
    m_gain->setProperty("min", QVariant(-60));
    m_gain->setProperty("max", QVariant(24));
    m_gain->setProperty("NumDecimals", QVariant(3));
    FollowRangeProperties(*m_gain);
    verticalLayout->addWidget(m_gain);
    m_findPeak = new THyperLinkControl(Gain);
    m_findPeak->setObjectName(QStringLiteral("m_findPeak"));
    verticalLayout->addWidget(m_findPeak);
    // This spacer takes up spare height, which keeps the field and link at the top and the presets
    // and buttons at the bottom.
    verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_presetBox = new TPresetBox(Gain);
    m_presetBox->setObjectName(QStringLiteral("m_presetBox"));
    m_presetBox->setProperty("TempPresetsAllowed", QVariant(true));
    verticalLayout->addWidget(m_presetBox);
    // Created without a parent; addLayout below hands it to verticalLayout, which then owns it.
    buttonLayout = new QHBoxLayout();
    buttonLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_buttonBox = new QDialogButtonBox(Gain);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    // Close emits the box's rejected signal, but Apply has its own role and emits neither accepted
    // nor rejected, so it must be handled through clicked or the button itself.
    m_buttonBox->setStandardButtons(QDialogButtonBox::Apply | QDialogButtonBox::Help |
                                    QDialogButtonBox::Close);
    buttonLayout->addWidget(m_buttonBox);
    verticalLayout->addLayout(buttonLayout);
    retranslateUi(Gain);
  }

  // Sets texts only, so it can run again on a language change, provided that setupUi has created
  // the widgets.
  void retranslateUi(QDialog* Gain)
  {
    Gain->setWindowTitle(QCoreApplication::translate("Gain", "Gain"));
    m_gain->setWhatsThis(QCoreApplication::translate(
        "Gain", "The audio level will be increased or decreased according to this value."));
    m_findPeak->setText(QCoreApplication::translate("Gain", "Find Current Peak Level"));
    m_findPeak->setWhatsThis(QCoreApplication::translate(
        "Gain", "Search for the audio peak. This can give you a hint about what maximum gain to apply "
                "without clipping."));
  }
};

} // namespace Ui
