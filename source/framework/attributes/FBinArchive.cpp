#include "source/framework/attributes/FBinArchive.h"

#include "source/framework/attributes/ArchivedObjects.h"
#include "source/framework/attributes/FAttributes.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/objects/CmBuffer.h"
#include "source/framework/objects/CmHashTable.h"
#include "source/framework/objects/CmLinkedList.h"

#include <cstring>
#include <vector>

namespace Tolvarine
{
namespace
{
constexpr int32 kAppend = FStringIDAttribute::kOptionAppend;
constexpr int32 kCopyStep = 16384;
// Trees nest across archives too (a tree holding an object whose own tree is read through the owner
// archive), so the depth is counted for the thread, not for one archive.
thread_local int32 t_treeDepth = 0;

bool IsExactly(CmObject const* object, char8 const* name)
{
  return object && std::strcmp(object->className(), name) == 0;
}

char16* CopyWide(String const& text)
{
  char16 const* source = text.text16();
  size_t length = 0;
  while (source && source[length])
    ++length;
  auto* copy = new char16[length + 1];
  if (length)
    std::memcpy(copy, source, length * sizeof(char16));
  copy[length] = 0;
  return copy;
}

// An 8-bit text read from the archive as 8-bit (a marked UTF-8 text comes back 16-bit).
bool ReadName(String& name, FStreamer* stream)
{
  if (!ReadStringFromStream(name, stream))
    return false;
  return !name.isWide() || name.toMultiByte(kCP_Utf8);
}

char8 const* Text8(String const& text)
{
  return text.text8() ? text.text8() : "";
}
} // namespace

FBinArchive::FBinArchive(FStream* stream, CmHashTable* written)
    : FAttributeArchiveBase(stream), m_mode(1), m_table(written)
{
}

FBinArchive::FBinArchive(FStream* stream, FArchive* owner, CmHashTable* instances, CmLinkedList* pending)
    : FAttributeArchiveBase(stream), m_mode(0), m_owner(owner), m_table(instances), m_pending(pending)
{
}

// Writing ----------------------------------------------------------------------------------------------

bool FBinArchive::WriteTree(FAttributes const* tree)
{
  if (!m_stream || m_mode != 1)
    return false;
  // A tree that holds itself as a member would otherwise descend for ever; the reader refuses such
  // depths anyway.
  if (t_treeDepth >= kMaxDepth || m_tooDeep)
  {
    m_tooDeep = true;
    return false;
  }
  CmArray* container = tree ? tree->GetContainer() : nullptr;
  int32 const count = container ? container->GetCount() : 0;
  if (!m_stream->writeInt32(count))
    return false;
  ++t_treeDepth;
  bool written = true;
  for (int32 i = 0; written && i < count; ++i)
  {
    auto* attribute = static_cast<FStringIDAttribute*>(container->At(i));
    if (!attribute)
    {
      written = false;
      break;
    }
    uint16 const kind = attribute->GetFlags() & FAttributeValue::kKindMask;
    WriteText8ToStream(m_stream, attribute->GetID(), -1);
    m_stream->writeInt16u(kind);
    if (kind == FAttributeValue::kInteger)
      m_stream->writeInt64(attribute->GetInt());
    else if (kind == FAttributeValue::kFloat)
      m_stream->writeDouble(attribute->GetFloat());
    else if (kind == FAttributeValue::kString)
    {
      // Each width as it is held: the getters convert nothing then.
      if (attribute->IsWideString())
        WriteText16ToStream(m_stream, attribute->GetString16(), -1);
      else
        WriteText8ToStream(m_stream, attribute->GetString8(), -1);
    }
    else if (kind == FAttributeValue::kObject)
      written = WriteObjectValue(ResolveAttributeObject(attribute));
  }
  --t_treeDepth;
  return written && !m_tooDeep;
}

bool FBinArchive::WriteObjectValue(CmObject* object)
{
  if (!object)
    // The form of a reference without target, which every reader follows.
    return m_stream->writeInt16u(kTagReference) && m_stream->writeInt64u(0);
  if (IsExactly(object, "FAttributes"))
  {
    m_stream->writeInt16u(kTagMember);
    WriteTree(static_cast<FAttributes*>(object));
    return true;
  }
  if (object->isTypeOf("FAttrList", true))
  {
    auto* list = static_cast<FAttrList*>(object);
    list->SetCursor(0);
    int32 const count = list->Count();
    bool written = true;
    if (object->isTypeOf("FObjectList", true))
    {
      auto* objects = static_cast<FObjectList*>(object);
      m_stream->writeInt16u(kTagObjectList);
      m_stream->writeInt32(count);
      for (int32 i = 0; written && i < count; ++i)
        written = WriteListItem(objects->At(i));
    }
    else if (object->isTypeOf("FSubList", true))
    {
      auto* trees = static_cast<FSubList*>(object);
      m_stream->writeInt16u(kTagSubList);
      m_stream->writeInt32(count);
      for (int32 i = 0; i < count; ++i)
        WriteTree(trees->At(i));
    }
    else if (object->isTypeOf("FIntList", true))
    {
      auto* integers = static_cast<FIntList*>(object);
      m_stream->writeInt16u(kTagIntList);
      m_stream->writeInt32(count);
      for (int32 i = 0; i < count; ++i)
        m_stream->writeInt64(integers->At(i));
    }
    else if (object->isTypeOf("FFloatList", true))
    {
      auto* floats = static_cast<FFloatList*>(object);
      m_stream->writeInt16u(kTagFloatList);
      m_stream->writeInt32(count);
      for (int32 i = 0; i < count; ++i)
        m_stream->writeDouble(floats->At(i));
    }
    else if (object->isTypeOf("FStringList", true))
    {
      auto* texts = static_cast<FStringList*>(object);
      m_stream->writeInt16u(kTagStringList);
      m_stream->writeInt32(count);
      for (int32 i = 0; i < count; ++i)
      {
        char16 const* text = texts->At(i);
        if (text)
          WriteText16ToStream(m_stream, text, -1);
        else
          m_stream->writeInt32(0);
      }
    }
    else
    {
      // A list class of its own: written as any other object.
      return WriteListItem(object);
    }
    list->SetCursor(0);
    return written;
  }
  if (IsExactly(object, "CmBuffer"))
  {
    auto* buffer = static_cast<CmBuffer*>(object);
    return WriteBytes(buffer->ptr(), buffer->getFill());
  }
  if (IsExactly(object, "FAttrBuffer"))
  {
    auto* buffer = static_cast<FAttrBuffer*>(object);
    return WriteBytes(buffer->GetData(), buffer->GetSize());
  }
  if (IsExactly(object, "FMemoryStream"))
  {
    auto* memory = static_cast<FMemoryStream*>(object);
    return WriteBytes(memory->data(), memory->size());
  }
  return WriteListItem(object);
}

bool FBinArchive::WriteBytes(void const* data, int64 size)
{
  if (size < 0 || size > 0x7FFFFFFF)
    return false;
  m_stream->writeInt16u(kTagBytes);
  m_stream->writeInt32(int32(size));
  return size == 0 || m_stream->writeRaw(data, size) == size;
}

bool FBinArchive::WriteListItem(CmObject* object)
{
  if (object && object->isTypeOf("FXmlReference", true))
    object = static_cast<FXmlReference*>(object)->GetTarget();
  if (!object)
    return m_stream->writeInt16u(kTagReference) && m_stream->writeInt64u(0);
  // By identity: classes that compare values must not pass for an object already written.
  if (m_table && m_table->ContainsInstance(object))
    return m_stream->writeInt16u(kTagReference) && m_stream->writeInt64u(ArchiveObjectID(object));
  if (m_table)
    m_table->Add(object);
  return WriteInline(object);
}

bool FBinArchive::WriteInline(CmObject* object)
{
  if (object->isTypeOf("FXmlInstance", true))
  {
    auto* instance = static_cast<FXmlInstance*>(object);
    if (FAttributes* tree = instance->GetRecordAttributes())
    {
      m_stream->writeInt16u(kTagInline);
      m_stream->writeStr8(Text8(String(instance->GetRecordClassName())));
      m_stream->writeInt64u(instance->GetID());
      return WriteTree(tree);
    }
    object = instance->ResolveObject();
    if (!object)
      return false;
    if (m_table && !m_table->ContainsInstance(object))
      m_table->Add(object);
  }
  auto* tree = new FAttributes;
  if (!object->Store(tree))
  {
    tree->release();
    return false;
  }
  m_stream->writeInt16u(kTagInline);
  m_stream->writeStr8(ArchiveClassName(object));
  m_stream->writeInt64u(ArchiveObjectID(object));
  bool const written = WriteTree(tree);
  tree->release();
  return written;
}

// Reading ----------------------------------------------------------------------------------------------

bool FBinArchive::ReadTree(FAttributes* tree)
{
  if (!m_stream || m_mode != 0 || !tree || m_tooDeep)
    return false;
  if (t_treeDepth >= kMaxDepth)
  {
    m_tooDeep = true;
    return false;
  }
  ++t_treeDepth;
  bool const read = ReadAttributes(tree);
  --t_treeDepth;
  return read;
}

bool FBinArchive::ReadAttributes(FAttributes* tree)
{
  int32 count = 0;
  if (!m_stream->readInt32(count))
    return false;
  for (int32 i = 0; i < count; ++i)
  {
    String name;
    uint16 kind = 0;
    if (!ReadName(name, m_stream) || !m_stream->readInt16u(kind))
      return false;
    char8 const* id = Text8(name);
    if (kind == FAttributeValue::kInteger)
    {
      int64 value = 0;
      if (!m_stream->readInt64(value))
        return false;
      tree->SetInt(id, value, kAppend);
    }
    else if (kind == FAttributeValue::kFloat)
    {
      double value = 0;
      if (!m_stream->readDouble(value))
        return false;
      tree->SetFloatValue(id, value, kAppend);
    }
    else if (kind == FAttributeValue::kString)
    {
      String text;
      if (!ReadStringFromStream(text, m_stream))
        return false;
      if (!text.isEmpty())
      {
        if (text.isWide())
          tree->SetString16Value(id, text.text16(), false, kAppend);
        else
          tree->SetString8Value(id, text.text8(), false, kAppend);
      }
    }
    else if (kind == FAttributeValue::kObject)
    {
      if (!ReadObjectValue(tree, id))
        return false;
    }
    if (m_tooDeep)
      return false;
  }
  return true;
}

FXmlReference* FBinArchive::NewReference(uint64 id)
{
  auto* reference = new FXmlReference(id);
  if (id != 0)
  {
    // A reference inside the tree of an object still being read closes a cycle: that object will own
    // it. Any other may point only at an instance completed before it.
    for (size_t i = m_open.size(); i-- > 0;)
      if (m_open[i].id == id)
      {
        // Held until then: a damaged tree may drop the value that holds it first.
        reference->addRef();
        m_open[i].cycles.push_back(reference);
        return reference;
      }
    reference->SetInstanceLimit(m_completed);
    if (m_pending)
      m_pending->Add(reference);
  }
  return reference;
}

CmObject* FBinArchive::ReadInline()
{
  String className;
  uint64 id = 0;
  if (!ReadName(className, m_stream) || !m_stream->readInt64u(id))
    return nullptr;
  m_open.push_back(OpenInstance{id, {}});
  auto* tree = new FAttributes;
  bool const read = ReadTree(tree);
  std::vector<FXmlReference*> cycles = std::move(m_open.back().cycles);
  m_open.pop_back();
  if (!read)
  {
    for (FXmlReference* reference : cycles)
      reference->release();
    tree->release();
    return nullptr;
  }
  auto* instance = new FXmlInstance(id, nullptr, tree, Text8(className));
  instance->SetInstanceOrder(m_completed++);
  for (FXmlReference* reference : cycles)
  {
    reference->SetOwningTarget(instance);
    reference->release();
  }
  if (m_table)
    m_table->Add(instance);
  return instance;
}

CmObject* FBinArchive::ReadByClass(bool& read)
{
  read = false;
  String className;
  if (!ReadName(className, m_stream))
    return nullptr;
  auto* tree = new FAttributes;
  read = ReadTree(tree);
  CmObject* object = nullptr;
  if (read)
  {
    ClassFactory* factory = ClassFactory::Instance();
    FUnknown* created = factory ? factory->createInstance(Text8(className)) : nullptr;
    FObject* base = AsFObject(created);
    if (base && base->isTypeOf("CmObject", true))
    {
      object = static_cast<CmObject*>(base);
      if (!object->Restore(tree))
      {
        object->release();
        object = nullptr;
      }
    }
    else
    {
      if (created)
        created->release();
      ReportArchiveError(FArchive::kCannotCreate, Text8(className));
    }
  }
  tree->release();
  return object;
}

bool FBinArchive::ReadBytes(FAttributes* tree, char8 const* id)
{
  int32 size = 0;
  if (!m_stream->readInt32(size) || size < 0)
    return false;
  // Grown as the bytes arrive: a stored size the stream does not back allocates nothing.
  auto* memory = new FMemoryStream;
  char chunk[kCopyStep];
  int64 left = size;
  while (left > 0)
  {
    int64 const step = left < kCopyStep ? left : kCopyStep;
    if (m_stream->readRaw(chunk, step) != step || memory->writeRaw(chunk, step) != step)
    {
      memory->release();
      return false;
    }
    left -= step;
  }
  memory->rewind();
  tree->SetObjectValue(id, memory, kAttributeOwned, kAppend);
  return true;
}

bool FBinArchive::ReadObjectValue(FAttributes* tree, char8 const* id)
{
  uint16 tag = 0;
  if (!m_stream->readInt16u(tag))
    return false;
  switch (tag)
  {
  case kTagObjectList:
  {
    int32 count = 0;
    if (!m_stream->readInt32(count))
      return false;
    auto* list = new FObjectList(true);
    bool read = true;
    for (int32 i = 0; read && i < count; ++i)
    {
      uint16 itemTag = 0;
      read = m_stream->readInt16u(itemTag);
      CmObject* item = nullptr;
      if (read && itemTag == kTagReference)
      {
        uint64 itemID = 0;
        read = m_stream->readInt64u(itemID);
        if (read)
          item = NewReference(itemID);
      }
      else if (read && itemTag == kTagInline)
      {
        item = ReadInline();
        read = item != nullptr;
      }
      if (item && !list->Append(item))
        item->release();
    }
    if (!read)
    {
      list->release();
      return false;
    }
    tree->SetObjectValue(id, list, kAttributeOwned, kAppend);
    return true;
  }
  case kTagSubList:
  {
    int32 count = 0;
    if (!m_stream->readInt32(count))
      return false;
    auto* list = new FSubList;
    bool read = true;
    for (int32 i = 0; read && i < count; ++i)
    {
      auto* member = new FAttributes;
      read = ReadTree(member);
      if (!read || !list->Append(member))
        member->release();
    }
    if (!read)
    {
      list->release();
      return false;
    }
    tree->SetObjectValue(id, list, kAttributeOwned, kAppend);
    return true;
  }
  case kTagIntList:
  case kTagFloatList:
  {
    int32 count = 0;
    if (!m_stream->readInt32(count))
      return false;
    for (int32 i = 0; i < count; ++i)
    {
      if (tag == kTagIntList)
      {
        int64 value = 0;
        if (!m_stream->readInt64(value))
          return false;
        tree->AppendInt(id, value);
      }
      else
      {
        double value = 0;
        if (!m_stream->readDouble(value))
          return false;
        tree->AppendFloat(id, value);
      }
    }
    return true;
  }
  case kTagStringList:
  case kTagUtf8Strings:
  {
    int32 count = 0;
    if (!m_stream->readInt32(count))
      return false;
    auto* list = new FStringList(true);
    for (int32 i = 0; i < count; ++i)
    {
      String text;
      if (!ReadStringFromStream(text, m_stream) ||
          (!text.isWide() && !text.isEmpty() &&
           !text.toWideString(tag == kTagUtf8Strings ? kCP_Utf8 : kCP_Default)))
      {
        list->release();
        return false;
      }
      char16* copy = CopyWide(text);
      if (!list->Append(copy))
        delete[] copy;
    }
    tree->SetObjectValue(id, list, kAttributeOwned, kAppend);
    return true;
  }
  case kTagMember:
  {
    auto* member = new FAttributes;
    if (ReadTree(member))
      tree->SetObjectValue(id, member, kAttributeOwned, 0);
    else
      member->release();
    return !m_tooDeep;
  }
  case kTagBytes:
    return ReadBytes(tree, id);
  case kTagInline:
  {
    if (CmObject* instance = ReadInline())
      tree->SetObjectValue(id, instance, kAttributeOwned, kAppend);
    return !m_tooDeep;
  }
  case kTagReference:
  {
    uint64 referenceID = 0;
    if (!m_stream->readInt64u(referenceID))
      return false;
    tree->SetObjectValue(id, NewReference(referenceID), kAttributeOwned, kAppend);
    return true;
  }
  case kTagArchiveObjects:
  {
    int32 count = 0;
    if (!m_owner || !m_stream->readInt32(count))
      return false;
    auto* list = new FObjectList(true);
    for (int32 i = 0; i < count; ++i)
    {
      int64 const before = m_stream->tell();
      CmObject* item = m_owner->LoadObject(nullptr, true);
      // A stopped archive gives null without reading: the count would be looped through for nothing.
      if (!item && (m_owner->CheckStream() == FArchive::kStreamFailure || m_stream->tell() == before))
      {
        list->release();
        return false;
      }
      if (item && !AdoptReadGraph(item, m_owner))
      {
        item->release();
        m_owner->RecordError(FArchive::kBadReference);
        continue;
      }
      if (item && !list->Append(item))
        item->release();
    }
    tree->SetObjectValue(id, list, kAttributeOwned, kAppend);
    return true;
  }
  case kTagArchiveObject:
  {
    if (!m_owner)
      return false;
    CmObject* object = m_owner->LoadObject(nullptr, true);
    if (!object)
      return m_owner->CheckStream() != FArchive::kStreamFailure;
    // The tree frees what it holds by releasing it once.
    if (!AdoptReadGraph(object, m_owner))
    {
      object->release();
      m_owner->RecordError(FArchive::kBadReference);
      return true;
    }
    tree->SetObjectValue(id, object, kAttributeOwned, 0);
    return true;
  }
  case kTagClassObjects:
  {
    int32 count = 0;
    if (!m_stream->readInt32(count))
      return false;
    auto* list = new FObjectList(true);
    for (int32 i = 0; i < count; ++i)
    {
      bool read = false;
      CmObject* object = ReadByClass(read);
      if (!read)
      {
        list->release();
        return false;
      }
      if (object && !list->Append(object))
        object->release();
    }
    tree->SetObjectValue(id, list, kAttributeOwned, kAppend);
    return true;
  }
  case kTagClassObject:
  {
    bool read = false;
    CmObject* object = ReadByClass(read);
    if (object)
      tree->SetObjectValue(id, object, kAttributeOwned, kAppend);
    return read;
  }
  default:
    return true;
  }
}
} // namespace Tolvarine
