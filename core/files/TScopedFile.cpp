/*
 * Holds a file's bytes in one heap buffer that callers edit in place and Save writes back whole.
 * Both constructors size it through Allocate and, when loading, fill it through LoadFrom. The
 * capacity and the number of meaningful bytes are kept apart, and only the latter are saved.
 */
#include "core/files/TScopedFile.h"

#include "core/files/TFile.h"
#include "core/runtime/LogCategories.h"
#include "core/runtime/TException.h"

#include <QLoggingCategory>

#include <algorithm>
#include <climits>
#include <new>

TScopedFile::TScopedFile(TFileName const& name, int size, bool load, bool saveOnClose)
    : m_name(name), m_saveOnClose(saveOnClose)
{
  if (!load)
  {
    Allocate(size);
    m_dataSize = data ? size : 0;
    return;
  }
  // Sized and read through one open file: a file growing in between cannot overrun the buffer.
  TFile file(name, TFile::kReadOnly);
  LoadFrom(file, size);
}

TScopedFile::TScopedFile(TFile& file, int size, bool load, bool saveOnClose) : m_saveOnClose(saveOnClose)
{
  if (!load)
  {
    Allocate(size);
    m_dataSize = data ? size : 0;
    return;
  }
  file.Seek(0, TFile::ESeekBegin, ECanThrow);
  LoadFrom(file, size);
}

TScopedFile::~TScopedFile()
{
  if (!m_saveOnClose || m_name.IsEmpty())
    return;
  try
  {
    Save();
  }
  catch (TException const& e)
  {
    qCWarning(LogProcess()) << "Saving" << m_name.qString()
                            << "failed:" << QString::fromUtf16(e.GetMessage());
    TExceptionThrower(true).SetAndThrow(e);
  }
  catch (...)
  {
    qCWarning(LogProcess()) << "Saving" << m_name.qString() << "failed";
  }
}

void TScopedFile::SetDataSize(int n)
{
  m_dataSize = std::max(0, std::min(n, size));
}

void TScopedFile::Save()
{
  // Cleared before anything can throw, so the destructor does not repeat a save that failed.
  m_saveOnClose = false;
  if (m_allocationFailed)
  {
    // The content was never built: writing the empty buffer would destroy the file.
    TExceptionThrower(false).SetAndThrow(u"Out of memory");
    throw TException(u"Out of memory");
  }
  TFile::SaveFile(m_name, data, static_cast<unsigned>(m_dataSize), nullptr, false, true);
}

void TScopedFile::Allocate(long long n)
{
  m_allocationFailed = false;
  // Asking for nothing is no failure: the buffer stays null and Save still goes ahead with 0
  // bytes.
  if (n <= 0)
    return;
  if (n > INT_MAX)
  {
    m_allocationFailed = true;
    return;
  }
  data = new (std::nothrow) char[static_cast<size_t>(n)];
  if (!data)
  {
    m_allocationFailed = true;
    return;
  }
  size = static_cast<int>(n);
}

void TScopedFile::LoadFrom(TFile& file, int requested)
{
  long long const fileSize = file.GetSize();
  Allocate(std::max<long long>(fileSize, requested));
  if (!data)
    return;
  int got = 0;
  // The cast cannot cut the size: Allocate refuses more than INT_MAX bytes, and then data is null.
  if (fileSize > 0)
    file.ReadData(data, static_cast<int>(fileSize), ECanThrow, &got);
  // For a file of 5000 bytes, a request of 100 gives capacity 5000 and data size 100; a request of
  // 0 gives data size 5000.
  m_dataSize = requested > 0 ? requested : got;
}
