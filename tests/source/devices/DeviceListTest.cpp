/*
 * Runs device enumeration, loading and unloading, and the applying of a streaming configuration
 * against the null device library, whose set of devices and ports comes from the text each test
 * passes to Start. Enumeration works on a device list and returns the default device's id;
 * applying a configuration loads its device, activates ports and fills the global port maps.
 * Direct calls to the engine go through OnEngineThread, which blocks until the body has run, so
 * results can be captured by reference. Much of the behaviour is checked by counting log lines,
 * and a collector's counts add up over its whole life.
 */
#include "DeviceEngineFixture.h"

#include "core/files/TFile.h"
#include "core/files/TFileName.h"

#include <QElapsedTimer>

namespace
{
class DeviceListTest : public DeviceEngineFixture
{
protected:
  // Updates the list in place and returns the default device's id, which GetKestroDevices hands
  // back through its second argument.
  static QByteArray Enumerate(TVector<TKestroDevice>* devices)
  {
    QByteArray defaultId;
    GetKestroDevices(devices, &defaultId);
    return defaultId;
  }
  static QStringList Ids(TVector<TKestroDevice> const& devices)
  {
    QStringList ids;
    for (TKestroDevice const& device : devices)
      ids << QString::fromLatin1(device.identifier);
    return ids;
  }
};

// Sets just the id and the name, enough for an entry that enumeration is expected to find missing
// and remove.
TKestroDevice Device(char const* id, char const* name)
{
  TKestroDevice device;
  device.identifier = id;
  device.name = QString::fromLatin1(name);
  return device;
}
} // namespace

TEST_F(DeviceListTest, EnumerationListsDevicesWithPortsAndDropsVanishedOnes)
{
  // The duplex device is present without being named here; the devices line adds three that must
  // not reach the list, each for a different reason.
  Start("pacing = pump\ninputs = 1\noutputs = 3\ndevices = fail noports generic\n");
  TLogCollector log;
  TVector<TKestroDevice>& devices = *g_kestroDevices;
  // The library does not report this id, so enumeration has to drop the entry rather than keep it
  // beside the found device.
  devices.Append(Device("null:gone", "Gone Device"));
  EXPECT_EQ("null:duplex", Enumerate(&devices));
  ASSERT_EQ(QStringList{"null:duplex"}, Ids(devices));
  EXPECT_EQ(QStringLiteral("Null Device"), devices[0].name);
  EXPECT_EQ(1, devices[0].inputPortNames.size());
  EXPECT_EQ(3, devices[0].outputPortNames.size());
  // State 2 marks a device added by this enumeration; the second pass below expects 1 for one that
  // was already in the list.
  EXPECT_EQ(2, devices[0].state);
  EXPECT_EQ(1, log.Count(QStringLiteral("Removed from config: \"Gone Device\"")));
  EXPECT_EQ(1, log.Count(QStringLiteral("Device not loaded: \"Null Device (fails)\"")));
  EXPECT_EQ(1, log.Count(QStringLiteral("Device not connected: \"Null Device (no ports)\"")));
  // The generic low-latency driver is neither listed nor opened.
  EXPECT_EQ(1, log.Count(QStringLiteral("Device not loaded: \"Null Generic Low Latency Driver\"")));
  EXPECT_EQ(0, log.Count(QStringLiteral("Will load device: Null Generic")));
  EXPECT_TRUE(LoadedIds().isEmpty()) << "devices opened only to read their ports are closed again";
  EXPECT_EQ(1, log.Count(QStringLiteral("Updated Kestro device cache")));

  // The cache holds what was found; an unchanged second enumeration does not write it again.
  TVector<TKestroDevice> cached;
  ASSERT_TRUE(LoadKestroDeviceCache(cached, GetKestroDeviceCacheFile(), kKestroDeviceCacheRoot));
  EXPECT_TRUE(cached == devices);
  EXPECT_EQ("null:duplex", Enumerate(&devices));
  EXPECT_EQ(1, devices[0].state);
  EXPECT_EQ(1, log.Count(QStringLiteral("Already registered: \"Null Device\"")));
  // The collector still holds the first write, so a count that stays at 1 proves there was no
  // second one.
  EXPECT_EQ(1, log.Count(QStringLiteral("Updated Kestro device cache")));

  // A rebuild starts from an empty list, so the device counts as added again.
  g_rebuildDeviceList = true;
  Enumerate(&devices);
  // Enumeration consumes the request; a flag left set would make the next pass start from an empty
  // list again.
  EXPECT_FALSE(g_rebuildDeviceList);
  EXPECT_EQ(2, devices[0].state);
  EXPECT_EQ(2, log.Count(QStringLiteral("Updated Kestro device cache")));
}

