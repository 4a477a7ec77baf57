/*
 * Checks that streaming configurations, device lists and the settings built on them survive being
 * written and read back, and that damaged or older data is brought into a usable shape. The
 * parameterized tests run once in the tagged binary form and once in XML, using small writers that
 * fill a group "cfg" and a reader that restores from it. The remaining tests cover the port maps,
 * speaker gains, replacement of missing devices, the device cache and the process-wide settings.
 * Several of these work on globals, so the order of calls inside a test matters.
 */
#include "source/devices/TAudioStreamingConfig.h"
#include "core/files/TFileName.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/files/TaggedValuePersistence.h"
#include "core/runtime/TVector.h"
#include "platform/ambrel/PresetLastUsed.h"
#include "source/devices/TKestroDevice.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace
{
using TWriter = std::function<void(TTaggedOutputStream&)>;

// A stream in the given form whose group "cfg" holds what the writer puts there.
QByteArray Stream(EStreamMode mode, TWriter const& write, char const* root = "AudioStreaming")
{
  TTaggedOutputStream out(mode, root, EAutoDeleteItems);
  {
    // The group has to be closed before the bytes are taken, so it lives in a scope of its own
    // that ends ahead of GetAsByteArray.
    TTaggedOutputStream::TScopedGroup const group(out, "cfg");
    write(out);
  }
  return out.GetAsByteArray();
}

// The start value is passed by copy and read over, so whatever the writer leaves out shows what
// RestoreState does with absent tags. The outer "cfg" is given as the tag here, which lets a
// writer put fields directly into that group.
TAudioStreamingConfig Restored(EStreamMode mode, TWriter const& write,
                               TAudioStreamingConfig start = TAudioStreamingConfig())
{
  QByteArray const bytes = Stream(mode, write);
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  EXPECT_TRUE(start.RestoreState(in, 0, "cfg", 0));
  return start;
}

// Serves both as a configuration to write and as a dirty starting point: a field that RestoreState
// forgot would keep one of these values and fail the comparison with the defaults.
TAudioStreamingConfig Changed()
{
  TAudioStreamingConfig config;
  config.SetTitle(QStringLiteral("Studio"));
  config.outputDeviceId = "null:duplex";
  config.outputDeviceName = QStringLiteral("Null Device");
  config.inputDeviceId = "alsa:hw:1";
  config.externalDeviceId = "ext";
  config.outputChannelNames = QStringList{"L", QString::fromUtf8("R \xc3\xa9")};
  config.speakerSetNames = QStringList{"Main"};
  config.speakerSetGains = {0.70710677f};
  config.outputPorts = {{3, -1}};
  config.inputPorts = {-1, 7};
  config.monitorPorts = {{2, 5}};
  config.externalOutputPorts = {4, 6};
  config.externalInputPorts = {0, -1};
  config.preferredSampleRate = 96000;
  config.bufferNumber = 3;
  config.shortFades = false;
  config.releaseMode = 1;
  config.mmeOutputBufferSize = 4096;
  config.mdoValue = 9;
  config.sdoFlag = true;
  config.timerPosition = true;
  config.positionCorrection = -12;
  return config;
}

class ConfigForms : public testing::TestWithParam<EStreamMode>
{
};
} // namespace

TEST_P(ConfigForms, AConfigurationComesBackEqual)
{
  for (TAudioStreamingConfig const& written : {TAudioStreamingConfig(), Changed()})
  {
    QByteArray const bytes =
        Stream(GetParam(), [&](TTaggedOutputStream& out) { written.WriteState(out, 0, "pre", 0); });
    TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TTaggedInputStream::TScopedGroup const group(in, "cfg");
    // Read over a configuration that differs in every field. In XML an empty binary value (an empty
    // device id) reads as absent, so there defaults are read over defaults.
    bool const overChanged = written.Compare(TAudioStreamingConfig()) == 0 && GetParam() != EXmlMode;
    TAudioStreamingConfig back = overChanged ? Changed() : TAudioStreamingConfig();
    ASSERT_TRUE(back.RestoreState(in, 0, "pre", 0));
    EXPECT_TRUE(back.HasSameConnections(written));
    EXPECT_EQ(0, back.Compare(written));
    if (GetParam() != EXmlMode || !written.GetTitle().isEmpty())
    {
      EXPECT_EQ(written.GetTitle(), back.GetTitle())
          << "the preset base keeps its title over an empty one in XML";
    }
  }
}

