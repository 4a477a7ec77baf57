/*
 * Drives ALSA devices through the device manager, using a private configuration with one PCM that
 * discards sound and one whose card is absent. The fixture builds a manager with a test host and a
 * recording processor, and the tests list, load and start devices on it. Blocks arrive on another
 * thread, so the streaming test polls the processor under its mutex. A separate test checks which
 * action each ALSA error code leads to.
 */
#include "KestroTestHost.h"
#include "support/AlsaTestConfig.h"

#include "platform/kestro/TAlsaDevice.h"
#include "platform/kestro/TKestroDeviceManager.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

using namespace kestrotest;

namespace
{
// ALSA reads its configuration once per process: this test area sees only a private one, with the
// "null" plug-in (no hardware, no timing) and a card that is not there.
char const kAlsaConfig[] = "pcm.null {\n"
                           "  type null\n"
                           "  hint { show on description \"Discard all samples\" }\n"
                           "}\n"
                           "pcm.missing {\n"
                           "  type hw\n"
                           "  card 31\n"
                           "  hint { show on description \"A card that is not there\" }\n"
                           "}\n";

// A namespace-scope initialiser runs before the test bodies of this file, so the configuration is
// installed before they make ALSA read one.
std::string const s_alsaConfig = InstallAlsaTestConfig("/tmp/kestro-alsa-XXXXXX", kAlsaConfig);

class AlsaDeviceTest : public testing::Test
{
protected:
  void SetUp() override
  {
    manager = new kestro::TKestroDeviceManager("/nonexistent");
    manager->setMessageReceiver(&receiver);
    manager->initialize(&host);
    // The processor keeps a reference to the manager and asks it for the block size, so the
    // manager has to exist first.
    processor = std::make_unique<TRecordingProcessor>(*manager);
    manager->setProcessor(processor.get());
  }
  void TearDown() override
  {
    // Host, receiver and processor are fixture members and are destroyed after TearDown, so they
    // outlive the manager that was given their addresses.
    manager->terminate();
    manager->release();
  }

  TTestHost host;
  TTestReceiver receiver;
  kestro::TKestroDeviceManager* manager = nullptr;
  std::unique_ptr<TRecordingProcessor> processor;
};

// Keeps the reason a load gives for failing. It lives on the test's stack, so the reference count
// is a constant and release deletes nothing.
struct TResult final : IStringResult
{
  tresult queryInterface(TUID const, void**) override { return kNoInterface; }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  void setText(char const* value) override { text = value; }
  std::string text;
};
} // namespace

TEST_F(AlsaDeviceTest, PcmHintsAreRegisteredAfterTheNullDevice)
{
  std::vector<std::string> ids;
  std::vector<std::u16string> names;
  for (int32 i = 0; i < manager->countRegisteredDevices(); ++i)
  {
    ids.push_back(manager->getDeviceId(i));
    names.push_back(manager->getDeviceName(i));
  }
  EXPECT_EQ((std::vector<std::string>{"null:duplex", "alsa:null", "alsa:missing"}), ids);
  EXPECT_EQ(u"Discard all samples", names[1]);
  // Index 3 is one past the last of the three devices and -1 lies before the first: both give
  // null.
  EXPECT_EQ(nullptr, manager->getDeviceId(3));
  EXPECT_EQ(nullptr, manager->getDeviceName(-1));
}

TEST_F(AlsaDeviceTest, AMissingCardFailsToLoadWithItsReason)
{
  manager->countRegisteredDevices();
  TResult result;
  EXPECT_EQ(nullptr, manager->loadDevice("alsa:missing", &result));
  // The reason names the PCM as ALSA knows it, without the "alsa:" prefix of the device id.
  EXPECT_NE(std::string::npos, result.text.find("\"missing\" cannot be opened")) << result.text;
  EXPECT_EQ(kResultFalse, manager->start()) << "no device to start";
}

TEST_F(AlsaDeviceTest, TheNullPcmStreamsBlocksHeldToRealTime)
{
  manager->countRegisteredDevices();
  TResult result;
  Kestro::IDevice* device = manager->loadDevice("alsa:null", &result);
  ASSERT_NE(nullptr, device) << result.text;
  // The plug-in takes any channel count: two ports each way.
  ASSERT_EQ(2, device->countPorts(Kestro::kInput));
  ASSERT_EQ(2, device->countPorts(Kestro::kOutput));
  EXPECT_EQ(std::u16string(u"Out 2"), device->getPort(Kestro::kOutput, 1)->getName());
  // The processor records active inputs only. With none active, its list would stay empty and the
  // silence check at the end would compare nothing.
  for (int32 direction : {Kestro::kInput, Kestro::kOutput})
    for (int32 k = 0; k < 2; ++k)
      device->getPort(direction, k)->setActive(true);
  EXPECT_TRUE(manager->isSampleRateSupported(48000));
  ASSERT_EQ(kResultOk, manager->setSampleRate(48000));
  auto const started = std::chrono::steady_clock::now();
  ASSERT_EQ(kResultOk, manager->start());
  int const block = manager->getBlockSize();
  EXPECT_GT(block, 0);
  for (;;)
  {
    {
      // The inner scope gives the mutex back before the sleep. process takes the same mutex, so
      // holding it while sleeping would hold up the stream being waited for.
      std::lock_guard<std::mutex> const lock(processor->mutex);
      if (processor->positions.size() >= 20)
        break;
    }
    ASSERT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  manager->stop(1);
  auto const elapsed = std::chrono::steady_clock::now() - started;
  std::lock_guard<std::mutex> const lock(processor->mutex);
  size_t const blocks = processor->positions.size();
  // A PCM without timing would run these blocks at once: they take their real time, less the two
  // periods the stream may run ahead.
  EXPECT_GE(elapsed, std::chrono::microseconds(int64_t(blocks - 2) * block * 1000000 / 48000 - 1000));
  for (size_t b = 0; b < blocks; ++b)
    ASSERT_EQ(int64(b) * block, processor->positions[b]);
  // The null plug-in captures silence.
  for (float sample : processor->inputs)
    ASSERT_EQ(0.0f, sample);
  // The processor leaves a ramp in its active outputs, so a buffer not cleared between blocks
  // would have turned this false.
  EXPECT_TRUE(processor->outputsClear);
}

TEST(AlsaErrorActionTest, EachErrorHasItsRecovery)
{
  // ALSA reports an error as a negated errno value, hence the minus signs. Interrupted and
  // not-ready calls are retried, an xrun or a suspend is recovered, and EINVAL stands for the
  // errors that stop the stream.
  struct TCase
  {
    int error;
    kestro::EAlsaErrorAction action;
  } const cases[] = {
      {-EINTR, kestro::EAlsaErrorAction::kRetry},    {-EAGAIN, kestro::EAlsaErrorAction::kRetry},
      {-EPIPE, kestro::EAlsaErrorAction::kRecover},  {-ESTRPIPE, kestro::EAlsaErrorAction::kRecover},
      {-ENODEV, kestro::EAlsaErrorAction::kRemoved}, {-EIO, kestro::EAlsaErrorAction::kRemoved},
      {-EBADFD, kestro::EAlsaErrorAction::kRemoved}, {-EINVAL, kestro::EAlsaErrorAction::kStop}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(c.action, kestro::AlsaErrorAction(c.error));
  }
}
