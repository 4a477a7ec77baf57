/*
 * Runs the null device through the manager, each test with its own configuration file. Start
 * writes the file, names it in an environment variable and builds the manager; Load and
 * ActivateAll then prepare a device. With pump pacing, blocks run when the test calls Pump, so
 * counts and positions are exact. With clock pacing they arrive by themselves, and the tests poll
 * with a deadline. Messages of the device reach host.messages only when the test calls host.Idle.
 */
#include "KestroTestHost.h"

#include "platform/kestro/TKestroDeviceManager.h"
#include "platform/kestro/TNullDevice.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

using namespace kestrotest;

namespace
{
// A manager initialised with a configuration written for the test.
class NullDeviceTest : public testing::Test
{
protected:
  // Replaces the manager pointer, so a test that calls this twice has to terminate and release the
  // first manager itself. A failed assertion in here leaves only this function, not the test.
  void Start(std::string const& config)
  {
    ASSERT_TRUE(m_folder.isValid());
    m_configPath = m_folder.filePath(QStringLiteral("null.conf")).toStdString();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the manager is created.
    std::ofstream(m_configPath) << config;
    setenv("KESTRO_NULL_CONFIG", m_configPath.c_str(), 1);
    manager = new kestro::TKestroDeviceManager(m_folder.path().toStdString());
    manager->setMessageReceiver(&receiver);
    manager->initialize(&host);
    processor = std::make_unique<TRecordingProcessor>(*manager);
    manager->setProcessor(processor.get());
  }
  void TearDown() override
  {
    // Null when Start failed early or the test has already released the manager.
    if (manager)
    {
      manager->terminate();
      manager->release();
    }
    // The folder is deleted with the fixture, and later tests in this process must not inherit a
    // path into it.
    unsetenv("KESTRO_NULL_CONFIG");
  }
  Kestro::IDevice* Load(char const* id, std::string* error = nullptr)
  {
    struct TResult final : IStringResult
    {
      tresult queryInterface(TUID const, void**) override { return kNoInterface; }
      uint32 addRef() override { return 1; }
      uint32 release() override { return 1; }
      void setText(char const* value) override { text = value; }
      std::string text;
    } result;
    // The manager writes its reason into a local object, and the text is copied out before that
    // object goes away.
    Kestro::IDevice* device = manager->loadDevice(id, &result);
    if (error)
      *error = result.text;
    return device;
  }
  static void ActivateAll(Kestro::IDevice& device)
  {
    // The processor records input from active ports and writes its ramp to active ports, so tests
    // that compare samples need this before start.
    for (int32 direction : {Kestro::kInput, Kestro::kOutput})
      for (int32 k = 0; k < device.countPorts(direction); ++k)
        device.getPort(direction, k)->setActive(true);
  }
  std::string File(char const* name) const
  {
    return m_folder.filePath(QString::fromLatin1(name)).toStdString();
  }
  static std::vector<float> ReadFloats(std::string const& path)
  {
    std::ifstream file(path, std::ios::binary);
    // Without the extra parentheses round the first argument this line would declare a function.
    std::vector<char> const bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The division drops an incomplete last sample: 10 bytes give 2 floats. A file that cannot be
    // opened gives an empty list.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
  }

  TTestHost host;
  TTestReceiver receiver;
  kestro::TKestroDeviceManager* manager = nullptr;
  std::unique_ptr<TRecordingProcessor> processor;

private:
  QTemporaryDir m_folder;
  std::string m_configPath;
};
} // namespace

