/*
 * Keeps the audio connection preset in a tagged stream and turns its channel-to-port lists into
 * the port-to-channel maps held in globals. Writing and restoring go through the same tags, with
 * small helpers for vectors, byte arrays, texts and name lists. Restoring also forces the list
 * sizes and port ranges that later code indexes by. UpdateStreamingPortMaps then compares a config
 * with the stored maps, or replaces them, and announces a changed speaker set. The other free
 * functions read or set the values of one speaker set and swap device ids that are no longer
 * listed for the default id.
 */
#include "source/devices/TAudioStreamingConfig.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/files/TaggedValuePersistence.h"
#include "core/runtime/LogCategories.h"
#include "core/runtime/TVector.h"
#include "source/devices/TKestroDevice.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/documents/base/AudioConnectionState.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <cstring>

TAudioStreamingConfig* g_audioStreamingConfig = nullptr;
TVector<TKestroDevice>* g_kestroDevices = nullptr;
bool g_playThroughMasterSection = true;
int g_startupSampleRateAction = 0;

// Indexed by device port, with the channel or -1 as value. Such a map ends at the highest port in
// use, so an index has to be checked against its size before a lookup.
TPortVector g_inputPortMap;
std::vector<TPortVector> g_outputPortMaps;
// Not inverted like the maps around it: a plain copy of the config's monitor list, indexed by
// channel.
std::vector<TPortVector> g_monitorPorts;
TPortVector g_extInputPortMap;
TPortVector g_extOutputPortMap;

namespace
{
// The documents ask for the playback resolution through the connection state, below the devices.
bool const s_playbackResolutionQueryInstalled =
    (SetAudioConnectionPlaybackResolutionQuery(
         [] { return g_audioStreamingConfig ? int(g_audioStreamingConfig->playbackResolution) : 16; }),
     true);

// The texts are translated at the moment of the call, so a config built before a translator is
// installed keeps the untranslated names.
QStringList DefaultChannelNames()
{
  QStringList names;
  for (int channel = 1; channel <= 2; ++channel)
    names << QCoreApplication::translate("TAudioStreamingConfig", "Channel #%1").arg(channel);
  return names;
}

// Entries that fit stay as they are and surplus ones are cut from the end; fill reaches just the
// added ones.
template<typename T> void Resize(std::vector<T>& values, size_t size, T const& fill)
{
  values.resize(size, fill);
}

void ResizeNames(QStringList& names, int size)
{
  while (names.size() > size)
    names.removeLast();
  while (names.size() < size)
    names << QString();
}

// XML: "count|v0|v1..."; binary: a 32-bit count and the values' 32 raw bits.
template<typename T>
void WriteVector(TTaggedOutputStream& stream, std::vector<T> const& values, char const* tag, int index)
{
  // The two modes hold the same data in different shapes, and ReadVector picks its branch by the
  // source of the stream. A change of either shape has to be made in both functions.
  if (stream.m_mode == EXmlMode)
  {
    // The ports {0, 1} become "2|0|1" and an empty vector becomes "0".
    QByteArray text = QByteArray::number(static_cast<int>(values.size()));
    // Nine significant digits are enough to bring any 32-bit float back exactly, so a gain read
    // from XML still compares equal to the one written.
    for (T value : values)
      text += '|' + (std::is_floating_point<T>::value ? QByteArray::number(static_cast<double>(value), 'g', 9)
                                                      : QByteArray::number(static_cast<long long>(value)));
    stream.SetValue(text.constData(), tag, index);
    return;
  }
  // The raw copy below counts four bytes per value. A type of another size is refused at compile
  // time, even though the XML branch could write it.
  static_assert(sizeof(T) == 4, "32-bit values");
  // Two ports take 4 + 4 * 2 = 12 bytes. An empty vector is still written, as a count of 0 in four
  // bytes.
  QByteArray bytes(static_cast<int>(4 + 4 * values.size()), 0);
  int32_t const count = static_cast<int32_t>(values.size());
  std::memcpy(bytes.data(), &count, 4);
  // data() of an empty vector may be null, which memcpy must not be given.
  if (!values.empty())
    std::memcpy(bytes.data() + 4, values.data(), 4 * values.size());
  stream.SetBinary(bytes.constData(), bytes.size(), tag, index);
}

// What was stored, bounded by the bytes there; empty when absent.
template<typename T> std::vector<T> ReadVector(TTaggedInputStream& stream, char const* tag, int index)
{
  std::vector<T> values;
  int node = 0;
  if (!stream.MoveToDataStart(tag, index, &node))
    return values;
  if (stream.m_xmlSourced)
  {
    QList<QByteArray> const tokens = QByteArray(stream.GetValueA("", tag, index).c_str()).split('|');
    // split gives at least one token even for an empty text, so first() is valid here. A count
    // that is not a number reads as 0.
    long long const count = tokens.first().trimmed().toLongLong();
    // The stored count is held to the values really there: "5|1|2" has three tokens and gives
    // min(5, 2) = 2 values. A negative count gives none.
    long long const n = std::min<long long>(std::max(0LL, count), tokens.size() - 1);
    values.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i)
    {
      QByteArray const token = tokens[i].trimmed();
      if (std::is_floating_point<T>::value)
        values.push_back(static_cast<T>(token.toDouble()));
      else
      {
        // Out of the 32-bit range counts as no port.
        bool ok = false;
        // A token that is no number at all clears ok as well and also ends as -1.
        long long const value = token.toLongLong(&ok);
        values.push_back(ok && value >= INT32_MIN && value <= INT32_MAX ? static_cast<T>(value)
                                                                        : static_cast<T>(-1));
      }
    }
    return values;
  }
  QByteArray const bytes = stream.GetBinary(QByteArray(), tag, index);
  // Fewer than four bytes cannot even hold the count.
  if (bytes.size() < 4)
    return values;
  int32_t count = 0;
  std::memcpy(&count, bytes.constData(), 4);
  // The same bound for the binary shape: 12 bytes with a count of 100 give min(100, 8 / 4) = 2
  // values, so the copy stays inside the bytes read. Up to three left-over bytes at the end are
  // ignored.
  int const n = std::min(std::max(0, count), (bytes.size() - 4) / 4);
  values.resize(static_cast<size_t>(n));
  if (n > 0)
    std::memcpy(values.data(), bytes.constData() + 4, 4 * static_cast<size_t>(n));
  return values;
}

