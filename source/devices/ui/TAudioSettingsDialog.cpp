/*
 * Edits a private copy of the streaming configuration, m_config, and moves it to the global one.
 * UpdateControls carries m_config into the widgets and SaveData carries the widgets back;
 * _ApplyConfig and CommitConfig then copy it over *g_audioStreamingConfig and reach the device
 * through a replaceable set of service functions. Choosing a device refills the port combos from
 * that device's port names and the ports stored for the current speaker set. While the timer runs,
 * it watches g_rebuildDeviceList and calls _Refresh when the device list has to be built again.
 */
#include "source/devices/ui/TAudioSettingsDialog.h"

#include "core/runtime/TVector.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/PresetLastUsed.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/KestroStreaming.h"
#include "source/devices/StreamingServices.h"
#include "source/devices/TAbstractKestroEngine.h"
#include "source/devices/TKestroDevice.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/preferences/ui/SampleRateCombo.h"
#include "source/transport/Playback.h"
#include "source/transport/ui/RecordDialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSignalMapper>
#include <QTimer>
#include <QTimerEvent>

namespace
{
// A device with this identifier is handled apart: the playback and record groups switch to page 1,
// and its port combos are neither filled nor saved.
char const* const kMmeId = "MME-Id";
int const kTimerMs = 250;

TAudioSettingsServices DefaultServices()
{
  TAudioSettingsServices services;
  services.hasReadyAudioDevice = [] { return HasReadyAudioDevice(); };
  services.applyConfig = [](TAudioStreamingConfig const* config) { ApplyAudioStreamingConfig(config); };
  services.enumerateDevices = []
  {
    if (g_kestroDevices)
      GetKestroDevices(g_kestroDevices, nullptr);
  };
  services.releaseDevice = [] { ReleaseStreamingDevice(); };
  services.saveAsLastUsed = [](TAudioStreamingConfig& config) { SaveAsLastUsedPreset(config); };
  return services;
}

// Built on first use and kept for the life of the program. Callers get a reference, so a function
// replaced through GetAudioSettingsServices takes effect at the next call made here.
TAudioSettingsServices& Services()
{
  static TAudioSettingsServices services = DefaultServices();
  return services;
}

QString Unused()
{
  return QCoreApplication::translate("Audio", "Unused");
}

// The device library's devices (the null device, ALSA) open no control panel of their own: a button
// for one would do nothing.
bool HasControlPanel(TKestroDevice const*)
{
  return false;
}

// A preset may store fewer ports than there are rows; a row past the end counts as unused, -1.
// With ports {4}, row 0 gives 4 and row 1 gives -1.
int PortAt(TPortVector const& ports, int row)
{
  return row >= 0 && size_t(row) < ports.size() ? ports[size_t(row)] : -1;
}

int SelectedPort(QComboBox const* combo)
{
  return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

// The fallback decides what an unknown value looks like: -1 leaves the combo without a selection,
// 0 picks its first entry, which in the port combos is the unused one.
void SelectData(QComboBox* combo, QVariant const& data, int fallbackIndex)
{
  int const index = combo->findData(data);
  combo->setCurrentIndex(index >= 0 ? index : fallbackIndex);
}

// Grows the vector so that the set exists: asking an empty vector for set 2 makes three entries
// and returns the last. The set must not be negative, and the reference holds only until the
// vector grows again.
template<typename T> T& AtSet(std::vector<T>& sets, int set)
{
  if (sets.size() <= size_t(set))
    sets.resize(size_t(set) + 1);
  return sets[size_t(set)];
}

// Decides whether applying would change anything. Fields outside this comparison can differ and
// the result is still true, which is why CommitConfig copies the configuration even then.
bool SameEditableState(TAudioStreamingConfig const& a, TAudioStreamingConfig const& b)
{
  return a.HasSameConnections(b) && a.shortFades == b.shortFades && a.releaseMode == b.releaseMode &&
         a.sampleRateAction == b.sampleRateAction;
}
} // namespace

TAudioSettingsServices& GetAudioSettingsServices()
{
  return Services();
}

void ResetAudioSettingsServices()
{
  Services() = DefaultServices();
}

// Answers whether the dialog may open. A running playback or recording refuses with a notice and
// brings the record dialog forward; a missing engine refuses without one. On success the device
// list has just been enumerated, so a dialog built next fills its combo from it.
bool CanEditAudioConnections()
{
  if (IsPlaybackActive() || g_recorderRunning.load())
  {
    // The notice is also the timer's receiver, so if it is closed and deleted within the two
    // seconds, the pending call is dropped.
    if (QWidget* notice = InfoNotice(QCoreApplication::translate(
            "TAudioSettingsDialog",
            "Playback, recording and monitoring must be inactive to change these parameters.")))
      QTimer::singleShot(2000, notice, &QWidget::close);
    RaiseRecordDialog();
    return false;
  }
  if (!g_kestroEngine)
    return false;
  EnsureAudioDevice();
  Services().enumerateDevices();
  return true;
}

TDialogAdapter* CreateAudioSettingsDialogAdapter(QWidget* parent)
{
  // A null global configuration gives a default one, so the dialog has something to show;
  // _ApplyConfig and CommitConfig then do nothing.
  TAudioStreamingConfig const config =
      g_audioStreamingConfig ? *g_audioStreamingConfig : TAudioStreamingConfig();
  return new TDialogAdapter(parent, new TAudioSettingsDialog(parent, config, EEmbeddedDialog));
}

// The step doubles at each listed size, which gives two entries per doubling from 2048 on: 512,
// 1024, 1536, 2048, 3072, 4096, 6144, 8192 and so on up to 49152 and 65536.
std::vector<int> TAudioSettingsDialog::BufferSizes()
{
  std::vector<int> sizes;
  int step = 512;
  for (int size = 512; size <= 65536; size += step)
  {
    sizes.push_back(size);
    if (size == 2048 || size == 4096 || size == 8192 || size == 16384 || size == 32768)
      step *= 2;
  }
  return sizes;
}

TAudioSettingsDialog::TAudioSettingsDialog(QWidget* parent, TAudioStreamingConfig const& config,
                                           BEmbeddedDialog embedded)
    : TDialog(parent, embedded,
              Qt::Sheet | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_config(config)
{
  // The engine's set indexes the preset's per-set vectors: a bounded index, whatever it answers.
  m_speakerSet = std::clamp(GetStreamingSpeakerSet(nullptr), 0, 15);
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  setWindowIcon(QApplication::windowIcon());
  if (embedded)
  {
    m_buttonBox->hide();
    setSizeGripEnabled(false);
  }
  else
    SetCommonButtonIcons(m_buttonBox);
  m_presetBox->Init(this, &m_config, true);

  for (int row = 0; row < 8; ++row)
  {
    m_outLabels[row] = m_labelOut[row];
    m_outNames[row] = m_kestroOutLabel[row];
    m_outPorts[row] = m_kestroOut[row];
    m_inNames[row] = m_kestroInLabel[row];
    m_inPorts[row] = m_kestroIn[row];
    m_monitorPorts[row] = m_kestroMonitor[row];
  }
  FillDeviceList();
  // Two channels per table.
  for (int row = 2; row < 8; ++row)
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_outLabels[row], m_outNames[row], m_outPorts[row], m_inNames[row],
                                         m_inPorts[row], m_monitorPorts[row]})
      widget->hide();