TEST_F(NullDeviceTest, PumpedBlocksCarryThePatternAndAreCapturedSampleBySample)
{
  Start("pacing = pump\nrate = 48000\nblock = 64\ninput = pattern\ncapture = " + File("out.raw") + "\n");
  std::vector<std::string> ids;
  for (int32 i = 0; i < manager->countRegisteredDevices(); ++i)
    ids.push_back(manager->getDeviceId(i));
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ("null:duplex", ids[0]);
  EXPECT_EQ(std::u16string(u"Null Device"), manager->getDeviceName(0));

  Kestro::IDevice* device = Load("null:duplex");
  ASSERT_NE(nullptr, device);
  ASSERT_EQ(2, device->countPorts(Kestro::kInput));
  ASSERT_EQ(2, device->countPorts(Kestro::kOutput));
  EXPECT_EQ(std::u16string(u"Null In 1"), device->getPort(Kestro::kInput, 0)->getName());
  // Kept for comparison after the run: a port's buffer has to stay at its address across
  // activation, start and stop.
  float* const bufferBefore = device->getPort(Kestro::kOutput, 1)->getBuffer();
  ActivateAll(*device);
  EXPECT_EQ(0, manager->Pump(3)) << "not started";
  ASSERT_EQ(kResultOk, manager->start());
  EXPECT_EQ(10, manager->Pump(10));
  manager->stop(1);
  EXPECT_EQ(bufferBefore, device->getPort(Kestro::kOutput, 1)->getBuffer());

  // Positions start at 0 and advance by the block.
  ASSERT_EQ(10u, processor->positions.size());
  for (size_t b = 0; b < 10; ++b)
    EXPECT_EQ(int64(b) * 64, processor->positions[b]);
  EXPECT_TRUE(processor->outputsClear);
  // Input channel 0 is ((k) mod 65536 - 32768) / 32768.
  ASSERT_EQ(640u, processor->inputs.size());
  for (int k = 0; k < 640; ++k)
    ASSERT_EQ(kestro::TNullDevice::PatternSample(k, 0), processor->inputs[static_cast<size_t>(k)]) << k;
  EXPECT_EQ(-1.0f, kestro::TNullDevice::PatternSample(0, 0));
  // Channel 1 climbs twice as fast as channel 0, so frame 3 stands at step 6.
  EXPECT_EQ((3 * 2 % 65536 - 32768) / 32768.0f, kestro::TNullDevice::PatternSample(3, 1));
  // Past the wrap: 70000 * 2 = 140000, which leaves 8928 after mod 65536, so the sample is -23840
  // / 32768, about -0.7275.
  EXPECT_EQ((70000 * 2 % 65536 - 32768) / 32768.0f, kestro::TNullDevice::PatternSample(70000, 1));

  // The capture holds what the processor wrote, interleaved.
  std::vector<float> const captured = ReadFloats(File("out.raw"));
  // 640 frames of two channels. The file is read after stop, when all ten blocks must have reached
  // it.
  ASSERT_EQ(640u * 2, captured.size());
  // Frame 100 of channel 1 is at index 201. The values are sums of small binary fractions that a
  // float holds exactly, so plain equality works.
  for (int k = 0; k < 640; ++k)
    for (int c = 0; c < 2; ++c)
      ASSERT_EQ(static_cast<float>(k) / 65536.0f + static_cast<float>(c),
                captured[static_cast<size_t>(k * 2 + c)]);

  // A new start begins again at position 0.
  ASSERT_EQ(kResultOk, manager->start());
  EXPECT_EQ(1, manager->Pump(1));
  EXPECT_EQ(0, processor->positions.back());
  EXPECT_EQ(kResultOk, manager->unloadDevice(device));
}

TEST_F(NullDeviceTest, InjectedFaultsArePostedAtTheirBlockByTheIdleHandler)
{
  Start("pacing = pump\nblock = 128\nat 2 blockSizeChanged 256\nat 3 deviceWasReset\nat 3 dropoutDetected\n"
        "at 5 kestroStopped\n");
  Kestro::IDevice* device = Load("null:duplex");
  ASSERT_NE(nullptr, device);
  ActivateAll(*device);
  ASSERT_EQ(kResultOk, manager->start());
  // Blocks count from 0: this runs blocks 0 and 1, so the first fault, at block 2, is still ahead
  // and the idle call has nothing to post.
  EXPECT_EQ(2, manager->Pump(2));
  host.Idle();
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(128, manager->getBlockSize());
  // Runs blocks 2 and 3. The new size applies before block 2 is processed, which is why the third
  // recorded size is already 256.
  EXPECT_EQ(2, manager->Pump(2));
  EXPECT_EQ(256, manager->getBlockSize());
  EXPECT_EQ((std::vector<int32>{128, 128, 256, 256}), processor->sizes);
  // Messages wait for the idle time of the command thread.
  EXPECT_TRUE(host.messages.empty());
  host.Idle();
  // The two faults of block 3 are posted in the order of their lines.
  EXPECT_EQ((std::vector<std::string>{"blockSizeChanged", "deviceWasReset", "dropoutDetected"}),
            host.messages);
  // At block 5 the device stops by itself: block 4 runs, block 5 does not.
  EXPECT_EQ(1, manager->Pump(10));
  // The device has stopped without a call to stop, and the host learns of it at the next idle
  // time.
  EXPECT_FALSE(manager->isStarted());
  host.Idle();
  EXPECT_EQ("kestroStopped", host.messages.back());
}

