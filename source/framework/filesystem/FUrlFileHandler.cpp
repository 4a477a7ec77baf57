#include "source/framework/filesystem/FUrlFileHandler.h"

#include "source/framework/files/FUrl.h"
#include "source/framework/filesystem/FNFileSystem.h"

namespace Tolvarine
{
namespace
{
// The read mode the file handler opens with.
constexpr int32 kReadMode = 4;

bool RegisterFileHandler()
{
  return registerUrlHandler("file", 0, &FUrlFileHandler::create);
}

OneTimeProcedure g_fileHandlerProcedure;
bool const g_fileHandlerRegistered =
    RegisterUrlHandlerProcedure(&g_fileHandlerProcedure, &RegisterFileHandler, "FUrlFileHandler");
} // namespace

FUrlHandler* FUrlFileHandler::create(FUrl* url)
{
  return new FUrlFileHandler(url);
}

bool FUrlFileHandler::open()
{
  if (m_stream)
    return true;
  if (!m_url)
    return false;
  // The file system takes a "file" URL as the native path it names: it unescapes the file part and
  // reads its bytes as UTF-8, which a path made here from the 8-bit text would read in the default
  // code page.
  FNFileSystem* fileSystem = FNFileSystem::instance();
  FStream* stream = fileSystem ? fileSystem->openForRead(*m_url, kReadMode, nullptr) : nullptr;
  if (!stream)
    return false;
  setStream(stream);
  m_size = fileSystem->getStreamFileSize(stream);
  return true;
}

bool FUrlFileHandler::close()
{
  FNFileSystem* fileSystem = FNFileSystem::instance();
  if (!m_stream || !fileSystem)
    return false;
  // The file system takes the handler's reference with the stream.
  if (!fileSystem->closeStream(m_stream))
    return false;
  m_stream = nullptr;
  return true;
}
} // namespace Tolvarine
