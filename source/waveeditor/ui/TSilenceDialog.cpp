/*
 * Edits a TSilenceConfig and runs it on the file that is active when Apply is pressed.
 * UpdateControls moves the config into the widgets and CommitControls moves it back.
 * _TargetChanged fits the destination buttons to the active file's selection and cursor, while
 * _DesiredDestination records what the user clicked, so that a choice the file rules out for a
 * while can return later.
 */
#include "source/waveeditor/ui/TSilenceDialog.h"

#include "core/files/TAutoSetting.h"
#include "platform/ambrel/PresetCommands.h"
#include "platform/ambrel/RadioGroup.h"
#include "source/audiofile/ui/AudioFileSelector.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/views/WaveEditorFunctions.h"

namespace
{
TAutoSetting s_silencePresetLink("AutoRegisterPreset", &RegisterSilencePresetLink, nullptr);
} // namespace

void RegisterSilencePresetLink()
{
  RegisterPresetLink("ActSilence", {"ActExplicitSilence", [] { return std::make_unique<TSilenceConfig>(); }});
}

TSilenceDialog::TSilenceDialog(QWidget* parent, BModal modal) : TWaveBaseDialog(parent, modal)
{
  // Set before the dialog is first shown, because changing the window flags of a visible widget
  // hides it.
  if (!modal)
    setWindowFlags(windowFlags() | Qt::Tool);
  setupUi(this);
  if (!modal)
    HideCloseButton(m_buttonBox);
  SetCommonButtonIcons(m_buttonBox, modal ? 3 : 0);
  m_presetBox->Init(this, &m_config, true);
  m_presetBox->hide();
  BindTimeEdit(m_silenceLength);
  RadioGroup::Define(m_mode, TSilenceConfig::EInsertAtCursor)
      .Add(m_replaceSel, TSilenceConfig::EReplaceSelection)
      .Add(m_insert, TSilenceConfig::EInsertAtCursor)
      .Add(m_untilCursor, TSilenceConfig::EFromEndToCursor);
  m_ambiance->hide();
  InitAudioFileSelector(m_noiseFiles, this, QStringLiteral("NoiseFiles"));
  m_noiseFileName->SetFileSelector(&m_noiseFiles);
  connect(m_asSelection, &QCheckBox::toggled, this, &TSilenceDialog::UpdateLengthEnabled);
  // Uses clicked, not toggled: setChecked in _TargetChanged does not emit clicked, so a forced
  // change of button never overwrites the user's remembered choice.
  for (QRadioButton* button : {m_replaceSel, m_insert, m_untilCursor})
    connect(button, &QRadioButton::clicked, this, &TSilenceDialog::_DesiredDestination);
  // The element type is spelled out because the pointers have different classes and no common type
  // could be deduced.
  for (QWidget* control :
       std::initializer_list<QWidget*>{m_trueSilence, m_asFile, m_noiseFileName->GetEdit(), m_gain,
                                       m_asSelection, m_silenceLength, m_canFade, m_fadeTime})
    WatchPresetChange(control);
  UpdateControls();
  // Read after UpdateControls, whose _TargetChanged settles which button is checked at the start.
  m_desiredDestination = RadioGroup::GetSelectedInt(m_mode, TSilenceConfig::EInsertAtCursor);
  _CheckCanApply();
  QueuedAdjustSize(false);
}

TSilenceDialog::~TSilenceDialog() = default;

// With an active file that has no selection the length stays editable even if m_asSelection is
// checked, since there is no selection to take a length from. In the other cases the check box
// decides.
void TSilenceDialog::UpdateLengthEnabled()
{
  TWave* document = GetActiveWave();
  if (document && !document->HasSelection())
    m_silenceLength->setEnabled(true);
  else
    m_silenceLength->setEnabled(!m_asSelection->isChecked());
}

void TSilenceDialog::UpdateControls()
{
  {
    TScopedUpdate const update(*this);
    m_silenceLength->SetInitValueInt64(m_config.m_length);
    m_fadeTime->SetValueMs(m_config.m_fadeTime);
    m_canFade->setChecked(m_config.m_fade);
    m_asSelection->setChecked(m_config.m_asSelection);
  }
  // Comes after the fields are filled, because it reaches UpdateLengthEnabled, which reads
  // m_asSelection.
  _TargetChanged();
}

void TSilenceDialog::CommitControls()
{
  CommitData();
  m_config.m_length = frame_t(m_silenceLength->GetSafeValueInt64());
  m_config.m_fadeTime = m_fadeTime->GetValueMs();
  m_config.m_fade = m_canFade->isChecked();
  m_config.m_asSelection = m_asSelection->isChecked();
  m_config.m_type = 0;
  m_config.m_destination = RadioGroup::GetSelectedInt(m_mode, TSilenceConfig::EInsertAtCursor);
}

void TSilenceDialog::_TargetChanged()
{
  TWave* document = GetActiveWave();
  bool selection = false;
  bool beyondEnd = false;
  if (document)
  {
    selection = document->HasSelection();
    // A cursor exactly at the end still counts as inside: with a length of 1000, position 1000
    // allows inserting, and 1001 allows only filling from the end to the cursor. The two buttons
    // are thus never enabled together while a file is active.
    beyondEnd = document->GetCursorPosition() > document->GetLength();
    m_replaceSel->setEnabled(selection);
    m_asSelection->setEnabled(selection);
    m_insert->setEnabled(!beyondEnd);
    m_untilCursor->setEnabled(beyondEnd);
  }
  else
  {
    m_replaceSel->setEnabled(false);
    m_insert->setEnabled(true);
    m_untilCursor->setEnabled(false);
    m_asSelection->setEnabled(false);
  }
  UpdateLengthEnabled();
  if (m_desiredDestination == TSilenceConfig::EReplaceSelection && selection)
    m_replaceSel->setChecked(true);
  else if (m_desiredDestination == TSilenceConfig::EFromEndToCursor && beyondEnd)
    m_untilCursor->setChecked(true);
  RadioGroup::SelectFirstEnabled(m_mode);
  // Keeps the config's destination in step with the buttons without waiting for CommitControls.
  m_config.m_destination = RadioGroup::GetSelectedInt(m_mode, TSilenceConfig::EInsertAtCursor);
}

void TSilenceDialog::_DesiredDestination()
{
  m_desiredDestination = RadioGroup::GetSelectedInt(m_mode, m_desiredDestination);
}

bool TSilenceDialog::CanApply()
{
  return IsModal() || !IsNoActiveWave();
}

void TSilenceDialog::Apply()
{
  if (!CanApply())
    return;
  TWave* document = GetActiveWave();
  // RunSilence works from m_config, not from the widgets, so the fields must be committed first.
  CommitControls();
  RunSilence(this, document, m_config, false, GetMidSideMode(document));
}

TSilenceDialog* ShowSilenceDialog(QWidget* parent, QString const& name)
{
  return ShowToolDialogOf<TSilenceDialog>(parent, name);
}

TSilenceDialog* OpenSilenceDialog(QWidget* parent)
{
  return ShowSilenceDialog(parent, QStringLiteral("Silence"));
}