  // Each mapper turns the index change of a combo into a call that carries the row, so that one
  // slot serves both channels.
  m_outMapper = new QSignalMapper(this);
  m_inMapper = new QSignalMapper(this);
  m_monitorMapper = new QSignalMapper(this);
  for (int row = 0; row < 2; ++row)
  {
    connect(m_outPorts[row], SIGNAL(currentIndexChanged(int)), m_outMapper, SLOT(map()));
    m_outMapper->setMapping(m_outPorts[row], row);
    connect(m_inPorts[row], SIGNAL(currentIndexChanged(int)), m_inMapper, SLOT(map()));
    m_inMapper->setMapping(m_inPorts[row], row);
    connect(m_monitorPorts[row], SIGNAL(currentIndexChanged(int)), m_monitorMapper, SLOT(map()));
    m_monitorMapper->setMapping(m_monitorPorts[row], row);
  }
  connect(m_outMapper, SIGNAL(mapped(int)), this, SLOT(_KestroOutSelected(int)));
  connect(m_inMapper, SIGNAL(mapped(int)), this, SLOT(_KestroInSelected(int)));
  connect(m_monitorMapper, SIGNAL(mapped(int)), this, SLOT(_KestroMonitorSelected(int)));

  m_surroundChannels->setText(QString());
  m_outLabels[0]->setText(tr("Left"));
  m_outLabels[1]->setText(tr("Right"));

