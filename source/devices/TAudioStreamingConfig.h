// TAudioStreamingConfig: the audio connection preset (which device plays, records and serves external
// gear, the preferred rate, the channel names and device ports, buffer counts and sizes, short fades
// and the driver release mode), and what lives beside it: the port maps the device engine builds from
// it, the known device list and its cache file, and the setting group "AudioStreamingSettings".
// A port is a 0-based device port index; -1 means none. Main thread, except where noted.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TFileName;
class TTaggedInputStream;
class TTaggedOutputStream;
struct TKestroDevice;
template<typename T> class TVector;

using TPortVector = std::vector<int32_t>;

// Ports above this are not device ports: a stored value beyond it is read as "no port".
constexpr int32_t kHighestDevicePort = 255;

// Preset kind "AudioStreaming" in "Presets/VST Audio Connections".
class TAudioStreamingConfig : public TAbstractPreset
{
public:
  TAudioStreamingConfig();
  ~TAudioStreamingConfig() override;
  TAudioStreamingConfig(TAudioStreamingConfig const&) = default;
  TAudioStreamingConfig& operator=(TAudioStreamingConfig const&) = default;

  // Every stored field except "fad" and "Rdp" equal.
  bool HasSameConnections(TAudioStreamingConfig const& other) const;
  // 0 when the connections, "fad", "Rdp" and the sample-rate action are equal, else 1.
  int Compare(TAbstractPreset const& other) const override;
  TAudioStreamingConfig* Clone() const override;
  TAudioStreamingConfig* CreateDefault() const override;
  bool ResetToDefaults() override;

  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // False, unchanged, when the group (tag, index) is absent. Absent values keep what was there, except
  // the gains, which fall back to 1.0; the lists come back with their fixed sizes and ports checked.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  QStringList speakerSetNames;
  std::vector<float> speakerSetGains;
  QByteArray outputDeviceId;
  QString outputDeviceName;
  QStringList outputChannelNames;
  std::vector<TPortVector> outputPorts;
  int32_t mmeOutputPort = -1;
  int32_t preferredSampleRate = 44100;
  QByteArray inputDeviceId;
  QString inputDeviceName;
  QStringList inputChannelNames;
  TPortVector inputPorts;
  std::vector<TPortVector> monitorPorts;
  int32_t mmeInputPort = -1;
  QByteArray externalDeviceId;
  QString externalDeviceName;
  TPortVector externalOutputPorts;
  TPortVector externalInputPorts;
  int32_t mmeOutputBuffers = 6;
  int32_t mmeInputBuffers = 6;
  int32_t bufferNumber = 16;
  bool shortFades = true;
  // Not stored.
  bool initialiseAtFirstUse = true;
  // 0 never; 1 while the application is inactive; 2 offered disabled, not acted upon.
  int32_t releaseMode = 0;
  // Not stored; set by every restore from the start-up setting "SampleRateAction".
  int32_t sampleRateAction = 0;
  int32_t playbackResolution = 16;
  int32_t container24 = 1;
  int32_t mmeOutputBufferSize = 16384;
  int32_t mmeInputBufferSize = 16384;
  int32_t mdoValue = 20;
  bool sdoFlag = false;
  bool timerPosition = false;
  int32_t positionCorrection = 0;
  // Not stored; raised by the speaker gain, decides whether the settings are saved at quit.
  bool modified = false;
};

struct TSpeakerSetRouting
{
  float gain = 1.0f;
  TPortVector monitorPorts;
  TPortVector outputPorts;
};

// False when set is not below the number of gains or the gain is unchanged.
bool SetSpeakerSetGain(TAudioStreamingConfig& config, int set, float gain);
TSpeakerSetRouting GetSpeakerSetRouting(TAudioStreamingConfig const& config, int set);
// Some output port other than -1 is also a monitor port.
bool MonitorSharesPlaybackPort(TSpeakerSetRouting const& routing);
bool IsStreamingConfigValid(TAudioStreamingConfig const& config);
// A device id missing from the list becomes the default id (the name stays).
void ReplaceMissingDevice(TVector<TKestroDevice> const& devices, QByteArray& id, QString const& name,
                          QByteArray const& defaultId);
void ReplaceMissingDevices(TAudioStreamingConfig& config, TVector<TKestroDevice> const& devices,
                           QByteArray const& defaultId);

// Reads a channel port vector (tag, index): a stored non-empty vector replaces ports; then exactly two
// entries, ports outside -1 .. kHighestDevicePort become -1, and a port used twice stays only at its first.
void RestoreChannelPorts(TTaggedInputStream& stream, char const* tag, TPortVector& ports, int index);
// Device port -> channel. Ports outside 0 .. kHighestDevicePort are left out. Mode 2 stores a change.
bool BuildInversePortMap(TPortVector const& channelPorts, TPortVector& map, int mode);
// Builds the maps below from config; mode 1 only reports a change, mode 2 also stores the maps.
// Engine thread (the caller of the apply blocks meanwhile).
bool UpdateStreamingPortMaps(TAudioStreamingConfig const& config, int mode);

// Raised from the engine thread when a preparation changed the stored output or monitor ports of the
// speaker set; a receiver on the main thread gets it queued, once the apply has returned.
class TSpeakerPortSignals : public QObject
{
  Q_OBJECT

signals:
  void SignalSpeakerPortsChanged();
};
TSpeakerPortSignals& GetSpeakerPortSignals();

// The current settings, between the loading and the saving of the settings.
extern TAudioStreamingConfig* g_audioStreamingConfig;
// The known devices; created empty and filled from the cache by the setting group.
extern TVector<TKestroDevice>* g_kestroDevices;
// "MSPlay": playback goes through the Master Section.
extern bool g_playThroughMasterSection;
// The start-up setting "SampleRateAction", given by the application before the settings are loaded.
extern int g_startupSampleRateAction;

extern TPortVector g_inputPortMap;
extern std::vector<TPortVector> g_outputPortMaps;
extern std::vector<TPortVector> g_monitorPorts;
extern TPortVector g_extInputPortMap;
extern TPortVector g_extOutputPortMap;

// The device cache: root "KestroDevices2", group "sta" with "Siz" and one group "E" per record.
char const* const kKestroDeviceCacheRoot = "KestroDevices2";
// "Cache/KestroDevices.dat" below the active settings root.
TFileName GetKestroDeviceCacheFile();
// False for a missing or unreadable file, another root or a damaged record; the records read so far stay.
bool LoadKestroDeviceCache(TVector<TKestroDevice>& devices, TFileName const& file, char const* rootName);
// The same from bytes (binary or XML).
bool LoadKestroDeviceCache(TVector<TKestroDevice>& devices, QByteArray const& bytes, char const* rootName);
bool SaveKestroDeviceCache(TVector<TKestroDevice> const& devices, TFileName const& file,
                           char const* rootName);
// Saves g_kestroDevices to the cache file.
void UpdateKestroDeviceCache();

// The setting group's reader and writer.
void RestoreAudioStreamingSettings(TTaggedInputStream& stream);
void SaveAudioStreamingSettings(TTaggedOutputStream& stream);
