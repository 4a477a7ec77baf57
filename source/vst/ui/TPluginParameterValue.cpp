/*
 * Builds two small OK and Cancel dialogs for typing a parameter value, one around a decimal entry
 * and one around a plain line edit. The caller creates one, presets it with Setup or SetText, runs
 * it and reads the entry with GetValue or GetText. The getters do not look at how the dialog
 * ended, so the caller must check the result first.
 */
#include "source/vst/ui/TPluginParameterValue.h"

#include "platform/ambrel/EntryControls.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>

TPluginParameterValue::TPluginParameterValue(QWidget* parent)
    : TDialog(parent, EStandaloneDialog,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
  if (objectName().isEmpty())
    setObjectName(QStringLiteral("PluginParameterValue"));
  resize(178, 69);
  setWindowTitle(QCoreApplication::translate("PluginParameterValue", "Value"));
  m_gridLayout = new QGridLayout(this);
  m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
  m_value = new TDecimalNumberEditControl(this);
  m_value->setObjectName(QStringLiteral("m_value"));
  m_gridLayout->addWidget(m_value, 0, 0);
  m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  m_buttonBox->setCenterButtons(true);
  m_gridLayout->addWidget(m_buttonBox, 1, 0);
  connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  setProperty("NoAutoWhatsThis", true);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  SetFixedSize();
  SetForcedOpenPosition(1);
}

// The widgets are children of the dialog and Qt deletes them with it, so the plain member pointers
// need no clean-up.
TPluginParameterValue::~TPluginParameterValue() = default;

void TPluginParameterValue::Setup(int decimals, QString const& suffix, double minimum, double maximum,
                                  double value)
{
  // Decimals, suffix and bounds are set before the value, so the value is never entered against
  // the limits of an earlier setup.
  m_value->SetNumDecimals(decimals);
  m_value->SetSuffix(suffix);
  m_value->SetMinMax(minimum, maximum);
  m_value->SetInitValue(value);
  m_value->setFocus();
  m_value->selectAll();
}

double TPluginParameterValue::GetValue() const
{
  return m_value->GetSafeValue();
}

// Differs from the decimal dialog in having no bounds and no validator: any text is accepted,
// since its meaning is decided elsewhere.
TPluginParameterValue2::TPluginParameterValue2(QWidget* parent)
    : TDialog(parent, EStandaloneDialog,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
  setObjectName(QStringLiteral("PluginParameterString"));
  resize(178, 69);
  setWindowTitle(QCoreApplication::translate("PluginParameterString", "Value"));
  auto* const grid = new QGridLayout(this);
  grid->setObjectName(QStringLiteral("gridLayout"));
  m_value = new QLineEdit(this);
  m_value->setObjectName(QStringLiteral("m_value"));
  grid->addWidget(m_value, 0, 0);
  m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  m_buttonBox->setCenterButtons(true);
  grid->addWidget(m_buttonBox, 1, 0);
  connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  setProperty("NoAutoWhatsThis", true);
  SetCommonButtonIcons(m_buttonBox);
  SetFixedSize();
  SetForcedOpenPosition(1);
}

TPluginParameterValue2::~TPluginParameterValue2() = default;

void TPluginParameterValue2::SetText(QString const& text)
{
  m_value->setText(text);
  // Must come after setText, which drops any selection. With everything selected, the first key
  // typed replaces the old text.
  m_value->selectAll();
  m_value->setFocus();
}

QString TPluginParameterValue2::GetText() const
{
  // Returned as typed, neither trimmed nor checked. An emptied entry gives an empty string.
  return m_value->text();
}
