#include "source/framework/objects/SmallServices.h"

#include <cstdlib>

namespace Tolvarine
{
namespace
{
FUnknown* CreateUHostList()
{
  return static_cast<CmObject*>(new UHostList);
}

FUnknown* CreateListInterface()
{
  return static_cast<IList*>(new UHostList);
}

FUnknown* SharedComparer()
{
  return UComparer::shared();
}

FUnknown* SharedAllocator()
{
  return FMemoryAllocatorImp::shared();
}

FUnknown* SharedUpdateHandler()
{
  UpdateHandler* handler = UpdateHandler::instance();
  if (!handler)
    return nullptr;
  handler->addRef();
  return static_cast<IUpdateHandler*>(handler);
}

FUID const kListRecordID = IList::iid;
FUID const kComparerRecordID = IComparer::iid;
FUID const kAllocatorRecordID = IMemoryAllocator::iid;
FUID const kUpdateHandlerRecordID = IUpdateHandler::iid;
MetaClass g_listRecord;
MetaClass g_comparerRecord;
MetaClass g_allocatorRecord;
MetaClass g_updateHandlerRecord;

// The Cm object behind an interface, or null.
CmObject* CmObjectOf(FUnknown* unknown)
{
  FObject* object = AsFObject(unknown);
  return object && object->isTypeOf("CmObject", true) ? static_cast<CmObject*>(object) : nullptr;
}

// The object's FUnknown identity, or null; no reference kept.
FUnknown* IdentityOf(FUnknown* unknown)
{
  FUnknown* identity = nullptr;
  if (!unknown ||
      unknown->queryInterface(FUnknown::iid.data, reinterpret_cast<void**>(&identity)) != kResultOk)
    return nullptr;
  if (identity)
    identity->release();
  return identity;
}

template<class T> tresult Answer(T* self, TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (T::iid.Equals(iid) || FUnknown::iid.Equals(iid))
  {
    *object = self;
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}
} // namespace

MetaClass UHostList::metaClass;
static bool const g_hostListRegistered =
    RegisterMetaClass(&UHostList::metaClass, "UHostList", &CreateUHostList, nullptr, &CmObject::metaClass);
static bool const g_listRecordRegistered =
    RegisterMetaClass(&g_listRecord, nullptr, &CreateListInterface, &kListRecordID, nullptr);
static bool const g_comparerRecordRegistered =
    RegisterMetaClass(&g_comparerRecord, nullptr, &SharedComparer, &kComparerRecordID, nullptr);
static bool const g_allocatorRecordRegistered =
    RegisterMetaClass(&g_allocatorRecord, nullptr, &SharedAllocator, &kAllocatorRecordID, nullptr);
static bool const g_updateHandlerRecordRegistered = RegisterMetaClass(
    &g_updateHandlerRecord, nullptr, &SharedUpdateHandler, &kUpdateHandlerRecordID, nullptr);

UHostList::UHostList(UHostList const& other) : CmObject(other), IList()
{
  for (int32 i = 0; i < other.m_items.total(); ++i)
    add(other.itemAt(i));
}

UHostList::~UHostList()
{
  for (int32 i = 0; i < m_items.total(); ++i)
    itemAt(i)->release();
}

tresult UHostList::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (IList::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<IList*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, object);
}

FUnknown* UHostList::at(int32 index)
{
  return index >= 0 && index < m_items.total() ? itemAt(index) : nullptr;
}

void UHostList::add(FUnknown* object)
{
  if (!object)
    return;
  object->addRef();
  if (!m_items.add(object))
    object->release();
}

void UHostList::remove(FUnknown* object)
{
  int32 const index = object ? m_items.find(object) : -1;
  if (index < 0)
    return;
  m_items.removeAt(index);
  object->release();
}

int32 UHostList::Compare(CmObject const* other) const
{
  if (!other || !other->isTypeOf("UHostList", true))
    return 1;
  auto const* list = static_cast<UHostList const*>(other);
  for (int32 i = 0; i < m_items.total(); ++i)
  {
    FUnknown* a = itemAt(i);
    FUnknown* b = i < list->m_items.total() ? list->itemAt(i) : nullptr;
    if (!a)
      return -1;
    if (!b)
      return 1;
    CmObject* first = CmObjectOf(a);
    if (!first)
      return -1;
    CmObject* second = CmObjectOf(b);
    if (!second)
      return 1;
    if (int32 const order = first->Compare(second))
      return order;
  }
  return 0;
}

UComparer* UComparer::shared()
{
  static UComparer comparer;
  return &comparer;
}

tresult UComparer::queryInterface(TUID const iid, void** object)
{
  return Answer<IComparer>(this, iid, object);
}

tresult UComparer::isEqual(FUnknown* first, FUnknown* second)
{
  CmObject* a = CmObjectOf(first);
  CmObject* b = CmObjectOf(second);
  if (a && b)
    return a == b ? 0 : 1;
  FUnknown* identityA = IdentityOf(first);
  FUnknown* identityB = IdentityOf(second);
  return identityA == identityB ? 0 : 1;
}

tresult UComparer::compare(FUnknown* first, FUnknown* second, int32* result)
{
  CmObject* a = CmObjectOf(first);
  CmObject* b = CmObjectOf(second);
  if (!result || !a || !b)
    return 2;
  *result = a->Compare(b);
  return 0;
}

FMemoryAllocatorImp* FMemoryAllocatorImp::shared()
{
  static FMemoryAllocatorImp allocator;
  return &allocator;
}

tresult FMemoryAllocatorImp::queryInterface(TUID const iid, void** object)
{
  return Answer<IMemoryAllocator>(this, iid, object);
}

void* FMemoryAllocatorImp::allocate(uint32 size)
{
  return std::malloc(size);
}

void* FMemoryAllocatorImp::reallocate(void* block, uint32 size)
{
  return std::realloc(block, size);
}

void FMemoryAllocatorImp::free(void* block)
{
  std::free(block);
}
} // namespace Tolvarine
