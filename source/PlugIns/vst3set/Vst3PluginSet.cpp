/*
 * Builds and hands out the reference-counted factory through which a VST3 host finds and creates
 * the gain processor and its controller. GetInternalPluginFactory fills it from records built
 * once, and appendClass keeps each record in 8-bit and Unicode form beside the function that
 * creates the object. The host reads the records by index and passes a class id back to
 * createInstance, which searches the same table. The shared pointer g_factory holds no reference
 * of its own, so the factory lives only as long as its callers keep it.
 */
#include "source/PlugIns/vst3set/Vst3PluginSet.h"

#include "source/PlugIns/vst3set/Gain.h"

#include <cstdlib>
#include <cstring>

namespace Tolvarine
{
namespace
{
CPluginFactory* g_factory = nullptr;

// A null text leaves the field as it is, so the record must be zeroed beforehand; the controller's
// empty subcategories come about this way.
void CopyText(char* field, size_t size, char const* text)
{
  if (text)
    std::strncpy(field, text, size); // a text as long as its field keeps no terminator
}

// Processor and controller get the same name and version here; class id and category tell them
// apart.
PClassInfo2 MakeClassInfo(FUID const& cid, char const* category, char const* subCategories)
{
  PClassInfo2 info;
  std::memset(&info, 0, sizeof(info));
  cid.toTUID(info.cid);
  info.cardinality = PClassInfo::kManyInstances;
  CopyText(info.category, sizeof(info.category), category);
  CopyText(info.name, sizeof(info.name), "Gain");
  info.classFlags = 2;
  CopyText(info.subCategories, sizeof(info.subCategories), subCategories);
  CopyText(info.version, sizeof(info.version), "1.0.0");
  CopyText(info.sdkVersion, sizeof(info.sdkVersion), "VST 3.6.5");
  return info;
}

struct TStaticRecords
{
  PFactoryInfo factory;
  PClassInfo2 processor;
  PClassInfo2 controller;
};

TStaticRecords const& Records()
{
  static TStaticRecords const records = []
  {
    TStaticRecords r;
    // Only the factory record needs clearing, since the two class records are assigned whole
    // below.
    std::memset(&r.factory, 0, sizeof(r.factory));
    CopyText(r.factory.vendor, sizeof(r.factory.vendor), "Tolvarine");
    CopyText(r.factory.url, sizeof(r.factory.url), "https://www.varnelo.org");
    CopyText(r.factory.email, sizeof(r.factory.email), "info@varnelo.org");
    r.factory.flags = PFactoryInfo::kUnicode;
    r.processor = MakeClassInfo(Gain::kProcessorCid, "Audio Module Class", "Fx|Tools");
    r.controller = MakeClassInfo(Gain::kControllerCid, "Component Controller Class", nullptr);
    return r;
  }();
  return records;
}
} // namespace

CPluginFactory::CPluginFactory(PFactoryInfo const& info) : m_info(info) {}

CPluginFactory::~CPluginFactory()
{
  if (g_factory == this)
    g_factory = nullptr;
  // The table comes from realloc, hence free; the context pointers in it are not released.
  std::free(m_entries);
}

tresult CPluginFactory::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (IPluginFactory::iid.Equals(iid) || IPluginFactory2::iid.Equals(iid) ||
      IPluginFactory3::iid.Equals(iid) || FUnknown::iid.Equals(iid))
  {
    // The reference belongs to the caller, who has to release it; all four ids yield the same
    // pointer.
    addRef();
    *object = static_cast<IPluginFactory3*>(this);
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}

uint32 CPluginFactory::addRef()
{
  return uint32(__atomic_add_fetch(&m_refCount, 1, __ATOMIC_SEQ_CST));
}

uint32 CPluginFactory::release()
{
  // The decision rests on the value the decrement returned, not on a second read of m_refCount, so
  // just one of several concurrent releases sees 0 and deletes.
  int32 const count = __atomic_sub_fetch(&m_refCount, 1, __ATOMIC_SEQ_CST);
  if (count == 0)
  {
    // The set's factory is made again at the next request, never handed out after it was freed.
    if (g_factory == this)
      g_factory = nullptr;
    delete this;
    return 0;
  }
  return uint32(count);
}

tresult CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
  if (info)
    std::memcpy(info, &m_info, sizeof(m_info));
  return kResultOk;
}

tresult CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
  if (index < 0 || index >= m_count || !info)
    return kInvalidArgument;
  // Copies only the front of the stored record, which relies on PClassInfo2 beginning with the
  // fields of PClassInfo in the same layout.
  std::memcpy(info, &m_entries[index].info2, sizeof(PClassInfo));
  return kResultOk;
}

tresult CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
  if (index < 0 || index >= m_count || !info)
    return kInvalidArgument;
  std::memcpy(info, &m_entries[index].info2, sizeof(PClassInfo2));
  return kResultOk;
}

tresult CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
  if (index < 0 || index >= m_count || !info)
    return kInvalidArgument;
  std::memcpy(info, &m_entries[index].infoW, sizeof(PClassInfoW));
  return kResultOk;
}

tresult CPluginFactory::createInstance(TUID const cid, TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  *object = nullptr;
  for (int32 i = 0; i < m_count; ++i)
  {
    // The first entry with the id decides, even when its creation fails; a later duplicate is not
    // tried.
    if (std::memcmp(m_entries[i].info2.cid, cid, sizeof(TUID)) != 0)
      continue;
    FUnknown* instance = m_entries[i].creator(m_entries[i].context);
    if (!instance)
      return kNoInterface;
    tresult const result = instance->queryInterface(iid, object);
    // Drops the reference the creator returned. After a successful query the caller's reference
    // keeps the object alive (1, 2, then 1 again); after a failed one nothing here holds it.
    instance->release();
    if (result == kResultOk)
      return kResultOk;
    *object = nullptr;
    return kNoInterface;
  }
  return kNoInterface;
}

bool CPluginFactory::appendClass(PClassInfo2 const* info, Creator creator, void* context)
{
  if (!info || !creator)
    return false;
  if (m_count == m_capacity)
  {
    // The first call passes a null table, which realloc treats as a plain allocation of 10
    // entries. Entries move as raw bytes, so TEntry must stay trivially copyable. The result goes
    // to a local first, so a failure leaves the old table and its capacity intact.
    auto* grown = static_cast<TEntry*>(std::realloc(m_entries, sizeof(TEntry) * size_t(m_capacity + 10)));
    if (!grown)
      return false;
    m_entries = grown;
    m_capacity += 10;
  }
  TEntry& entry = m_entries[m_count];
  std::memset(&entry, 0, sizeof(entry));
  entry.info2 = *info;
  convertClassInfoToUnicode(entry.infoW, *info);
  entry.creator = creator;
  entry.context = context;
  ++m_count;
  return true;
}

IPluginFactory* GetInternalPluginFactory()
{
  if (g_factory)
  {
    g_factory->addRef();
    return g_factory;
  }
  TStaticRecords const& records = Records();
  // The count starts at 1 and that reference is the caller's, so none is added here, unlike in the
  // branch above.
  g_factory = new CPluginFactory(records.factory);
  g_factory->appendClass(&records.processor, &Gain::TGainProcessor::Create, nullptr);
  g_factory->appendClass(&records.controller, &Gain::TGainController::Create, nullptr);
  return g_factory;
}
} // namespace Tolvarine
