/*
 * Puts an envelope editor, a preset box and the Apply button around one TLevelEnvelopeConfig. The
 * control and the preset box are both given pointers into m_config, so an edit needs no copying:
 * the scene's change signal only marks the config as changed and refreshes the preset box and the
 * title. Apply() then reads the envelope from the same config. The dialog itself keeps no wave and
 * asks for the active one each time.
 */
#include "source/markers/ui/TLevelEnvelopeDialog.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TAutoSetting.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/PresetCommands.h"
#include "platform/ambrel/TPresetBox.h"
#include "source/documents/TWave.h"
#include "source/markers/ui/TWaveEnvelopeControl.h"
#include "source/waveeditor/views/WaveEditorFunctions.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>

#include <memory>

namespace
{
// The registration hangs on this static object, so the preset link exists without any dialog
// having been opened.
TAutoSetting s_levelEnvelopePresetLink("AutoRegisterPreset", &RegisterLevelEnvelopePresetLink, nullptr);

bool HasProcessRange(TWave const* document)
{
  return document && document->HasProcessRange(false);
}
} // namespace

void RegisterLevelEnvelopePresetLink()
{
  // The factory makes a fresh config on each call, so a preset that is run as a command does not
  // touch the config of an open dialog.
  RegisterPresetLink("ActWaveLevelEnvelope",
                     {"ActExplicitLevelEnvelope", [] { return std::make_unique<TLevelEnvelopeConfig>(); }});
}

TLevelEnvelopeDialog::TLevelEnvelopeDialog(QWidget* parent, BModal modal) : TWaveBaseDialog(parent, modal)
{
  setWindowFlags(windowFlags() | Qt::Tool);
  setObjectName(QStringLiteral("LevelEnvelope"));
  resize(747, 348);
  setSizeGripEnabled(true);
  setProperty("WhatsThisButton", QStringLiteral("topRight"));
  auto* grid = new QGridLayout(this);
  grid->setObjectName(QStringLiteral("gridLayout_2"));
  QMargins margins = grid->contentsMargins();
  margins.setTop(2);
  grid->setContentsMargins(margins);
  auto* top = new QHBoxLayout;
  top->setObjectName(QStringLiteral("horizontalLayout_3"));
  m_envelopeControl = new TWaveEnvelopeControl(this);
  m_envelopeControl->setObjectName(QStringLiteral("m_envelopeControl"));
  m_envelopeControl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_envelopeControl->setMinimumWidth(150);
  top->addWidget(m_envelopeControl);
  grid->addLayout(top, 0, 0);
  auto* bottom = new QHBoxLayout;
  bottom->setObjectName(QStringLiteral("horizontalLayout"));
  m_presetBox = new TPresetBox(this);
  m_presetBox->setObjectName(QStringLiteral("m_presetBox"));
  m_presetBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  m_presetBox->setProperty("TempPresetsAllowed", QVariant(true));
  bottom->addWidget(m_presetBox);
  bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  m_buttonBox = new QDialogButtonBox(this);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  m_buttonBox->setOrientation(Qt::Horizontal);
  m_buttonBox->setStandardButtons(QDialogButtonBox::Apply | QDialogButtonBox::Close | QDialogButtonBox::Help);
  bottom->addWidget(m_buttonBox);
  grid->addLayout(bottom, 1, 0);
  setWindowTitle(QCoreApplication::translate("LevelEnvelope", "Envelope"));

  HideCloseButton(m_buttonBox);
  SetCommonButtonIcons(m_buttonBox, 0);
  m_presetBox->Init(this, &m_config, true);
  // The custom action needs the workspace's action registry; without a workspace the preset box
  // simply goes without it.
  if (TMainWorkspace* workspace = GetMainWorkspace())
    m_presetBox->AllowCustomAction(
        {"ActExplicitLevelEnvelope", &workspace->GetActionRegistry(), "MenuBarWave", 23, 1});
  // The control works on the config's own envelopes. m_config must therefore not be replaced by
  // another object while the control is in use.
  m_envelopeControl->SetEnvelope(&m_config.m_envelopes);
  // Connected after SetEnvelope(), so a signal sent during that call could not mark the untouched
  // config as changed.
  connect(m_envelopeControl->Scene(), &TWaveEnvelopeScene::SignalEnvelopeChange, this,
          &TLevelEnvelopeDialog::_ChangedPreset);
  _CheckCanApply();
}

TLevelEnvelopeDialog::~TLevelEnvelopeDialog() = default;

void TLevelEnvelopeDialog::UpdateControls()
{
  m_envelopeControl->Refresh();
  _UpdateTitle();
}

bool TLevelEnvelopeDialog::CanApply()
{
  return HasProcessRange(GetActiveWave());
}

void TLevelEnvelopeDialog::Apply()
{
  // Checked again at the moment of use: the dialog is modeless, so the active wave or its range
  // may have changed since the button was last enabled.
  if (!CanApply())
    return;
  TWave* document = GetActiveWave();
  int const midSide = GetMidSideMode(document);
  if (!document || !document->CanStartProcessing(true))
    return;
  try
  {
    // The range is fetched inside the try block, so a TException from finding it is reported to
    // the user just like one from the processing. Other exception types pass through. Only the
    // first envelope of the config is applied.
    auto const [start, end] = GetProcessRange(*document, nullptr);
    ApplyLevelEnvelope(*document, this, document->GetEditChannels(), start, end, m_config.m_envelopes[0],
                       midSide);
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
}

// Nothing to release: no member of the dialog holds a wave, and CanApply() and Apply() fetch the
// active one anew.
void TLevelEnvelopeDialog::OnDestroyedWave(TWave&) {}

void TLevelEnvelopeDialog::_TargetChanged() {}

void TLevelEnvelopeDialog::_ChangedPreset()
{
  // Changes signalled during an update are not the user's edits, so they must not flag the preset
  // as changed.
  if (IsUpdating())
    return;
  m_config.SetChanged(true);
  m_presetBox->Refresh();
  _UpdateTitle();
}

void TLevelEnvelopeDialog::_UpdateTitle()
{
  UpdateTitle();
}

TLevelEnvelopeDialog* TLevelEnvelopeDialog::Open(QWidget* mainWindow)
{
  // The name equals the object name set in the constructor; change both together.
  return ShowToolDialogOf<TLevelEnvelopeDialog>(mainWindow, QStringLiteral("LevelEnvelope"));
}

void TLevelEnvelopeDialog::ApplyPresetFile(QWidget* parent, TWave* document, QString const& presetFile,
                                           int32_t midSide)
{
  // Runs from the stored file alone, with no dialog involved. A TException ends in a warning here,
  // so the caller gets no sign that the preset failed.
  try
  {
    RunExplicitLevelEnvelope(parent, document, presetFile, midSide);
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
}
