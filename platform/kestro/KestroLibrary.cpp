// The library's entry points and its plug-in factory with the one class "Device Manager".
#include "platform/kestro/KestroInterfaces.h"
#include "platform/kestro/TKestroDeviceManager.h"
#include "platform/tolvarine/IPluginFactory.h"

#include <cstring>
#include <string>

namespace
{
using namespace Tolvarine;

// Set by bundleEntry and passed to each device manager created afterwards; it stays empty until
// then.
std::string s_bundleFolder;

// A static object that is never destroyed through its reference count: addRef and release answer a
// constant 1, so a surplus release by a host has no effect.
class TKestroFactory final : public IPluginFactory3
{
public:
  tresult queryInterface(TUID const iid, void** object) override
  {
    if (FUnknown::iid.Equals(iid) || IPluginFactory::iid.Equals(iid) || IPluginFactory2::iid.Equals(iid) ||
        IPluginFactory3::iid.Equals(iid))
    {
      // The four interfaces share one pointer because each later version extends the one before
      // it.
      addRef();
      *object = static_cast<IPluginFactory3*>(this);
      return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
  }
  // One factory for the library's whole life.
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }

  tresult getFactoryInfo(PFactoryInfo* info) override
  {
    if (!info)
      return kResultFalse;
    // Zeroing first and copying at most one byte less than the field leaves a NUL at the end even
    // when a text fills it; getClassInfo relies on the same.
    std::memset(info, 0, sizeof(*info));
    std::strncpy(info->vendor, "Varnelo", sizeof(info->vendor) - 1);
    return kResultOk;
  }
  int32 countClasses() override { return 1; }
  tresult getClassInfo(int32 index, PClassInfo* info) override
  {
    if (index != 0 || !info)
      return kResultFalse;
    std::memset(info, 0, sizeof(*info));
    std::memcpy(info->cid, Kestro::kDeviceManagerCid.data, 16);
    info->cardinality = PClassInfo::kManyInstances;
    std::strncpy(info->category, Kestro::kDeviceManagerCategory, sizeof(info->category) - 1);
    std::strncpy(info->name, Kestro::kDeviceManagerClassName, sizeof(info->name) - 1);
    return kResultOk;
  }
  tresult createInstance(TUID const cid, TUID const iid, void** object) override
  {
    if (!object)
      return kResultFalse;
    *object = nullptr;
    if (!Kestro::kDeviceManagerCid.Equals(cid))
      return kResultFalse;
    auto* manager = new kestro::TKestroDeviceManager(s_bundleFolder);
    // The query gives the caller a reference of its own and the release gives up the one held
    // here. When the interface is not supported, no reference is left and the manager goes away.
    tresult const result = manager->queryInterface(iid, object);
    manager->release();
    return result;
  }
  tresult getClassInfo2(int32 index, PClassInfo2* info) override
  {
    PClassInfo first{};
    if (!info || getClassInfo(index, &first) != kResultOk)
      return kResultFalse;
    std::memset(info, 0, sizeof(*info));
    // Relies on PClassInfo2 starting with the same fields as PClassInfo; the fields after them
    // stay zero.
    std::memcpy(info, &first, sizeof(first));
    return kResultOk;
  }
  tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override
  {
    PClassInfo first{};
    if (!info || getClassInfo(index, &first) != kResultOk)
      return kResultFalse;
    std::memset(info, 0, sizeof(*info));
    std::memcpy(info->cid, first.cid, sizeof(first.cid));
    info->cardinality = first.cardinality;
    std::memcpy(info->category, first.category, sizeof(first.category));
    // Widens byte by byte through unsigned char, so 0xE9 becomes 0x00E9 and not 0xFFE9. The
    // closing zero comes from the memset.
    for (size_t i = 0; i < sizeof(first.name) && first.name[i]; ++i)
      info->name[i] = static_cast<char16_t>(static_cast<unsigned char>(first.name[i]));
    return kResultOk;
  }
  tresult setHostContext(FUnknown* context) override
  {
    m_host = context;
    return kResultOk;
  }

private:
  FUnknown* m_host = nullptr;
};

TKestroFactory s_factory;
} // namespace

extern "C"
{
  __attribute__((visibility("default"))) bool bundleEntry(char const* bundleFolder)
  {
    if (!bundleFolder)
      return false;
    // Copied into the string, so the caller's buffer need not outlive the call.
    s_bundleFolder = bundleFolder;
    return true;
  }

  __attribute__((visibility("default"))) Tolvarine::FUnknown* GetPluginFactory()
  {
    s_factory.addRef();
    return &s_factory;
  }

  __attribute__((visibility("default"))) bool bundleExit()
  {
    return true;
  }

  __attribute__((visibility("default"))) int KestroNullPump(int blocks)
  {
    kestro::TKestroDeviceManager* manager = kestro::TKestroDeviceManager::GetLive();
    // No live manager, or a count of zero or less, answers 0 without running a block.
    return manager && blocks > 0 ? manager->Pump(blocks) : 0;
  }
}
