// The object-archive persistence of the Cm object and stream classes: their headers cannot see
// FArchive, so their Read and Write live here.
#include "source/framework/attributes/FArchive.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/objects/CmArray.h"
#include "source/framework/objects/CmBuffer.h"
#include "source/framework/objects/CmRegularExpression.h"
#include "source/framework/objects/CmString.h"
#include "source/framework/objects/CmTime.h"
#include "source/framework/objects/CmUID.h"

#include <vector>

namespace Tolvarine
{
void CmContainer::DropReadItems(std::vector<CmObject*> const& items)
{
  bool const dictionary = isTypeOf("CmBTreeDictionary", true);
  std::unique_ptr<CmIterator> it(NewIterator());
  for (CmObject* item : items)
  {
    it->First();
    it->SeekTo(item);
    if (it->Current() != item)
      continue;
    // The mode is 0 here, so removing releases nothing: each reference the read handed in is given
    // back by hand, with the key and object of a dictionary's association.
    RemoveCurrent(it.get());
    if (dictionary)
    {
      auto* association = static_cast<CmAssociation*>(item);
      if (association->GetKey())
        association->GetKey()->release();
      if (association->GetObject())
        association->GetObject()->release();
    }
    item->release();
  }
}

bool CmContainer::Write(FArchive* archive) const
{
  FStream* stream = archive ? archive->GetStream() : nullptr;
  if (!stream || !stream->writeInt16u(m_ownership) || !stream->writeInt32(GetCount()))
    return false;
  bool written = true;
  std::unique_ptr<CmIterator> it(NewIterator());
  while (written && !it->IsDone())
    written = archive->StoreObject(it->Next(), true);
  return written;
}

bool CmContainer::Read(FArchive* archive)
{
  FStream* stream = archive ? archive->GetStream() : nullptr;
  if (!stream)
    return false;
  m_ownership = kReferencing;
  uint16 mode = 0;
  int32 count = 0;
  if (!stream->readInt16u(mode) || !stream->readInt32(count))
    return false;
  bool const counting = mode == kOwning || mode == kShared;
  std::vector<CmObject*> added;
  // The count is believed only as objects arrive: the first that cannot be read ends the loop.
  bool complete = true;
  for (int32 i = 0; i < count; ++i)
  {
    CmObject* object = archive->LoadObject("CmObject", true);
    if (!object)
    {
      complete = false;
      break;
    }
    // While the mode is 0 the archive's reference passes to the container; a refused item is ours.
    if (!Add(object))
      object->release();
    else if (!counting)
      added.push_back(object);
  }
  if (!complete && !counting)
    DropReadItems(added);
  m_ownership = mode;
  return complete;
}

bool CmArray::Write(FArchive* archive) const
{
  FStream* stream = archive ? archive->GetStream() : nullptr;
  return stream && stream->writeInt32(m_growth < 0 ? 10 : m_growth) && CmContainer::Write(archive);
}

bool CmArray::Read(FArchive* archive)
{
  FStream* stream = archive ? archive->GetStream() : nullptr;
  int32 growth = 0;
  if (!stream || !stream->readInt32(growth))
    return false;
  // The items arrive under doubling, so a stored growth cannot make one slot block beyond what the
  // stream backs; the stored growth rules later additions.
  m_growth = -1;
  bool const read = CmContainer::Read(archive);
  m_growth = growth;
  return read;
}

bool CmAssociation::Write(FArchive* archive) const
{
  if (!archive)
    return false;
  bool const key = archive->StoreObject(m_key, true);
  bool const object = archive->StoreObject(m_object, true);
  return key && object;
}

bool CmAssociation::Read(FArchive* archive)
{
  if (!archive)
    return false;
  m_key = archive->LoadObject("CmObject", true);
  m_object = archive->LoadObject("CmObject", true);
  if (m_key && m_object)
    return true;
  // A half-read association is dropped by the caller: its one reference must not outlive it.
  if (m_key)
    m_key->release();
  if (m_object)
    m_object->release();
  m_key = m_object = nullptr;
  return false;
}

bool CmBuffer::Write(FArchive* archive) const
{
  return archive && WriteData(archive->GetStream());
}

bool CmBuffer::Read(FArchive* archive)
{
  return archive && ReadData(archive->GetStream());
}

bool CmUID::Write(FArchive* archive) const
{
  return archive && WriteData(archive->GetStream());
}

bool CmUID::Read(FArchive* archive)
{
  return archive && ReadData(archive->GetStream());
}

bool CmRegularExpression::Write(FArchive* archive) const
{
  return archive && WriteData(archive->GetStream());
}

bool CmRegularExpression::Read(FArchive* archive)
{
  return archive && ReadData(archive->GetStream());
}

bool CmDate::Write(FArchive* archive) const
{
  return archive && archive->GetStream() && archive->GetStream()->writeInt32u(m_julian);
}

bool CmDate::Read(FArchive* archive)
{
  return archive && archive->GetStream() && archive->GetStream()->readInt32u(m_julian);
}

bool CmTime::Write(FArchive* archive) const
{
  return archive && WriteData(archive->GetStream());
}

bool CmTime::Read(FArchive* archive)
{
  return archive && ReadData(archive->GetStream());
}

bool CmString::Write(FArchive* archive) const
{
  return archive && WriteStringToStream(*this, archive->GetStream());
}

bool CmString::Read(FArchive* archive)
{
  return archive && ReadStringFromStream(*this, archive->GetStream());
}

bool FMemoryStream::Write(FArchive* archive) const
{
  return archive && WriteData(archive->GetStream());
}

bool FMemoryStream::Read(FArchive* archive)
{
  return archive && ReadData(archive->GetStream());
}
} // namespace Tolvarine
