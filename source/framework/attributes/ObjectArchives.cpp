// The object-archive persistence of the Cm object and stream classes: their headers cannot see
// FArchive, so their Read and Write live here.
#include "source/framework/attributes/AttributeArray.h"
#include "source/framework/attributes/FArchive.h"
#include "source/framework/attributes/FAttributes.h"
#include "source/framework/attributes/FMessage.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/files/FUrl.h"
#include "source/framework/modules/CmDelegatingUnknown.h"
#include "source/framework/modules/FComponentRegistry.h"
#include "source/framework/objects/CmArray.h"
#include "source/framework/objects/CmBuffer.h"
#include "source/framework/objects/CmRegularExpression.h"
#include "source/framework/objects/CmString.h"
#include "source/framework/objects/CmTime.h"
#include "source/framework/objects/CmUID.h"
#include "source/framework/objects/FFileType.h"
#include "source/framework/objects/FNPath.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace Tolvarine
{
namespace
{
// A reference the read handed out, given back by hand: with a dictionary's association go its key
// and object, which the association does not count.
void GiveBackReadItem(CmObject* item, bool dictionary)
{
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

// What an item links to: itself, or a dictionary association's key and object.
void LinksOf(CmObject* item, bool dictionary, CmObject* (&links)[2])
{
  links[0] = item;
  links[1] = nullptr;
  if (dictionary)
  {
    auto* association = static_cast<CmAssociation*>(item);
    links[0] = association->GetKey();
    links[1] = association->GetObject();
  }
}

bool LinksToAnyOf(CmObject* item, bool dictionary, std::function<bool(CmObject const*)> const& test)
{
  CmObject* links[2];
  LinksOf(item, dictionary, links);
  return (links[0] && test(links[0])) || (links[1] && test(links[1]));
}

// Takes each listed item out of the container once, releasing nothing: the references its slots held
// go to the caller (for an association the dictionary's, with those of its key and object). The items
// taken out, each as often as it was.
std::vector<CmObject*> TakeOut(CmContainer* container, std::vector<CmObject*> const& items)
{
  std::vector<CmObject*> taken;
  uint16 const mode = container->GetOwnership();
  container->SetOwnership(CmContainer::kReferencing);
  bool const dictionary = container->isTypeOf("CmBTreeDictionary", true);
  std::unique_ptr<CmIterator> it(container->NewIterator());
  std::multiset<CmObject const*> left;
  for (CmObject* item : items)
  {
    it->First();
    it->SeekTo(item);
    if (it->Current() == item && container->RemoveCurrent(it.get()))
      taken.push_back(item);
    else
      left.insert(item);
  }
  if (!left.empty())
  {
    // Keys that compare by address can hide an item from a tree's own search: the container is
    // rebuilt without them.
    std::vector<CmObject*> kept;
    std::vector<CmObject*> all;
    it->First();
    while (!it->IsDone())
    {
      CmObject* item = it->Next();
      all.push_back(item);
      auto const found = left.find(item);
      if (found != left.end())
      {
        left.erase(found);
        taken.push_back(item);
      }
      else
        kept.push_back(item);
    }
    // A dictionary's clearing releases its associations whatever the mode.
    if (dictionary)
      for (CmObject* item : all)
        item->addRef();
    container->RemoveAll();
    for (CmObject* item : kept)
      if (!container->Add(item))
        GiveBackReadItem(item, dictionary);
  }
  container->SetOwnership(mode);
  return taken;
}
} // namespace

void CmContainer::DropReadItems(std::vector<CmObject*> const& items, FArchive const* archive)
{
  // The mode is 0 here, so each reference the read handed in is given back by hand; an item's own
  // graph (an association's ends) with it.
  bool const dictionary = isTypeOf("CmBTreeDictionary", true);
  for (CmObject* item : TakeOut(this, items))
    if (dictionary)
      GiveBackReadItem(item, true);
    else
      DropReadObject(item, archive);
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
  bool const dictionary = isTypeOf("CmBTreeDictionary", true);
  auto beingRead = [archive](CmObject const* object) { return archive->IsBeingRead(object); };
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
    // Counting a link to this container or to one around it would make the graph own itself.
    if (counting && LinksToAnyOf(object, dictionary, beingRead))
    {
      DropReadObject(object, archive);
      archive->RecordError(FArchive::kBadReference);
      continue;
    }
    // While the mode is 0 the archive's reference passes to the container; a refused item is ours.
    if (!Add(object))
      DropReadObject(object, archive);
    else if (!counting)
      added.push_back(object);
  }
  if (!complete && !counting)
    DropReadItems(added, archive);
  m_ownership = mode;
  return complete;
}

bool AdoptReadGraph(CmObject* root, FArchive const* archive)
{
  if (!root)
    return true;
  if (archive && archive->IsBeingRead(root))
    return false;
  struct Frame
  {
    CmObject* object;
    std::vector<CmObject*> links;
    size_t next;
  };
  std::set<CmObject const*> onPath;
  std::set<CmObject const*> done;
  auto closesCycle = [&](CmObject const* object)
  { return onPath.count(object) != 0 || (archive && archive->IsBeingRead(object)); };
  std::vector<Frame> path;
  std::vector<CmAssociation*> loose;
  // References to give back once the walk is done.
  std::vector<CmObject*> handed;
  auto enter = [&](CmObject* object)
  {
    onPath.insert(object);
    Frame frame{object, {}, 0};
    if (object->isTypeOf("CmContainer", true))
    {
      auto* container = static_cast<CmContainer*>(object);
      uint16 const mode = container->GetOwnership();
      if (mode != CmContainer::kOwning && mode != CmContainer::kShared)
        container->SetOwnership(CmContainer::kOwning);
      bool const dictionary = object->isTypeOf("CmBTreeDictionary", true);
      std::vector<CmObject*> closing;
      std::unique_ptr<CmIterator> it(container->NewIterator());
      while (!it->IsDone())
        if (CmObject* item = it->Next(); LinksToAnyOf(item, dictionary, closesCycle))
          closing.push_back(item);
      // The links back go at the end; the other end of an association taken out is followed first.
      if (!closing.empty())
        for (CmObject* item : TakeOut(container, closing))
        {
          handed.push_back(item);
          CmObject* links[2] = {nullptr, nullptr};
          if (dictionary)
            LinksOf(item, true, links);
          for (CmObject* link : links)
            if (link)
            {
              handed.push_back(link);
              if (!closesCycle(link))
                frame.links.push_back(link);
            }
        }
      // Whatever the container holds now is followed.
      it->First();
      while (!it->IsDone())
      {
        CmObject* links[2];
        LinksOf(it->Next(), dictionary, links);
        for (CmObject* link : links)
          if (link)
            frame.links.push_back(link);
      }
    }
    else if (object->isTypeOf("CmAssociation", true))
    {
      // Outside a dictionary nothing counts its key and object; their graphs are taken over too,
      // and then given back.
      auto* association = static_cast<CmAssociation*>(object);
      loose.push_back(association);
      CmObject* links[2];
      LinksOf(association, true, links);
      for (CmObject* link : links)
        if (link)
          frame.links.push_back(link);
    }
    path.push_back(std::move(frame));
  };
  enter(root);
  while (!path.empty())
  {
    Frame& top = path.back();
    if (top.next < top.links.size())
    {
      CmObject* link = top.links[top.next++];
      // An object still being read belongs to the read around this one.
      if (!done.count(link) && !onPath.count(link) && !(archive && archive->IsBeingRead(link)))
        enter(link);
      continue;
    }
    onPath.erase(top.object);
    done.insert(top.object);
    path.pop_back();
  }
  // All are emptied before any reference goes: a release may free an association still listed.
  for (CmAssociation* association : loose)
  {
    for (CmObject* link : {association->GetKey(), association->GetObject()})
      if (link)
        handed.push_back(link);
    association->SetKey(nullptr);
    association->SetObject(nullptr);
  }
  for (CmObject* link : handed)
    link->release();
  return true;
}

void DropReadObject(CmObject* object, FArchive const* archive)
{
  if (!object)
    return;
  AdoptReadGraph(object, archive);
  object->release();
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
  // A key that is this association or one around it would make comparing keys follow itself for
  // ever.
  if (m_key && archive->IsBeingRead(m_key))
  {
    m_key->release();
    m_key = nullptr;
    archive->RecordError(FArchive::kBadReference);
    return false;
  }
  m_object = archive->LoadObject("CmObject", true);
  if (m_key && m_object)
    return true;
  // A half-read association is dropped by the caller: its one reference must not outlive it, nor
  // what the read handed the graph behind it.
  DropReadObject(m_key, archive);
  DropReadObject(m_object, archive);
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

bool CmDelegatingUnknown::Write(FArchive* archive) const
{
  IPersistent* persistent = archive && m_delegate ? QueryInterface<IPersistent>(m_delegate) : nullptr;
  if (!persistent)
    return false;
  auto* tree = new FAttributes;
  TUID id = {};
  bool written = persistent->saveAttributes(tree) == kResultOk && persistent->getClassID(id) == kResultOk;
  if (written)
  {
    CmUID const classID(FUID::FromBytes(id));
    written = classID.Write(archive) && tree->Write(archive);
  }
  tree->release();
  persistent->release();
  return written;
}

bool CmDelegatingUnknown::Read(FArchive* archive)
{
  CmUID classID;
  if (!archive || !classID.Read(archive))
    return false;
  AdoptDelegate(FComponentRegistry::Instance()->createByClassID(classID));
  IPersistent* persistent = m_delegate ? QueryInterface<IPersistent>(m_delegate) : nullptr;
  // Read whatever becomes of it, so that the archive stands at the next value.
  auto* tree = new FAttributes;
  bool restored = tree->Read(archive);
  if (persistent)
  {
    restored = restored && persistent->loadAttributes(tree) == kResultOk;
    persistent->release();
  }
  else
    restored = false;
  tree->release();
  return restored;
}

bool FAttributeValue::WriteValue(FArchive* archive) const
{
  FStream* stream = archive ? archive->GetStream() : nullptr;
  if (!stream || !stream->writeInt16u(m_flags))
    return false;
  uint16 const kind = GetKind();
  if (kind == kObject && m_value.pointer)
    archive->StoreObject(static_cast<CmObject*>(m_value.pointer), !(m_flags & kInline));
  else if (kind == kInterface && m_value.pointer)
  {
    CmDelegatingUnknown const wrapper(static_cast<FUnknown*>(m_value.pointer), nullptr);
    if (!wrapper.Write(archive))
      return false;
  }
  else if (kind == kString && OwnedString())
    archive->StoreObject(OwnedString(), true);
  else if (kind == kInteger)
    stream->writeInt64(m_value.integer);
  else if (kind == kFloat)
    stream->writeDouble(m_value.real);
  else
    return false;
  return archive->GetErrorCode() == FArchive::kNoError;
}

bool FAttributeValue::ReadValue(FArchive* archive)
{
  FStream* stream = archive ? archive->GetStream() : nullptr;
  if (!stream)
    return false;
  ReleaseValue();
  m_flags = 0;
  uint16 flags = 0;
  if (!stream->readInt16u(flags))
  {
    archive->RecordError(FArchive::kValueUnreadable);
    return false;
  }
  uint16 const kind = uint16(flags & kKindMask & ~kBorrowed);
  // The value holds the reference it is handed, so the ownership bits say counted at least; a text
  // read is always owned.
  uint16 const held = (flags & (kCounted | kOwned)) ? flags : uint16(flags | kCounted);
  switch (kind)
  {
  case kInteger:
  case kFloat:
  {
    // Reported as read even when the stream ran short, the value then being 0.
    Value value{0};
    if (kind == kInteger)
      stream->readInt64(value.integer);
    else
      stream->readDouble(value.real);
    m_value = value;
    m_flags = flags;
    return true;
  }
  case kObject:
  {
    CmObject* object = archive->LoadObject("CmObject", true);
    if (!object)
      return false;
    // The value frees what it holds by releasing it once.
    if (!AdoptReadGraph(object, archive))
    {
      object->release();
      archive->RecordError(FArchive::kBadReference);
      return false;
    }
    m_value.pointer = object;
    m_flags = held;
    return archive->GetErrorCode() == FArchive::kNoError;
  }
  case kInterface:
  {
    CmDelegatingUnknown wrapper;
    if (!wrapper.Read(archive) || !wrapper.GetDelegate())
      return false;
    wrapper.GetDelegate()->addRef();
    m_value.pointer = wrapper.GetDelegate();
    m_flags = held;
    return true;
  }
  case kString:
  {
    CmObject* object = archive->LoadObject("CmString", true);
    if (!object || !object->isTypeOf("CmString", true))
    {
      if (object)
        DropReadObject(object, archive);
      return false;
    }
    m_value.pointer = object;
    m_flags = uint16(flags & ~kBorrowed);
    return archive->GetErrorCode() == FArchive::kNoError;
  }
  default:
    archive->RecordError(FArchive::kValueUnreadable);
    return false;
  }
}

bool FAttributeValue::Write(FArchive* archive) const
{
  return WriteValue(archive);
}

bool FAttributeValue::Read(FArchive* archive)
{
  return ReadValue(archive);
}

bool FStringIDAttribute::Write(FArchive* archive) const
{
  return archive && WriteStringToStream(m_id, archive->GetStream()) && WriteValue(archive);
}

namespace
{
// An ID in the archive text form, kept as UTF-8. Nothing after a damaged ID can be stepped over.
bool ReadArchivedID(String& id, FArchive* archive)
{
  if (!archive)
    return false;
  if (!ReadStringFromStream(id, archive->GetStream()))
  {
    archive->RecordError(FArchive::kValueUnreadable);
    return false;
  }
  if (id.isWide())
    id.toMultiByte(kCP_Utf8);
  return true;
}
} // namespace

bool FStringIDAttribute::Read(FArchive* archive)
{
  if (!ReadArchivedID(m_id, archive))
    return false;
  m_view = nullptr;
  return ReadValue(archive);
}

bool FIntIDAttribute::Write(FArchive* archive) const
{
  return archive && archive->GetStream()->writeInt32u(uint32(m_id)) && WriteValue(archive);
}

bool FIntIDAttribute::Read(FArchive* archive)
{
  uint32 id = 0;
  if (!archive)
    return false;
  if (!archive->GetStream()->readInt32u(id))
  {
    archive->RecordError(FArchive::kValueUnreadable);
    return false;
  }
  m_id = int32(id);
  return ReadValue(archive);
}

namespace
{
bool IsWritten(FStringIDAttribute const* attribute)
{
  return !(attribute->GetFlags() & (FAttributeValue::kTransient | FAttributeValue::kPointer));
}
} // namespace

bool WriteAttributeArray(AttributeArraySlot const* slot, FArchive* archive)
{
  if (!slot || !archive || !archive->GetStream())
    return false;
  CmOrderedArray const* array = *slot;
  int32 count = 0;
  for (int32 i = 0; array && i < array->GetCount(); ++i)
    if (IsWritten(static_cast<FStringIDAttribute*>(array->At(i))))
      ++count;
  if (!archive->GetStream()->writeInt32(count))
    return false;
  for (int32 i = 0; array && i < array->GetCount(); ++i)
  {
    auto const* attribute = static_cast<FStringIDAttribute*>(array->At(i));
    if (IsWritten(attribute) && !attribute->Write(archive))
      return false;
  }
  return true;
}

bool ReadAttributeArray(AttributeArraySlot* slot, FArchive* archive)
{
  if (!slot || !archive || !archive->GetStream())
    return false;
  int32 count = 0;
  if (!archive->GetStream()->readInt32(count))
    count = 0;
  if (count < 1)
    return true;
  if (!*slot)
  {
    *slot = new CmOrderedArray(0, 10);
    (*slot)->SetOwnership(CmContainer::kOwning);
  }
  (*slot)->RemoveAll();
  for (int32 i = 0; i < count; ++i)
  {
    auto* attribute = new FStringIDAttribute;
    if (attribute->Read(archive) && (*slot)->Add(attribute))
      continue;
    attribute->release();
    int32 const code = archive->GetErrorCode();
    if (code == FArchive::kStreamFailure || code == FArchive::kValueUnreadable)
      return false;
    archive->ClearError();
  }
  return true;
}

bool FMessage::Write(FArchive* archive) const
{
  return archive && WriteStringToStream(m_id, archive->GetStream()) &&
         WriteAttributeArray(&m_attributes, archive);
}

bool FMessage::Read(FArchive* archive)
{
  return ReadArchivedID(m_id, archive) && ReadAttributeArray(&m_attributes, archive);
}

bool FFileType::Write(FArchive* archive) const
{
  FStream* stream = archive ? archive->GetStream() : nullptr;
  return stream && stream->writeInt32u(macType) && WriteStringToStream(dosType, stream) &&
         WriteStringToStream(unixType, stream) && WriteStringToStream(displayName, stream);
}

bool FFileType::Read(FArchive* archive)
{
  FStream* stream = archive ? archive->GetStream() : nullptr;
  if (!stream)
    return false;
  stream->readInt32u(macType);
  ReadStringFromStream(dosType, stream);
  ReadStringFromStream(unixType, stream);
  ReadStringFromStream(displayName, stream);
  return true;
}

bool FUrl::Write(FArchive* archive) const
{
  FStream* stream = archive ? archive->GetStream() : nullptr;
  if (!stream)
    return false;
  WriteStringToStream(m_protocol, stream);
  WriteStringToStream(m_host, stream);
  stream->writeInt16u(m_port);
  WriteStringToStream(m_file, stream);
  WriteStringToStream(m_user, stream);
  // The password's place stays, empty: an archive never holds it.
  WriteStringToStream(String(), stream);
  return archive->CheckStream() == FArchive::kNoError;
}

bool FUrl::Read(FArchive* archive)
{
  FStream* stream = archive ? archive->GetStream() : nullptr;
  if (!stream)
    return false;
  bool read = ReadStringFromStream(m_protocol, stream) && ReadStringFromStream(m_host, stream) &&
              stream->readInt16u(m_port) && ReadStringFromStream(m_file, stream);
  if (read && archive->GetVersion() > 0)
    read = ReadStringFromStream(m_user, stream) && ReadStringFromStream(m_password, stream);
  if (read)
    composePath();
  return read;
}

bool FNPath::Write(FArchive* archive) const
{
  FStream* stream = archive ? archive->GetStream() : nullptr;
  if (!stream)
    return false;
  WriteStringToStream(m_name, stream);
  m_fileType.Write(archive);
  stream->writeInt32(2);
  stream->writeInt16(m_kind);
  WriteStringToStream(m_folder, stream);
  return archive->CheckStream() == FArchive::kNoError;
}

bool FNPath::Read(FArchive* archive)
{
  FStream* stream = archive ? archive->GetStream() : nullptr;
  if (!stream)
    return false;
  m_name = String();
  m_folder = String();
  ReadStringFromStream(m_name, stream);
  m_name.toWideString(kCP_Default);
  m_fileType.Read(archive);
  int32 pathType = -1;
  if (!stream->readInt32(pathType))
    pathType = -1;
  stream->readInt16(m_kind);
  if (pathType == 1 || pathType == 2)
  {
    ReadStringFromStream(m_folder, stream);
    // An 8-bit folder is widened with the system code page before its separators change.
    m_folder.toWideString(kCP_Default);
    if (pathType == 1)
      m_folder.replaceChars16(u"\\", u'/');
  }
  else if (pathType == 0)
  {
    // The oldest record: a volume and folder reference of no use today, skipped.
    int16 shortValue = 0;
    int32 longValue = 0;
    uint8 skipped[32];
    stream->readInt16(shortValue);
    stream->readInt32(longValue);
    stream->readInt16(shortValue);
    stream->readRaw(skipped, sizeof(skipped));
  }
  closeFolder();
  return true;
}

} // namespace Tolvarine
