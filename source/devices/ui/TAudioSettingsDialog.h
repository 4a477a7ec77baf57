// TAudioSettingsDialog: the "VST Audio Connections" dialog: the audio device, the names and device
// ports of the two playback and record channels and of monitoring, the preferred sample rate, the
// buffer number, short fades and the driver release mode. It edits a private copy of the connection
// settings; a device change is applied at once, the rest when the dialog commits. Main thread only.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/devices/ui/Ui_AudioStreamingSettingsDialog.h"

#include <functional>

class QSignalMapper;
class TDialogAdapter;

// What the dialog asks of the device engine; the engine's own functions by default.
struct TAudioSettingsServices
{
  std::function<bool()> hasReadyAudioDevice;
  std::function<void(TAudioStreamingConfig const*)> applyConfig;
  std::function<void()> enumerateDevices;
  std::function<void()> releaseDevice;
  std::function<void(TAudioStreamingConfig&)> saveAsLastUsed;
};
TAudioSettingsServices& GetAudioSettingsServices();
void ResetAudioSettingsServices();

// False, with a self-closing notice and the record window raised, while playback, recording or
// monitoring run; false without a device engine; else the device is ensured, the devices listed, true.
bool CanEditAudioConnections();
TDialogAdapter* CreateAudioSettingsDialogAdapter(QWidget* parent);

class TAudioSettingsDialog : public TDialog, public Ui::AudioStreamingSettingsDialog
{
  Q_OBJECT

public:
  // The buffer sizes of the MME variant.
  static std::vector<int> BufferSizes();

  TAudioSettingsDialog(QWidget* parent, TAudioStreamingConfig const& config, BEmbeddedDialog embedded);
  ~TAudioSettingsDialog() override;

  void FillDeviceList();
  void UpdateControls() override;
  void SaveData() override;
  void CommitConfig() override;

public slots:
  void _ResetDriverOnSampleRateChange(bool checked);
  void _Refresh();
  void _NewPlaybackDevice();
  void _NewRecordDevice();
  void _NewExtDevice();
  void _ControlPanel();
  void _ApplyConfig();
  void _KestroOutSelected(int row);
  void _KestroInSelected(int row);
  void _KestroMonitorSelected(int row);
  void _KestroExtOutSelected(int row);
  void _KestroExtInSelected(int row);
  void _SpeakerConfig1();
  void _SpeakerConfig2();

protected:
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  QByteArray SelectedDeviceId() const;
  void FillPortCombo(QComboBox* combo, TKestroDevice const* device, bool outputs, int selectedPort);
  TKestroDevice const* FindDevice(QByteArray const& id) const;
  void StartTimer();
  // The preferred-rate combo with every rate offered, 44100 selected until the settings are shown.
  void SetupSampleRateComboBox();

  TAudioStreamingConfig m_config;
  QLabel* m_outLabels[8];
  QLineEdit* m_outNames[8];
  QComboBox* m_outPorts[8];
  QSignalMapper* m_outMapper = nullptr;
  QLineEdit* m_inNames[8];
  QComboBox* m_inPorts[8];
  QComboBox* m_monitorPorts[8];
  QSignalMapper* m_inMapper = nullptr;
  QSignalMapper* m_monitorMapper = nullptr;
  int m_timerId = 0;
  int m_speakerSet = 0;
};

// Keeps one port in at most one row of a table: the rows 0 and 1 of a port table.
void ResolvePortConflict(QComboBox* const* rows, int row);