void WriteBytes(TTaggedOutputStream& stream, QByteArray const& value, char const* tag)
{
  WriteState_QByteArray(value, stream, 0, tag, 0);
}

// XML keeps an empty text as a node without data: a stored empty text, not an absent one.
bool StoredEmptyInXml(TTaggedInputStream& stream, char const* tag)
{
  // For a binary stream the answer is false, so there a missing value leaves the old one in place.
  return stream.m_xmlSourced && stream.ExistKey(tag, 0, 0);
}

// An absent value keeps the bytes.
void ReadBytes(TTaggedInputStream& stream, QByteArray& value, char const* tag)
{
  int node = 0;
  // Three outcomes: data present is read, a node without data empties the value, and no node at
  // all changes nothing. Testing just for data would let an emptied device id come back from XML
  // with its earlier value.
  if (stream.MoveToDataStart(tag, 0, &node))
    RestoreState_QByteArray(value, stream, 0, tag, 0);
  else if (StoredEmptyInXml(stream, tag))
    value.clear();
}

// An absent value keeps the text.
void ReadText(TTaggedInputStream& stream, QString& value, char const* tag)
{
  int node = 0;
  if (stream.MoveToDataStart(tag, 0, &node))
    value = stream.GetValue(value, tag);
  else if (StoredEmptyInXml(stream, tag))
    value.clear();
}

void ReadNames(TTaggedInputStream& stream, QStringList& names, char const* tag, char const* oldTag, int size)
{
  // The size is enforced whether or not names were stored, so after this call every index below
  // size is valid.
  RestoreStateTV(names, stream, tag, oldTag, 0);
  ResizeNames(names, size);
}
} // namespace

// TAudioStreamingConfig