TEST_F(DeviceListTest, TheGenericDriverIsRefusedAndALoadedDeviceIsKeptByEnumeration)
{
  Start("pacing = pump\ndevices = generic\n");
  OnEngineThread(
      []
      {
        EXPECT_EQ(nullptr, Engine().LoadDevice("null:generic", QStringLiteral("Generic"), nullptr));
        // Starts as true so that the false expected after the first load must have been written by
        // LoadDevice.
        bool wasLoaded = true;
        EXPECT_NE(nullptr, Engine().LoadDevice("null:duplex", QStringLiteral("Null Device"), &wasLoaded));
        EXPECT_FALSE(wasLoaded);
        EXPECT_NE(nullptr, Engine().LoadDevice("null:duplex", QStringLiteral("Null Device"), &wasLoaded));
        EXPECT_TRUE(wasLoaded);
      });
  Enumerate(g_kestroDevices);
  // Enumeration closes the devices it opened itself to read their ports, but this one was loaded
  // before it ran and must survive.
  EXPECT_EQ(QList<QByteArray>{"null:duplex"}, LoadedIds()) << "the current device stays loaded";
}

TEST_F(DeviceListTest, ADeviceIsUnloadedNoSoonerThanItsHoldTime)
{
  Start("pacing = pump\n");
  struct TCase
  {
    // Both cases load the same id, so the longer hold of 500 ms instead of 100 ms follows from the
    // name given to LoadDevice.
    char const* name;
    qint64 hold;
  } const cases[] = {{"Null Device", 100}, {"my SONIC core card", 500}};
  for (TCase const& c : cases)
  {
    TLogCollector log;
    // A failed assertion inside the lambda leaves just the lambda; elapsed then stays 0 and the
    // check after it fails too.
    qint64 elapsed = 0;
    OnEngineThread(
        [&]
        {
          QElapsedTimer timer;
          timer.start();
          Tolvarine::Kestro::IDevice* device =
              Engine().LoadDevice("null:duplex", QString::fromLatin1(c.name), nullptr);
          ASSERT_NE(nullptr, device);
          EXPECT_TRUE(Engine().UnloadDevice(device));
          elapsed = timer.elapsed();
        });
    EXPECT_GE(elapsed, c.hold - 1) << c.name << " (the clocks count whole milliseconds)";
    EXPECT_EQ(1, log.Count(QStringLiteral("Waiting "))) << c.name;
    EXPECT_EQ(1, log.Count(QStringLiteral("Unloaded device: ") + QString::fromLatin1(c.name)));
  }
  OnEngineThread([] { EXPECT_FALSE(Engine().UnloadDevice(nullptr)); });
}

TEST_F(DeviceListTest, WhileSuspendedADeviceIsReleasedWithoutAskingTheLibrary)
{
  Start("pacing = pump\n");
  OnEngineThread(
      []
      {
        Tolvarine::Kestro::IDevice* device = Engine().LoadDevice("null:duplex", QString(), nullptr);
        ASSERT_NE(nullptr, device);
        // While suspended, UnloadDevice still succeeds and empties the engine's own list, but the
        // library's hold on the device remains. The direct unload below succeeds for that reason,
        // and it also gives the device back before the suspension ends.
        ASSERT_TRUE(Engine()._Suspend(true));
        EXPECT_TRUE(Engine().UnloadDevice(device));
        EXPECT_TRUE(Engine().GetLoadedDevices().isEmpty());
        // The library still holds it: it was never asked to unload it.
        EXPECT_EQ(Tolvarine::kResultOk, Engine().GetDeviceManager()->unloadDevice(device));
        Engine()._Suspend(false);
      });
}

