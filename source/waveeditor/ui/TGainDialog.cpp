/*
 * Multiplies the process range of the active audio file by a gain the user enters. The target is
 * looked up anew at each use, so a modeless dialog follows the active file, and _TargetChanged
 * refreshes what depends on it. The gain lives in m_config for the presets: UpdateControls shows
 * it, CommitControls and Apply read it back.
 */
#include "source/waveeditor/ui/TGainDialog.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TAutoSetting.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/PresetCommands.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/views/WaveEditorFunctions.h"
#include "source/workspace/TMainWorkspace.h"

#include <QPushButton>

namespace
{
TAutoSetting s_gainPresetLink("AutoRegisterPreset", &RegisterGainPresetLink, nullptr);

bool HasProcessRange(TWave const* document)
{
  return document && document->HasProcessRange(false);
}
} // namespace

void RegisterGainPresetLink()
{
  // The factory makes a fresh config per call, so a preset command does not depend on an open
  // dialog.
  RegisterPresetLink("ActGain", {"ActExplicitGain", [] { return std::make_unique<TGainConfig>(); }});
}

TGainDialog::TGainDialog(QWidget* parent, BModal modal) : TWaveBaseDialog(parent, modal)
{
  // setWindowFlags hides a widget that is already visible, so the tool flag is set here, before
  // the dialog is shown.
  if (!modal)
    setWindowFlags(windowFlags() | Qt::Tool);
  setupUi(this);
  if (!modal)
    HideCloseButton(m_buttonBox);
  SetCommonButtonIcons(m_buttonBox, modal ? 3 : 0);
  m_gain->SetGain(m_config.m_gain, -1);
  m_presetBox->Init(this, &m_config, true);
  if (TMainWorkspace* workspace = GetMainWorkspace())
    m_presetBox->AllowCustomAction(
        {"ActExplicitGain", &workspace->GetActionRegistry(), "MenuBarWave", 23, 1});
  WatchPresetChange(m_gain);
  connect(m_findPeak, &QPushButton::clicked, this, &TGainDialog::_FindPeak);
  connect(m_gain, &TNumericEditControl::SignalNewValue, this, &TGainDialog::_CheckCanApply);
  m_findPeak->setEnabled(HasProcessRange(GetActiveWave()));
  _CheckCanApply();
  m_gain->setFocus();
}

TGainDialog::~TGainDialog() = default;

// Only the peak button is refreshed here; CanApply asks for the active file itself.
void TGainDialog::_TargetChanged()
{
  m_findPeak->setEnabled(HasProcessRange(GetActiveWave()));
}

void TGainDialog::UpdateControls()
{
  m_gain->SetGain(m_config.m_gain, -1);
}

void TGainDialog::CommitControls()
{
  CommitData();
  m_config.m_gain = float(m_gain->GetGain());
}

// The gain is a linear factor, so exactly 1.0 is 0 dB and would change nothing; +6 dB is about
// 1.995.
bool TGainDialog::CanApplyNow()
{
  return HasProcessRange(GetActiveWave()) && m_gain->GetGain() != 1.0;
}

// A modal dialog can be accepted without a range or with 0 dB, as these checks apply to the
// modeless form.
bool TGainDialog::CanApply()
{
  return IsModal() || CanApplyNow();
}

// The modeless checks are repeated because the active file may have changed since the button was
// enabled. The gain is read from the field at this point, so the value applied is the one shown.
void TGainDialog::Apply()
{
  if (!IsModal() && !CanApplyNow())
    return;
  CommitData();
  m_config.m_gain = float(m_gain->GetGain());
  TWave* document = GetActiveWave();
  int const editMode = GetActiveMidSideMode();
  if (!document || !document->CanStartProcessing(true))
    return;
  // Errors from finding the range or changing the gain become a warning here instead of escaping
  // into Qt's event loop.
  try
  {
    auto const [start, end] = GetProcessRange(*document, nullptr);
    ChangeGain(*document, this, document->GetEditChannels(), start, end, editMode, m_config.m_gain);
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
}

void TGainDialog::_FindPeak()
{
  ShowPeakValue(this, GetActiveWave(), 0, GetActiveMidSideMode());
}

TGainDialog* ShowGainDialog(QWidget* parent, QString const& name)
{
  return ShowToolDialogOf<TGainDialog>(parent, name);
}

TGainDialog* OpenGainDialog(QWidget* parent)
{
  return ShowGainDialog(parent, QStringLiteral("Gain"));
}
