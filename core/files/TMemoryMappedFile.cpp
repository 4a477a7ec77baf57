/*
 * Maps ranges of a file into memory as shared views whose addresses match the requested offsets,
 * page alignment being handled inside. CreateView, or FindElseCreate paired with Release, puts
 * views into m_views, and a view gets its memory through its owner's MapRange. One mutex covers
 * the views of all mapped files; it is recursive because locked methods call one another, as
 * FindElseCreate calls CreateView and that the view's Create. Deleting a view unmaps it, and its
 * address is then invalid.
 */
#include "core/files/TMemoryMappedFile.h"

#include "core/files/TFile.h"
#include "core/runtime/TException.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QRecursiveMutex>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Guards every view list and every map and unmap of all mapped files.
QRecursiveMutex g_mappedViewsMutex;

char const kNotOpenText[] = "%1\nAn error occurred. This file could not be opened.";
char const kMapText[] = "Unknown file error: Unable to create mapped file.";

long long PageSize()
{
  // Asked of the system once, with 4096 if it gives no answer.
  static long long const size = []
  {
    long const s = ::sysconf(_SC_PAGESIZE);
    return s > 0 ? static_cast<long long>(s) : 4096LL;
  }();
  return size;
}

[[noreturn]] void Throw(QString const& text)
{
  TExceptionThrower(false).SetAndThrow(text, 0);
  // Reached only if SetAndThrow returns; it keeps the promise of noreturn.
  throw TException(reinterpret_cast<char16_t const*>(text.utf16()), 0u);
}
} // namespace

// TPartialView

TMemoryMappedFile::TPartialView::TPartialView(TMemoryMappedFile const& owner, long long offset,
                                              long long size)
    : m_owner(const_cast<TMemoryMappedFile*>(&owner))
{
  Create(offset, size);
}

TMemoryMappedFile::TPartialView::~TPartialView()
{
  Unmap();
}

void TMemoryMappedFile::TPartialView::Create(long long offset, long long size)
{
  QMutexLocker lock(&g_mappedViewsMutex);
  Unmap();
  m_refCount = 1;
  m_offset = offset;
  // Size 0 means the whole mapped size counted from offset, not up to the file's end: offset 100
  // with mapped size 1000 ends at 1100.
  m_size = size != 0 ? size : m_owner->m_mappedSize;
  m_endOffset = m_offset + m_size;
  m_address = m_owner->MapRange(m_offset, m_size);
  if (!m_address)
    Throw(QCoreApplication::translate("QFile", kMapText));
}

// On success the old address is invalid for everyone sharing this view; the reference count plays
// no part.
void* TMemoryMappedFile::TPartialView::Change(long long offset, long long size)
{
  QMutexLocker lock(&g_mappedViewsMutex);
  if (!m_address)
    return nullptr;
  long long const newSize = size != 0 ? size : m_owner->m_mappedSize;
  // The new range first, so that a failure leaves the view as it was.
  void* const address = m_owner->MapRange(offset, newSize);
  if (!address)
    return nullptr;
  Unmap();
  m_address = address;
  m_offset = offset;
  m_size = newSize;
  m_endOffset = offset + newSize;
  return m_address;
}

void TMemoryMappedFile::TPartialView::Flush()
{
  QMutexLocker lock(&g_mappedViewsMutex);
  if (m_address && m_owner->m_writable)
  {
    long long const delta = m_offset % PageSize();
    ::msync(static_cast<char*>(m_address) - delta, static_cast<size_t>(m_size + delta), MS_SYNC);
  }
  if (m_owner->m_file)
    m_owner->m_file->FlushBuffers();
}

void TMemoryMappedFile::TPartialView::Unmap()
{
  if (!m_address)
    return;
  QMutexLocker lock(&g_mappedViewsMutex);
  // The mapping begins delta bytes before m_address. m_offset and m_size must still describe it,
  // so Change stores the new range after this call.
  long long const delta = m_offset % PageSize();
  ::munmap(static_cast<char*>(m_address) - delta, static_cast<size_t>(m_size + delta));
  m_address = nullptr;
}

// TMemoryMappedFile

