// The process-wide cache of file-name lists keyed by a text: a caller stores a list it computed (the
// content of a folder), asks for it again instead of recomputing it, and marks the key dirty when the
// list is no longer true. Entries never expire by themselves. The cache exists while the settings
// registry holds its global objects ("AA_FileNameListCache"); outside that time nothing is stored or
// found. No lock: one thread at a time.
#pragma once

#include "core/files/TFileNameList.h"
#include "core/runtime/TObject.h"
#include "core/text/TString.h"

#pragma GCC visibility push(default)

// One cache entry; two entries are one slot exactly when their UTF-8 keys are byte-wise equal.
class TFileNameListEx : public THashableElement
{
public:
  // Both start dirty.
  explicit TFileNameListEx(TString<char> const& key);
  TFileNameListEx(TString<char> const& key, TFileNameList const& list);
  TFileNameListEx(TFileNameListEx const& other);
  TFileNameListEx& operator=(TFileNameListEx const& other);
  ~TFileNameListEx() override;

  // strcmp of the keys; the mode is ignored.
  int Compare(TObject const& other, long mode) const override;
  // Case-sensitive hash of the key.
  uint32_t GetHashedValue() const override;

  TFileNameList list;
  TString<char> key;
  // The stored list must not be handed out.
  bool dirty = true;
};

// Stores a copy of the list under the key, clean. An empty key stores nothing.
void SetCachedFileList(TString<char16_t> const& key, TFileNameList const& list);
// True, with list replaced by a copy of the cached names, when a clean entry exists for the key;
// otherwise false and list unchanged.
bool GetCachedFileList(TString<char16_t> const& key, TFileNameList& list);
// Marks the key's entry dirty when there is one; it keeps its old list until stored again.
void SetDirtyFileList(TString<char16_t> const& key);

#pragma GCC visibility pop
