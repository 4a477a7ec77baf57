/*
 * Writes and reads object graphs as a stream of numbered entries and keeps the errors met on the
 * way. StoreObject writes a class entry through StoreClass and then lets the object write its
 * data; LoadObject mirrors these steps. Classes and shared objects take numbers from one sequence,
 * and writer and reader must add them in the same order, since a later mention is only the number.
 */
#include "source/framework/attributes/FArchive.h"

#include "source/framework/objects/CmContainer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace Tolvarine
{
namespace
{
// An entry's first number is 0 for a null object, positive for an earlier object, -1 for a new
// class, and otherwise negative for an earlier class, whose number has the top bit set. Class 3 is
// written as 0x80000003.
constexpr int32 kNewClass = -1;
constexpr uint32 kClassReferenceBit = 0x80000000u;

FUnknown* CreateFPointer()
{
  return new FPointer;
}

FUnknown* CreateFIndex()
{
  return new FIndex;
}

// The instance as a Cm object with the creator's reference, or null (the instance released).
CmObject* AsCmObject(FUnknown* instance)
{
  if (!instance)
    return nullptr;
  FObject* object = nullptr;
  if (instance->queryInterface(FObject::iid.data, reinterpret_cast<void**>(&object)) == kResultOk && object)
  {
    // The query's reference is not wanted: the creator's one is kept.
    object->release();
    if (object->isTypeOf("CmObject", true))
      return static_cast<CmObject*>(object);
  }
  instance->release();
  return nullptr;
}
} // namespace

MetaClass FPointer::metaClass;
MetaClass FIndex::metaClass;
static bool const g_fPointerRegistered =
    RegisterMetaClass(&FPointer::metaClass, "FPointer", &CreateFPointer, nullptr, &CmObject::metaClass);
static bool const g_fIndexRegistered =
    RegisterMetaClass(&FIndex::metaClass, "FIndex", &CreateFIndex, nullptr, &CmObject::metaClass);

int32 FArchive::CheckStream()
{
  if (m_errorCode != kStreamFailure && m_stream && !m_stream->isValid())
    RecordError(kStreamFailure);
  return m_errorCode;
}

// A stream failure is final: no later code replaces it in m_errorCode, while other codes overwrite
// each other. m_errors keeps each code once, in the order of first occurrence; the listener hears
// of repeats too.
void FArchive::RecordError(int32 code)
{
  if (m_listener)
    m_listener->report(code, nullptr);
  if (m_errorCode != kStreamFailure)
    m_errorCode = code;
  if (std::find(m_errors.begin(), m_errors.end(), code) == m_errors.end())
    m_errors.push_back(code);
}

bool FArchive::IsBeingRead(CmObject const* object) const
{
  return object && std::find(m_reading.begin(), m_reading.end(), object) != m_reading.end();
}

int32 FPointer::Compare(CmObject const* other) const
{
  if (!other || !other->isTypeOf("FPointer", true))
    return CmObject::Compare(other);
  auto const* pointer = static_cast<FPointer const*>(other);
  if (pointer->m_pointer == m_pointer)
    return 0;
  // std::less orders unrelated addresses, which the plain operator does not promise. The order
  // means nothing beyond this run and serves just the search.
  return std::less<void const*>()(pointer->m_pointer, m_pointer) ? 1 : -1;
}

FSimpleArchive::FSimpleArchive(FStream* stream, bool writing) : FArchive(stream, writing ? 1 : 0)
{
  if (writing)
  {
    m_writtenTable = new CmBTreeDictionary(CmBTree::kMinimumOrder);
    m_writtenTable->SetOwnership(CmContainer::kOwning);
  }
  else
  {
    m_readTable.reserve(kReadTableStep);
    // Fills position 0, which stands for null in the stream, so the first class read lands at 1.
    m_readTable.push_back(FLoaded());
  }
}

FSimpleArchive::~FSimpleArchive()
{
  if (m_writtenTable)
    m_writtenTable->release();
  for (CmContainer* container : m_containers)
    container->release();
  for (FLoaded& entry : m_readTable)
    if (entry.object)
      entry.object->release();
}

bool FSimpleArchive::StoreObject(CmObject const* object, bool shared)
{
  if (!m_stream || !m_writtenTable)
    return false;
  if (!object)
    return m_stream->writeInt32(0);
  // An unshared object takes no number and is written in full each time, so the reader must pass
  // the same value for shared or its numbers drift from the writer's. Shared objects are known by
  // address and must stay alive while the archive writes.
  if (shared)
  {
    FPointer const key(object);
    auto const* index = static_cast<FIndex const*>(m_writtenTable->FindObject(&key));
    if (index && index->GetIndex() != 0)
      return m_stream->writeInt32(index->GetIndex());
  }
  if (!StoreClass(object->GetMetaClass()))
    return false;
  // The number is given before the object writes its data, so a cycle back to it ends in a number
  // instead of endless recursion.
  if (shared)
    m_writtenTable->AddKeyAndObject(new FPointer(object), new FIndex(m_nextIndex++));
  // Failures of the object's own data show in the error code.
  object->Write(this);
  return true;
}

bool FSimpleArchive::StoreClass(MetaClass const* metaClass)
{
  if (!m_stream || !m_writtenTable || !metaClass)
    return false;
  FPointer const key(metaClass);
  auto const* index = static_cast<FIndex const*>(m_writtenTable->FindObject(&key));
  if (index && index->GetIndex() != 0)
    return m_stream->writeInt32(int32(uint32(index->GetIndex()) | kClassReferenceBit));
  m_stream->writeInt32(kNewClass);
  m_stream->writeStr8(metaClass->className);
  m_stream->writeInt16(metaClass->classNumber);
  m_writtenTable->AddKeyAndObject(new FPointer(metaClass), new FIndex(m_nextIndex++));
  return true;
}

MetaClass const* FSimpleArchive::LoadClass()
{
  int32 index = 0;
  int32 version = 0;
  return LoadClass(index, version);
}

// Null has three meanings: a failure, a null object, or an earlier object whose number is in
// index. Failure also leaves index at 0, so the caller checks the error state before it uses
// index.
MetaClass const* FSimpleArchive::LoadClass(int32& index, int32& version)
{
  index = 0;
  version = 0;
  if (m_stopped || !m_stream)
    return nullptr;
  int32 value = 0;
  if (!m_stream->readInt32(value))
  {
    RecordError(kStreamFailure);
    return nullptr;
  }
  if (value >= 0)
  {
    index = value;
    return nullptr;
  }
  if (value == kNewClass)
  {
    char8* name = m_stream->readStr8();
    if (!name)
    {
      Stop();
      return nullptr;
    }
    MetaClass const* found = ClassFactory::Instance()->findClass(name);
    std::free(name);
    int16 stored = 0;
    m_stream->readInt16(stored);
    FLoaded entry;
    entry.version = stored;
    entry.metaClass = found;
    m_readTable.push_back(entry);
    if (!found)
    {
      Stop();
      return nullptr;
    }
    version = stored;
    return found;
  }
  uint32 const entry = uint32(value) & ~kClassReferenceBit;
  if (entry >= m_readTable.size() || !m_readTable[entry].metaClass)
  {
    // The class's objects follow, with data that cannot be stepped over.
    Stop();
    return nullptr;
  }
  version = m_readTable[entry].version;
  return m_readTable[entry].metaClass;
}

CmObject* FSimpleArchive::LoadObject(char const* expectedClassName, bool shared)
{
  if (m_stopped || !m_stream || m_writtenTable)
    return nullptr;
  if (m_errorCode != kStreamFailure)
    m_errorCode = kNoError;
  if (m_depth >= kMaxDepth)
  {
    Stop();
    return nullptr;
  }
  int32 index = 0;
  int32 version = 0;
  MetaClass const* metaClass = LoadClass(index, version);
  if (metaClass)
  {
    CmObject* object = metaClass->createFunction ? AsCmObject(metaClass->createFunction()) : nullptr;
    size_t slot = 0;
    // The place is taken before Read, even if creation failed, to match StoreObject and to let the
    // object's data refer back to it. In a fresh archive, a first shared object without nested
    // ones makes class 1 and object 2; a second of that class becomes object 3.
    if (shared)
    {
      slot = m_readTable.size();
      FLoaded entry;
      entry.object = object;
      if (object)
        object->addRef();
      m_readTable.push_back(entry);
    }
    if (!object)
      return nullptr;
    size_t const firstContainer = m_containers.size();
    if (object->isTypeOf("CmContainer", true))
    {
      // The extra reference keeps the container within reach of EmptyContainersFrom and is held
      // until the archive is destroyed.
      object->addRef();
      m_containers.push_back(static_cast<CmContainer*>(object));
    }
    int32 const outerVersion = m_version;
    // The version belongs to the class being read; a nested load sets its own and puts this one
    // back.
    m_version = version;
    ++m_depth;
    m_reading.push_back(object);
    bool const read = object->Read(this);
    m_reading.pop_back();
    --m_depth;
    m_version = outerVersion;
    if (!read)
    {
      // After the stream failure no back-reference resolves, so what this load made is out of
      // reach: its containers are emptied, which breaks cycles through them and gives back the
      // references a referencing one was handed.
      if (m_depth == 0)
        EmptyContainersFrom(firstContainer);
      if (shared)
      {
        // The slot is kept as an index, not a pointer, because nested loads may have grown and
        // moved the vector.
        m_readTable[slot].object = nullptr;
        object->release();
      }
      object->release();
      RecordError(kStreamFailure);
      return nullptr;
    }
    return object;
  }
  if (m_stopped || CheckStream() != kNoError || index == 0)
    return nullptr;
  if (index > 0 && size_t(index) < m_readTable.size() && m_readTable[size_t(index)].object)
  {
    CmObject* object = m_readTable[size_t(index)].object;
    if (!expectedClassName || object->isTypeOf(expectedClassName, true))
    {
      object->addRef();
      return object;
    }
  }
  RecordError(kBadReference);
  return nullptr;
}

void FSimpleArchive::EmptyContainersFrom(size_t first)
{
  // An association outside a dictionary counts neither end, so the references its read handed it
  // go back here, after every container is empty.
  std::vector<CmObject*> ends;
  for (size_t i = first; i < m_containers.size(); ++i)
  {
    CmContainer* container = m_containers[i];
    if (container->isTypeOf("CmBTreeDictionary", true))
      continue;
    std::unique_ptr<CmIterator> it(container->NewIterator());
    while (!it->IsDone())
      if (CmObject* item = it->Next(); item->isTypeOf("CmAssociation", true))
      {
        auto* association = static_cast<CmAssociation*>(item);
        for (CmObject* end : {association->GetKey(), association->GetObject()})
          if (end)
            ends.push_back(end);
        association->SetKey(nullptr);
        association->SetObject(nullptr);
      }
  }
  for (size_t i = first; i < m_containers.size(); ++i)
  {
    CmContainer* container = m_containers[i];
    uint16 const mode = container->GetOwnership();
    // RemoveAll must give back the references the items came with, so a container in any other
    // mode owns its items for the moment and gets its mode back afterwards.
    if (mode != CmContainer::kOwning && mode != CmContainer::kShared)
      container->SetOwnership(CmContainer::kOwning);
    container->RemoveAll();
    container->SetOwnership(mode);
  }
  for (CmObject* end : ends)
    end->release();
}

void FSimpleArchive::Stop()
{
  // LoadObject tests this flag before it clears the error code, so after a stop every further load
  // returns null and the error stays visible.
  m_stopped = true;
  RecordError(kBadReference);
}

// Takes only the stream from the archive, so a string gets no number in the tables; a null archive
// gives false.
bool FSimpleArchive::WriteString(String const& text, FArchive* archive)
{
  return archive && WriteStringToStream(text, archive->GetStream());
}

bool FSimpleArchive::ReadString(String& text, FArchive* archive)
{
  return archive && ReadStringFromStream(text, archive->GetStream());
}
} // namespace Tolvarine
