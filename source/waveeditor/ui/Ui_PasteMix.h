// Ui::PasteMix: the paste mix dialog's widget set, as a form generator would write it: the two level
// entries with their labels in a form layout above the buttons. Main thread.
#pragma once

#include "source/preferences/ui/ValueEditControls.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Ui
{

// setupUi builds the widget tree under the dialog it is given and fills these pointers, which are
// null before that call. The widgets belong to Qt's parent chain and not to this object: the
// dialog deletes them, so the pointers must not be used once it is gone. setupUi calls
// retranslateUi as soon as the widgets exist; it may be called again later to refresh the texts,
// but not before setupUi, because it dereferences the pointers unchecked.
class PasteMix
{
public:
  QVBoxLayout* verticalLayout = nullptr;
  QFormLayout* formLayout = nullptr;
  QLabel* m_2000 = nullptr;
  TAudioLevelEditControl* m_mixClipboard = nullptr;
  QLabel* m_2001 = nullptr;
  TAudioLevelEditControl* m_mixDest = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  void setupUi(QDialog* dialog)
  {
    dialog->setObjectName(QStringLiteral("PasteMix"));
    dialog->resize(343, 126);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Created without a parent; addLayout further down hands it to verticalLayout, which then owns
    // it.
    formLayout = new QFormLayout();
    formLayout->setObjectName(QStringLiteral("formLayout"));
    formLayout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_2000 = new QLabel(dialog);
    m_2000->setObjectName(QStringLiteral("m_2000"));
    m_mixClipboard = new TAudioLevelEditControl(dialog);
    m_mixClipboard->setObjectName(QStringLiteral("m_mixClipboard"));
    // The limits are set by property name, so the compiler does not check the spelling: Qt stores
    // a name the class does not declare as a dynamic property. Both entries get the same range,
    // -60 to 48.
    m_mixClipboard->setProperty("min", -60);
    m_mixClipboard->setProperty("max", 48);
    formLayout->addRow(m_2000, m_mixClipboard);
    m_2001 = new QLabel(dialog);
    m_2001->setObjectName(QStringLiteral("m_2001"));
    m_mixDest = new TAudioLevelEditControl(dialog);
    m_mixDest->setObjectName(QStringLiteral("m_mixDest"));
    m_mixDest->setProperty("min", -60);
    m_mixDest->setProperty("max", 48);
    formLayout->addRow(m_2001, m_mixDest);
    verticalLayout->addLayout(formLayout);
    m_buttonBox = new QDialogButtonBox(dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    verticalLayout->addWidget(m_buttonBox);
    // Needed because addRow makes the entry a buddy only when it is given a text instead of a
    // label widget. With the buddy set, a mnemonic in a translated label moves the focus to its
    // entry.
    m_2000->setBuddy(m_mixClipboard);
    m_2001->setBuddy(m_mixDest);
    QWidget::setTabOrder(m_mixClipboard, m_mixDest);
    QWidget::setTabOrder(m_mixDest, m_buttonBox);
    retranslateUi(dialog);
    // Ok emits accepted and Cancel emits rejected. Help emits helpRequested, which is not
    // connected here.
    QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  }

  void retranslateUi(QDialog* dialog)
  {
    dialog->setWindowTitle(Tr("Mix"));
    m_2000->setText(Tr("Clipboard Gain"));
    m_mixClipboard->setWhatsThis(Tr(
        "Specify the gain to apply to the copy of the audio contained in the clipboard, before mixing it."));
    m_2001->setText(Tr("Destination Gain"));
    m_mixDest->setWhatsThis(Tr("Specify the gain to apply to the audio destination, for mixing."));
  }

private:
  // The context string is part of the key for looking up translations, so it has to match the
  // catalogue. A text without a translation comes back unchanged.
  static QString Tr(char const* text) { return QCoreApplication::translate("PasteMix", text); }
};

} // namespace Ui
