#include "platform/ambrel/FileGroups.h"

#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocument.h"

#include <algorithm>

namespace
{
int s_activeFileGroup = -1;
} // namespace

QList<TFileItem*> TFileGroup::GetFileItems() const
{
  QList<TFileItem*> items;
  for (auto const& item : m_items)
    items.append(item.get());
  return items;
}

TFileItem* TFileGroup::FindFileItem(QUuid const& key) const
{
  for (auto const& item : m_items)
    if (item->GetKey() == key)
      return item.get();
  return nullptr;
}

TFileItem* TFileGroup::FileItemOfDocument(TDocument const* document) const
{
  if (!document)
    return nullptr;
  for (auto const& item : m_items)
    if (item->GetDocument() == document)
      return item.get();
  return nullptr;
}

TFileItem* TFileGroup::AddFileItem(TDocument* document, bool visible, int docType)
{
  m_items.push_back(std::make_unique<TFileItem>(QUuid::createUuid(), document, this, visible, docType));
  return m_items.back().get();
}

std::unique_ptr<TFileItem> TFileGroup::TakeFileItem(QUuid const& key)
{
  auto const found =
      std::find_if(m_items.begin(), m_items.end(), [&](auto const& item) { return item->GetKey() == key; });
  if (found == m_items.end())
    return nullptr;
  std::unique_ptr<TFileItem> item = std::move(*found);
  m_items.erase(found);
  return item;
}

bool TFileGroup::ExistsAnyChangedDocument() const
{
  for (auto const& item : m_items)
    if (item->GetDocument() && item->GetDocument()->IsChanged())
      return true;
  return false;
}

int TFileGroup::FindNumOutsideFiles() const
{
  return int(
      std::count_if(m_items.begin(), m_items.end(), [](auto const& item) { return !item->IsPersistent(); }));
}

int DocTypeOfKindName(QByteArray const& kind)
{
  struct TEntry
  {
    char const* name;
    int type;
  };
  static TEntry const kTypes[] = {{"Wave", 1},           {"AudioMontage", 2},  {"Batch", 4},
                                  {"DvdAudio", 8},       {"BasicAudioCd", 16}, {"Podcast", 32},
                                  {"Script", 0x20000000}};
  for (TEntry const& entry : kTypes)
    if (kind == entry.name)
      return entry.type;
  return 0;
}

int DocTypeOfDocument(TDocument const* document)
{
  if (!document)
    return 0;
  if (TDocFactory const* factory = document->GetFactory())
    if (int const type = DocTypeOfKindName(factory->GetKindName()))
      return type;
  // Documents made without a factory: known by their class.
  if (document->inherits("TMontage"))
    return 2;
  if (document->inherits("TWave"))
    return 1;
  return 0;
}

int GetActiveFileGroup()
{
  return s_activeFileGroup;
}

bool HasActiveFileGroup()
{
  return s_activeFileGroup >= 0;
}

void SetActiveFileGroup(int group)
{
  s_activeFileGroup = group < 0 ? -1 : group;
}