  for (int size : BufferSizes())
    m_bufferSize->addItem(QString::number(size), size);

  m_mmeOptions->hide();
  SetupSampleRateComboBox();
  m_releaseDriverWhenOrvumbra->setEnabled(false);

  // The form's own connections, in the order the device combo's slots run.
  connect(m_device, SIGNAL(currentIndexChanged(int)), this, SLOT(_NewPlaybackDevice()));
  connect(m_device, SIGNAL(currentIndexChanged(int)), this, SLOT(_NewRecordDevice()));
  connect(m_device, SIGNAL(currentIndexChanged(int)), this, SLOT(_NewExtDevice()));
  connect(m_refresh, SIGNAL(clicked()), this, SLOT(_Refresh()));
  connect(m_outputSetup, SIGNAL(currentIndexChanged(int)), this, SLOT(_SpeakerConfig1()));
  connect(m_outputSetup2, SIGNAL(currentIndexChanged(int)), this, SLOT(_SpeakerConfig2()));
  connect(m_resetDriverWithSampleRate, SIGNAL(clicked(bool)), this,
          SLOT(_ResetDriverOnSampleRateChange(bool)));

  // Comes before the preset-change watches and the queued _ApplyConfig connection below, so the
  // first filling of the controls sets off neither. It also needs the device list and the buffer
  // sizes to be in their combos already, since it selects by item data.
  UpdateControls();

  for (QWidget* widget : std::initializer_list<QWidget*>{
           m_device, m_sampleRate, m_mmePlaybackPort, m_mmeRecordPort, m_bufferSize, m_playBufferNumber,
           m_playbackFading, m_releaseDriver, m_releaseDriverWhenAppNotActive})
    WatchPresetChange(widget);
  for (int row = 0; row < 2; ++row)
    for (QWidget* widget : std::initializer_list<QWidget*>{m_outNames[row], m_outPorts[row], m_inNames[row],
                                                           m_inPorts[row], m_monitorPorts[row]})
      WatchPresetChange(widget);

  m_onDemandInitControl->hide();
  m_resetDriverWithSampleRate->hide();
  m_outputSetupName->hide();
  m_outputSetup->hide();
  m_outputSetup2->hide();
  UpdateTitle();

  // Queued: the page refills and the preset-change watch of the same change run first.
  connect(m_controlPanel, SIGNAL(clicked()), this, SLOT(_ControlPanel()), Qt::QueuedConnection);
  connect(m_device, SIGNAL(currentIndexChanged(int)), this, SLOT(_ApplyConfig()), Qt::QueuedConnection);

  // The pages after the removed one move down by one index. removeTab does not delete the page
  // widget, so controls on it can still be read and set.
  m_tabs->removeTab(2);
  AdjustHeightLater();
  StartTimer();
}

TAudioSettingsDialog::~TAudioSettingsDialog()
{
  if (m_timerId != 0)
    killTimer(m_timerId);
}

// Does nothing while a timer runs, so the constructor and showEvent can both call it without
// leaving a second timer behind.
void TAudioSettingsDialog::StartTimer()
{
  if (m_timerId == 0)
    m_timerId = startTimer(kTimerMs, Qt::CoarseTimer);
}

void TAudioSettingsDialog::SetupSampleRateComboBox()
{
  // The pick is read back from the combo when the dialog saves.
  FillSampleRateCombo(m_sampleRate, 44100, [](int) {});
  SelectSampleRateInCombo(m_sampleRate, 44100, BDoBlockSignals);
}

// Signals are blocked because clearing and adding would otherwise run the device slots on a
// half-filled list. The caller must run UpdateControls afterwards to select the configured device
// and refill the ports.
void TAudioSettingsDialog::FillDeviceList()
{
  QSignalBlocker const blocker(m_device);
  m_device->clear();
  if (!g_kestroDevices)
    return;
  for (TKestroDevice const& device : *g_kestroDevices)
    m_device->addItem(device.name, device.identifier);
}

QByteArray TAudioSettingsDialog::SelectedDeviceId() const
{
  return m_device->currentIndex() < 0 ? QByteArray() : m_device->currentData().toByteArray();
}

