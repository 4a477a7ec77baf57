/*
 * Pairs loading with freeing: a library from LoadQLibrary belongs to the caller, who returns it
 * through FreeQLibrary.
 */
#include "platform/ambrel/LibraryLoading.h"

#include "core/files/TFileName.h"

#include <QLibrary>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>

namespace
{
Q_LOGGING_CATEGORY(logLibraries, "Log.Libraries")
}

QLibrary* LoadQLibrary(TFileName const& fileName)
{
  QString const path = fileName.qString();
  if (path.isEmpty())
    return nullptr;
  auto* library = new QLibrary(path);
  if (library->load())
    return library;
  // Shared by all calls, hence the lock; a path stays in the set for the life of the process.
  static QMutex mutex;
  static QSet<QString> said;
  {
    QMutexLocker lock(&mutex);
    if (!said.contains(path))
    {
      said.insert(path);
      qCWarning(logLibraries).noquote() << "Cannot load" << path << ":" << library->errorString();
    }
  }
  delete library;
  return nullptr;
}

// QLibrary's destructor does not unload, so the unload is explicit and comes before the delete.
void FreeQLibrary(QLibrary** library)
{
  if (!library || !*library)
    return;
  (*library)->unload();
  delete *library;
  *library = nullptr;
}
