/*
 * Supplies what the audio processing dialogs share: a time format for their time entries, and
 * notice of changes in the active file. TAudioObjectDialog gives empty answers to the time format
 * queries, and TWaveBaseDialog overrides them by forwarding to the main workspace. Signals are
 * connected in the constructors, and derived dialogs react by overriding _TargetChanged,
 * OnDestroyedWave or _OnNewTimeFormat.
 */
#include "source/waveeditor/ui/TWaveBaseDialog.h"

#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/preferences/ui/ValueEditControls.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/TMainWorkspace.h"

TAudioObjectDialog::TAudioObjectDialog(QWidget* parent, BModal modal)
    : TDialog(parent, EStandaloneDialog, ModalModelessFlags(modal)), m_modal(modal)
{
  connect(&GetNotifier(), &TTimeFormatNotifier::SignalNewTimeFormat, this,
          &TAudioObjectDialog::_OnNewTimeFormat);
}

TAudioObjectDialog::~TAudioObjectDialog() = default;

void TAudioObjectDialog::InitModeless()
{
  if (!m_modal)
    InitModelessSys();
}

void TAudioObjectDialog::BindTimeEdit(TTimeEditControl* control)
{
  if (control)
    control->SetTimeFormatSupplier(this);
}

// False tells the requester that there is no format, so format and metrics are left untouched.
bool TAudioObjectDialog::QueryTimeFormat(ETimeFormat&, TTimeMetrics&, QObject*)
{
  return false;
}

QString TAudioObjectDialog::LengthToString(frame_t)
{
  return QString();
}

QString TAudioObjectDialog::PositionToString(frame_t, bool)
{
  return QString();
}

void TAudioObjectDialog::_OnNewTimeFormat(ETimeFormat, TTimeMetrics const&) {}

TWaveBaseDialog::TWaveBaseDialog(QWidget* parent, BModal modal) : TAudioObjectDialog(parent, modal)
{
  InitModeless();
  // Connected ahead of the modal return below, so modal dialogs hear of destroyed documents too.
  if (TDocManager* manager = GetApplicationDocManager())
    connect(manager, &TDocManager::SignalDestroyedDocument, this, &TWaveBaseDialog::_DestroyedDocument);
  if (modal)
    return;
  // Qt runs slots in the order they were connected, so the Apply check comes before _TargetChanged
  // on each signal.
  ConnectWaveSignals(&g_waveSignaler, this, SLOT(_CheckCanApply()));
  ConnectWaveSignals(&g_waveSignaler, this, SLOT(_TargetChanged()));
  // Signal to signal: a format change in the workspace is emitted again by this dialog's own
  // notifier, which the base constructor has connected to _OnNewTimeFormat.
  if (TMainWorkspace* workspace = GetMainWorkspace())
    connect(&workspace->GetNotifier(), &TTimeFormatNotifier::SignalNewTimeFormat, &GetNotifier(),
            &TTimeFormatNotifier::SignalNewTimeFormat);
}

TWaveBaseDialog::~TWaveBaseDialog() = default;

TWave* TWaveBaseDialog::GetActiveWave()
{
  TWaveView* view = g_waveSignaler.GetActiveView();
  return view ? view->GetWave() : nullptr;
}

bool TWaveBaseDialog::QueryTimeFormat(ETimeFormat& format, TTimeMetrics& metrics, QObject* requester)
{
  TMainWorkspace* workspace = GetMainWorkspace();
  return workspace && workspace->QueryTimeFormat(format, metrics, requester);
}

QString TWaveBaseDialog::LengthToString(frame_t length)
{
  TMainWorkspace* workspace = GetMainWorkspace();
  return workspace ? workspace->LengthToString(length) : QString();
}

QString TWaveBaseDialog::PositionToString(frame_t position, bool withOrigin)
{
  TMainWorkspace* workspace = GetMainWorkspace();
  return workspace ? workspace->PositionToString(position, withOrigin) : QString();
}

void TWaveBaseDialog::OnDestroyedWave(TWave&) {}

void TWaveBaseDialog::_DestroyedDocument(TDocument& document)
{
  // The factory's kind name and the cast must both say audio file; any other document, or one
  // without a factory, is ignored.
  TDocFactory const* factory = document.GetFactory();
  if (factory && factory->GetKindName() == TWaveFactory::kKindName)
    if (auto* wave = dynamic_cast<TWave*>(&document))
      OnDestroyedWave(*wave);
}

void TWaveBaseDialog::_TargetChanged() {}

void ShowToolDialog(QDialog* dialog)
{
  if (!dialog)
    return;
  // Showing a visible dialog again does nothing, so a reused dialog is simply raised.
  dialog->show();
  RaiseTopWindow(dialog, true);
}