// The result points into the global device list, so it must not be kept across a new enumeration.
// An empty id, a missing list and an unknown device all give null.
TKestroDevice const* TAudioSettingsDialog::FindDevice(QByteArray const& id) const
{
  if (!g_kestroDevices || id.isEmpty())
    return nullptr;
  for (TKestroDevice const& device : *g_kestroDevices)
    if (device.identifier == id)
      return &device;
  return nullptr;
}

// The item data is the port index, one less than the combo's row, because the unused entry with -1
// comes first. A stored port the device lacks, such as 5 on a device with two outputs, falls back
// to that entry. Without a device the combo is empty and disabled, and SelectedPort reads it as
// -1.
void TAudioSettingsDialog::FillPortCombo(QComboBox* combo, TKestroDevice const* device, bool outputs,
                                         int selectedPort)
{
  QSignalBlocker const blocker(combo);
  combo->clear();
  combo->setEnabled(device != nullptr);
  if (!device)
    return;
  combo->addItem(Unused(), -1);
  QStringList const& names = outputs ? device->outputPortNames : device->inputPortNames;
  for (int port = 0; port < names.size(); ++port)
    combo->addItem(names[port], port);
  SelectData(combo, selectedPort, 0);
}

// Shows the playback side of the selected device. The buffer count has a separate stored value for
// each kind of device, so it is exchanged here with its signals blocked and does not count as an
// edit by the user.
void TAudioSettingsDialog::_NewPlaybackDevice()
{
  QByteArray const id = SelectedDeviceId();
  bool const mme = id == kMmeId;
  m_playbackGroup->setCurrentIndex(mme ? 1 : 0);
  {
    QSignalBlocker const blocker(m_playBufferNumber);
    m_playBufferNumber->setValue(mme ? m_config.mmeOutputBuffers : m_config.bufferNumber);
  }
  m_mmeOptions->setEnabled(mme);
  TKestroDevice const* device = mme ? nullptr : FindDevice(id);
  m_controlPanel->setVisible(device && HasControlPanel(device));
  if (mme)
    return;
  // The stored ports are looked up by speaker set, and a set the preset does not hold yet is added
  // empty, which shows both rows as unused.
  TPortVector const& ports = AtSet(m_config.outputPorts, m_speakerSet);
  for (int row = 0; row < 2; ++row)
    FillPortCombo(m_outPorts[row], device, true, PortAt(ports, row));
}

// The input ports are one list for all speaker sets, while the monitor ports are kept per set.
// Monitoring plays through outputs, so its combos list the device's output ports.
void TAudioSettingsDialog::_NewRecordDevice()
{
  QByteArray const id = SelectedDeviceId();
  bool const mme = id == kMmeId;
  m_recordGroup->setCurrentIndex(mme ? 1 : 0);
  if (mme)
    return;
  TKestroDevice const* device = FindDevice(id);
  TPortVector const& monitor = AtSet(m_config.monitorPorts, m_speakerSet);
  for (int row = 0; row < 2; ++row)
  {
    FillPortCombo(m_inPorts[row], device, false, PortAt(m_config.inputPorts, row));
    FillPortCombo(m_monitorPorts[row], device, true, PortAt(monitor, row));
  }
}

void TAudioSettingsDialog::_NewExtDevice() {}

void TAudioSettingsDialog::_ControlPanel()
{
  OpenDeviceControlPanel(0);
}

// Keeps the two channels off the same port, and the latest choice wins: with row 0 on port 3,
// choosing 3 in row 1 sets row 0 to unused. That change signals and enters the slot again for row
// 0, where the port is now -1 and the call returns at once. Unused itself may be chosen in both
// rows.
void ResolvePortConflict(QComboBox* const* rows, int row)
{
  int const port = SelectedPort(rows[row]);
  if (port == -1)
    return;
  if (row != 0 && SelectedPort(rows[0]) == port)
  {
    SelectData(rows[0], -1, 0);
    if (row == 1)
      return;
  }
  if (row != 1 && SelectedPort(rows[1]) == port)
    SelectData(rows[1], -1, 0);
}

void TAudioSettingsDialog::_KestroOutSelected(int row)
{
  ResolvePortConflict(m_outPorts, row);
}

void TAudioSettingsDialog::_KestroInSelected(int row)
{
  ResolvePortConflict(m_inPorts, row);
}

