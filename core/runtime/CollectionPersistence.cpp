#include "core/runtime/CollectionPersistence.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TObject.h"
#include "core/text/TString.h"

#include <cstring>
#include <vector>

namespace CollectionPersistence
{
void Write(TTaggedOutputStream& stream, long context, char const* tag, int index,
           std::vector<TObject const*> const& members)
{
  std::vector<TObject const*> items;
  for (TObject const* item : members)
    if (item && item->IsPersistent(context))
      items.push_back(item);

  int const savedGroup = stream.m_currentGroup;
  stream.MoveDown(tag, index);
  stream.SetValue(static_cast<int>(items.size()), "Siz", 0);
  // The untagged form is read back without class identities, so it is written without them.
  bool const withIds = stream.m_mode != EUntaggedMode;
  int j = 0;
  for (TObject const* item : items)
  {
    char name[60];
    std::memset(name, 0, sizeof name);
    int id = 0;
    if (item->GetClassId(&id, name) && withIds)
    {
      name[sizeof name - 1] = 0;
      if (name[0])
        stream.SetValue(static_cast<char const*>(name), "IDS", j);
      else
        stream.SetValue(id, "ID", j);
    }
    item->WriteState(stream, context, "E", j);
    ++j;
  }
  stream.m_currentGroup = savedGroup;
  if (stream.m_mode == EXmlMode)
    stream.ExitXmlSection();
}

bool Restore(TTaggedInputStream& stream, long context, char const* tag, int index, TObjectFactory factory,
             void (*add)(TObject* item, void* user), void* user)
{
  int const savedGroup = stream.m_currentGroup;
  int const savedNode = stream.m_lastFoundNode;
  int const savedFoundGroup = stream.m_lastFoundGroup;
  if (!stream.MoveDown(tag, index))
    return false;
  int const n = stream.GetValue(0, "Siz", 0);
  // The stored count is not trusted for sizing: items are read one by one until one is missing.
  for (int i = 0; i < n; ++i)
  {
    // Untagged items follow one another: a count beyond the stream's bytes reads nothing more.
    if (stream.m_mode == EUntaggedMode && stream.m_input.Remaining() == 0)
      break;
    int id = -1;
    TString<char> name;
    if (stream.m_mode != EUntaggedMode)
    {
      name = stream.GetValueA("", "IDS", i);
      id = stream.GetValue(-1, "ID", i);
    }
    TObject* item = factory ? factory(context, id, name.c_str()) : nullptr;
    if (!item)
      break;
    if (!item->RestoreState(stream, context, "E", i))
    {
      item->DeleteSelf();
      break;
    }
    add(item, user);
  }
  stream.m_currentGroup = savedGroup;
  stream.m_lastFoundNode = savedNode;
  stream.m_lastFoundGroup = savedFoundGroup;
  return true;
}
} // namespace CollectionPersistence