TAudioStreamingConfig::TAudioStreamingConfig()
    : TAbstractPreset("AudioStreaming", "Presets/VST Audio Connections", false, nullptr),
      speakerSetNames{QString()}, speakerSetGains{1.0f},
      outputChannelNames(DefaultChannelNames()), outputPorts{{0, 1}},
      inputChannelNames(DefaultChannelNames()), inputPorts{0, 1}, monitorPorts{{0, 1}},
      externalOutputPorts{-1, -1}, externalInputPorts{-1, -1}
{
}

TAudioStreamingConfig::~TAudioStreamingConfig() = default;

// A new stored connection field belongs in this list too, or a change of it would go unnoticed by
// Compare. Gains are compared exactly, without a tolerance. Fields that are not stored, such as
// playbackResolution and modified, stay out.
bool TAudioStreamingConfig::HasSameConnections(TAudioStreamingConfig const& o) const
{
  return outputDeviceId == o.outputDeviceId && outputDeviceName == o.outputDeviceName &&
         inputDeviceId == o.inputDeviceId && inputDeviceName == o.inputDeviceName &&
         externalDeviceId == o.externalDeviceId && externalDeviceName == o.externalDeviceName &&
         outputChannelNames == o.outputChannelNames && inputChannelNames == o.inputChannelNames &&
         speakerSetNames == o.speakerSetNames && outputPorts == o.outputPorts && inputPorts == o.inputPorts &&
         monitorPorts == o.monitorPorts && externalOutputPorts == o.externalOutputPorts &&
         externalInputPorts == o.externalInputPorts && speakerSetGains == o.speakerSetGains &&
         mmeOutputPort == o.mmeOutputPort && preferredSampleRate == o.preferredSampleRate &&
         mmeInputPort == o.mmeInputPort && mmeOutputBufferSize == o.mmeOutputBufferSize &&
         mmeInputBufferSize == o.mmeInputBufferSize && bufferNumber == o.bufferNumber &&
         mmeOutputBuffers == o.mmeOutputBuffers && mmeInputBuffers == o.mmeInputBuffers &&
         mdoValue == o.mdoValue && sdoFlag == o.sdoFlag && timerPosition == o.timerPosition &&
         positionCorrection == o.positionCorrection;
}

int TAudioStreamingConfig::Compare(TAbstractPreset const& other) const
{
  // A preset of another kind counts as different. The result says just equal or different and
  // gives no order, so it cannot be used for sorting.
  auto const* config = dynamic_cast<TAudioStreamingConfig const*>(&other);
  if (!config)
    return 1;
  TAudioStreamingConfig const& o = *config;
  return HasSameConnections(o) && shortFades == o.shortFades && releaseMode == o.releaseMode &&
                 sampleRateAction == o.sampleRateAction
             ? 0
             : 1;
}

TAudioStreamingConfig* TAudioStreamingConfig::Clone() const
{
  // A full copy, including the fields that are not stored. Nothing here keeps the pointer, so the
  // caller has to delete it.
  return new TAudioStreamingConfig(*this);
}

TAudioStreamingConfig* TAudioStreamingConfig::CreateDefault() const
{
  return new TAudioStreamingConfig;
}

// The assignment replaces the whole object, so the fields that are not stored, such as modified
// and sampleRateAction, go back to their initial values too.
bool TAudioStreamingConfig::ResetToDefaults()
{
  *this = TAudioStreamingConfig();
  return true;
}