void TAudioSettingsDialog::_KestroMonitorSelected(int row)
{
  ResolvePortConflict(m_monitorPorts, row);
}

void TAudioSettingsDialog::_KestroExtOutSelected(int) {}

void TAudioSettingsDialog::_KestroExtInSelected(int) {}

void TAudioSettingsDialog::_SpeakerConfig1() {}

void TAudioSettingsDialog::_SpeakerConfig2() {}

void TAudioSettingsDialog::UpdateControls()
{
  TScopedUpdate const updating(*this);
  SelectData(m_device, m_config.outputDeviceId, -1);
  // Called directly as well as by signal, because the combo emits nothing when its index does not
  // change. After FillDeviceList it already stands at the first device, so selecting that one
  // would otherwise leave the ports unfilled.
  _NewPlaybackDevice();
  SelectData(m_mmePlaybackPort, m_config.mmeOutputPort, -1);
  for (int row = 0; row < 2; ++row)
    m_outNames[row]->setText(m_config.outputChannelNames.value(row));
  // A stored rate the menu lacks joins it, as every required rate does.
  int const rate = m_config.preferredSampleRate > 0 ? m_config.preferredSampleRate : 44100;
  if (m_sampleRate->findData(rate) < 0)
    FillSampleRateCombo(m_sampleRate, rate, {});
  SelectSampleRateInCombo(m_sampleRate, rate, BDoBlockSignals);
  _NewRecordDevice();
  SelectData(m_mmeRecordPort, m_config.mmeInputPort, -1);
  for (int row = 0; row < 2; ++row)
    m_inNames[row]->setText(m_config.inputChannelNames.value(row));
  m_playBufferNumber->setValue(SelectedDeviceId() == kMmeId ? m_config.mmeOutputBuffers
                                                            : m_config.bufferNumber);
  m_playbackFading->setChecked(m_config.shortFades);
  SelectData(m_bufferSize, m_config.mmeOutputBufferSize, -1);
  m_releaseDriver->setChecked(m_config.releaseMode != 0);
  m_releaseDriverWhenAppNotActive->setChecked(true);
}

// Reads the widgets back into m_config and touches neither the global configuration nor the
// device. The one device combo supplies the output, input and external device alike.
void TAudioSettingsDialog::SaveData()
{
  TAudioStreamingConfig& c = m_config;
  QByteArray const id = SelectedDeviceId();
  // With nothing selected the stored output device stays, so a preset that names an absent device
  // keeps its id.
  if (!id.isEmpty())
    c.outputDeviceId = id;
  c.outputDeviceName = m_device->currentText();
  c.mmeOutputPort = SelectedPort(m_mmePlaybackPort);
  c.preferredSampleRate = GetSelectedSampleRate(m_sampleRate);
  auto const names = [](QStringList& list, QLineEdit* const* edits)
  {
    while (list.size() < 2)
      list << QString();
    list[0] = edits[0]->text();
    list[1] = edits[1]->text();
  };
  // For the MME entry the port combos do not belong to the selected device, so the stored ports
  // and channel names are left as they were.
  if (c.outputDeviceId != kMmeId)
  {
    AtSet(c.outputPorts, m_speakerSet) = {SelectedPort(m_outPorts[0]), SelectedPort(m_outPorts[1])};
    names(c.outputChannelNames, m_outNames);
  }
  // Pads the list with empty names until the current set has an entry; for set 2 and an empty list
  // that is three.
  while (c.speakerSetNames.size() <= m_speakerSet)
    c.speakerSetNames << QString();
  c.speakerSetNames[m_speakerSet] = m_outputSetupName->text();
  c.inputDeviceId = id;
  c.inputDeviceName = m_device->currentText();
  c.mmeInputPort = SelectedPort(m_mmeRecordPort);
  if (c.inputDeviceId != kMmeId)
  {
    c.inputPorts = {SelectedPort(m_inPorts[0]), SelectedPort(m_inPorts[1])};
    AtSet(c.monitorPorts, m_speakerSet) = {SelectedPort(m_monitorPorts[0]), SelectedPort(m_monitorPorts[1])};
    names(c.inputChannelNames, m_inNames);
  }
  c.externalDeviceId = id;
  c.externalDeviceName = m_device->currentText();
  // Bounds the count whatever range the spin box allows: 2 is stored as 4 and 100 as 64. It goes
  // to the value of the selected kind of device, and the other kind keeps its own.
  int const buffers = std::clamp(m_playBufferNumber->value(), 4, 64);
  if (id == kMmeId)
    c.mmeOutputBuffers = c.mmeInputBuffers = buffers;
  else
    c.bufferNumber = buffers;
  c.shortFades = m_playbackFading->isChecked();
  if (c.outputDeviceId == kMmeId)
    c.mmeOutputBufferSize = c.mmeInputBufferSize =
        m_bufferSize->currentIndex() < 0 ? 0 : m_bufferSize->currentData().toInt();
  // An unticked first box gives 0 whatever the second one says; with the first ticked, the second
  // chooses between 1 and 2.
  c.releaseMode = !m_releaseDriver->isChecked() ? 0 : m_releaseDriverWhenAppNotActive->isChecked() ? 1 : 2;
}

