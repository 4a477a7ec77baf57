// TMemoryMappedFile: a file object (kind 2) whose bytes, or windows of them (TPartialView), are mapped
// into memory and read and written as plain memory. Views are shared by reference count; one
// process-wide recursive mutex guards every view list, map and unmap, so views may be requested from
// several threads. The mapped bytes themselves are not guarded. Sizes and offsets are in bytes.
#pragma once

#include "core/files/TFileName.h"
#include "core/files/TFileObject.h"
#include "core/runtime/TFlexList.h"
#include "core/runtime/TObject.h"

#include <QString>

#pragma GCC visibility push(default)

class TFile;

class TMemoryMappedFile : public TFileObject
{
public:
  class TPartialView : public TListElement
  {
  public:
    // size 0: the owner's mapped size. Throws "Unknown file error: Unable to create mapped file."
    TPartialView(TMemoryMappedFile const& owner, long long offset, long long size);
    ~TPartialView() override;
    TPartialView(TPartialView const&) = delete;
    TPartialView& operator=(TPartialView const&) = delete;

    // Maps [offset, offset + size) (size 0: the owner's mapped size) in place of any current mapping.
    void Create(long long offset, long long size);
    // Moves a mapped view to [offset, offset + size) (size 0: the owner's mapped size) and returns the
    // new address; null when the view was not mapped or the new range cannot be mapped (the view then
    // keeps its old range).
    void* Change(long long offset, long long size);
    void Flush();

    TMemoryMappedFile* GetOwner() const { return m_owner; }
    void* GetAddress() const { return m_address; }
    long long GetSize() const { return m_size; }
    long long GetOffset() const { return m_offset; }
    long long GetEndOffset() const { return m_endOffset; }
    int GetRefCount() const { return m_refCount; }

  private:
    friend class TMemoryMappedFile;
    void Unmap();

    TMemoryMappedFile* m_owner;
    void* m_address = nullptr;
    long long m_size = 0;
    long long m_offset = 0;
    long long m_endOffset = 0;
    int m_refCount = 1;
  };

  // Opens (and owns) the file with the TFile open flags, then Init. On failure nothing survives: a
  // file that the attempt created is removed again, and the exception is passed on.
  TMemoryMappedFile(TFileName const& name, int flags, bool mapNow, long long size);
  // The caller's open file, not owned; it must outlive this object.
  TMemoryMappedFile(TFile& file, bool mapNow, long long size);
  ~TMemoryMappedFile() override;
  TMemoryMappedFile(TMemoryMappedFile const&) = delete;
  TMemoryMappedFile& operator=(TMemoryMappedFile const&) = delete;

  // size 0: the file's current size. mapNow maps the whole mapped size at once.
  void Init(bool mapNow, long long size);
  // Releases every view and closes the file (without deleting the object).
  void Close();

  TPartialView* CreateView(long long offset, long long size);
  void CloseView(TPartialView* view);
  // The first view covering [offset, offset + size) (size 0: the mapped size), its count raised; else
  // a new view; null when it cannot be mapped.
  TPartialView* FindElseCreate(long long offset, long long size);
  // Deletes the view with its last reference.
  void Release(TPartialView* view);

  // The first view's address and size; null and 0 without views.
  void* GetStart() const;
  long long GetSize() const;

  // After the caller resized the file: with exactly one view and a new size, drops the view, takes
  // the file's size as the mapped size and, with remap, maps it whole again (zeroing the grown part
  // when asked) and returns the address. Otherwise null.
  void* SetFileSize(long long newSize, bool remap, bool zeroFill);
  void FlushViews();

  TFile* GetFile() const { return m_file; }
  // The views stay mapped but the object forgets its file, so it may outlive the file object (a
  // mapping needs no open descriptor). Views can no longer be created or changed afterwards.
  void DetachFile();
  // The file was opened for writing: views are mapped writable.
  bool IsWritable() const { return m_writable; }

  // TFileObject
  long long GetFileSize() const override { return m_mappedSize; }
  QString GetFileName() const override;

private:
  void DeleteAllViews();
  // Maps the range of the open file; null when that fails.
  void* MapRange(long long offset, long long size) const;
  // The descriptor mappings use: the file object's own, or a read-write one of the same open file
  // when the file object may only write (a mapping must be readable).
  int MappingDescriptor() const;
  void CloseDescriptor();

  TFile* m_file = nullptr;
  long long m_mappedSize = 0;
  TFlexList<TPartialView> m_views{EAutoDeleteItems};
  bool m_ownsFile = false;
  // Only for a write-only file object: a read-write descriptor of the same open file (never of
  // whatever file has its name now).
  int m_descriptor = -1;
  bool m_writable = false;
};

#pragma GCC visibility pop
