// The entries of one native folder as FNPath objects: the listing is taken once when the iterator is
// made (the system's order, only files, folders, links and entries of unknown type), and each entry is
// classified when it is reached. A link is returned as a link (kind 2) even when its target is gone;
// it is never followed into a folder. The returned path belongs to the iterator and is overwritten by
// the next call. One thread at a time.
#pragma once

#include "source/framework/filesystem/FFileSystem.h"
#include "source/framework/objects/FNPath.h"

#include <string>
#include <vector>

namespace Tolvarine
{
class FNFileIterator : public FFileIterator
{
public:
  // The folder gets a reference. A folder that cannot be listed gives no entries.
  FNFileIterator(FPath* folder, bool resolveAliases, bool skipTypeDetection);
  FNFileIterator(FNFileIterator const& other);
  FNFileIterator& operator=(FNFileIterator const&) = delete;
  ~FNFileIterator() override;

  FClassID className() const override { return "FNFileIterator"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FNFileIterator") || (askBaseClass && FFileIterator::isTypeOf(s, true));
  }
  FNFileIterator* Clone() const override { return new FNFileIterator(*this); }

  // The entry the iterator stands on, or null past the last one.
  FPath* current() override;
  // current, then one step on.
  FPath* next() override;
  // Back to the first entry of the same listing.
  void reset() override { m_index = 1; }

  int32 index() const { return m_index; }
  int32 entryCount() const { return int32(m_entries.size()); }

private:
  struct Entry
  {
    std::string name;
    unsigned char type;
  };

  // The entry in hand. The listing tells files and folders apart already, so their size is asked of
  // the disk only when someone wants it, once; a copy carries the size.
  class ListedEntry : public FNPath
  {
  public:
    ListedEntry() = default;
    ListedEntry(ListedEntry const& other) : FNPath(other) {}
    ListedEntry& operator=(ListedEntry const&) = delete;

    int32 getCachedSize() const override;
    // The size is the one of this name in the open folder, fetched on first ask.
    void sizeOnAsk(int descriptor, std::string const* name);
    void sizeKnown(int32 size);

  private:
    mutable int m_descriptor = -1;
    mutable std::string const* m_pendingName = nullptr;
    mutable int32 m_size = 0;
    // The size is m_size (or still to fetch), not the one set on the path.
    bool m_sizeOnAsk = false;
  };

  ListedEntry m_current;
  FNPath m_target;
  bool m_resolveAliases;
  bool m_skipTypeDetection;
  // 1-based.
  int32 m_index = 1;
  std::vector<Entry> m_entries;
  // The folder's native text with its "/".
  std::string m_folderText;
  // The open folder, -1 when it could not be opened.
  int m_descriptor = -1;
};

// The interface over one iterator: set a folder, step through its entries as path interfaces, reset.
class IFileIterator : public FUnknown
{
public:
  // 2 when the path is no framework path, 4 when no iterator could be made.
  virtual tresult setFolder(IPath* folder, TBool resolveAliases) = 0;
  // The next entry (the iterator's, no reference added), or null.
  virtual IPath2* nextEntry() = 0;
  // 5 when no folder was set.
  virtual tresult resetIterator() = 0;

  static constexpr FUID iid = MakeFuid(0x0e02c7b9, 0xed1d4612, 0xaefcdb68, 0x382d04ed);
};

class IFileIteratorImpl : public FObject, public IFileIterator
{
public:
  static constexpr tresult kNoIterator = 4;
  static constexpr tresult kNoFolder = 5;

  IFileIteratorImpl() = default;
  ~IFileIteratorImpl() override;
  IFileIteratorImpl(IFileIteratorImpl const&) = delete;
  IFileIteratorImpl& operator=(IFileIteratorImpl const&) = delete;

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  FClassID className() const override { return "IFileIteratorImpl"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "IFileIteratorImpl") || (askBaseClass && FObject::isTypeOf(s, true));
  }

  tresult setFolder(IPath* folder, TBool resolveAliases) override;
  IPath2* nextEntry() override;
  tresult resetIterator() override;

  FFileIterator* iterator() const { return m_iterator; }

private:
  FFileIterator* m_iterator = nullptr;
};
} // namespace Tolvarine
