// Ui::Zoom: the zoom factor dialog's widget set, as a form generator would write it: the mode group
// with its three choices, the number and time entries, and the buttons beside the group. Main thread.
#pragma once

#include "platform/ambrel/EntryControls.h"
#include "source/preferences/ui/ValueEditControls.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace Ui
{

// setupUi builds the controls under the given dialog, which owns them, and fills these pointers;
// they are null before that. The form only lays out the choices: it connects no mode button to an
// entry, so which entry applies to which mode is left to the code that uses the form.
// retranslateUi runs at the end of setupUi and can be repeated for a new language, but needs the
// widgets to exist.
class Zoom
{
public:
  QHBoxLayout* horizontalLayout = nullptr;
  QGroupBox* m_mode = nullptr;
  QGridLayout* gridLayout = nullptr;
  QRadioButton* m_zoomTimeRange = nullptr;
  QRadioButton* m_zoomSamplesPerPixel = nullptr;
  QRadioButton* m_zoomPixelsPerSample = nullptr;
  // One entry serves two modes with opposite meanings. A value of 4 means four samples in one
  // screen point under m_zoomSamplesPerPixel, but four screen points for one sample under
  // m_zoomPixelsPerSample.
  TDecimalNumberEditControl* m_zoomFactor = nullptr;
  TTimeEditControl* m_time = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  void setupUi(QDialog* dialog)
  {
    dialog->setObjectName(QStringLiteral("Zoom"));
    dialog->resize(310, 190);
    // QDialog declares no property of this name, so on a plain QDialog the value is stored as a
    // dynamic property, there for other code to read.
    dialog->setProperty("WhatsThisButton", QStringLiteral("topRight"));
    horizontalLayout = new QHBoxLayout(dialog);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_mode = new QGroupBox(dialog);
    m_mode->setObjectName(QStringLiteral("m_mode"));
    m_mode->setFlat(true);
    gridLayout = new QGridLayout(m_mode);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // The three buttons exclude each other through their common parent m_mode. None is checked
    // here, so no mode is selected until the user or the calling code picks one.
    m_zoomTimeRange = new QRadioButton(m_mode);
    m_zoomTimeRange->setObjectName(QStringLiteral("m_zoomTimeRange"));
    gridLayout->addWidget(m_zoomTimeRange, 0, 0);
    m_zoomSamplesPerPixel = new QRadioButton(m_mode);
    m_zoomSamplesPerPixel->setObjectName(QStringLiteral("m_zoomSamplesPerPixel"));
    gridLayout->addWidget(m_zoomSamplesPerPixel, 1, 0);
    m_zoomPixelsPerSample = new QRadioButton(m_mode);
    m_zoomPixelsPerSample->setObjectName(QStringLiteral("m_zoomPixelsPerSample"));
    gridLayout->addWidget(m_zoomPixelsPerSample, 2, 0);
    m_zoomFactor = new TDecimalNumberEditControl(m_mode);
    m_zoomFactor->setObjectName(QStringLiteral("m_zoomFactor"));
    // Only the lower limit is set here. It keeps the factor at 1 or more, and a ratio below one is
    // expressed by switching to the opposite mode.
    m_zoomFactor->setProperty("min", 1);
    m_zoomFactor->setMinimumWidth(100);
    gridLayout->addWidget(m_zoomFactor, 3, 0);
    m_time = new TTimeEditControl(m_mode);
    m_time->setObjectName(QStringLiteral("m_time"));
    m_time->setProperty("Format", 3);
    m_time->setProperty("TimeContext", 2);
    gridLayout->addWidget(m_time, 4, 0);
    horizontalLayout->addWidget(m_mode);
    m_buttonBox = new QDialogButtonBox(dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    // The box stands to the right of the group in a horizontal layout, so its buttons are stacked.
    m_buttonBox->setOrientation(Qt::Vertical);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    horizontalLayout->addWidget(m_buttonBox);
    // Each call puts its second widget directly after its first, so the pairs have to follow the
    // chain from the first mode button to the button box.
    QWidget::setTabOrder(m_zoomTimeRange, m_zoomSamplesPerPixel);
    QWidget::setTabOrder(m_zoomSamplesPerPixel, m_zoomPixelsPerSample);
    QWidget::setTabOrder(m_zoomPixelsPerSample, m_zoomFactor);
    QWidget::setTabOrder(m_zoomFactor, m_time);
    QWidget::setTabOrder(m_time, m_buttonBox);
    retranslateUi(dialog);
    // Ok closes the dialog through accept without any check of the entries here; Help is not
    // connected.
    QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  }

  void retranslateUi(QDialog* dialog)
  {
    dialog->setWindowTitle(Tr("Zoom Factor"));
    m_mode->setTitle(Tr("Mode"));
    m_zoomTimeRange->setText(Tr("Set Time Range"));
    m_zoomTimeRange->setWhatsThis(Tr("Allows you to specify the time range to display."));
    m_zoomSamplesPerPixel->setText(Tr("Samples per Screen Point"));
    m_zoomSamplesPerPixel->setWhatsThis(
        Tr("Allows you to specify how many audio samples are summarized at each screen point."));
    m_zoomPixelsPerSample->setText(Tr("Screen Points per Sample"));
    m_zoomPixelsPerSample->setWhatsThis(
        Tr("Allows you to specify how many screen points are used to represent "
           "a single audio sample (deep zoom mode)."));
    m_zoomFactor->setWhatsThis(Tr("The meaning of this value depends on the mode selected above."));
  }

private:
  // The context "Zoom" belongs to the translation key, so it has to stay in step with the
  // catalogue.
  static QString Tr(char const* text) { return QCoreApplication::translate("Zoom", text); }
};

} // namespace Ui
