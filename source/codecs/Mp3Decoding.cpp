/*
 * Finds, loads and unloads the MP3 decoder library and publishes its entry points in one shared
 * table. The table is filled completely or reset to nulls, so a caller that saw a successful bind
 * can use each entry. Binding and unloading take the global critical section, and the library
 * pointer tells whether a binding exists. Failures are logged once per process and can be retried.
 */
#include "source/codecs/Mp3Decoding.h"

#include "core/files/FileNameDisplay.h"
#include "core/files/TFileName.h"
#include "core/runtime/TCriticalSection.h"
#include "platform/ambrel/LibraryLoading.h"
#include "source/documents/base/AppLogCategories.h"

#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

#include <atomic>
#include <cstdlib>

TMp3DecoderEntries g_mp3Decoder;

namespace
{

QLibrary* g_mp3DecoderLibrary = nullptr;
// One flag for all reasons: after the first message a different failure stays silent too.
std::atomic<bool> g_absenceSaid{false};

// Unloading at exit, registered when the unit is loaded. The global section it locks is made
// first, so it is destroyed after the unloading has run.
int const g_unloadAtExit = (GetGlobalCriticalSection(), std::atexit(&UnloadMp3DecoderLibrary));

template<typename T> void Resolve(T& entry, char const* name, QString& missing)
{
  entry = reinterpret_cast<T>(g_mp3DecoderLibrary->resolve(name));
  if (!entry && missing.isEmpty())
    missing = QString::fromLatin1(name);
}

// The exchange lets exactly one caller log, even when several arrive at once.
void SayAbsence(QString const& text)
{
  if (!g_absenceSaid.exchange(true))
    qCWarning(LogAudioFileFormat()).noquote() << text;
}

// Expects the lock to be held and no library to be bound. On failure the library pointer tells the
// cause apart only until it is freed.
bool LoadAndResolve(TFileName const& file)
{
  g_mp3DecoderLibrary = LoadQLibrary(file);
  if (!g_mp3DecoderLibrary)
    return false;
  QString missing;
  Resolve(g_mp3Decoder.GetMp3DecoderVersion, "GetMp3DecoderVersion", missing);
  Resolve(g_mp3Decoder.CreateMp3Decoder, "CreateMp3Decoder", missing);
  Resolve(g_mp3Decoder.EndMp3Decoder, "EndMp3Decoder", missing);
  Resolve(g_mp3Decoder.DecodeMp3Frame, "DecodeMp3Frame", missing);
  Resolve(g_mp3Decoder.SignalMp3Eof, "SignalMp3Eof", missing);
  Resolve(g_mp3Decoder.InitMp3Info, "InitMp3Info", missing);
  Resolve(g_mp3Decoder.GetMp3Info, "GetMp3Info", missing);
  if (missing.isEmpty())
    return true;
  SayAbsence(QStringLiteral("The MP3 library %1 lacks %2 and is not used.").arg(file.qString(), missing));
  // Clears the partly filled table before the library goes, so no entry points into unloaded code.
  g_mp3Decoder = TMp3DecoderEntries();
  FreeQLibrary(&g_mp3DecoderLibrary);
  return false;
}

} // namespace

TFileName GetMp3LibraryFileName()
{
  TFileName const name = OsLibraryFileName("libmpfh", BReleaseVersion, BNoLibFolder);
  return TFileName::CreateApplicationRelative(
      SystemLibraryRelPath(name.qString().toUtf8().constData()).c_str());
}

bool BindMp3DecoderLibrary()
{
  TScopedCriticalSection lock(GetGlobalCriticalSection());
  // Also true for a library bound through BindMp3DecoderLibraryFile, which then stays in use.
  if (g_mp3DecoderLibrary)
    return true;
  TFileName const file = GetMp3LibraryFileName();
  // Checked apart from loading, so the message can tell a missing file from one that does not
  // load.
  if (!QFileInfo::exists(file.qString()))
  {
    SayAbsence(QStringLiteral("MP3 decoding needs %1").arg(file.qString()));
    return false;
  }
  if (LoadAndResolve(file))
    return true;
  // The library is there, so what failed to load is what it stands on.
  if (!g_mp3DecoderLibrary)
    SayAbsence(QStringLiteral("MP3 decoding needs libmpg123.so.0 (Debian package libmpg123-0)"));
  return false;
}

bool BindMp3DecoderLibraryFile(TFileName const& file)
{
  TScopedCriticalSection lock(GetGlobalCriticalSection());
  // The old binding is dropped first and is not restored if the new file fails.
  g_mp3Decoder = TMp3DecoderEntries();
  FreeQLibrary(&g_mp3DecoderLibrary);
  return LoadAndResolve(file);
}

void UnloadMp3DecoderLibrary()
{
  TScopedCriticalSection lock(GetGlobalCriticalSection());
  g_mp3Decoder = TMp3DecoderEntries();
  FreeQLibrary(&g_mp3DecoderLibrary);
}