// The tags are the stored format: each must match its counterpart in RestoreState, and renaming
// one makes existing presets lose that value. The name lists need the leading :: because this
// member hides the free functions of the same name.
void TAudioStreamingConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  // The group has to be a named object: it stays open for as long as the object lives, and all
  // values below must land inside it.
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  WriteBaseState(stream);
  stream.SetValue(shortFades, "fad");
  stream.SetValue(static_cast<int>(releaseMode), "Rdp");
  WriteBytes(stream, outputDeviceId, "oid");
  stream.SetValue(outputDeviceName, "odn");
  ::WriteState(outputChannelNames, stream, 0, "Onm", 0);
  ::WriteState(speakerSetNames, stream, 0, "Scn", 0);
  WriteVector(stream, speakerSetGains, "Scg", 0);
  // Each set goes under the same tag with its own index; RestoreState asks for index 0.
  for (size_t set = 0; set < outputPorts.size(); ++set)
    WriteVector(stream, outputPorts[set], "Aoi", static_cast<int>(set));
  stream.SetValue(static_cast<int>(mmeOutputPort), "mop");
  stream.SetValue(static_cast<int>(preferredSampleRate), "psr");
  WriteBytes(stream, inputDeviceId, "iid");
  stream.SetValue(inputDeviceName, "idn");
  ::WriteState(inputChannelNames, stream, 0, "Inm", 0);
  WriteVector(stream, inputPorts, "iai", 0);
  for (size_t set = 0; set < monitorPorts.size(); ++set)
    WriteVector(stream, monitorPorts[set], "Mnc", static_cast<int>(set));
  stream.SetValue(static_cast<int>(mmeInputPort), "mip");
  WriteBytes(stream, externalDeviceId, "eid");
  stream.SetValue(externalDeviceName, "edn");
  WriteVector(stream, externalOutputPorts, "aox", 0);
  WriteVector(stream, externalInputPorts, "iax", 0);
  stream.SetValue(static_cast<int>(mmeOutputBufferSize), "sob");
  stream.SetValue(static_cast<int>(mmeInputBufferSize), "sib");
  stream.SetValue(static_cast<int>(bufferNumber), "nbb");
  stream.SetValue(static_cast<int>(mmeOutputBuffers), "omb");
  stream.SetValue(static_cast<int>(mmeInputBuffers), "imb");
  stream.SetValue(static_cast<int>(mdoValue), "mdo");
  stream.SetValue(sdoFlag, "sdo");
  stream.SetValue(timerPosition, "isp");
  stream.SetValue(static_cast<int>(positionCorrection), "scf");
}

bool TAudioStreamingConfig::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  // Checked before any field is touched, so a missing group leaves the whole preset as it was.
  if (!group.Exists())
    return false;
  RestoreBaseState(stream);
  // Here and below the current value is handed over as the default, which is how an absent tag
  // keeps what was there.
  shortFades = stream.GetValue(shortFades, "fad");
  releaseMode = stream.GetValue(static_cast<int>(releaseMode), "Rdp");
  sampleRateAction = g_startupSampleRateAction;
  ReadBytes(stream, outputDeviceId, "oid");
  ReadText(stream, outputDeviceName, "odn");
  ReadNames(stream, outputChannelNames, "Onm", "onm", 2);
  ReadNames(stream, speakerSetNames, "Scn", "scn", 1);
  // Unlike the ports, the gains are replaced outright: an absent tag gives an empty vector, which
  // the Resize below turns into {1.0}.
  speakerSetGains = ReadVector<float>(stream, "Scg", 0);
  Resize(speakerSetGains, 1, 1.0f);
  // The list must have exactly one entry before its first element is passed on by reference;
  // further sets held so far are dropped. The monitor ports follow the same pattern.
  Resize(outputPorts, 1, TPortVector());
  RestoreChannelPorts(stream, "Aoi", outputPorts[0], 0);
  mmeOutputPort = stream.GetValue(static_cast<int>(mmeOutputPort), "mop");
  preferredSampleRate = stream.GetValue(static_cast<int>(preferredSampleRate), "psr");
  ReadBytes(stream, inputDeviceId, "iid");
  ReadText(stream, inputDeviceName, "idn");
  ReadNames(stream, inputChannelNames, "Inm", "inm", 2);
  RestoreChannelPorts(stream, "iai", inputPorts, 0);
  Resize(monitorPorts, 1, TPortVector());
  RestoreChannelPorts(stream, "Mnc", monitorPorts[0], 0);
  mmeInputPort = stream.GetValue(static_cast<int>(mmeInputPort), "mip");
  ReadBytes(stream, externalDeviceId, "eid");
  ReadText(stream, externalDeviceName, "edn");
  RestoreChannelPorts(stream, "aox", externalOutputPorts, 0);
  RestoreChannelPorts(stream, "iax", externalInputPorts, 0);
  mmeOutputBufferSize = stream.GetValue(static_cast<int>(mmeOutputBufferSize), "sob");
  mmeInputBufferSize = stream.GetValue(static_cast<int>(mmeInputBufferSize), "sib");
  bufferNumber = stream.GetValue(static_cast<int>(bufferNumber), "nbb");
  mmeOutputBuffers = stream.GetValue(static_cast<int>(mmeOutputBuffers), "omb");
  mmeInputBuffers = stream.GetValue(static_cast<int>(mmeInputBuffers), "imb");
  mdoValue = stream.GetValue(static_cast<int>(mdoValue), "mdo");
  sdoFlag = stream.GetValue(sdoFlag, "sdo");
  timerPosition = stream.GetValue(timerPosition, "isp");
  positionCorrection = stream.GetValue(static_cast<int>(positionCorrection), "scf");
  return true;
}