// Does as little as the change needs. With a ready device, equal settings do nothing, and a change
// that leaves the connections alone is just stored. Changed connections, or no ready device, also
// send the configuration to the device.
void TAudioSettingsDialog::_ApplyConfig()
{
  if (!g_audioStreamingConfig)
    return;
  if (Services().hasReadyAudioDevice())
  {
    if (SameEditableState(m_config, *g_audioStreamingConfig))
      return;
    // Must be worked out before the assignment, after which the two configurations would compare
    // equal.
    bool const sameConnections = m_config.HasSameConnections(*g_audioStreamingConfig);
    *g_audioStreamingConfig = m_config;
    if (sameConnections)
      return;
  }
  else
    *g_audioStreamingConfig = m_config;
  Services().applyConfig(g_audioStreamingConfig);
}

// Unlike _ApplyConfig, it also saves the result as the last used preset, but only when something
// changed or no device was ready.
void TAudioSettingsDialog::CommitConfig()
{
  if (!g_audioStreamingConfig)
    return;
  if (SameEditableState(m_config, *g_audioStreamingConfig) && Services().hasReadyAudioDevice())
  {
    *g_audioStreamingConfig = m_config;
    return;
  }
  _ApplyConfig();
  Services().saveAsLastUsed(*g_audioStreamingConfig);
}

// The order matters: the device is released before the enumeration, the combo is refilled before
// UpdateControls looks for the configured id in it, and the configuration is applied last.
// UpdateControls starts from m_config, so widget edits that SaveData has not stored are replaced.
void TAudioSettingsDialog::_Refresh()
{
  qCInfo(LogAudioStreaming()) << "TAudioSettingsDialog::_Refresh";
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  g_rebuildDeviceList = true;
  Services().releaseDevice();
  Services().enumerateDevices();
  FillDeviceList();
  UpdateControls();
  _ApplyConfig();
  QGuiApplication::restoreOverrideCursor();
}

void TAudioSettingsDialog::_ResetDriverOnSampleRateChange(bool)
{
  // On a refusal the box is ticked again, with its signals blocked so that this does not look like
  // a new change.
  if (OkCancel(QCoreApplication::translate("UI", "Please confirm that you want to change this setting.")))
    return;
  QSignalBlocker const blocker(m_resetDriverWithSampleRate);
  m_resetDriverWithSampleRate->setChecked(true);
}

// Timers that are not the dialog's own go to the base class. The own timer is stopped for the
// length of the refresh, so no further tick can start a second one inside it, and a new timer
// starts afterwards.
void TAudioSettingsDialog::timerEvent(QTimerEvent* event)
{
  if (event->timerId() != m_timerId || m_timerId == 0)
  {
    TDialog::timerEvent(event);
    return;
  }
  if (!g_rebuildDeviceList.load())
    return;
  qCInfo(LogAudioStreaming()) << "Refresh kestro devices because of dirty flag";
  killTimer(m_timerId);
  m_timerId = 0;
  _Refresh();
  StartTimer();
}

void TAudioSettingsDialog::showEvent(QShowEvent* event)
{
  StartTimer();
  TDialog::showEvent(event);
}

// A hidden dialog does not poll. The id has to return to 0, or StartTimer would take the killed
// timer for a running one at the next showEvent.
void TAudioSettingsDialog::hideEvent(QHideEvent* event)
{
  if (m_timerId != 0)
    killTimer(m_timerId);
  m_timerId = 0;
  TDialog::hideEvent(event);
}