TEST_F(NullDeviceTest, TestDevicesFailHaveNoPortsOrStaySilent)
{
  Start("pacing = pump\ndevices = fail noports silent\nrefuse = 96000\n");
  std::vector<std::string> ids;
  for (int32 i = 0; i < manager->countRegisteredDevices(); ++i)
    ids.push_back(manager->getDeviceId(i));
  // Guards begin() + 4 below. Only the first four ids are compared, because ALSA devices are
  // listed after these and depend on the machine.
  ASSERT_GE(ids.size(), 4u);
  EXPECT_EQ((std::vector<std::string>{"null:duplex", "null:fail", "null:noports", "null:silent"}),
            std::vector<std::string>(ids.begin(), ids.begin() + 4));

  std::string error;
  EXPECT_EQ(nullptr, Load("null:fail", &error));
  // A known device that refuses and an unknown id both give null, so the reason is what tells them
  // apart.
  EXPECT_NE(std::string::npos, error.find("refuses"));
  EXPECT_EQ(nullptr, Load("no:such", &error));
  EXPECT_NE(std::string::npos, error.find("no:such"));

  Kestro::IDevice* noPorts = Load("null:noports");
  ASSERT_NE(nullptr, noPorts);
  EXPECT_EQ(0, noPorts->countPorts(Kestro::kInput) + noPorts->countPorts(Kestro::kOutput));
  EXPECT_EQ(nullptr, noPorts->getPort(Kestro::kOutput, 0));
  EXPECT_EQ(kResultOk, manager->unloadDevice(noPorts));
  EXPECT_EQ(kResultFalse, manager->unloadDevice(noPorts)) << "already unloaded";

  Kestro::IDevice* silent = Load("null:silent");
  ASSERT_NE(nullptr, silent);
  // start succeeds and isStarted agrees, yet no block ever reaches the processor: a successful
  // start does not prove that audio flows.
  ASSERT_EQ(kResultOk, manager->start());
  EXPECT_TRUE(manager->isStarted());
  EXPECT_EQ(0, manager->Pump(5));
  EXPECT_TRUE(processor->positions.empty());

  // Rates: the refused one, and what no device takes.
  EXPECT_TRUE(manager->isSampleRateSupported(48000));
  EXPECT_FALSE(manager->isSampleRateSupported(96000));
  EXPECT_FALSE(manager->isSampleRateSupported(44100.5));
  // A refused change leaves the rate in use untouched. That is the default 44100 here, as the
  // configuration names no rate.
  EXPECT_EQ(kResultFalse, manager->setSampleRate(96000));
  EXPECT_EQ(44100.0, manager->getSampleRate());
  EXPECT_EQ(kResultOk, manager->setSampleRate(48000));
  EXPECT_EQ(48000.0, manager->getSampleRate());
}

TEST_F(NullDeviceTest, ClockPacedBlocksArriveAtTheRateOfTheDevice)
{
  Start("pacing = clock\nrate = 48000\nblock = 480\n");
  Kestro::IDevice* device = Load("null:duplex");
  ASSERT_NE(nullptr, device);
  EXPECT_EQ(0, manager->Pump(1)) << "a paced device cannot be pumped";
  // Taken before start, so the measured time covers at least the nine intervals between the ten
  // blocks.
  auto const started = std::chrono::steady_clock::now();
  ASSERT_EQ(kResultOk, manager->start());
  // Ten blocks of 10 ms: at least 90 ms pass from the first to the tenth.
  for (;;)
  {
    {
      // Locked for the check alone: process needs this mutex to record the next block while the
      // test sleeps.
      std::lock_guard<std::mutex> const lock(processor->mutex);
      if (processor->positions.size() >= 10)
        break;
    }
    ASSERT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(90));
  manager->stop(1);
  std::lock_guard<std::mutex> const lock(processor->mutex);
  for (size_t b = 0; b < processor->positions.size(); ++b)
    EXPECT_EQ(int64(b) * 480, processor->positions[b]);
}

TEST_F(NullDeviceTest, AnOverlongBlockTakesItsTimeAndAPacedDeviceReportsTheDropout)
{
  Start("pacing = pump\nat 1 overlong 40\n");
  Kestro::IDevice* device = Load("null:duplex");
  ASSERT_NE(nullptr, device);
  ASSERT_EQ(kResultOk, manager->start());
  auto const started = std::chrono::steady_clock::now();
  // Block 1 is the slow one, and since Pump returns after its blocks have run, the 40 ms show up
  // in the time of this call.
  EXPECT_EQ(3, manager->Pump(3));
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(40));
  host.Idle();
  EXPECT_TRUE(host.messages.empty()) << "a pumped device has no deadline to miss";
  manager->stop(1);
  manager->terminate();
  manager->release();
  // Start is about to replace the pointer. If it failed before doing so, TearDown would otherwise
  // release this manager a second time.
  manager = nullptr;

  // Paced at 10 ms a block, a block 50 ms late is a dropout.
  Start("pacing = clock\nrate = 48000\nblock = 480\nat 2 overlong 50\n");
  ASSERT_NE(nullptr, Load("null:duplex"));
  ASSERT_EQ(kResultOk, manager->start());
  auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The message shows up only after an idle call, so the loop has to call Idle itself. The
  // deadline keeps a missing dropout from hanging the test.
  while (std::find(host.messages.begin(), host.messages.end(), "dropoutDetected") == host.messages.end())
  {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    host.Idle();
  }
  manager->stop(1);
}

// The devices are listed when first asked for, not by initialize: a load, a name or an id asked right
// after it finds them all the same.
TEST_F(NullDeviceTest, DevicesAskedForRightAfterInitializeAreListedThen)
{
  Start("pacing = pump\ndevices = fail\n");
  // No count is asked for first, so this name lookup itself has to bring about the listing.
  EXPECT_EQ(std::u16string(u"Null Device"), manager->getDeviceName(0));
  EXPECT_STREQ("null:fail", manager->getDeviceId(1));
  EXPECT_NE(nullptr, Load("null:duplex"));
  std::string error;
  // Listing on demand does not make an unknown id valid: the load still fails and its reason names
  // the id.
  EXPECT_EQ(nullptr, Load("null:nothing", &error));
  EXPECT_NE(std::string::npos, error.find("null:nothing"));
}
