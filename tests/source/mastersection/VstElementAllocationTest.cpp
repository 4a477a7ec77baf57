// The VST element's block path allocates nothing once started: plain, through the latency FIFOs,
// and with the soft bypass on, counted by the allocation hooks on the thread that runs the blocks.
#include "../AudioEngine/AllocationHooks.h"
#include "../AudioEngine/ElementChain.h"
#include "source/PlugIns/vst3set/Gain.h"
#include "source/vst/VSTWrapper.h"

#include <gtest/gtest.h>

namespace
{
// The allocations of five blocks of uneven lengths through the started element.
long AllocationsOfUnevenBlocks(TPlugin& handle)
{
  TElementBuffers block(44100, 2048, 2, TElementBuffers::EInPlace);
  TAllocationCounter const counter;
  for (int n : {512, 300, 1000, 512, 700})
  {
    block.SetFrameCount(n);
    ProcessElementBlock(&handle, &block);
  }
  return counter.Count();
}
} // namespace

TEST(VstElementAllocation, BlocksAfterTheStartAllocateNothing)
{
  struct TCase
  {
    char const* name;
    char const* id;
    int bypass;
  } const cases[] = {{"TestVst2", "1414755890", 0},
                     {"TestVst2Latency512", "1414755899", 0},
                     {"TestVst2Latency512", "1414755899", 1},
                     {"TestVst2NoReplacing", "1414755893", 0}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TElementChain chain(2);
    QString const path = QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/vst/%1.so").arg(QLatin1String(c.name));
    auto* element = new VSTWrapper(TPluginRef::Create(QLatin1String(c.name), 7, c.id), path, nullptr,
                                   &TElementChain::Callback, &chain, nullptr, 0, 512, 1, 0);
    chain.Add(&element->handle);
    ASSERT_EQ(chain.Open(44100, 2), 0);
    int const context[4] = {c.bypass, 0, 1, 0};
    element->handle.Dispatch(EOpSetContext, const_cast<int*>(context));
    EXPECT_EQ(AllocationsOfUnevenBlocks(element->handle), 0);
  }
}

// The same for VST3 classes: the Gain and the variant that announces 500 frames of latency.
TEST(VstElementAllocation, Vst3BlocksAfterTheStartAllocateNothing)
{
  struct TCase
  {
    char const* name;
    Tolvarine::FUID cid;
  } const cases[] = {{"TestGain", Gain::kProcessorCid},
                     {"TestGainLatency", Tolvarine::FUID(0x54455354, 0x4741494E, 0x56415249, 12)}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    char text[40] = {};
    c.cid.toRegistryString(text);
    TElementChain chain(2);
    QString const path = QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/%1.vst3").arg(QLatin1String(c.name));
    auto* element = new VSTWrapper(TPluginRef::Create(QLatin1String(c.name), 5, QByteArray(text)), path,
                                   nullptr, &TElementChain::Callback, &chain, nullptr, 0, 512, 1, 0);
    chain.Add(&element->handle);
    ASSERT_EQ(chain.Open(44100, 2), 0);
    EXPECT_EQ(AllocationsOfUnevenBlocks(element->handle), 0);
  }
}
