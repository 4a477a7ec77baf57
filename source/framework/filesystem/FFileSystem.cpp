/*
 * Gives file tasks default answers, a refusal or a neutral value, so that a concrete file system
 * overrides the tasks it supports. Two operations do real work here, counting entries and copying,
 * and both are built on the virtual ones: countFiles walks what newIterator gives, and copyAcross
 * reads through this object and writes through the destination system. Streams go back to the
 * system that opened them, and the iterator base keeps one counted reference to its folder.
 */
#include "source/framework/filesystem/FFileSystem.h"

#include "source/framework/files/FStream.h"
#include "source/framework/objects/CmTime.h"
#include "source/framework/translation/Translator.h"

#include <memory>

namespace Tolvarine
{
MetaClass FFileSystem::metaClass;
static bool const g_fileSystemRegistered =
    RegisterMetaClass(&FFileSystem::metaClass, "FFileSystem", nullptr, nullptr, &CmObject::metaClass);

FStream* FFileSystem::openForWrite(FPath const&, int32, int32*)
{
  return nullptr;
}

FStream* FFileSystem::openForRead(FPath const&, int32, int32*)
{
  return nullptr;
}

bool FFileSystem::closeStream(FStream*)
{
  return false;
}

bool FFileSystem::removeFile(FPath const&)
{
  return false;
}

bool FFileSystem::exists(FPath const&)
{
  return false;
}

bool FFileSystem::rename(FPath const&, String const&)
{
  return false;
}

bool FFileSystem::moveFile(FPath const&, FPath const&, int32)
{
  return false;
}

FPath const* FFileSystem::copyFile(FPath const& source, FPath const& destination, FCopyProgress* progress,
                                   int32* error)
{
  return copyAcross(source, this, destination, progress, false, error);
}

bool FFileSystem::createFolder(FPath const&)
{
  return false;
}

bool FFileSystem::setCurrentFolder(FPath const&)
{
  return false;
}

bool FFileSystem::getVolumeName(FPath const&, String&)
{
  return false;
}

bool FFileSystem::removeFolder(FPath const&, bool)
{
  return false;
}

bool FFileSystem::getFileTimes(FPath const&, CmTime&, CmTime&)
{
  return true;
}

int64 FFileSystem::getFileSize(FPath const&)
{
  return 0;
}

int64 FFileSystem::getStreamFileSize(FStream*)
{
  return 0;
}

bool FFileSystem::isVirtual(FPath const&)
{
  return false;
}

bool FFileSystem::legalizeName(String&, char16, bool)
{
  return true;
}

bool FFileSystem::isWritable(FPath const&)
{
  return true;
}

bool FFileSystem::setWritable(FPath const&, bool)
{
  return true;
}

FFileIterator* FFileSystem::newIterator(FPath const&, bool)
{
  return nullptr;
}

int32 FFileSystem::countFiles(FPath const& folder, bool includeFolders, bool recursive, int64* totalSize)
{
  FFileIterator* iterator = newIterator(folder, true);
  if (!iterator)
    return 0;
  // Two files beside a subfolder of three files count 2, or 3 with folders, 5 with recursion and 6
  // with both.
  int32 count = 0;
  iterator->reset();
  while (FPath* entry = iterator->next())
  {
    if (entry->isFolder())
    {
      if (includeFolders)
        ++count;
      if (recursive)
      {
        // The entry belongs to the iterator and changes with its next call.
        FPath* folderEntry = entry->Clone();
        count += countFiles(*folderEntry, includeFolders, recursive, totalSize);
        folderEntry->release();
      }
    }
    else
    {
      ++count;
      // The total is added to and never set to zero, here or in the nested calls, so the caller
      // must initialize it.
      if (totalSize)
        *totalSize += getFileSize(*entry);
    }
  }
  iterator->release();
  return count;
}

FPath const* FFileSystem::copyAcross(FPath const& source, FFileSystem* destinationSystem,
                                     FPath const& destination, FCopyProgress* progress, bool overwrite,
                                     int32* error)
{
  if (!destinationSystem || !exists(source))
    return nullptr;
  if (!overwrite && destinationSystem->exists(destination))
    return nullptr;
  int64 size = 0;
  if (progress)
  {
    size = getFileSize(source);
    // A source that reports no size is copied without the indicator, which also means without a
    // cancel check.
    if (size < 1)
      progress = nullptr;
  }
  FStream* input = openForRead(source, kOpenForRead, error);
  if (!input)
    return nullptr;
  FStream* output = destinationSystem->openForWrite(destination, kOpenForWriteNew, error);
  if (!output)
  {
    closeStream(input);
    return nullptr;
  }

  bool ownCancel = false;
  bool* const ownFlag = &ownCancel;
  uint32 unit = 1;
  if (progress)
  {
    unit = progress->unit() ? progress->unit() : 1;
    // An indicator with a flag of its own keeps it; otherwise it borrows the local one for the
    // duration of the copy.
    if (!progress->cancelFlag())
      progress->setCancelFlag(ownFlag);
    progress->begin();
    // With 200000 bytes and a unit of 1000 the range is 0 to 200, and full blocks show 65, 131,
    // 196 and then 200.
    progress->setRange(0, size / unit);
    progress->setValue(0);
    String text(Translator::Instance()->translate(u"Copying File: "));
    text.append(source.getName());
    progress->setText(text);
  }

  bool failed = false;
  int64 total = 0;
  std::unique_ptr<char[]> buffer(new char[kCopyBufferSize]);
  for (;;)
  {
    int64 const got = input->readRaw(buffer.get(), kCopyBufferSize);
    if (got <= 0)
      break;
    int64 const put = output->writeRaw(buffer.get(), got);
    if (put != got)
    {
      failed = true;
      break;
    }
    if (progress)
    {
      total += put;
      progress->setValue(total / unit);
      if (progress->isCancelled())
      {
        failed = true;
        break;
      }
    }
  }

  if (progress)
  {
    // The comparison leaves an indicator's own flag attached. The local flag has to be detached,
    // as its address dangles once this function returns.
    if (progress->cancelFlag() == ownFlag)
      progress->setCancelFlag(nullptr);
    progress->end();
  }
  closeStream(input);
  destinationSystem->closeStream(output);
  if (failed)
  {
    // Both streams are closed before the partial destination is removed.
    destinationSystem->removeFile(destination);
    return nullptr;
  }
  // This is the caller's own argument without an added reference, valid only as long as that path
  // is.
  return &destination;
}

FFileIterator::FFileIterator(FPath* folder) : m_folder(folder)
{
  if (m_folder)
    m_folder->addRef();
}

// Both iterators release the shared folder in their destructors, so the copy has to add a
// reference too.
FFileIterator::FFileIterator(FFileIterator const& other) : CmObject(other), m_folder(other.m_folder)
{
  if (m_folder)
    m_folder->addRef();
}

FFileIterator::~FFileIterator()
{
  if (m_folder)
    m_folder->release();
}

FFileIterator* FFileIterator::Clone() const
{
  return new FFileIterator(m_folder);
}
} // namespace Tolvarine