TMemoryMappedFile::TMemoryMappedFile(TFileName const& name, int flags, bool mapNow, long long size)
    : TFileObject(EMemoryMappedFile), m_ownsFile(true)
{
  // Asked before the file is opened, which may create it: after a failure only a file that was not
  // there before is deleted.
  bool const existed = TFile::Exist(name, TFile::ETypeFile);
  try
  {
    m_file = new TFile(name, flags);
    Init(mapNow, size);
  }
  catch (...)
  {
    // A constructor that throws gets no destructor call, so everything is undone here.
    DeleteAllViews();
    CloseDescriptor();
    if (m_file)
    {
      if (!existed)
        m_file->SetDeleteOnClose();
      delete m_file;
      m_file = nullptr;
    }
    throw;
  }
}

TMemoryMappedFile::TMemoryMappedFile(TFile& file, bool mapNow, long long size)
    : TFileObject(EMemoryMappedFile), m_file(&file)
{
  try
  {
    Init(mapNow, size);
  }
  catch (...)
  {
    DeleteAllViews();
    CloseDescriptor();
    throw;
  }
}

TMemoryMappedFile::~TMemoryMappedFile()
{
  DeleteAllViews();
  CloseDescriptor();
  if (m_ownsFile)
    delete m_file;
}

void TMemoryMappedFile::Init(bool mapNow, long long size)
{
  if (!m_file || !m_file->IsOpen())
    Throw(QCoreApplication::translate("QFile", kNotOpenText)
              .arg(m_file ? m_file->GetName().qString() : QString()));
  // Size 0 takes the file's present size. If that is 0 too and mapNow is set, CreateView throws,
  // since an empty range cannot be mapped.
  if (size == 0)
    size = m_file->GetSize();
  m_mappedSize = size;

  CloseDescriptor();
  // mmap needs a descriptor open for reading even to write, so a write-only file gets a second one
  // opened for both. m_writable follows the real open mode.
  int const access = ::fcntl(m_file->GetHandle(), F_GETFL) & O_ACCMODE;
  m_writable = access != O_RDONLY;
  // Reopened through the descriptor's own link, which names the open file even after a rename.
  if (access == O_WRONLY)
    m_descriptor = ::open(QByteArray("/proc/self/fd/" + QByteArray::number(m_file->GetHandle())).constData(),
                          O_RDWR | O_CLOEXEC);

  if (mapNow)
    CreateView(0, m_mappedSize);
}

void TMemoryMappedFile::Close()
{
  DeleteAllViews();
  CloseDescriptor();
  if (m_file)
    m_file->Close();
}

void TMemoryMappedFile::DetachFile()
{
  QMutexLocker lock(&g_mappedViewsMutex);
  // Existing views stay usable, as a mapping outlives its descriptor; creating new ones fails from
  // here on.
  CloseDescriptor();
  if (m_ownsFile)
    delete m_file;
  m_ownsFile = false;
  m_file = nullptr;
}

QString TMemoryMappedFile::GetFileName() const
{
  return m_file ? m_file->GetFileName() : QString();
}

TMemoryMappedFile::TPartialView* TMemoryMappedFile::CreateView(long long offset, long long size)
{
  QMutexLocker lock(&g_mappedViewsMutex);
  // Throws before Append if the range cannot be mapped, so no failed view enters the list.
  TPartialView* const view = new TPartialView(*this, offset, size);
  m_views.Append(view);
  return view;
}

void TMemoryMappedFile::CloseView(TPartialView* view)
{
  if (!view)
    return;
  QMutexLocker lock(&g_mappedViewsMutex);
  // Deletes the view whatever its reference count, unlike Release.
  m_views.Delete(view);
}

TMemoryMappedFile::TPartialView* TMemoryMappedFile::FindElseCreate(long long offset, long long size)
{
  QMutexLocker lock(&g_mappedViewsMutex);
  long long const end = offset + (size != 0 ? size : m_mappedSize);
  for (TPartialView* view = m_views.GetHead(); view; view = TFlexList<TPartialView>::GetNext(view))
  {
    // The view may start before the range: one over 0 to 8192 serves offset 4096, whose data lies
    // 4096 bytes past m_address.
    if (view->m_address && view->m_offset <= offset && end <= view->m_endOffset)
    {
      ++view->m_refCount;
      return view;
    }
  }
  try
  {
    return CreateView(offset, size);
  }
  catch (TException const&)
  {
    return nullptr;
  }
}