// Free operations

void RestoreChannelPorts(TTaggedInputStream& stream, char const* tag, TPortVector& ports, int index)
{
  TPortVector stored = ReadVector<int32_t>(stream, tag, index);
  // An absent or empty stored vector leaves the present ports in place, but they still pass
  // through the size, range and duplicate checks below.
  if (!stored.empty())
    ports = std::move(stored);
  // Two channels are fixed: {5} becomes {5, -1} and {4, 5, 6} becomes {4, 5}.
  Resize(ports, 2, -1);
  // A damaged preset must not reach the maps with a port that indexes before or far beyond them.
  for (int32_t& port : ports)
    if (port < -1 || port > kHighestDevicePort)
      port = -1;
  // The lower channel keeps a shared port: {3, 3} becomes {3, -1}. The test for -1 lets several
  // channels be without a port.
  for (size_t j = 0; j < ports.size(); ++j)
    for (size_t k = 0; k < ports.size(); ++k)
      if (k != j && ports[j] != -1 && ports[k] == ports[j])
        ports[k] = -1;
}

bool BuildInversePortMap(TPortVector const& channelPorts, TPortVector& map, int mode)
{
  // Starting at -1 makes the map empty when no channel has a usable port, since its size is
  // largest + 1.
  int32_t largest = -1;
  for (int32_t port : channelPorts)
    if (port >= 0 && port <= kHighestDevicePort)
      largest = std::max(largest, port);
  // Ports between the used ones stay at -1. For channel ports {2, 0} the map gets three entries
  // and ends as {1, -1, 0}: port 0 feeds channel 1, port 2 channel 0.
  TPortVector built(static_cast<size_t>(largest + 1), -1);
  for (size_t channel = 0; channel < channelPorts.size(); ++channel)
  {
    int32_t const port = channelPorts[channel];
    // The range is tested again here because this index writes into built. Should two channels
    // name the same port, the later channel wins.
    if (port >= 0 && port <= kHighestDevicePort)
      built[static_cast<size_t>(port)] = static_cast<int32_t>(channel);
  }
  // The change is reported in either mode. With a mode other than 2 the caller's map is left
  // alone, so a comparison can be repeated with the same answer.
  bool const changed = built != map;
  if (changed && mode == 2)
    map = std::move(built);
  return changed;
}

bool UpdateStreamingPortMaps(TAudioStreamingConfig const& config, int mode)
{
  // Makes sure the first element exists before it is indexed below; on the first call this creates
  // empty lists.
  g_outputPortMaps.resize(1);
  g_monitorPorts.resize(1);
  // Stands in for a missing list. It has to be a named object because the reference monitor may
  // refer to it until the end of the function.
  TPortVector const none;
  // Each build is called on its own and its result kept. Joining the calls with || would stop at
  // the first change and leave the later maps unbuilt in mode 2.
  bool const b = BuildInversePortMap(config.inputPorts, g_inputPortMap, mode);
  bool const e = BuildInversePortMap(config.outputPorts.empty() ? none : config.outputPorts[0],
                                     g_outputPortMaps[0], mode);
  TPortVector const& monitor = config.monitorPorts.empty() ? none : config.monitorPorts[0];
  // Must be taken before the assignment below, which would make both sides equal.
  bool const monitorChanged = g_monitorPorts[0] != monitor;
  g_monitorPorts[0] = monitor;
  bool const f = BuildInversePortMap(config.externalInputPorts, g_extInputPortMap, mode);
  bool const g = BuildInversePortMap(config.externalOutputPorts, g_extOutputPortMap, mode);
  // The monitor ports are taken in either mode; the output map only when stored.
  if (monitorChanged || (mode == 2 && e))
    emit GetSpeakerPortSignals().SignalSpeakerPortsChanged();
  return b || e || f || g;
}

