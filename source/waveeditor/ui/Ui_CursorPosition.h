// Ui::CursorPosition: the cursor position dialog's widget set, as a form generator would write it: the
// time entry above the centred buttons. Main thread.
#pragma once

#include "source/preferences/ui/ValueEditControls.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace Ui
{

// Builds the widgets of the cursor position dialog and wires OK and Cancel to its accept and
// reject, so a dialog class using it needs no connections of its own for closing. The pointers are
// null until setupUi has run, and the dialog, as Qt parent, then owns and deletes the widgets.
class CursorPosition
{
public:
  QVBoxLayout* verticalLayout = nullptr;
  TTimeEditControl* m_position = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  void setupUi(QDialog* dialog)
  {
    dialog->setObjectName(QStringLiteral("CursorPosition"));
    dialog->resize(255, 67);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_position = new TTimeEditControl(dialog);
    m_position->setObjectName(QStringLiteral("m_position"));
    m_position->setProperty("TimeContext", 1);
    verticalLayout->addWidget(m_position);
    m_buttonBox = new QDialogButtonBox(dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    m_buttonBox->setCenterButtons(true);
    verticalLayout->addWidget(m_buttonBox);
    QWidget::setTabOrder(m_position, m_buttonBox);
    // Texts are set last because retranslateUi uses m_position, which must exist by then. It
    // creates nothing, so it can be called again after a language change.
    retranslateUi(dialog);
    QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  }

  void retranslateUi(QDialog* dialog)
  {
    dialog->setWindowTitle(Tr("Cursor Position"));
    m_position->setWhatsThis(
        Tr("Specify a time (position) to place the edit cursor. Uses the same units as the "
           "main time ruler."));
  }

private:
  // The context string is part of the translation lookup; changing it would lose the existing
  // translations.
  static QString Tr(char const* text) { return QCoreApplication::translate("CursorPosition", text); }
};

} // namespace Ui