TEST_P(ConfigForms, StoredValuesAreCheckedAndSized)
{
  EStreamMode const mode = GetParam();
  // Writes a port vector by hand, so that values WriteState might never produce can be stored. XML
  // gets text with the count first, {1, 1} becoming "2|1|1"; the binary form gets the same
  // sequence as 32-bit words, here 2, 1, 1 in 12 bytes. The count comes from the vector and thus
  // always matches the values that follow.
  auto ports = [mode](TTaggedOutputStream& out, char const* tag, std::vector<long long> const& values)
  {
    if (mode == EXmlMode)
    {
      QByteArray text = QByteArray::number(static_cast<int>(values.size()));
      for (long long value : values)
        text += '|' + QByteArray::number(value);
      out.SetValue(text.constData(), tag, 0);
      return;
    }
    std::vector<int32_t> words{static_cast<int32_t>(values.size())};
    for (long long value : values)
      words.push_back(static_cast<int32_t>(value));
    out.SetBinary(words.data(), static_cast<int>(words.size() * 4), tag, 0);
  };
  // Reading leaves exactly two ports. A port seen before becomes -1, so {4, 4, 4} ends as {4, -1};
  // a missing one is filled with -1, so {3} ends as {3, -1}; a third one is cut, so {5, 0, 9} ends
  // as {5, 0}. The pair {256, 256} shows the range check: treated as a mere duplicate it would
  // leave 256 in the first place.
  struct TCase
  {
    char const* tag;
    std::vector<long long> stored;
    TPortVector expected;
  } const cases[] = {
      {"Aoi", {1, 1}, {1, -1}},
      {"Aoi", {4, 4, 4}, {4, -1}},
      {"iai", {3}, {3, -1}},
      {"Mnc", {5, 0, 9}, {5, 0}},
      {"aox", {-1, 2}, {-1, 2}},
      // Damaged presets: ports before or far beyond the maps become "no port" before duplicates go.
      {"iai", {-5, 3}, {-1, 3}},
      {"Aoi", {2000000000, 1}, {-1, 1}},
      {"iax", {256, 256}, {-1, -1}},
      {"Mnc", {-2, -2}, {-1, -1}},
  };
  for (TCase const& c : cases)
  {
    TAudioStreamingConfig const read =
        Restored(mode, [&](TTaggedOutputStream& out) { ports(out, c.tag, c.stored); });
    TPortVector const& got = std::string(c.tag) == "Aoi"   ? read.outputPorts.at(0)
                             : std::string(c.tag) == "Mnc" ? read.monitorPorts.at(0)
                             : std::string(c.tag) == "iai" ? read.inputPorts
                             : std::string(c.tag) == "aox" ? read.externalOutputPorts
                                                           : read.externalInputPorts;
    EXPECT_EQ(c.expected, got) << c.tag << " " << c.stored.size();
  }

  // Absent values keep what was there; ports are padded to two, names cut or padded to two.
  TAudioStreamingConfig start;
  // None of these three fields is written below. The single port 6 is kept and padded to {6, -1}
  // and the sample rate stays 48000, but the gain 0.5 does not survive: gains are the exception
  // and go back to 1.0 when the preset has none.
  start.inputPorts = {6};
  start.speakerSetGains = {0.5f};
  start.preferredSampleRate = 48000;
  TAudioStreamingConfig const read = Restored(
      mode,
      [](TTaggedOutputStream& out)
      {
        WriteState(QStringList{"a", "b", "c"}, out, 0, "Onm", 0);
        WriteState(QStringList{"x"}, out, 0, "Inm", 0);
      },
      start);
  EXPECT_EQ((TPortVector{6, -1}), read.inputPorts);
  EXPECT_EQ(std::vector<float>{1.0f}, read.speakerSetGains) << "a preset without gains plays at 1.0";
  EXPECT_EQ(48000, read.preferredSampleRate);
  EXPECT_EQ((QStringList{"a", "b"}), read.outputChannelNames);
  EXPECT_EQ((QStringList{"x", ""}), read.inputChannelNames);
  EXPECT_EQ(QStringList{QString()}, read.speakerSetNames);
}

