/*
 * Fills the marker sheet from the values handed in and copies the edited values back in SaveData.
 * The choice of automatic naming is one flag shared by all dialogs, loaded and saved through a
 * TAutoSetting. The getters return what SaveData last stored, so edits in the controls do not show
 * there before it has run.
 */
#include "source/transport/ui/TConfirmMarkerDialog.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/markers/ui/MarkerDialogs.h"
#include "source/variables/TContextualVariableSet.h"

namespace
{
bool s_autoMarkerName = false;

void LoadRecordUi(TTaggedInputStream& stream)
{
  s_autoMarkerName = stream.GetValue(false, "autoMarkerName");
}

void SaveRecordUi(TTaggedOutputStream& stream)
{
  stream.SetValue(s_autoMarkerName, "autoMarkerName");
}

TAutoSetting s_recordUiSetting("RecordUi", &LoadRecordUi, &SaveRecordUi);
} // namespace

bool GetAutoMarkerNaming()
{
  return s_autoMarkerName;
}

void SetAutoMarkerNaming(bool on)
{
  s_autoMarkerName = on;
}

TConfirmMarkerDialog::TConfirmMarkerDialog(QWidget* parent, QString const& name, int32_t type,
                                           int32_t offsetMs,
                                           std::shared_ptr<TContextualVariableSet> variables)
    : TDialog(parent, EStandaloneDialog,
              Qt::Sheet | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowContextHelpButtonHint),
      m_variables(std::move(variables)), m_markerName(name), m_offsetMs(offsetMs), m_type(type)
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  setFixedHeight(sizeHint().height());
  connect(m_autoNaming, &QToolButton::clicked, this, &TConfirmMarkerDialog::_AutoNaming);
  m_autoNaming->setChecked(GetAutoMarkerNaming());
  // A given name wins over automatic naming; an empty one is replaced only when the setting is on.
  // The button is checked before this, because _AutoNaming reads its state and ignores its
  // argument.
  if (!name.isEmpty() || !GetAutoMarkerNaming())
    m_name->setText(name);
  else
    _AutoNaming(true);
  m_delay->SetValueMs(offsetMs);
  m_name->setFocus();
}

TConfirmMarkerDialog::~TConfirmMarkerDialog() = default;

void TConfirmMarkerDialog::_AutoNaming(bool)
{
  if (m_autoNaming->isChecked())
    m_name->setText(GetDefaultMarkerName(m_type, m_variables.get()));
}

void TConfirmMarkerDialog::SaveData()
{
  m_offsetMs = int32_t(m_delay->GetValueMs());
  m_markerName = m_name->text();
  SetAutoMarkerNaming(m_autoNaming->isChecked());
}