void TMemoryMappedFile::Release(TPartialView* view)
{
  if (!view)
    return;
  QMutexLocker lock(&g_mappedViewsMutex);
  if (--view->m_refCount <= 0)
    m_views.Delete(view);
}

void* TMemoryMappedFile::GetStart() const
{
  QMutexLocker lock(&g_mappedViewsMutex);
  TPartialView const* const first = m_views.GetHead();
  return first ? first->m_address : nullptr;
}

long long TMemoryMappedFile::GetSize() const
{
  QMutexLocker lock(&g_mappedViewsMutex);
  TPartialView const* const first = m_views.GetHead();
  return first ? first->m_size : 0;
}

void* TMemoryMappedFile::SetFileSize(long long newSize, bool remap, bool zeroFill)
{
  QMutexLocker lock(&g_mappedViewsMutex);
  // Null here means nothing has changed; null with remap off means the view is gone. More than one
  // view is refused, as remapping would invalidate their addresses.
  if (newSize == m_mappedSize || m_views.GetCount() != 1 || !m_file)
    return nullptr;
  long long const oldSize = m_mappedSize;
  DeleteAllViews();
  m_mappedSize = m_file->GetSize();
  if (!remap)
    return nullptr;
  TPartialView* const view = CreateView(0, m_mappedSize);
  // Only what the new view covers: the requested size may lie beyond the file.
  long long const zeroEnd = newSize < view->m_size ? newSize : view->m_size;
  // With old size 1000, newSize 3000 and a view of 2000, bytes 1000 to 1999 are cleared.
  if (zeroFill && zeroEnd > oldSize)
    std::memset(static_cast<char*>(view->m_address) + oldSize, 0, static_cast<size_t>(zeroEnd - oldSize));
  return view->m_address;
}

void TMemoryMappedFile::FlushViews()
{
  QMutexLocker lock(&g_mappedViewsMutex);
  for (TPartialView* view = m_views.GetHead(); view; view = TFlexList<TPartialView>::GetNext(view))
    view->Flush();
}

void TMemoryMappedFile::DeleteAllViews()
{
  QMutexLocker lock(&g_mappedViewsMutex);
  m_views.DeleteAll();
}

int TMemoryMappedFile::MappingDescriptor() const
{
  if (m_descriptor >= 0)
    return m_descriptor;
  return m_file && m_file->IsOpen() ? m_file->GetHandle() : -1;
}

void* TMemoryMappedFile::MapRange(long long offset, long long size) const
{
  int const descriptor = MappingDescriptor();
  if (descriptor < 0 || offset < 0 || size <= 0)
    return nullptr;
  struct stat info;
  if (::fstat(descriptor, &info) != 0)
    return nullptr;
  long long const end = offset + size;
  if (end > info.st_size)
  {
    // Touching mapped pages beyond the end of the file kills the process (SIGBUS): a writable file
    // grows to cover the view, a read-only one cannot be mapped there.
    if (!m_writable || ::ftruncate(descriptor, static_cast<off_t>(end)) != 0)
      return nullptr;
  }
  // mmap takes offsets that are multiples of the page size. With 4096-byte pages, offset 5000 and
  // size 100, delta is 904: 1004 bytes are mapped from 4096 and base + 904 is returned.
  long long const delta = offset % PageSize();
  int const protection = m_writable ? (PROT_READ | PROT_WRITE) : PROT_READ;
  void* const base = ::mmap(nullptr, static_cast<size_t>(size + delta), protection, MAP_SHARED, descriptor,
                            static_cast<off_t>(offset - delta));
  if (base == MAP_FAILED)
    return nullptr;
  return static_cast<char*>(base) + delta;
}

void TMemoryMappedFile::CloseDescriptor()
{
  if (m_descriptor >= 0)
    ::close(m_descriptor);
  // Lets the destructor follow Close without closing the same descriptor twice.
  m_descriptor = -1;
}