TEST_P(ConfigForms, OldNameListsAreReadAndWrittenAnew)
{
  EStreamMode const mode = GetParam();
  TAudioStreamingConfig const read = Restored(mode,
                                              [](TTaggedOutputStream& out)
                                              {
                                                // The older form is a group with a lower-case tag,
                                                // holding the count under "Siz" and one "E" item per
                                                // name. Both lists must be picked up although the
                                                // newer tags "Onm" and "Inm" are absent.
                                                for (char const* tag : {"onm", "inm"})
                                                {
                                                  TTaggedOutputStream::TScopedGroup const old(out, tag);
                                                  out.SetValue(2, "Siz");
                                                  out.SetValue(QStringLiteral("Old L"), "E", 0);
                                                  out.SetValue(QStringLiteral("Old R"), "E", 1);
                                                }
                                              });
  EXPECT_EQ((QStringList{"Old L", "Old R"}), read.outputChannelNames);
  EXPECT_EQ((QStringList{"Old L", "Old R"}), read.inputChannelNames);
  QByteArray const bytes = Stream(mode, [&](TTaggedOutputStream& out) { read.WriteState(out, 0, "pre", 0); });
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TTaggedInputStream::TScopedGroup const cfg(in, "cfg");
  TTaggedInputStream::TScopedGroup const pre(in, "pre");
  QStringList names;
  // Read straight from the stream rather than through a configuration, to prove under which tag
  // the names were written. The old tag must be gone, or a later read would find two lists.
  EXPECT_TRUE(RestoreState(names, in, 0, "Onm", 0));
  EXPECT_EQ(read.outputChannelNames, names);
  int node = 0;
  EXPECT_EQ(nullptr, in.MoveToDataStart("onm", 0, &node));
}

INSTANTIATE_TEST_SUITE_P(Modes, ConfigForms, testing::Values(ETaggedMode, EXmlMode));

TEST(AudioStreamingConfigTest, TheVectorTextFormIsCountThenValues)
{
  TAudioStreamingConfig config;
  // Emptying one vector puts both text shapes into the same stream: "2|0|1" for two channels on
  // ports 0 and 1, and a lone "0" for a vector without entries.
  config.externalOutputPorts = {};
  QByteArray const bytes =
      Stream(EXmlMode, [&](TTaggedOutputStream& out) { config.WriteState(out, 0, "pre", 0); });
  EXPECT_TRUE(bytes.contains(">2|0|1<")) << bytes.constData();
  EXPECT_TRUE(bytes.contains(">0<")) << "an empty vector";
  EXPECT_FALSE(Changed().HasSameConnections(config));
  TAudioStreamingConfig fades = config;
  // Fades are a playback option, not a connection. Changing them keeps HasSameConnections true
  // while Compare still reports a difference.
  fades.shortFades = false;
  EXPECT_TRUE(fades.HasSameConnections(config));
  EXPECT_EQ(1, fades.Compare(config));
  EXPECT_FALSE(
      config.RestoreState(*std::make_unique<TTaggedInputStream>(ETaggedMode, ECanThrow), 0, "pre", 0));
}

