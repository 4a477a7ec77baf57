#include "source/framework/attributes/FAttributes.h"

#include "source/framework/attributes/ArchivedObjects.h"
#include "source/framework/attributes/FBinArchive.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/modules/CmDelegatingUnknown.h"
#include "source/framework/objects/BufferPool.h"
#include "source/framework/objects/CmBuffer.h"
#include "source/framework/objects/CmHashTable.h"
#include "source/framework/objects/CmLinkedList.h"

#include <cstdlib>
#include <cstring>

namespace Tolvarine
{
namespace
{
FUnknown* CreateFAttributes()
{
  return static_cast<CmObject*>(new FAttributes);
}

FUnknown* CreateAttributesInterface()
{
  return static_cast<IAttributes2*>(new FAttributes);
}

CmObject* AsCmObject(FUnknown* unknown)
{
  FObject* object = AsFObject(unknown);
  return object && object->isTypeOf("CmObject", true) ? static_cast<CmObject*>(object) : nullptr;
}

template<class T> T* As(CmObject* object, FClassID name)
{
  return object && object->isTypeOf(name, true) ? static_cast<T*>(object) : nullptr;
}

char16* CopyText16(char16 const* text)
{
  size_t length = 0;
  while (text[length])
    ++length;
  auto* copy = new char16[length + 1];
  std::memcpy(copy, text, (length + 1) * sizeof(char16));
  return copy;
}

char8* CopyText8(char8 const* text)
{
  size_t const length = std::strlen(text);
  auto* copy = new char8[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

// The unit's registrations, run at load.
struct TAttributeUnit
{
  TAttributeUnit()
  {
    RegisterMetaClass(&FAttributes::metaClass, "FAttributes", &CreateFAttributes, nullptr,
                      &CmObject::metaClass);
    RegisterClassAlias(&FAttributes::aliasClass, &FAttributes::metaClass, "Attributes");
    RegisterMetaClass(&FAttributes::interfaceClass, nullptr, &CreateAttributesInterface, &IAttributes::iid,
                      &CmObject::metaClass);
    RegisterMetaClass(&FAttributes::interface2Class, nullptr, &CreateAttributesInterface, &IAttributes2::iid,
                      &CmObject::metaClass);
  }
};
} // namespace

MetaClass FAttributes::metaClass;
MetaClass FAttributes::aliasClass;
MetaClass FAttributes::interfaceClass;
MetaClass FAttributes::interface2Class;
static TAttributeUnit const g_attributeUnit;
// Made at load, destroyed at exit.
static BufferPool g_bufferPool;

BufferPool& SharedBufferPool()
{
  return g_bufferPool;
}

void FAttrVariant::clear()
{
  if (type & kOwner)
  {
    switch (kind())
    {
    case kString8:
      delete[] value.text8;
      break;
    case kString16:
      delete[] value.text16;
      break;
    case kObject:
      if (value.object)
        value.object->release();
      break;
    default:
      break;
    }
  }
  type = kEmpty;
  value.integer = 0;
}

FAttributes::~FAttributes()
{
  if (m_container)
    m_container->release();
}

tresult FAttributes::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (IAttributes::iid.Equals(iid) || IAttributes2::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<IAttributes2*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, object);
}

CmArray* FAttributes::Container()
{
  if (!m_container)
  {
    // Doubling from 10 rather than 10 more slots at a time, which copied the slots once per ten
    // attributes while a tree was read or built. The array writes its growth as 10 either way.
    m_container = new CmArray(0, -1);
    m_container->SetOwnership(CmContainer::kOwning);
  }
  return m_container;
}

FStringIDAttribute* FAttributes::Find(char8 const* name) const
{
  CmContainer* container = m_container;
  return static_cast<FStringIDAttribute*>(FindStringIDAttribute(&container, name));
}

int32 FAttributes::IndexOfAttribute(char8 const* name) const
{
  if (!m_container || !name)
    return -1;
  FStringIDAttribute const key(name, 0, true);
  return m_container->IndexOfEqual(&key);
}

FStringIDAttribute* FAttributes::Target(char8 const* name, int32 flags)
{
  if (!(flags & FStringIDAttribute::kOptionAppend))
    if (FStringIDAttribute* found = Find(name))
      return found;
  auto* attribute = new FStringIDAttribute(name, flags);
  if (!Container()->Add(attribute))
  {
    attribute->release();
    return nullptr;
  }
  return attribute;
}

FAttributes* FAttributes::Clone() const
{
  auto* clone = new FAttributes;
  if (m_container && !m_container->IsEmpty())
    CopyAttributeArray(clone->Container(), m_container);
  return clone;
}

bool FAttributes::Store(FAttributes* target) const
{
  if (!target || target == this)
    return false;
  CmArray* container = const_cast<FAttributes*>(this)->Container();
  container->addRef();
  if (target->m_container)
    target->m_container->release();
  target->m_container = container;
  return true;
}

bool FAttributes::Restore(FAttributes* source)
{
  if (!source || source == this)
    return false;
  CmArray* container = source->Container();
  container->addRef();
  if (m_container)
    m_container->release();
  m_container = container;
  return true;
}

bool FAttributes::Write(FArchive* archive) const
{
  if (!archive || !archive->GetStream())
    return false;
  CmHashTable* written = NewArchiveTable(FBinArchive::kWrittenBuckets);
  FBinArchive binary(archive->GetStream(), written);
  bool const result = binary.WriteTree(this);
  written->release();
  return result;
}

bool FAttributes::Read(FArchive* archive)
{
  if (!archive || !archive->GetStream())
    return false;
  CmHashTable* instances = NewArchiveTable(FBinArchive::kInstanceBuckets);
  auto* pending = new CmLinkedList;
  pending->SetOwnership(CmContainer::kShared);
  FBinArchive binary(archive->GetStream(), archive, instances, pending);
  bool const read = binary.ReadTree(this);
  if (read)
    ResolveReferences(pending, instances);
  pending->release();
  instances->release();
  return read;
}

bool FAttributes::SetObjectValue(char8 const* name, CmObject* object, int32 mode, int32 flags)
{
  if (!name)
    return false;
  if (!(flags & FStringIDAttribute::kOptionAppend))
    if (FStringIDAttribute* found = Find(name))
    {
      if (!object)
        return m_container->Remove(found);
      found->SetObject(object, OwnershipFlags(mode));
      return true;
    }
  if (!object)
    return false;
  FStringIDAttribute* attribute = Target(name, flags | FStringIDAttribute::kOptionAppend);
  if (!attribute)
    return false;
  attribute->SetObject(object, OwnershipFlags(mode));
  return true;
}

bool FAttributes::SetFloatValue(char8 const* name, double value, int32 flags)
{
  if (!name)
    return false;
  FStringIDAttribute* attribute = Target(name, flags);
  if (attribute)
    attribute->SetFloat(value);
  return attribute != nullptr;
}

bool FAttributes::SetString16Value(char8 const* name, char16 const* text, bool borrow, int32 flags)
{
  if (!name)
    return false;
  FStringIDAttribute* attribute = Target(name, flags);
  if (attribute)
    attribute->SetString16(text, borrow);
  return attribute != nullptr;
}

bool FAttributes::SetString8Value(char8 const* name, char8 const* text, bool borrow, int32 flags)
{
  if (!name)
    return false;
  FStringIDAttribute* attribute = Target(name, flags);
  if (attribute)
    attribute->SetString8(text, borrow);
  return attribute != nullptr;
}

bool FAttributes::SetInt(char8 const* name, int64 value, int32 flags)
{
  CmContainer* container = Container();
  return SetStringIDAttribute(&container, name, value, flags);
}

bool FAttributes::SetFloat(char8 const* name, double value, int32 flags)
{
  return SetFloatValue(name, value, flags);
}

bool FAttributes::GetInt64(char8 const* name, int64& value) const
{
  FStringIDAttribute* attribute = Find(name);
  if (!attribute)
    return false;
  uint16 const flags = attribute->GetFlags();
  if (flags & FAttributeValue::kInteger)
  {
    value = attribute->GetInt();
    return true;
  }
  if (flags & FAttributeValue::kFloat)
  {
    value = int64(attribute->GetFloat());
    return true;
  }
  if (!(flags & FAttributeValue::kString))
    return false;
  char16 const* text = attribute->GetString16();
  int64 scanned = 0;
  if (!text || !ConstString(text).scanInt64(scanned, 0, true))
    return false;
  value = scanned;
  return true;
}

bool FAttributes::GetInt16(char8 const* name, int16& value) const
{
  int64 wide = 0;
  if (!GetInt64(name, wide))
    return false;
  value = int16(uint16(uint64(wide)));
  return true;
}

bool FAttributes::GetInt32(char8 const* name, int32& value) const
{
  int64 wide = 0;
  if (!GetInt64(name, wide))
    return false;
  value = int32(uint32(uint64(wide)));
  return true;
}

bool FAttributes::GetUInt16(char8 const* name, uint16& value) const
{
  int64 wide = 0;
  if (!GetInt64(name, wide))
    return false;
  value = uint16(uint64(wide));
  return true;
}

bool FAttributes::GetUInt32(char8 const* name, uint32& value) const
{
  int64 wide = 0;
  if (!GetInt64(name, wide))
    return false;
  value = uint32(uint64(wide));
  return true;
}

bool FAttributes::GetBool(char8 const* name, bool& value) const
{
  int64 wide = 0;
  if (!GetInt64(name, wide))
    return false;
  value = wide > 0;
  return true;
}

bool FAttributes::SetString(char8 const* name, String const& text, bool copy)
{
  if (text.isWide())
    return SetString16Value(name, text.text16(), !copy);
  return SetString8Value(name, text.text8(), !copy);
}

bool FAttributes::SetString16(char8 const* name, char16 const* text, bool copy)
{
  if (!text)
  {
    if (FStringIDAttribute* found = Find(name))
      m_container->Remove(found);
    return false;
  }
  return SetString16Value(name, text, !copy);
}

bool FAttributes::SetString8(char8 const* name, char8 const* text, bool copy)
{
  if (!text)
  {
    if (FStringIDAttribute* found = Find(name))
      m_container->Remove(found);
    return false;
  }
  return SetString8Value(name, text, !copy);
}

bool FAttributes::GetString(char8 const* name, String& text) const
{
  FStringIDAttribute* attribute = Find(name);
  if (!attribute || !(attribute->GetFlags() & FAttributeValue::kString))
    return false;
  if (attribute->IsWideString())
    text.assign(attribute->GetString16());
  else
    text.assign(attribute->GetString8());
  return true;
}

char16 const* FAttributes::GetStringData(char8 const* name) const
{
  FStringIDAttribute* attribute = Find(name);
  return attribute ? attribute->GetStringData() : nullptr;
}

bool FAttributes::SetObject(char8 const* name, CmObject* object, bool owned)
{
  if (object)
    SetObjectValue(name, object, owned ? kAttributeOwned : kAttributePlain);
  return true;
}

CmObject* FAttributes::GetObject(char8 const* name, FClassID className) const
{
  CmObject* object = ResolveAttributeObject(Find(name));
  if (!object || (className && !object->isTypeOf(className, true)))
    return nullptr;
  object->addRef();
  return object;
}

tresult FAttributes::SetBinary(char8 const* name, void const* data, uint32 size, bool copy)
{
  CmObject* block = copy ? static_cast<CmObject*>(new CmBuffer(data, size)) : new FAttrBuffer(data, size);
  if (!SetObjectValue(name, block, kAttributeOwned))
    block->release();
  return kResultOk;
}

void const* FAttributes::GetBinaryData(char8 const* name) const
{
  CmObject* object = ResolveAttributeObject(Find(name));
  if (auto* stream = As<FMemoryStream>(object, "FMemoryStream"))
    return stream->data();
  if (auto* buffer = As<CmBuffer>(object, "CmBuffer"))
    return buffer->ptr();
  if (auto* borrowed = As<FAttrBuffer>(object, "FAttrBuffer"))
    return borrowed->GetData();
  return nullptr;
}

uint32 FAttributes::GetBinarySize(char8 const* name)
{
  CmObject* object = ResolveAttributeObject(Find(name));
  if (auto* stream = As<FMemoryStream>(object, "FMemoryStream"))
    return uint32(stream->size());
  if (auto* buffer = As<CmBuffer>(object, "CmBuffer"))
    return buffer->getFill();
  if (auto* borrowed = As<FAttrBuffer>(object, "FAttrBuffer"))
    return borrowed->GetSize();
  return 0;
}

tresult FAttributes::CopyBinary(char8 const* name, void* buffer, uint32 size)
{
  void const* data = GetBinaryData(name);
  if (!data || !buffer || GetBinarySize(name) < size)
    return kResultFalse;
  std::memcpy(buffer, data, size);
  return kResultOk;
}

template<class TList> TList* FAttributes::ListOf(char8 const* name, FClassID listClass) const
{
  FStringIDAttribute* attribute = Find(name);
  if (!attribute || attribute->GetKind() != FAttributeValue::kObject)
    return nullptr;
  return As<TList>(static_cast<CmObject*>(attribute->GetPointer()), listClass);
}

template<class TList, class... TArgs>
TList* FAttributes::ListToAppend(char8 const* name, FClassID listClass, TArgs... args)
{
  if (auto* list = ListOf<TList>(name, listClass))
    return list;
  auto* list = new TList(args...);
  if (!SetObjectValue(name, list, kAttributeOwned))
  {
    list->release();
    return nullptr;
  }
  return list;
}

bool FAttributes::AppendInt(char8 const* name, int64 value)
{
  FIntList* list = name ? ListToAppend<FIntList>(name, "FIntList") : nullptr;
  return list && list->Append(value);
}

bool FAttributes::AppendFloat(char8 const* name, double value)
{
  FFloatList* list = name ? ListToAppend<FFloatList>(name, "FFloatList") : nullptr;
  return list && list->Append(value);
}

bool FAttributes::AppendString16(char8 const* name, char16 const* text, bool copy)
{
  if (!name || !text)
    return false;
  if (FStringList* existing = ListOf<FStringList>(name, "FStringList"))
    if (existing->OwnsStrings() != copy)
      return false;
  FStringList* list = ListToAppend<FStringList>(name, "FStringList", copy);
  if (!list)
    return false;
  char16 const* item = copy ? CopyText16(text) : text;
  if (list->Append(item))
    return true;
  if (copy)
    delete[] item;
  return false;
}

bool FAttributes::AppendString8(char8 const* name, char8 const* text)
{
  if (!name || !text)
    return false;
  if (FStringList* existing = ListOf<FStringList>(name, "FStringList"))
    if (!existing->OwnsStrings())
      return false;
  FStringList* list = ListToAppend<FStringList>(name, "FStringList", true);
  if (!list)
    return false;
  if (!*text)
    return true;
  String wide(text);
  if (!wide.toWideString(kCP_Default))
    return false;
  // The list frees its texts with delete[].
  char16 const* item = CopyText16(wide.text16());
  if (list->Append(item))
    return true;
  delete[] item;
  return false;
}

bool FAttributes::AppendObject(char8 const* name, CmObject* object, bool owned)
{
  if (!name || !object)
    return false;
  if (FObjectList* existing = ListOf<FObjectList>(name, "FObjectList"))
    if (existing->Owns() != owned)
      return false;
  FObjectList* list = ListToAppend<FObjectList>(name, "FObjectList", owned);
  return list && list->Append(object);
}

CmObject* FAttributes::NextObject(char8 const* name, FClassID className)
{
  FObjectList* list = ListOf<FObjectList>(name, "FObjectList");
  if (!list)
    return nullptr;
  int32 const index = list->TakeIndex();
  if (index < 0)
    return nullptr;
  CmObject* object = list->At(index);
  if (!object || (className && !object->isTypeOf(className, true)))
    return nullptr;
  object->addRef();
  return object;
}

bool FAttributes::SetAttributes(char8 const* name, FAttributes* tree, bool owned)
{
  SetObjectValue(name, tree, owned ? kAttributeOwned : kAttributePlain);
  return true;
}

bool FAttributes::SetMember(char8 const* name, CmObject const* object)
{
  if (!name || !object)
    return false;
  auto* tree = new FAttributes;
  if (!object->Store(tree) || !SetObjectValue(name, tree, kAttributeOwned))
  {
    tree->release();
    return false;
  }
  return true;
}

FAttributes* FAttributes::GetAttributes(char8 const* name) const
{
  return As<FAttributes>(ResolveAttributeObject(Find(name)), "FAttributes");
}

bool FAttributes::RestoreMember(char8 const* name, CmObject* object) const
{
  FAttributes* tree = GetAttributes(name);
  return tree && object && object->Restore(tree);
}

bool FAttributes::AppendAttributes(char8 const* name, FAttributes* tree)
{
  if (!name || !tree)
    return false;
  FSubList* list = ListToAppend<FSubList>(name, "FSubList");
  return list && list->Append(tree);
}

bool FAttributes::AppendMember(char8 const* name, CmObject const* object)
{
  if (!name || !object)
    return false;
  auto* tree = new FAttributes;
  if (!object->Store(tree) || !AppendAttributes(name, tree))
  {
    tree->release();
    return false;
  }
  return true;
}

FAttributes* FAttributes::NextAttributes(char8 const* name)
{
  FSubList* list = ListOf<FSubList>(name, "FSubList");
  if (!list)
    return nullptr;
  int32 const index = list->TakeIndex();
  FAttributes* tree = index < 0 ? nullptr : list->At(index);
  if (tree)
    tree->addRef();
  return tree;
}

bool FAttributes::RestoreNextMember(char8 const* name, CmObject* object)
{
  FAttributes* tree = NextAttributes(name);
  if (!tree)
    return false;
  bool const restored = object && object->Restore(tree);
  tree->release();
  return restored;
}

int32 FAttributes::ListCount(char8 const* name)
{
  FAttrList* list = ListOf<FAttrList>(name, "FAttrList");
  return list ? list->Count() : 0;
}

tresult FAttributes::RewindList(char8 const* name)
{
  FAttrList* list = ListOf<FAttrList>(name, "FAttrList");
  if (!list)
    return kResultFalse;
  list->SetCursor(0);
  return kResultOk;
}

tresult FAttributes::RewindAllLists()
{
  for (int32 i = 0; m_container && i < m_container->GetCount(); ++i)
  {
    auto* entry = static_cast<FStringIDAttribute*>(m_container->At(i));
    if (entry->GetKind() != FAttributeValue::kObject)
      continue;
    auto* object = static_cast<CmObject*>(entry->GetPointer());
    if (auto* tree = As<FAttributes>(object, "FAttributes"))
      tree->RewindAllLists();
    else if (auto* sub = As<FSubList>(object, "FSubList"))
    {
      sub->SetCursor(0);
      for (int32 k = 0; k < sub->Count(); ++k)
        if (FAttributes* member = sub->At(k))
          member->RewindAllLists();
    }
    else if (auto* list = As<FAttrList>(object, "FAttrList"))
      list->SetCursor(0);
  }
  return kResultOk;
}

int32 FAttributes::AttributeCount()
{
  return m_container ? m_container->GetCount() : 0;
}

char8 const* FAttributes::AttributeIDAt(int32 index)
{
  auto* entry = m_container ? static_cast<FStringIDAttribute*>(m_container->At(index)) : nullptr;
  return entry ? entry->GetID() : nullptr;
}

tresult FAttributes::SetValue(char8 const* name, FAttrVariant& value)
{
  if (!name)
    return kResultFalse;
  switch (value.kind())
  {
  case FAttrVariant::kInteger:
    SetInt(name, value.value.integer);
    return kResultOk;
  case FAttrVariant::kFloat:
    SetFloatValue(name, value.value.real);
    return kResultOk;
  case FAttrVariant::kString8:
    if (!value.value.text8)
    {
      SetString8(name, nullptr, true);
      return kResultFalse;
    }
    return SetString8Value(name, value.value.text8, false) ? kResultOk : kResultFalse;
  case FAttrVariant::kString16:
    if (!value.value.text16)
    {
      SetString16(name, nullptr, true);
      return kResultFalse;
    }
    return SetString16Value(name, value.value.text16, false) ? kResultOk : kResultFalse;
  case FAttrVariant::kObject:
  {
    FUnknown* unknown = value.value.object;
    if (!unknown)
      return kResultFalse;
    bool const owner = (value.type & FAttrVariant::kOwner) != 0;
    if (CmObject* object = AsCmObject(unknown))
    {
      if (!SetObjectValue(name, object, owner ? kAttributeOwned : kAttributePlain))
        return kResultFalse;
      if (owner)
        value.type &= uint16(~FAttrVariant::kOwner);
      return kResultOk;
    }
    auto* wrapper = new CmDelegatingUnknown(unknown, nullptr);
    if (!SetObjectValue(name, wrapper, kAttributeOwned))
    {
      wrapper->release();
      return kResultFalse;
    }
    return kResultOk;
  }
  default:
    return kResultFalse;
  }
}

tresult FAttributes::AppendValue(char8 const* name, FAttrVariant& value)
{
  bool appended = false;
  switch (value.kind())
  {
  case FAttrVariant::kInteger:
    appended = AppendInt(name, value.value.integer);
    break;
  case FAttrVariant::kFloat:
    appended = AppendFloat(name, value.value.real);
    break;
  case FAttrVariant::kString8:
    appended = AppendString8(name, value.value.text8);
    break;
  case FAttrVariant::kString16:
    appended = AppendString16(name, value.value.text16, true);
    break;
  case FAttrVariant::kObject:
  {
    FUnknown* unknown = value.value.object;
    if (!unknown || !name)
      break;
    bool const owner = (value.type & FAttrVariant::kOwner) != 0;
    value.type &= uint16(~FAttrVariant::kOwner);
    CmObject* object = AsCmObject(unknown);
    if (auto* tree = As<FAttributes>(object, "FAttributes"))
    {
      // The sub-list owns its trees.
      if (!owner)
        tree->addRef();
      appended = AppendAttributes(name, tree);
      if (!appended)
        tree->release();
    }
    else if (object)
      appended = AppendObject(name, object, owner);
    if (!appended && owner && !As<FAttributes>(object, "FAttributes"))
      value.type |= FAttrVariant::kOwner;
    break;
  }
  default:
    break;
  }
  return appended ? kResultOk : kResultFalse;
}

tresult FAttributes::GetValue(char8 const* name, FAttrVariant& value)
{
  FStringIDAttribute* attribute = Find(name);
  if (!attribute)
    return kResultFalse;
  switch (attribute->GetKind())
  {
  case FAttributeValue::kInteger:
    value.clear();
    value.type = FAttrVariant::kInteger;
    value.value.integer = attribute->GetInt();
    return kResultOk;
  case FAttributeValue::kFloat:
    value.clear();
    value.type = FAttrVariant::kFloat;
    value.value.real = attribute->GetFloat();
    return kResultOk;
  case FAttributeValue::kString:
    value.clear();
    if (attribute->IsWideString())
    {
      value.type = FAttrVariant::kString16;
      value.value.text16 = const_cast<char16*>(attribute->GetString16());
    }
    else
    {
      value.type = FAttrVariant::kString8;
      value.value.text8 = const_cast<char8*>(attribute->GetString8());
    }
    return kResultOk;
  case FAttributeValue::kObject:
  case FAttributeValue::kInterface:
  {
    CmObject* object = ResolveAttributeObject(attribute);
    if (!object)
      return kResultFalse;
    value.clear();
    value.type = FAttrVariant::kObject;
    value.value.object = object;
    return kResultOk;
  }
  default:
    return kResultFalse;
  }
}

tresult FAttributes::TakeNextValue(char8 const* name, FAttrVariant& value)
{
  FStringIDAttribute* attribute = Find(name);
  if (!attribute || attribute->GetKind() != FAttributeValue::kObject)
    return kResultFalse;
  auto* object = static_cast<CmObject*>(attribute->GetPointer());
  if (auto* ints = As<FIntList>(object, "FIntList"))
  {
    int32 const index = ints->TakeIndex();
    if (index < 0)
      return kResultFalse;
    value.clear();
    value.type = FAttrVariant::kInteger;
    value.value.integer = ints->At(index);
    return kResultOk;
  }
  if (auto* floats = As<FFloatList>(object, "FFloatList"))
  {
    int32 const index = floats->TakeIndex();
    if (index < 0)
      return kResultFalse;
    value.clear();
    value.type = FAttrVariant::kFloat;
    value.value.real = floats->At(index);
    return kResultOk;
  }
  if (auto* strings = As<FStringList>(object, "FStringList"))
  {
    int32 const index = strings->TakeIndex();
    if (index < 0 || !strings->At(index))
      return kResultFalse;
    value.clear();
    value.type = FAttrVariant::kString16;
    value.value.text16 = const_cast<char16*>(strings->At(index));
    return kResultOk;
  }
  if (auto* sub = As<FSubList>(object, "FSubList"))
  {
    int32 const index = sub->TakeIndex();
    FAttributes* tree = index < 0 ? nullptr : sub->At(index);
    if (!tree)
      return kResultFalse;
    tree->addRef();
    value.clear();
    value.type = FAttrVariant::kObject | FAttrVariant::kOwner;
    value.value.object = static_cast<CmObject*>(tree);
    return kResultOk;
  }
  if (!As<FObjectList>(object, "FObjectList"))
    return kResultFalse;
  CmObject* next = NextObject(name, "CmObject");
  if (!next)
    return kResultFalse;
  if (auto* text = As<CmString>(next, "CmString"))
  {
    if (text->isEmpty())
    {
      next->release();
      return kResultFalse;
    }
    bool const wide = text->IsWide();
    void* buffer = text->passToCaller();
    next->release();
    value.clear();
    // The list's texts are freed with delete[]; the buffer is malloc'ed, so it is copied.
    if (wide)
    {
      value.value.text16 = CopyText16(static_cast<char16*>(buffer));
      value.type = FAttrVariant::kString16 | FAttrVariant::kOwner;
    }
    else
    {
      value.value.text8 = CopyText8(static_cast<char8*>(buffer));
      value.type = FAttrVariant::kString8 | FAttrVariant::kOwner;
    }
    std::free(buffer);
    return kResultOk;
  }
  value.clear();
  value.type = FAttrVariant::kObject;
  value.value.object = next;
  // Given without the owner bit: the reference NextObject added goes back.
  next->release();
  return kResultOk;
}

bool FAttributes::ExportAdditionalAttributes(AttributeArraySlot const* array, char8 const* name)
{
  FAttributes* tree = nullptr;
  for (int32 i = 0; array && *array && i < (*array)->GetCount(); ++i)
  {
    auto* entry = static_cast<FStringIDAttribute*>((*array)->At(i));
    uint16 const flags = entry->GetFlags();
    if (flags & (FAttributeValue::kTransient | FAttributeValue::kPointer))
      continue;
    uint16 const kind = entry->GetKind();
    if (!(kind & (FAttributeValue::kInteger | FAttributeValue::kFloat | FAttributeValue::kString |
                  FAttributeValue::kObject | FAttributeValue::kInterface)))
      continue;
    if (!tree)
      tree = new FAttributes;
    int32 const append = FStringIDAttribute::kOptionAppend;
    if (kind & FAttributeValue::kInteger)
      tree->SetInt(entry->GetID(), entry->GetInt(), append);
    else if (kind & FAttributeValue::kFloat)
      tree->SetFloatValue(entry->GetID(), entry->GetFloat(), append);
    else if (kind & FAttributeValue::kString)
    {
      if (entry->IsWideString())
        tree->SetString16Value(entry->GetID(), entry->GetString16(), true, append);
      else
        tree->SetString8Value(entry->GetID(), entry->GetString8(), true, append);
    }
    else if (CmObject* object = ResolveAttributeObject(entry))
      tree->SetObjectValue(entry->GetID(), object, kAttributePlain, append);
  }
  if (tree)
    SetObjectValue(name ? name : kAdditionalAttributes, tree, kAttributeOwned);
  return true;
}

bool FAttributes::ImportAdditionalAttributes(AttributeArraySlot* array, char8 const* name, bool onlyMissing)
{
  FAttributes* tree = GetAttributes(name ? name : kAdditionalAttributes);
  if (!tree || !array)
    return false;
  int32 const options =
      (!*array || (*array)->GetCount() == 0) && !onlyMissing ? FStringIDAttribute::kOptionAppend : 0;
  for (int32 i = 0; i < tree->AttributeCount(); ++i)
  {
    auto* entry = static_cast<FStringIDAttribute*>(tree->m_container->At(i));
    char8 const* id = entry->GetID();
    if (onlyMissing && FindStringIDAttributeInList(array, id))
      continue;
    uint16 const kind = entry->GetKind();
    if (kind & FAttributeValue::kInteger)
      SetIntAttribute(array, id, entry->GetInt(), options);
    else if (kind & FAttributeValue::kFloat)
      SetFloatAttribute(array, id, options, entry->GetFloat());
    else if (kind & FAttributeValue::kString)
    {
      if (entry->IsWideString())
        SetString16Attribute(array, id, entry->GetString16(), false, options);
      else
        SetString8Attribute(array, id, entry->GetString8(), false, options);
    }
    else if (CmObject* object = ResolveAttributeObject(entry))
    {
      object->addRef();
      if (!SetObjectAttribute(array, id, object, kAttributeOwned, options))
        object->release();
    }
  }
  return true;
}
} // namespace Tolvarine