TSpeakerPortSignals& GetSpeakerPortSignals()
{
  // Created by the first call, which C++ protects against two threads arriving together. Queued or
  // direct delivery depends on the thread of the receiver, not on the thread that created this
  // object.
  static TSpeakerPortSignals portSignals;
  return portSignals;
}

bool SetSpeakerSetGain(TAudioStreamingConfig& config, int set, float gain)
{
  // The test for a negative set comes before the cast, which would turn -1 into a huge index. An
  // equal gain returns false, so a caller can tell whether anything changed. The modified flag is
  // not touched here.
  if (set < 0 || static_cast<size_t>(set) >= config.speakerSetGains.size() ||
      config.speakerSetGains[static_cast<size_t>(set)] == gain)
    return false;
  config.speakerSetGains[static_cast<size_t>(set)] = gain;
  return true;
}

// Returns copies, so the result stays valid when the config changes. The three lists may differ in
// length, so each is checked by itself; whatever is missing keeps gain 1.0 or an empty port list.
TSpeakerSetRouting GetSpeakerSetRouting(TAudioStreamingConfig const& config, int set)
{
  TSpeakerSetRouting routing;
  size_t const index = static_cast<size_t>(set);
  if (set >= 0 && index < config.speakerSetGains.size())
    routing.gain = config.speakerSetGains[index];
  if (set >= 0 && index < config.monitorPorts.size())
    routing.monitorPorts = config.monitorPorts[index];
  if (set >= 0 && index < config.outputPorts.size())
    routing.outputPorts = config.outputPorts[index];
  return routing;
}

bool MonitorSharesPlaybackPort(TSpeakerSetRouting const& routing)
{
  // Outputs {0, 1} with monitors {1, -1} share port 1. Outputs {0, -1} with monitors {2, -1} share
  // nothing, because a missing port is skipped rather than matched with another missing one.
  for (int32_t output : routing.outputPorts)
    if (output != -1 && std::find(routing.monitorPorts.begin(), routing.monitorPorts.end(), output) !=
                            routing.monitorPorts.end())
      return true;
  return false;
}

bool IsStreamingConfigValid(TAudioStreamingConfig const&)
{
  return true;
}

void ReplaceMissingDevice(TVector<TKestroDevice> const& devices, QByteArray& id, QString const& name,
                          QByteArray const& defaultId)
{
  for (TKestroDevice const& device : devices)
    if (device.identifier == id)
      return;
  if (g_diagAudioStreaming && LogAudioStreaming().isInfoEnabled())
  {
    QString replacement = QStringLiteral("???");
    for (TKestroDevice const& device : devices)
      if (device.identifier == defaultId)
        replacement = device.name;
    qCInfo(LogAudioStreaming(), "!!! Device %s (not found) was replaced with %s", name.toUtf8().constData(),
           replacement.toUtf8().constData());
  }
  // An empty default id empties the id as well; EnsureConfiguredDevice then loads no device for
  // it.
  id = defaultId;
}

void ReplaceMissingDevices(TAudioStreamingConfig& config, TVector<TKestroDevice> const& devices,
                           QByteArray const& defaultId)
{
  // The three roles are checked separately, so one missing device does not disturb the other two.
  ReplaceMissingDevice(devices, config.outputDeviceId, config.outputDeviceName, defaultId);
  ReplaceMissingDevice(devices, config.inputDeviceId, config.inputDeviceName, defaultId);
  ReplaceMissingDevice(devices, config.externalDeviceId, config.externalDeviceName, defaultId);
}
