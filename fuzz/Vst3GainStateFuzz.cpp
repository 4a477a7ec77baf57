// Feeds outside bytes as a stored state to the built-in Gain: its processor's setState and its
// controller's setComponentState read them through a stream over memory. Nothing may read past the
// stream; the processor keeps one value, every value stays within 0..1 and the gain stays finite.
// CI budget: 20000 runs
#include "source/PlugIns/vst3set/Gain.h"
#include "source/PlugIns/vst3set/Vst3PluginSet.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Tolvarine;
using namespace Tolvarine::Vst;

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// Read-only, forward-only view of the fuzz input. It borrows the bytes, so they must outlive the
// stream.
class TMemoryStream : public FObject, public IBStream
{
public:
  TMemoryStream(uint8_t const* data, size_t size) : m_data(data), m_size(size) {}
  tresult queryInterface(TUID const iid, void** object) override
  {
    return FObject::queryInterface(iid, object);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override
  {
    // A negative request counts as zero, and the rest is clipped to what remains: with 10 bytes
    // and m_at at 8, a request for 4 gives 2, and the next one gives 0.
    size_t const n = std::min(size_t(std::max(numBytes, 0)), m_size - m_at);
    // An empty input may come with a null pointer, which memcpy must not get even for zero bytes.
    if (n)
      std::memcpy(buffer, m_data + m_at, n);
    m_at += n;
    if (numBytesRead)
      *numBytesRead = int32(n);
    // A short or empty read also reports success, so a caller can notice the end only through
    // numBytesRead.
    return kResultOk;
  }
  tresult write(void*, int32, int32*) override { return kResultFalse; }
  tresult seek(int64, int32, int64*) override { return kNotImplemented; }
  tresult tell(int64* pos) override
  {
    *pos = int64(m_at);
    return kResultOk;
  }

private:
  uint8_t const* m_data;
  size_t m_size;
  // Never exceeds m_size, so the subtraction in read cannot wrap around.
  size_t m_at = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  IPluginFactory* factory = GetInternalPluginFactory();
  void* object = nullptr;
  Check(factory->createInstance(Gain::kProcessorCid.data, IComponent::iid.data, &object) == kResultOk);
  auto* component = static_cast<IComponent*>(object);
  Check(factory->createInstance(Gain::kControllerCid.data, IEditController::iid.data, &object) == kResultOk);
  auto* controller = static_cast<IEditController*>(object);
  factory->release();
  component->initialize(nullptr);
  controller->initialize(nullptr);

  TMemoryStream processorState(data, size);
  // The result is ignored on purpose: the checks below must hold whether the state was accepted or
  // refused.
  component->setState(&processorState);
  auto* gain = static_cast<Gain::TGainProcessor*>(component);
  Check(gain->GetParameterValues().size() == 1);
  double const value = gain->GetParameterValues()[0];
  // NaN fails both comparisons, so it aborts here too.
  Check(value >= 0.0 && value <= 1.0);
  Check(std::isfinite(gain->GetGainFactor()));

  // The first stream's position may have moved, so the controller gets its own, starting at byte
  // 0.
  TMemoryStream controllerState(data, size);
  controller->setComponentState(&controllerState);
  double const shown = controller->getParamNormalized(Gain::kGainId);
  Check(shown >= 0.0 && shown <= 1.0);

  controller->terminate();
  component->terminate();
  controller->release();
  component->release();
  return 0;
}