TEST(AudioStreamingConfigTest, PortMapsAndRouting)
{
  TPortVector map{7};
  // The result tells whether the map differs from the ports. {3, -1} puts channel 0 on port 3, so
  // the inverse map gets four entries, with 0 at index 3 and -1 before it; channel 1 has no port
  // and adds nothing. Storing the same ports again gives false, and ports that are all -1 shrink
  // the map to nothing.
  EXPECT_TRUE(BuildInversePortMap({3, -1}, map, 1));
  EXPECT_EQ(TPortVector{7}, map) << "mode 1 only reports";
  EXPECT_TRUE(BuildInversePortMap({3, -1}, map, 2));
  EXPECT_EQ((TPortVector{-1, -1, -1, 0}), map);
  EXPECT_FALSE(BuildInversePortMap({3, -1}, map, 2));
  EXPECT_TRUE(BuildInversePortMap({-1, -1}, map, 2));
  EXPECT_TRUE(map.empty());
  // The huge port must not size the map, and skipped entries still count as channels: port 1
  // belongs to the third entry and therefore gets channel 2.
  BuildInversePortMap({-7, 300000, 1}, map, 2);
  EXPECT_EQ((TPortVector{-1, 2}), map) << "ports outside the device range are left out";

  TAudioStreamingConfig config;
  // The maps are globals, so a true result rests on their not yet holding the default ports when
  // this test starts.
  EXPECT_TRUE(UpdateStreamingPortMaps(config, 2));
  EXPECT_EQ((TPortVector{0, 1}), g_inputPortMap);
  EXPECT_EQ((TPortVector{0, 1}), g_outputPortMaps.at(0));
  EXPECT_EQ((TPortVector{0, 1}), g_monitorPorts.at(0));
  EXPECT_TRUE(g_extInputPortMap.empty() && g_extOutputPortMap.empty());
  g_monitorPorts[0].clear();
  // A cleared monitor list is refilled even in mode 1, yet it does not make the result true; that
  // speaks for the other maps alone.
  EXPECT_FALSE(UpdateStreamingPortMaps(config, 1));
  EXPECT_EQ((TPortVector{0, 1}), g_monitorPorts.at(0)) << "the monitor copy is always made";

  // True means that a gain really changed. Set 1 does not exist in a default configuration, and
  // set 0 already plays at 1.0, so both calls return false.
  EXPECT_FALSE(SetSpeakerSetGain(config, 1, 0.5f));
  EXPECT_FALSE(SetSpeakerSetGain(config, 0, 1.0f));
  EXPECT_TRUE(SetSpeakerSetGain(config, 0, 0.5f));
  TSpeakerSetRouting routing = GetSpeakerSetRouting(config, 0);
  EXPECT_EQ(0.5f, routing.gain);
  EXPECT_TRUE(MonitorSharesPlaybackPort(routing));
  // Both lists now contain -1, but "no port" on both sides is not a shared port. The real ports 2
  // and 1 differ, so the answer is false.
  routing.monitorPorts = {2, -1};
  routing.outputPorts = {-1, 1};
  EXPECT_FALSE(MonitorSharesPlaybackPort(routing));
  // An index beyond the configured sets gives a neutral routing, with gain 1.0 and no ports,
  // instead of reading past the vectors.
  EXPECT_EQ(1.0f, GetSpeakerSetRouting(config, 3).gain);
  EXPECT_TRUE(GetSpeakerSetRouting(config, 3).outputPorts.empty());
}

TEST(AudioStreamingConfigTest, MissingDevicesAreReplacedByTheDefault)
{
  TVector<TKestroDevice> devices;
  TKestroDevice device;
  device.identifier = "null:duplex";
  devices.Append(device);
  TAudioStreamingConfig config;
  // The input device is in the list. The external one is not, and neither is the output device a
  // new configuration starts with, so those two ids move to the default.
  config.inputDeviceId = "null:duplex";
  config.externalDeviceId = "gone";
  config.externalDeviceName = QStringLiteral("Gone");
  ReplaceMissingDevices(config, devices, "null:duplex");
  EXPECT_EQ("null:duplex", config.outputDeviceId);
  EXPECT_EQ("null:duplex", config.externalDeviceId);
  EXPECT_EQ(QStringLiteral("Gone"), config.externalDeviceName) << "the name stays";
}

