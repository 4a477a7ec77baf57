// The record window's meters: its own meter manager, fed by the recorder with every device block, and
// the level or spectrum pane in the meter area.
#include "platform/ambrel/TApplication.h"
#include "source/meters/TAudioMeterManager.h"
#include "source/meters/ui/TLevelMeterConfigDialog.h"
#include "source/meters/ui/TLevelMeterPane.h"
#include "source/meters/ui/TSpectroscopePane.h"
#include "source/transport/ui/RecordDialog.h"

#include <QGridLayout>

// Keeps at most one meter pane in the layout and brings the recorder, the meter manager and that
// pane back in step whenever the type or the settings change. SetUpMeters has to run first, as
// rebuilding and feeding do nothing without a manager. RebuildMeterPane detaches the recorder,
// swaps the pane, attaches the recorder again and restarts the feed; a changed level meter setting
// restarts the feed too.
void TRecordDialog::SetUpMeters()
{
  // The recording stream takes the window's format (GetRecordDialogSamplePattern).
  MeterTransportHooks().recordFormat = [](TSamplePattern* pattern)
  { return GetRecordDialogSamplePattern(pattern); };
  m_meterManager = std::make_shared<TAudioMeterManager>(1);
  if (g_app)
    m_meterManager->AttachDisplayNotifier(&g_app->GetDisplayNotifier());
  m_meterManager->SetSource(TAudioMeterManager::ESourceRecording);
}

void TRecordDialog::RestartMeterFeeding()
{
  if (!m_meterManager)
    return;
  TSamplePattern const pattern = GetRecordingPattern();
  m_meterManager->StartFeeding(&pattern, TAudioMeterManager::EStreamRecording, true, -1);
}

void TRecordDialog::RebuildMeterPane()
{
  if (!m_meterManager)
    return;
  // The recorder meters nothing while the panes change.
  m_recorder->SetMeterManager(nullptr);
  if (m_config.m_meterType == 1)
  {
    if (m_levelPane)
    {
      // The manager holds a pointer to a meter inside the pane, so it must drop it before the pane
      // is deleted.
      m_meterManager->RemoveMeter(&m_levelPane->GetLevelMeter());
      delete m_levelPane;
      m_levelPane = nullptr;
    }
    // With type 1 already showing, the pane is kept and only the feed restarts.
    if (!m_spectrumPane)
    {
      m_spectrumPane = new TSpectroscopePane(m_meterRecipient, *m_meterManager, 0, true);
      m_meterLayout->addWidget(m_spectrumPane, 0, 0);
      m_meterManager->AddRawMeter(&m_spectrumPane->GetSpectroscope());
    }
  }
  else
  {
    // Every type other than 1 gets the level pane.
    if (m_spectrumPane)
    {
      m_meterManager->RemoveRawMeter(&m_spectrumPane->GetSpectroscope());
      delete m_spectrumPane;
      m_spectrumPane = nullptr;
    }
    if (!m_levelPane)
    {
      m_levelPane = new TLevelMeterPane(m_meterRecipient, *m_meterManager, 0, &m_config.m_levelMeter);
      m_meterLayout->addWidget(m_levelPane, 0, 0);
      m_meterManager->AddMeter(&m_levelPane->GetLevelMeter());
    }
  }
  // Attached only now, when the new pane's meter is registered.
  m_recorder->SetMeterManager(m_meterManager);
  RestartMeterFeeding();
}

void TRecordDialog::ShowMeterOptions()
{
  if (m_spectrumPane && m_config.m_meterType == 1)
  {
    if (SpectroscopeRecordRangeMenu(m_meterOptions))
      m_spectrumPane->Refresh();
    return;
  }
  if (!m_levelPane)
    return;
  // Edited as a copy: changing m_config directly would make TakeLevelMeterConfig see equal
  // settings and skip the update.
  TLevelMeterConfig edited = m_config.m_levelMeter;
  EditLevelMeterSettings(
      this, &edited,
      [](TLevelMeterConfig* config, void* window)
      { static_cast<TRecordDialog*>(window)->TakeLevelMeterConfig(*config); },
      this, nullptr);
}

void TRecordDialog::TakeLevelMeterConfig(TLevelMeterConfig const& config)
{
  if (config == m_config.m_levelMeter)
    return;
  m_config.m_levelMeter = config;
  if (m_levelPane)
  {
    m_levelPane->SetConfig(config);
    m_levelPane->Refresh();
  }
  RestartMeterFeeding();
}

void TRecordDialog::ShutDownMeters()
{
  // Only the recorder lets go here; the window keeps its manager and pane.
  m_recorder->SetMeterManager(nullptr);
}
