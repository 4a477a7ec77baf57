/*
 * Owns the process-wide list of module records, which the setting's callbacks create and delete,
 * the add functions extend and FindPluginDll walks from the head. While no list exists, adding
 * returns false and a lookup null.
 */
#include "source/PlugIns/TPlugInDLL.h"

#include "core/files/TAutoSetting.h"

namespace
{
TPlugInDLLList* s_list = nullptr;

void* CreateList(void*)
{
  if (!s_list)
    s_list = new TPlugInDLLList(EAutoDeleteItems);
  return s_list;
}

void DeleteList(void*)
{
  TPlugInDLLList* list = s_list;
  // Cleared first, so the pointer never refers to a list being destroyed.
  s_list = nullptr;
  delete list;
}

TAutoSetting s_listSetting("PluginDllList", &CreateList, &DeleteList, nullptr);

bool Append(TFileName const& file, QString const& name, QByteArray const& id)
{
  if (!s_list)
    return false;
  s_list->Append(new TPlugInDLL(file, name, id));
  return true;
}
} // namespace

TPlugInDLL::TPlugInDLL(TFileName const& file_, QString const& name_, QByteArray const& id_)
    : file(file_), name(name_), id(id_)
{
}

int TPlugInDLL::Compare(TObject const& other, long) const
{
  // The cast is unchecked: other must be a TPlugInDLL.
  return file.Compare(static_cast<TPlugInDLL const&>(other).file, 1);
}

bool AddPluginDll(TFileName const& file, QByteArray const& vst2Id)
{
  return Append(file, file.GetTitleQ(BWithoutExtension), vst2Id);
}

bool AddShellMemberPluginDll(TFileName const& file, QString const& memberName, QByteArray const& memberId)
{
  return Append(file, memberName, memberId);
}

TPlugInDLL const* FindPluginDll(TFileName const& file)
{
  if (!s_list)
    return nullptr;
  for (TPlugInDLL const* record = s_list->GetHead(); record; record = TPlugInDLLList::GetNext(record))
  {
    // Members of a shell share one file, so this yields the member added first.
    if (record->file.IsEqual(file, 1))
      return record;
  }
  return nullptr;
}
