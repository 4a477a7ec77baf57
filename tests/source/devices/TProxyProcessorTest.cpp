#include "source/devices/TProxyProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tolvarine;

namespace
{
class TPort final : public Kestro::IPort
{
public:
  explicit TPort(bool active) : m_active(active) {}
  tresult queryInterface(TUID const, void** object) override
  {
    *object = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  bool isActive() override { return m_active; }
  tresult setActive(bool state) override
  {
    m_active = state;
    return kResultOk;
  }
  float* getBuffer() override { return m_samples; }
  char16_t const* getName() override { return u"port"; }

private:
  bool m_active;
  float m_samples[4] = {};
};

// A device with the given active flags per port; counts the references taken on it.
class TDevice final : public Kestro::IDevice
{
public:
  TDevice(std::vector<bool> const& inputs, std::vector<bool> const& outputs)
  {
    for (bool active : inputs)
      m_ports[0].push_back(std::make_unique<TPort>(active));
    for (bool active : outputs)
      m_ports[1].push_back(std::make_unique<TPort>(active));
  }
  tresult queryInterface(TUID const iid, void** object) override
  {
    if (!Kestro::IDevice::iid.Equals(iid))
    {
      *object = nullptr;
      return kNoInterface;
    }
    addRef();
    *object = static_cast<Kestro::IDevice*>(this);
    return kResultOk;
  }
  uint32 addRef() override { return ++references; }
  uint32 release() override { return --references; }
  int32 countPorts(int32 direction) override { return static_cast<int32>(m_ports[direction].size()); }
  Kestro::IPort* getPort(int32 direction, int32 index) override
  {
    return m_ports[direction][static_cast<size_t>(index)].get();
  }
  tresult openControlPanel() override { return kResultFalse; }
  Kestro::ITimeCodeProvider* getTimeCodeProvider() override { return nullptr; }
  float* Buffer(int direction, int index)
  {
    return m_ports[direction][static_cast<size_t>(index)]->getBuffer();
  }

  uint32 references = 1;

private:
  std::vector<std::unique_ptr<TPort>> m_ports[2];
};

class TList final : public Kestro::IDeviceList
{
public:
  tresult queryInterface(TUID const, void** object) override
  {
    *object = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  int32 countDevices() override { return static_cast<int32>(devices.size()); }
  FUnknown* getDevice(int32 index) override { return devices[static_cast<size_t>(index)]; }
  std::vector<FUnknown*> devices;
};
} // namespace

TEST(TProxyProcessorTest, TheFirstBlockRebuildsTheActivePortListsAndLaterBlocksRefreshThem)
{
  TProxyProcessor processor;
  EXPECT_EQ(kResultFalse, processor.process(0, 0, nullptr));
  TDevice device({true, false, true}, {false, true, true, false});
  TList list;
  list.devices = {&device};
  ASSERT_EQ(kResultOk, processor.process(7, 1000, &list));
  TKestroIoBlock const& block = processor.GetBlock();
  EXPECT_EQ(1000, block.samplePosition);
  EXPECT_EQ(7, block.deviceTime);
  ASSERT_EQ(2, block.inputCount);
  EXPECT_EQ(0, block.inputs[0].portIndex);
  EXPECT_EQ(2, block.inputs[1].portIndex);
  EXPECT_EQ(device.Buffer(0, 2), block.inputs[1].buffer);
  EXPECT_TRUE(block.inputs[0].filled);
  ASSERT_EQ(2, block.outputCount);
  EXPECT_EQ(1, block.outputs[0].portIndex);
  EXPECT_FALSE(block.outputs[0].filled) << "a rebuilt output is not filled yet";
  EXPECT_EQ(-1, block.OutputPosition(0));
  EXPECT_EQ(0, block.OutputPosition(1));
  EXPECT_EQ(1, block.OutputPosition(2));
  EXPECT_EQ(-1, block.OutputPosition(64));
  EXPECT_EQ(1u, device.references) << "the port interface is released after use";

  // A port switched on later counts only after the port map is cleared.
  device.getPort(1, 0)->setActive(true);
  processor.process(8, 1512, &list);
  EXPECT_EQ(2, block.outputCount);
  EXPECT_TRUE(block.outputs[0].filled);
  processor.ClearPortMap();
  processor.process(9, 2024, &list);
  EXPECT_EQ(3, block.outputCount);
  EXPECT_EQ(0, block.OutputPosition(0));
  EXPECT_FALSE(block.outputs[2].filled);
}

TEST(TProxyProcessorTest, TimeCodeReportsGoIntoTheBlockRecord)
{
  TProxyProcessor processor;
  TTimeCodeInterpreter& interpreter = processor.GetTimeCodeInterpreter();
  interpreter.setTimeCode(90000, true, 12, 345);
  EXPECT_EQ(90000, processor.GetBlock().timeCodePosition);
  EXPECT_TRUE(processor.GetBlock().timeCodeValid);
  EXPECT_EQ(345, processor.GetBlock().samplePosition);
  interpreter.setTimeCodeValid(false);
  EXPECT_FALSE(processor.GetBlock().timeCodeValid);
  void* object = nullptr;
  EXPECT_EQ(kResultOk, interpreter.queryInterface(ITimeCodeInterpreter::iid.data, &object));
  EXPECT_EQ(kNoInterface, interpreter.queryInterface(Kestro::IProcessor::iid.data, &object));
}