TEST(KestroDeviceCacheTest, TheCacheKeepsTheDevicesAndStopsAtTheFirstMissingRecord)
{
  TVector<TKestroDevice> devices;
  for (char const* id : {"a", "b"})
  {
    TKestroDevice device;
    device.identifier = id;
    device.name = QString::fromLatin1(id).toUpper();
    device.inputPortNames = QStringList{"in 1"};
    device.outputPortNames = QStringList{"out 1", "out 2"};
    devices.Append(device);
  }
  QTemporaryDir folder;
  // The folder "Cache" does not exist yet, so saving has to create it as well.
  TFileName const file(folder.filePath(QStringLiteral("Cache/KestroDevices.dat")));
  ASSERT_TRUE(SaveKestroDeviceCache(devices, file, kKestroDeviceCacheRoot));
  TVector<TKestroDevice> read;
  ASSERT_TRUE(LoadKestroDeviceCache(read, file, kKestroDeviceCacheRoot));
  EXPECT_TRUE(read == devices);

  TVector<TKestroDevice> other;
  // A file with another root name is refused, and the target list must stay empty instead of
  // holding a partly read one.
  EXPECT_FALSE(LoadKestroDeviceCache(other, file, "KestroDevices"));
  EXPECT_EQ(0, other.GetCount());
  EXPECT_FALSE(LoadKestroDeviceCache(other, TFileName(folder.filePath(QStringLiteral("none.dat"))),
                                     kKestroDeviceCacheRoot));

  TTaggedOutputStream out(ETaggedMode, kKestroDeviceCacheRoot, EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const list(out, "sta");
    // The count promises three records, but just two follow. Loading ends at the gap, keeps the
    // two it has and still reports success, so a count larger than the data costs nothing that was
    // stored.
    out.SetValue(3, "Siz");
    for (int i = 0; i < 2; ++i)
    {
      TTaggedOutputStream::TScopedGroup const entry(out, "E", i);
      out.SetValue(QStringLiteral("D%1").arg(i), "nam");
      // The older list form.
      TTaggedOutputStream::TScopedGroup const old(out, "inp");
      out.SetValue(1, "Siz");
      out.SetValue(QStringLiteral("old in"), "E", 0);
    }
  }
  TVector<TKestroDevice> partial;
  EXPECT_TRUE(LoadKestroDeviceCache(partial, out.GetAsByteArray(), kKestroDeviceCacheRoot));
  ASSERT_EQ(2, partial.GetCount());
  EXPECT_EQ(QStringLiteral("D1"), partial[1].name);
  EXPECT_EQ(QStringList{"old in"}, partial[1].inputPortNames);
}

TEST(AudioStreamingSettingsTest, TheSettingsRestoreTheLastUsedPresetAndSaveItWhenModified)
{
  QTemporaryDir folder;
  // Has to be set before the first restore, so that anything looked up in the configuration folder
  // is found in the temporary one rather than in the user's own.
  setenv("XDG_CONFIG_HOME", folder.path().toUtf8().constData(), 1);
  TTaggedInputStream empty(ETaggedMode, ECanThrow);
  // A stream without content still has to leave usable settings behind: a configuration and a
  // device list are created, and the connections are the default ones.
  RestoreAudioStreamingSettings(empty);
  ASSERT_NE(nullptr, g_audioStreamingConfig);
  ASSERT_NE(nullptr, g_kestroDevices);
  EXPECT_TRUE(g_playThroughMasterSection);
  EXPECT_TRUE(g_audioStreamingConfig->HasSameConnections(TAudioStreamingConfig()));
  g_audioStreamingConfig->outputDeviceId = "chosen";
  SetSpeakerSetGain(*g_audioStreamingConfig, 0, 0.25f);
  // Set by hand because the fields were assigned directly; the test expects saving to keep a
  // configuration that is marked as modified.
  g_audioStreamingConfig->modified = true;
  g_playThroughMasterSection = false;
  TTaggedOutputStream out(ETaggedMode, "General", EAutoDeleteItems);
  SaveAudioStreamingSettings(out);
  // Saving also ends the life of both globals. They are null until the next restore, so the
  // configuration must not be touched in between.
  EXPECT_EQ(nullptr, g_audioStreamingConfig);
  EXPECT_EQ(nullptr, g_kestroDevices);

  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  RestoreAudioStreamingSettings(in);
  EXPECT_FALSE(g_playThroughMasterSection);
  EXPECT_EQ("chosen", g_audioStreamingConfig->outputDeviceId);
  EXPECT_EQ(std::vector<float>{0.25f}, g_audioStreamingConfig->speakerSetGains);
  // Pairs the second restore with a save, so that no configuration or device list is left in the
  // globals for later tests.
  TTaggedOutputStream again(ETaggedMode, "General", EAutoDeleteItems);
  SaveAudioStreamingSettings(again);
  // This flag outlives the save, unlike the two pointers, and the start of this test expects it to
  // be true.
  g_playThroughMasterSection = true;
  unsetenv("XDG_CONFIG_HOME");
}
