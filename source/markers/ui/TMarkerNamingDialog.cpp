/*
 * Edits a private table of default names, keyed by marker type, through one combo box and one text
 * field. Choosing a type loads its entry into the field, and typing writes the field back under
 * the type chosen at that moment. There is no separate commit step: the table is current after
 * each keystroke, and accepting or rejecting only sets the dialog's result.
 */
#include "source/markers/ui/TMarkerNamingDialog.h"

#include "platform/ambrel/TLineEdit.h"
#include "source/markers/TMarkerSequence.h"
#include "source/markers/ui/MarkerTypeLists.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("MarkerNaming", text);
}
} // namespace

void Ui::MarkerNaming::setupUi(QDialog* dialog)
{
  if (dialog->objectName().isEmpty())
    dialog->setObjectName(QStringLiteral("MarkerNaming"));
  dialog->resize(329, 129);
  dialog->setSizeGripEnabled(true);
  dialog->setProperty("WhatsThisButtonWin", true);
  auto* const grid = new QGridLayout(dialog);
  m_markerType = new QComboBox(dialog);
  m_markerType->setObjectName(QStringLiteral("m_markerType"));
  m_markerType->setMaxVisibleItems(30);
  grid->addWidget(m_markerType, 0, 0);
  label = new QLabel(dialog);
  label->setObjectName(QStringLiteral("label"));
  grid->addWidget(label, 1, 0);
  m_name = new TLineEdit(dialog);
  m_name->setObjectName(QStringLiteral("m_name"));
  m_name->setProperty("HintButton", true);
  m_name->setProperty("EraseButton", true);
  grid->addWidget(m_name, 2, 0);
  label->setBuddy(m_name);
  m_buttonBox = new QDialogButtonBox(Qt::Horizontal, dialog);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  grid->addWidget(m_buttonBox, 3, 0);
  // The button row takes spare height, so the combo, label and field stay together at the top when
  // the dialog is enlarged.
  grid->setRowStretch(3, 1);
  // Sets texts on the widgets made above, so it has to come after them.
  retranslateUi(dialog);
  QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui::MarkerNaming::retranslateUi(QDialog* dialog)
{
  dialog->setWindowTitle(Tr("Default Marker Names"));
  m_markerType->setWhatsThis(
      Tr("Here, you select the type of marker to which you want to assign a default name."));
  label->setText(Tr("Default Name for This Marker Type"));
  m_name->setWhatsThis(Tr("Here, you specify the default name for the selected marker type."));
}

TMarkerNamingDialog::TMarkerNamingDialog(QWidget* parent, QMap<int, QString> const& names)
    : TDialog(parent, EStandaloneDialog,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_names(names)
{
  setupUi(this);
  SetCommonButtonIcons(m_buttonBox);
  // Filled before the signal is connected, so the slot does not run during filling; the direct
  // call at the end loads the first name instead.
  FillMarkerTypeCombo(m_markerType, kAllMarkerTypes, EMarkerComboSingleTypes);
  connect(m_markerType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &TMarkerNamingDialog::_OnMarkerType);
  // Only what the user types changes the copy, not the field being filled for another type.
  connect(m_name, &QLineEdit::textEdited, this, &TMarkerNamingDialog::_TextChanged);
  _OnMarkerType();
}

TMarkerNamingDialog::~TMarkerNamingDialog() = default;

void TMarkerNamingDialog::_OnMarkerType()
{
  int const type = m_markerType->currentData().toInt();
  // A type without an entry shows an empty field, and value() adds nothing to the table.
  m_name->setText(m_names.value(type));
  m_name->setFocus();
}

void TMarkerNamingDialog::_TextChanged(QString const& text)
{
  // Without a current item the data would convert to 0 and the text would land under type 0. A
  // cleared field stays in the table as an empty name.
  if (m_markerType->currentIndex() >= 0)
    m_names[m_markerType->currentData().toInt()] = text;
}
