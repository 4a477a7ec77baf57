/*
 * Binds the Ogg and Vorbis entry points into one shared table, all of them or none.
 * BindOggVorbisLibraries loads the two base libraries, resolves each name into a local table and
 * copies that to s_functions once it is complete; the encoder library is loaded from inside
 * Resolve, when the Vorbis library lacks a name. Binding, unloading and changing the places hold
 * the global critical section, but OggVorbisFunctions reads the table without it, so callers bind
 * first and must be done with the pointers before an unload.
 */
#include "source/codecs/ogg/OggVorbisLibraries.h"

#include "core/files/FileNameDisplay.h"
#include "core/files/TFileName.h"
#include "core/runtime/TCriticalSection.h"
#include "platform/ambrel/LibraryLoading.h"
#include "source/documents/base/AppLogCategories.h"

#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QSet>

namespace
{
// The values index both s_slots and s_systemNames, so their order has to match those lists.
enum ELibrary
{
  Ogg,
  Vorbis,
  VorbisEnc,
  kLibraryCount
};

struct TLibrarySlot
{
  char const* systemName; // in "System/"
  char const* soname;
  char const* package;
  QLibrary* handle;
};

// Guarded by the global critical section.
TLibrarySlot s_slots[kLibraryCount] = {{"libogg", "libogg.so.0", "libogg0", nullptr},
                                       {"libvorbis", "libvorbis.so.0", "libvorbis0a", nullptr},
                                       {"libvorbisenc", "libvorbisenc.so.2", "libvorbisenc2", nullptr}};
// Filled by a complete bind. FreeAll leaves it alone, so whoever unloads a bound set has to reset
// it as well.
TOggVorbisFunctions s_functions;
bool s_bound = false;
QString s_programFolder;
QStringList s_systemNames;

// The whole text is the key, so repeated failed binds stay quiet while another library or name
// still gets its line. The set has no lock of its own: callers run under the one taken in
// BindOggVorbisLibraries.
void SayOnce(QString const& text)
{
  static QSet<QString> said;
  if (said.contains(text))
    return;
  said.insert(text);
  qCWarning(LogAudioFileFormat()).noquote() << text;
}

// The program's "System/" copy when there is one, else the system's library.
QLibrary* Load(ELibrary which)
{
  TLibrarySlot const& slot = s_slots[which];
  TFileName const name =
      OsLibraryFileName(SystemLibraryRelPath(slot.systemName).c_str(), BReleaseVersion, BNoLibFolder);
  QString const relative = name.qString();
  // Borrows the buffer of relative, which must stay alive until path is built.
  auto const* units = reinterpret_cast<char16_t const*>(relative.utf16());
  TFileName const path = s_programFolder.isEmpty() ? TFileName::CreateApplicationRelative(units)
                                                   : TFileName(TFileName(s_programFolder), units);
  // An absent copy is the usual case, not worth a log line.
  if (QFileInfo::exists(path.qString()))
    if (QLibrary* library = LoadQLibrary(path))
      return library;
  // A short list falls back entry by entry: with one name given, Vorbis (index 1) still asks for
  // "libvorbis.so.0".
  QString const soname =
      which < s_systemNames.size() ? s_systemNames[which] : QString::fromLatin1(slot.soname);
  if (QLibrary* library = LoadQLibrary(TFileName(soname)))
    return library;
  SayOnce(QStringLiteral("Ogg Vorbis files cannot be read or written: %1 is missing (Debian package %2).")
              .arg(soname, QString::fromLatin1(slot.package)));
  return nullptr;
}

// The caller holds the critical section. A null handle is what Bind and Resolve take as not loaded
// yet.
void FreeAll()
{
  for (TLibrarySlot& slot : s_slots)
    FreeQLibrary(&slot.handle);
  s_bound = false;
}

// Null when the library lacks the name (said once).
QFunctionPointer Resolve(ELibrary which, char const* name)
{
  QFunctionPointer function = nullptr;
  if (which == VorbisEnc)
  {
    // One "Vorbis" library holding the encoder too needs no other.
    function = s_slots[Vorbis].handle->resolve(name);
    if (!function && !s_slots[VorbisEnc].handle)
      s_slots[VorbisEnc].handle = Load(VorbisEnc);
    // Load has already reported the missing library, so no second line is said here.
    if (!function && !s_slots[VorbisEnc].handle)
      return nullptr;
  }
  if (!function)
    function = s_slots[which].handle->resolve(name);
  if (!function)
    SayOnce(QStringLiteral("Ogg Vorbis files cannot be read or written: %1 lacks %2.")
                .arg(s_slots[which].handle->fileName(), QString::fromLatin1(name)));
  return function;
}
} // namespace

TOggVorbisFunctions const& OggVorbisFunctions()
{
  return s_functions;
}

bool BindOggVorbisLibraries()
{
  // Held through the whole load, so a second thread waits and then finds s_bound set.
  TScopedCriticalSection lock(GetGlobalCriticalSection());
  if (s_bound)
    return true;
  // The first missing library ends the attempt: one line says it.
  for (ELibrary which : {Ogg, Vorbis})
  {
    if (!s_slots[which].handle)
      s_slots[which].handle = Load(which);
    if (!s_slots[which].handle)
    {
      FreeAll();
      return false;
    }
  }
  TOggVorbisFunctions functions;
  bool complete = true;
// The name serves as both member and symbol. After the first failure the remaining names are
// skipped, which keeps the log to one line.
#define VARNELO_OGG_VORBIS_RESOLVE(library, name)                                                            \
  if (complete)                                                                                              \
  {                                                                                                          \
    functions.name = reinterpret_cast<decltype(functions.name)>(Resolve(library, #name));                    \
    complete = functions.name != nullptr;                                                                    \
  }
  VARNELO_OGG_VORBIS_ENTRY_POINTS(VARNELO_OGG_VORBIS_RESOLVE)
#undef VARNELO_OGG_VORBIS_RESOLVE
  if (!complete)
  {
    // A half-bound library would be called where it has nothing.
    FreeAll();
    return false;
  }
  s_functions = functions;
  s_bound = true;
  return true;
}

void UnloadOggVorbisLibraries()
{
  TScopedCriticalSection lock(GetGlobalCriticalSection());
  FreeAll();
  s_functions = TOggVorbisFunctions();
}

// Unloading comes first because a bound set would make the next bind return early and never look
// in the new places.
void SetOggVorbisLibraryPlaces(QString const& programFolder, QStringList const& systemNames)
{
  TScopedCriticalSection lock(GetGlobalCriticalSection());
  FreeAll();
  s_functions = TOggVorbisFunctions();
  s_programFolder = programFolder;
  s_systemNames = systemNames;
}
