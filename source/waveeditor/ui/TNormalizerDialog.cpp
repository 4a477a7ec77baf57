/*
 * Brings the process range of the active audio file to a chosen level, with stereo link and mix to
 * mono as options that exclude each other. UpdateControls and CommitControls move the settings
 * between m_config and the controls. The two stereo options apply only to a stereo range, so
 * _TargetChanged disables and unchecks them for other targets and keeps the user's choices in
 * m_remembered until a stereo range returns.
 */
#include "source/waveeditor/ui/TNormalizerDialog.h"

#include "core/files/TAutoSetting.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/PresetCommands.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/GainChange.h"
#include "source/waveeditor/views/WaveEditorFunctions.h"
#include "source/workspace/TMainWorkspace.h"

#include <QPushButton>

namespace
{
TAutoSetting s_normalizerPresetLink("AutoRegisterPreset", &RegisterNormalizerPresetLink, nullptr);
} // namespace

void RegisterNormalizerPresetLink()
{
  RegisterPresetLink("ActNormalizer",
                     {"ActExplicitNormalize", [] { return std::make_unique<TNormalizerConfig>(); }});
}

TNormalizerDialog::TNormalizerDialog(QWidget* parent, BModal modal) : TWaveBaseDialog(parent, modal)
{
  if (!modal)
    setWindowFlags(windowFlags() | Qt::Tool);
  setupUi(this);
  if (!modal)
    HideCloseButton(m_buttonBox);
  SetCommonButtonIcons(m_buttonBox, modal ? 3 : 0);
  // One of the two controls is hidden, decided once at construction. A hidden m_onlyIfClipping
  // still carries its setting, as UpdateControls sets it and CommitControls reads it.
  if (IsNoActiveWave())
    m_findMax->hide();
  else
    m_onlyIfClipping->hide();
  m_peakType->hide();
  m_presetBox->Init(this, &m_config, true);
  if (TMainWorkspace* workspace = GetMainWorkspace())
    m_presetBox->AllowCustomAction(
        {"ActExplicitNormalize", &workspace->GetActionRegistry(), "MenuBarWave", 23, 1});
  // clicked is sent for user clicks and not for setChecked, so filling the boxes from a preset, or
  // one handler clearing the other box, starts no further handler.
  connect(m_stereoLink, &QCheckBox::clicked, this, &TNormalizerDialog::_StereoLink);
  connect(m_mixToMono, &QCheckBox::clicked, this, &TNormalizerDialog::_MixToMono);
  connect(m_findMax, &QPushButton::clicked, this, &TNormalizerDialog::_FindPeak);
  UpdateControls();
  WatchPresetChange(m_level);
  WatchPresetChange(m_stereoLink);
  WatchPresetChange(m_mixToMono);
  WatchPresetChange(m_onlyIfClipping);
  m_level->setFocus();
  _CheckCanApply();
}

TNormalizerDialog::~TNormalizerDialog() = default;

// The config goes into the controls first, then _TargetChanged fits them to the target. That order
// is needed because _TargetChanged reads the controls back while the stereo boxes are enabled.
void TNormalizerDialog::UpdateControls()
{
  {
    TScopedUpdate const update(*this);
    m_level->SetGain(m_config.m_level, -1);
    m_stereoLink->setChecked(m_config.m_stereoLink);
    m_onlyIfClipping->setChecked(m_config.m_onlyIfClipping);
    m_mixToMono->setChecked(m_config.m_mixToMono);
  }
  _TargetChanged();
}

void TNormalizerDialog::CommitControls()
{
  CommitData();
  m_config.m_level = float(m_level->GetGain());
  // A disabled box is shown unchecked whatever the user chose, so reading it would wipe the stored
  // choice.
  if (m_stereoLink->isEnabled())
    m_config.m_stereoLink = m_stereoLink->isChecked();
  m_config.m_onlyIfClipping = m_onlyIfClipping->isChecked();
  if (m_mixToMono->isEnabled())
    m_config.m_mixToMono = m_mixToMono->isChecked();
}

// Example: stereo link is on for a stereo range. Moving to a mono range first records it in
// m_remembered, then unchecks and disables the box. Moving back skips the recording, since the box
// is disabled, and checks it again from m_remembered. Without an active file the controls stay as
// they are.
void TNormalizerDialog::_TargetChanged()
{
  TWave* document = GetActiveWave();
  if (!document)
    return;
  // Enabled boxes hold real choices; recording disabled ones would replace the remembered settings
  // with the forced unchecked state.
  if (m_mixToMono->isEnabled())
  {
    CommitControls();
    m_remembered = m_config;
  }
  bool const stereo = document->HasStereoProcessRange();
  TScopedUpdate const update(*this);
  m_mixToMono->setEnabled(stereo);
  m_stereoLink->setEnabled(stereo);
  m_mixToMono->setChecked(stereo && m_remembered.m_mixToMono);
  m_stereoLink->setChecked(stereo && m_remembered.m_stereoLink);
}

// Checking one option clears the other, while unchecking it leaves the other alone, so both may be
// off.
void TNormalizerDialog::_StereoLink()
{
  if (m_stereoLink->isChecked())
    m_mixToMono->setChecked(false);
}

void TNormalizerDialog::_MixToMono()
{
  if (m_mixToMono->isChecked())
    m_stereoLink->setChecked(false);
}

void TNormalizerDialog::_FindPeak()
{
  if (TWave* document = GetActiveWave())
    ShowPeakValue(this, document, 0, GetActiveMidSideMode());
}

// Unlike the gain dialog, no level is refused: 0 dB is a meaningful target for normalizing.
bool TNormalizerDialog::CanApply()
{
  if (IsModal())
    return true;
  TWave* document = GetActiveWave();
  return document && document->HasProcessRange(false);
}

void TNormalizerDialog::Apply()
{
  if (!CanApply())
    return;
  // Reads the controls now, so NormalizeLevel gets the settings on display, including edits not
  // yet taken into the config.
  CommitControls();
  TWave* document = GetActiveWave();
  int const editMode = GetActiveMidSideMode();
  // CanApply lets a modal dialog through without an active file, so the document still has to be
  // checked for null.
  if (!document || !document->CanStartProcessing(true))
    return;
  try
  {
    auto const [start, end] = GetProcessRange(*document, nullptr);
    NormalizeLevel(*document, this, document->GetEditChannels(), start, end, m_config, editMode);
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
}

TNormalizerDialog* ShowNormalizerDialog(QWidget* parent, QString const& name)
{
  return ShowToolDialogOf<TNormalizerDialog>(parent, name);
}

TNormalizerDialog* OpenNormalizerDialog(QWidget* parent)
{
  return ShowNormalizerDialog(parent, QStringLiteral("Normalizer"));
}
