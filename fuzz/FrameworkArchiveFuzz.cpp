// Feeds outside bytes to the object archive through a memory stream over them, in both byte orders:
// shared objects until the archive gives null, then a buffer, a class ID, a date, a time, a native
// path, a file type and a message through the archive, then
// an attribute tree in its binary form, whose records are asked for their objects, and an attribute
// array.
// Damage must give null or false with the archive's codes, never a crash, a leak
// or nesting past the archive's limit. CI budget: 100000 runs
#include "source/framework/attributes/ArchivedObjects.h"
#include "source/framework/attributes/AttributeArray.h"
#include "source/framework/attributes/FArchive.h"
#include "source/framework/attributes/FAttributes.h"
#include "source/framework/attributes/FMessage.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/objects/CmBTree.h"
#include "source/framework/objects/CmBuffer.h"
#include "source/framework/objects/CmTime.h"
#include "source/framework/objects/CmUID.h"
#include "source/framework/objects/FNPath.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

using namespace Tolvarine;

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// The archive's protocol leaves the items of a referencing container, and the key and object of an
// association outside a counting dictionary, to whoever read them; this frees a read graph, cycles
// included, as that reader would.
void FreeGraph(CmObject* root)
{
  std::vector<CmObject*> found{root};
  std::set<CmObject*> seen{root};
  std::vector<CmObject*> loose;
  auto visit = [&](CmObject* child, bool counted)
  {
    if (!child)
      return;
    if (!counted)
      loose.push_back(child);
    if (seen.insert(child).second)
      found.push_back(child);
  };
  std::vector<CmContainer*> containers;
  for (size_t i = 0; i < found.size(); ++i)
  {
    CmObject* object = found[i];
    if (object->isTypeOf("CmContainer", true))
    {
      auto* container = static_cast<CmContainer*>(object);
      container->addRef();
      containers.push_back(container);
      bool const counted = container->GetOwnership() == CmContainer::kOwning ||
                           container->GetOwnership() == CmContainer::kShared;
      bool const dictionary = object->isTypeOf("CmBTreeDictionary", true);
      std::unique_ptr<CmIterator> it(container->NewIterator());
      while (!it->IsDone())
      {
        CmObject* item = it->Next();
        if (!dictionary)
        {
          visit(item, counted);
          continue;
        }
        auto* association = static_cast<CmAssociation*>(item);
        visit(association->GetKey(), counted);
        visit(association->GetObject(), counted);
      }
    }
    else if (object->isTypeOf("CmAssociation", true))
    {
      auto* association = static_cast<CmAssociation*>(object);
      visit(association->GetKey(), false);
      visit(association->GetObject(), false);
      association->SetKey(nullptr);
      association->SetObject(nullptr);
    }
  }
  for (CmContainer* container : containers)
    container->RemoveAll();
  for (CmObject* object : loose)
    object->release();
  for (CmContainer* container : containers)
    container->release();
  root->release();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size > (1u << 20))
    return 0;
  for (int16 order : {int16(0), int16(1)})
  {
    FMemoryStream* stream = new FMemoryStream(const_cast<uint8_t*>(data), int32(size));
    stream->setByteOrder(order);
    {
      FSimpleArchive archive(stream, false);
      // Each object consumes at least its 4-byte reference, so the loop ends with the bytes.
      while (CmObject* object = archive.LoadObject("CmObject", true))
      {
        Check(object->isTypeOf("CmObject", true));
        FreeGraph(object);
      }
      int32 const code = archive.GetErrorCode();
      Check(code == 0 || code == -100 || code == -99 || code == -98 || code == -97);
    }
    stream->rewind();
    {
      FSimpleArchive archive(stream, false);
      CmBuffer* buffer = new CmBuffer;
      if (buffer->Read(&archive))
        Check(buffer->getFill() <= buffer->getSize() && buffer->getSize() <= size);
      buffer->release();
      CmUID* uid = new CmUID;
      uid->Read(&archive);
      uid->release();
      // The date and time records are linked in through these reads too.
      CmDate* date = new CmDate;
      date->Read(&archive);
      date->release();
      CmTime* time = new CmTime;
      if (time->Read(&archive))
        Check(time->Seconds() >= 0 && time->Seconds() <= int64(0xFFFFFFFF));
      time->release();
      FNPath* path = new FNPath;
      if (path->Read(&archive))
      {
        char8 native[FNPath::kNativeBufferSize];
        path->getNativePath(native);
        Check(std::strlen(native) < size_t(FNPath::kNativeBufferSize));
      }
      path->release();
      FFileType* type = new FFileType;
      type->Read(&archive);
      type->release();
      FMessage* message = new FMessage;
      if (message->Read(&archive))
        Check(message->GetMessageID() != nullptr);
      message->release();
    }
    stream->rewind();
    {
      FSimpleArchive archive(stream, false);
      FAttributes* tree = new FAttributes;
      tree->Read(&archive);
      for (int32 i = 0; i < tree->AttributeCount(); ++i)
      {
        auto* attribute = static_cast<FStringIDAttribute*>(tree->GetContainer()->At(i));
        CmObject* object = ResolveAttributeObject(attribute);
        if (object && object->isTypeOf("FXmlObject", true))
          static_cast<FXmlObject*>(object)->ResolveObject();
      }
      tree->release();
    }
    stream->rewind();
    {
      FSimpleArchive archive(stream, false);
      AttributeArraySlot array = nullptr;
      ReadAttributeArray(&array, &archive);
      int32 const code = archive.GetErrorCode();
      Check(code == 0 || code == -100 || code == -99 || code == -98 || code == -97);
      if (array)
        array->release();
    }
    stream->release();
  }
  return 0;
}
