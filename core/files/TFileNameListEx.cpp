/*
 * Keeps computed file-name lists in a process-wide hash map, so that they can be fetched again by
 * a text key. The three public functions convert the key to UTF-8 and look it up through
 * FindEntry. Storing a list makes its entry clean, SetDirtyFileList makes it dirty, and
 * GetCachedFileList refuses a dirty one. While s_cache is null, storing and marking do nothing and
 * fetching fails.
 */
#include "core/files/TFileNameListEx.h"

#include "core/files/TAutoSetting.h"
#include "core/runtime/TFlexHashMap.h"
#include "core/text/StringConversion.h"

#include <cstring>

using TFileListCache = TFlexHashMap<TFileNameListEx>;

namespace
{
TFileListCache* s_cache = nullptr;

TFileListCache* CreateCache()
{
  return new TFileListCache(20, EAutoDeleteItems);
}

// Loaded early (the name sorts before nearly every other setting), so that the cache exists for the
// settings that fill it, and released late for the same reason.
TGlobalObject<TFileListCache> s_cacheSetting("AA_FileNameListCache", &s_cache, &CreateCache);

TFileNameListEx* FindEntry(TString<char> const& key)
{
  if (!s_cache || key.IsEmpty())
    return nullptr;
  // An entry with only a key is enough to search with, because Compare and GetHashedValue look at
  // nothing else.
  TFileNameListEx const probe(key);
  return s_cache->FindEqual(probe);
}
} // namespace

TFileNameListEx::TFileNameListEx(TString<char> const& key_) : key(key_) {}

TFileNameListEx::TFileNameListEx(TString<char> const& key_, TFileNameList const& list_)
    : list(list_), key(key_)
{
}

TFileNameListEx::TFileNameListEx(TFileNameListEx const& other)
    : THashableElement(other), list(other.list), key(other.key), dirty(other.dirty)
{
}

TFileNameListEx& TFileNameListEx::operator=(TFileNameListEx const& other)
{
  if (this == &other)
    return *this;
  THashableElement::operator=(other);
  list = other.list;
  key = other.key;
  dirty = other.dirty;
  return *this;
}

TFileNameListEx::~TFileNameListEx() = default;

int TFileNameListEx::Compare(TObject const& other, long) const
{
  return std::strcmp(key.c_str(), static_cast<TFileNameListEx const&>(other).key.c_str());
}

uint32_t TFileNameListEx::GetHashedValue() const
{
  // Must stay case-sensitive like the strcmp in Compare: keys that compare equal have to hash
  // alike.
  return key.GetHashValue(true, 0);
}

void SetCachedFileList(TString<char16_t> const& key, TFileNameList const& list)
{
  TString<char> const utf8 = ConvertToUtf8(key.c_str());
  if (!s_cache || utf8.IsEmpty())
    return;
  TFileNameListEx* entry = FindEntry(utf8);
  if (!entry)
    entry = s_cache->Add(new TFileNameListEx(utf8, list));
  else if (&entry->list != &list)
    entry->list = list;
  // Needed for a new entry too, since the constructor leaves it dirty and GetCachedFileList would
  // refuse it.
  entry->dirty = false;
}

bool GetCachedFileList(TString<char16_t> const& key, TFileNameList& list)
{
  TFileNameListEx const* entry = FindEntry(ConvertToUtf8(key.c_str()));
  if (!entry || entry->dirty)
    return false;
  if (&entry->list != &list)
    list = entry->list;
  return true;
}

void SetDirtyFileList(TString<char16_t> const& key)
{
  if (TFileNameListEx* entry = FindEntry(ConvertToUtf8(key.c_str())))
    entry->dirty = true;
}
