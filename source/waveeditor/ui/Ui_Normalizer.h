// Ui::Normalizer: the level normalizer dialog's widget set, as a form generator would write it.
// Main thread.
#pragma once

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TPresetBox.h"
#include "source/preferences/ui/ValueEditControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui
{

// Builds the normalizer dialog as a single grid column, from the peak level group in row 0 to the
// buttons in row 8. setupUi creates the widgets, sets the tab order and finishes with
// retranslateUi, which needs them all to exist. No signals are connected here, so the dialog class
// has to attach the check boxes, the peak link and the buttons. The pointers are null until
// setupUi runs, and Qt's parent chain owns the widgets from then on.
class Normalizer
{
public:
  QGridLayout* gridLayout = nullptr;
  QGroupBox* groupBox = nullptr;
  TAudioLevelEditControl* m_level = nullptr;
  QCheckBox* m_stereoLink = nullptr;
  QCheckBox* m_mixToMono = nullptr;
  QCheckBox* m_onlyIfClipping = nullptr;
  QComboBox* m_peakType = nullptr;
  THyperLinkControl* m_findMax = nullptr;
  TPresetBox* m_presetBox = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  void setupUi(QDialog* Normalizer)
  {
    // Only an unnamed dialog gets this name; one set earlier by the caller survives.
    if (Normalizer->objectName().isEmpty())
      Normalizer->setObjectName(QStringLiteral("Normalizer"));
    Normalizer->resize(314, 258);
    Normalizer->setSizeGripEnabled(true);
    gridLayout = new QGridLayout(Normalizer);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    groupBox = new QGroupBox(Normalizer);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    // Installed on the group box by its constructor and owned by it, so no member is kept for it.
    auto* groupLayout = new QVBoxLayout(groupBox);
    m_level = new TAudioLevelEditControl(groupBox);
    m_level->setObjectName(QStringLiteral("m_level"));
    m_level->setProperty("min", QVariant(-60));
    // The target ends at 0, while the gain dialog's field goes up to 24: this field sets a level
    // to reach, not a change to apply.
    m_level->setProperty("max", QVariant(0));
    m_level->setProperty("NumDecimals", QVariant(3));
    FollowRangeProperties(*m_level);
    groupLayout->addWidget(m_level);
    gridLayout->addWidget(groupBox, 0, 0);
    m_stereoLink = new QCheckBox(Normalizer);
    m_stereoLink->setObjectName(QStringLiteral("m_stereoLink"));
    gridLayout->addWidget(m_stereoLink, 1, 0);
    m_mixToMono = new QCheckBox(Normalizer);
    m_mixToMono->setObjectName(QStringLiteral("m_mixToMono"));
    gridLayout->addWidget(m_mixToMono, 2, 0);
    m_onlyIfClipping = new QCheckBox(Normalizer);
    m_onlyIfClipping->setObjectName(QStringLiteral("m_onlyIfClipping"));
    gridLayout->addWidget(m_onlyIfClipping, 3, 0);
    // The combo box gets neither entries nor texts here or in retranslateUi, so it stays empty
    // until the dialog class fills it.
    m_peakType = new QComboBox(Normalizer);
    m_peakType->setObjectName(QStringLiteral("m_peakType"));
    gridLayout->addWidget(m_peakType, 4, 0);
    m_findMax = new THyperLinkControl(Normalizer);
    m_findMax->setObjectName(QStringLiteral("m_findMax"));
    gridLayout->addWidget(m_findMax, 5, 0);
    // Row 6 absorbs extra height when the dialog is enlarged by its size grip, so the controls
    // above keep together and the presets and buttons stay at the bottom.
    gridLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 6, 0);
    m_presetBox = new TPresetBox(Normalizer);
    m_presetBox->setObjectName(QStringLiteral("m_presetBox"));
    m_presetBox->setProperty("TempPresetsAllowed", QVariant(true));
    gridLayout->addWidget(m_presetBox, 7, 0);
    // Starts without a parent and passes to gridLayout through addLayout. The expanding spacer in
    // front pushes the buttons to the right.
    auto* buttons = new QHBoxLayout();
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_buttonBox = new QDialogButtonBox(Normalizer);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Apply | QDialogButtonBox::Help |
                                    QDialogButtonBox::Close);
    buttons->addWidget(m_buttonBox);
    gridLayout->addLayout(buttons, 8, 0);
    QWidget::setTabOrder(m_level, m_stereoLink);
    QWidget::setTabOrder(m_stereoLink, m_mixToMono);
    QWidget::setTabOrder(m_mixToMono, m_onlyIfClipping);
    // setTabOrder moves its second widget directly behind its first, so this call puts the button
    // box ahead of m_peakType, m_findMax and m_presetBox, although they were created before it.
    QWidget::setTabOrder(m_onlyIfClipping, m_buttonBox);
    retranslateUi(Normalizer);
  }

  void retranslateUi(QDialog* Normalizer)
  {
    // Binds the context "Normalizer" once, so that each text below is looked up under the same
    // one.
    auto const tr = [](char const* text) { return QCoreApplication::translate("Normalizer", text); };
    Normalizer->setWindowTitle(tr("Level Normalizer"));
    groupBox->setTitle(tr("Peak Level"));
    m_level->setWhatsThis(tr("The highest level of any audio sample."));
    m_stereoLink->setText(tr("Stereo Link"));
    m_stereoLink->setWhatsThis(tr("Both channels will have the same gain applied."));
    m_mixToMono->setText(tr("Mix to Mono"));
    m_mixToMono->setWhatsThis(
        tr("The left and right channels will be mixed, and the resulting mono file will "
           "get the requested peak level (useful to ensure a clip-less mix)"));
    m_onlyIfClipping->setText(tr("Only if Clipping"));
    m_onlyIfClipping->setWhatsThis(
        tr("A gain change is only applied if the audio file is beyond the reference "
           "peak level at some point."));
    m_findMax->setText(tr("Find Current Peak Value"));
    m_findMax->setWhatsThis(tr("This function analyzes the audio range and reports its peak value."));
  }
};

} // namespace Ui