TEST_F(DeviceListTest, ApplyingAConfigurationActivatesExactlyItsPortsOnce)
{
  Start("pacing = pump\ninputs = 4\noutputs = 4\n");
  TAudioStreamingConfig config;
  config.outputDeviceId = "null:duplex";
  // In the configuration the position is the program's channel and the value the device port, with
  // -1 for no port: channel 0 reads port 2 and channel 1 reads nothing.
  config.inputPorts = {2, -1};
  config.outputPorts = {{1, 3}};
  config.monitorPorts = {{0, -1}};
  config.externalInputPorts = {-1, 0};
  TLogCollector log;
  ApplyAudioStreamingConfig(&config);
  EXPECT_EQ(1, g_streamingConfigApplied.load());
  EXPECT_TRUE(g_audioDeviceConfigured);
  ASSERT_EQ(QList<QByteArray>{"null:duplex"}, LoadedIds());
  Tolvarine::Kestro::IDevice* device = Engine().GetLoadedDevices().first().device;
  // Each direction is the union of its uses: input port 2 plus external input port 0 gives 1010,
  // and output ports 1 and 3 plus monitor port 0 give 1101.
  EXPECT_EQ("1010", ActivePorts(device, Tolvarine::Kestro::kInput));
  EXPECT_EQ("1101", ActivePorts(device, Tolvarine::Kestro::kOutput));
  // The maps turn the configuration round: the index is the port, the value the channel, and the
  // length ends at the highest port used. Input ports {2, -1} become {-1, -1, 0}, output ports {1,
  // 3} become {-1, 0, -1, 1}, and external input {-1, 0} becomes {1}. The monitor ports keep their
  // channel-to-port form.
  EXPECT_EQ((TPortVector{-1, -1, 0}), g_inputPortMap);
  EXPECT_EQ((TPortVector{-1, 0, -1, 1}), g_outputPortMaps.at(0));
  EXPECT_EQ((TPortVector{0, -1}), g_monitorPorts.at(0));
  EXPECT_EQ((TPortVector{1}), g_extInputPortMap);
  EXPECT_EQ(1, log.Count(QStringLiteral("performPortActivations")));

  // The same configuration again touches no port but still tells the program.
  g_streamingConfigApplied = 0;
  ApplyAudioStreamingConfig(&config);
  EXPECT_EQ(1, g_streamingConfigApplied.load());
  EXPECT_EQ(1, log.Count(QStringLiteral("performPortActivations")));

  // Moving channel 0 from port 2 to port 3 must switch port 2 off, while port 0 stays on for the
  // external input.
  config.inputPorts = {3, -1};
  ApplyAudioStreamingConfig(&config);
  EXPECT_EQ("1001", ActivePorts(device, Tolvarine::Kestro::kInput)) << "port 0 returns from external gear";
  EXPECT_EQ(2, log.Count(QStringLiteral("performPortActivations")));
}

TEST_F(DeviceListTest, AnUnusableDeviceFallsBackToThePreviousOneOrFails)
{
  Start("pacing = pump\ndevices = fail noports\n");
  TAudioStreamingConfig config;
  // No device has been applied yet, so this failure has no predecessor to return to and asks for a
  // new device list instead.
  config.outputDeviceId = "null:fail";
  ApplyAudioStreamingConfig(&config);
  EXPECT_EQ(0, g_streamingConfigApplied.load());
  EXPECT_TRUE(g_rebuildDeviceList) << "nothing to fall back to";
  EXPECT_TRUE(LoadedIds().isEmpty());

  g_rebuildDeviceList = false;
  config.outputDeviceId = "null:duplex";
  ApplyAudioStreamingConfig(&config);
  // Reading with exchange clears the counter as well, so each later pass counts its own
  // application alone.
  EXPECT_EQ(1, g_streamingConfigApplied.exchange(0));
  // The two fail at different points: one loads but has no ports to connect, the other does not
  // load at all. Both must end with the duplex device loaded and applied again.
  for (char const* id : {"null:noports", "null:fail"})
  {
    config.outputDeviceId = id;
    ApplyAudioStreamingConfig(&config);
    EXPECT_EQ(1, g_streamingConfigApplied.exchange(0)) << id;
    EXPECT_EQ(QList<QByteArray>{"null:duplex"}, LoadedIds()) << id;
    EXPECT_FALSE(g_rebuildDeviceList) << id;
  }
}

TEST_F(DeviceListTest, AStartWithoutSettingsEnumeratesCachesAndAppliesTheDefaultDevice)
{
  Start("pacing = pump\nrate = 48000\n");
  bool initJustDone = false;
  // The configuration and the device list are both still empty here, so this one call has to
  // enumerate, write the cache, choose the default device and apply it.
  EXPECT_TRUE(EnsureAudioDevice(&initJustDone));
  EXPECT_TRUE(initJustDone);
  EXPECT_EQ("null:duplex", g_audioStreamingConfig->outputDeviceId) << "the missing device was replaced";
  EXPECT_EQ(QList<QByteArray>{"null:duplex"}, LoadedIds());
  EXPECT_TRUE(TFile::Exist(GetKestroDeviceCacheFile()));
  // The default assignment is one to one: port 0 carries channel 0 and port 1 carries channel 1.
  EXPECT_EQ((TPortVector{0, 1}), g_outputPortMaps.at(0));
  EXPECT_EQ(1, g_streamingConfigApplied.load());
}
