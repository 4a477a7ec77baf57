#include "core/files/TAutoSetting.h"

#include "core/files/TConfig.h"
#include "core/files/TFile.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/LogCategories.h"
#include "core/runtime/ProcessMode.h"
#include "core/runtime/TException.h"
#include "core/runtime/TFlexList.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

// The one registry; created by the first registration, destroyed by DeleteGlobalObjects.
class TAutoSettingRegistry
{
public:
  // A plain pointer, constant-initialised, so that registrations during static initialisation never
  // meet an unconstructed list.
  static TFlexList<TAutoSetting>*& List()
  {
    static TFlexList<TAutoSetting>* list = nullptr;
    return list;
  }
  static void Destroy()
  {
    TFlexList<TAutoSetting>*& list = List();
    if (!list)
      return;
    list->DetachAll();
    delete list;
    list = nullptr;
  }
  static TAutoSetting* Find(char const* name)
  {
    TFlexList<TAutoSetting>* list = List();
    if (!list || !name)
      return nullptr;
    for (TAutoSetting* s : *list)
      if (std::strcmp(s->m_name.c_str(), name) == 0)
        return s;
    return nullptr;
  }
};

namespace
{
char const kSharedRootName[] = "GlobalObjects";

TFileName& SaveRootPath()
{
  static TFileName folder;
  return folder;
}

// The shared file that could not be read at start: it is kept aside before a new one replaces it.
TFileName& UnreadableSharedFile()
{
  static TFileName name;
  return name;
}

QString Joined(TAutoSetting const& s)
{
  return QString::fromUtf8(s.GetRootTag().c_str()) + '/' + QString::fromUtf8(s.GetName().c_str()) + '/' +
         s.GetFile().qString() + '/' + QString::fromUtf8(s.GetTitle().c_str());
}

// A failed save is reported to the user and logged; the settings stay in memory as they were.
void ReportSaveFailure(TFileName const& name)
{
  qCWarning(LogQuitting).noquote() << "Settings could not be saved to" << name.qString();
  TExceptionThrower(true).SetAndThrow(
      QCoreApplication::translate("QFile", "The settings could not be saved to \"%1\".").arg(name.qString()));
}

// True when the file holds exactly the stream's bytes: writing them again would change nothing.
bool HoldsSameBytes(TFileName const& name, TTaggedOutputStream& stream)
{
  if (!TFile::Exist(name, TFile::ETypeFile))
    return false;
  QByteArray const written = stream.GetAsByteArray();
  return TFile::LoadFileBA(name) == written;
}

// Where the unreadable shared file was moved at start; empty when it was not.
TFileName& KeptSharedFile()
{
  static TFileName name;
  return name;
}

// Moves an unreadable file aside under the first free name "<name>.damaged", "<name>.damaged2", ...
// without ever replacing a file kept there before; the name taken goes to *kept. False when it could
// not be moved.
bool KeepAside(TFileName const& name, TFileName* kept)
{
  QString const from = name.qString();
  for (int n = 1; n < 10000; ++n)
  {
    QString to = from + QStringLiteral(".damaged");
    if (n > 1)
      to += QString::number(n);
    if (TFile::RenameWithoutReplacing(name, TFileName(to)))
    {
      if (kept)
        *kept = TFileName(to);
      return true;
    }
    if (errno != EEXIST)
      return false;
  }
  return false;
}
} // namespace

TAutoSetting::TAutoSetting(char const* name, int kind, char const* rootTag, TString<char16_t> const& file,
                           char const* title, uint32_t flags, void* data, void* load, void* save)
    : m_rootTag(rootTag ? rootTag : ""), m_name(name ? name : ""), m_file(file), m_title(title ? title : ""),
      m_flags(flags), m_data(data), m_load(reinterpret_cast<void (*)()>(load)),
      m_save(reinterpret_cast<void (*)()>(save)), m_kind(kind)
{
  Link();
}

TAutoSetting::TAutoSetting(char const* name, char const* rootTag, TString<char16_t> const& file,
                           char const* title)
    : TAutoSetting(name, EKindPresetFamily, rootTag, file, title, 0, nullptr, nullptr, nullptr)
{
}

TAutoSetting::TAutoSetting(char const* name, TFileLoad load, TFileSave save, char const* rootTag,
                           TString<char16_t> const& file, char const* title, uint32_t flags, void* data)
    : TAutoSetting(name, EKindOwnFile, rootTag, file, title, flags, data, reinterpret_cast<void*>(load),
                   reinterpret_cast<void*>(save))
{
}

TAutoSetting::TAutoSetting(char const* name, TStreamLoad load, TStreamSave save, char const* rootTag,
                           TString<char16_t> const& file, char const* title, uint32_t flags, void* data)
    : TAutoSetting(name, EKindOwnStream, rootTag, file, title,
                   (flags & (EBinaryStream | EXmlStream)) ? flags : (flags | EBinaryStream), data,
                   reinterpret_cast<void*>(load), reinterpret_cast<void*>(save))
{
}

TAutoSetting::TAutoSetting(char const* name, TConfigLoad load, TConfigSave save, char const* rootTag,
                           TString<char16_t> const& file, char const* title, uint32_t flags, void* data)
    : TAutoSetting(name, EKindOwnConfig, rootTag, file, title, flags, data, reinterpret_cast<void*>(load),
                   reinterpret_cast<void*>(save))
{
}

TAutoSetting::TAutoSetting(char const* name, THookLoad load, THookSave save, void* data)
    : TAutoSetting(name, EKindHook, "", TString<char16_t>(), "", 0, data, reinterpret_cast<void*>(load),
                   reinterpret_cast<void*>(save))
{
}

TAutoSetting::TAutoSetting(char const* name, TObjectLoad load, TObjectSave save, void* data)
    : TAutoSetting(name, EKindObject, "", TString<char16_t>(), "", 0, data, reinterpret_cast<void*>(load),
                   reinterpret_cast<void*>(save))
{
}

TAutoSetting::TAutoSetting(char const* name, TStoredLoad load, TStoredSave save, void* data)
    : TAutoSetting(name, EKindStoredObject, "", TString<char16_t>(), "", 0, data,
                   reinterpret_cast<void*>(load), reinterpret_cast<void*>(save))
{
}

TAutoSetting::TAutoSetting(char const* name, TStreamLoad load, TStreamSave save)
    : TAutoSetting(name, EKindSharedGroup, "", TString<char16_t>(), "", EBinaryStream, nullptr,
                   reinterpret_cast<void*>(load), reinterpret_cast<void*>(save))
{
}

TAutoSetting::~TAutoSetting()
{
  // A setting that dies while still listed (a static object of a module destroyed before the core
  // library's last release) must not be called any more.
  TFlexList<TAutoSetting>* list = TAutoSettingRegistry::List();
  if (list && (next || previous || list->GetHead() == this))
    list->Detach(this);
}

int TAutoSetting::Compare(TObject const& other, long) const
{
  return std::strcmp(m_name.c_str(), static_cast<TAutoSetting const&>(other).m_name.c_str());
}

void TAutoSetting::Link()
{
  if (m_name.IsEmpty())
    m_name = "M____";
  TFlexList<TAutoSetting>*& list = TAutoSettingRegistry::List();
  if (!list)
    list = new TFlexList<TAutoSetting>(ENoAutoDelete);
  // Placed after every setting of an equal name: equal names keep their registration order.
  list->InsertInSortedList(this);
}

void TAutoSetting::Load(TTaggedInputStream* shared)
{
  try
  {
    LoadOrThrow(shared);
  }
  catch (...)
  {
  }
}

void TAutoSetting::Save(bool force, TTaggedOutputStream* shared)
{
  try
  {
    SaveOrThrow(force, shared);
  }
  catch (...)
  {
  }
}

void TAutoSetting::Load(char const* name)
{
  if (TAutoSetting* s = TAutoSettingRegistry::Find(name))
    s->Load(static_cast<TTaggedInputStream*>(nullptr));
}

void TAutoSetting::Save(char const* name, bool force)
{
  if (TAutoSetting* s = TAutoSettingRegistry::Find(name))
    s->Save(force, nullptr);
}

void TAutoSetting::NotifySaveRootPath(TFileName const& folder)
{
  SaveRootPath() = folder;
}

void TAutoSetting::LoadOrThrow(TTaggedInputStream* shared)
{
  switch (m_kind)
  {
  case EKindHook:
    if (m_load)
      reinterpret_cast<THookLoad>(m_load)();
    return;
  case EKindObject:
    if (m_load)
      m_data = reinterpret_cast<TObjectLoad>(m_load)(m_data);
    return;
  case EKindStoredObject:
    if (m_load)
      m_data = reinterpret_cast<TStoredLoad>(m_load)(m_data, shared);
    return;
  case EKindSharedGroup:
    if (shared && m_load)
    {
      // Called also when the group is missing: at the root group its own tags are not found, so
      // its defaults stand.
      TTaggedInputStream::TScopedGroup group(*shared, m_name.c_str(), 0);
      reinterpret_cast<TStreamLoad>(m_load)(*shared);
    }
    return;
  default:
    break;
  }

  TFileName const fullName(m_settingsFolder, m_file);
  m_modified = 0;
  if (!m_load)
    return;
  switch (m_kind)
  {
  case EKindOwnFile:
    reinterpret_cast<TFileLoad>(m_load)(fullName, *this);
    break;
  case EKindOwnStream:
  {
    if (!TFile::Exist(fullName, TFile::ETypeFile))
      break;
    TTaggedInputStream stream((m_flags & EXmlStream) ? EXmlMode : ETaggedMode, fullName, EAutoDeleteItems,
                              ECanThrow);
    if (std::strcmp(stream.m_rootName.c_str(), m_rootTag.c_str()) == 0 && stream.MoveDown("bas", 0))
      reinterpret_cast<TStreamLoad>(m_load)(stream);
    break;
  }
  case EKindOwnConfig:
  {
    TConfig config(m_rootTag.c_str(), fullName, BNoSaveOnDelete, TConfig::EModeDefault, false);
    reinterpret_cast<TConfigLoad>(m_load)(config);
    break;
  }
  default:
    break;
  }
}

void TAutoSetting::SaveOrThrow(bool force, TTaggedOutputStream* shared)
{
  switch (m_kind)
  {
  case EKindHook:
    if (m_save)
      reinterpret_cast<THookSave>(m_save)();
    return;
  case EKindObject:
    if (m_save)
      reinterpret_cast<TObjectSave>(m_save)(m_data);
    return;
  case EKindStoredObject:
    if (m_save)
      reinterpret_cast<TStoredSave>(m_save)(m_data, shared);
    return;
  case EKindSharedGroup:
    if (shared && m_save)
    {
      TTaggedOutputStream::TScopedGroup group(*shared, m_name.c_str(), 0);
      reinterpret_cast<TStreamSave>(m_save)(*shared);
    }
    return;
  default:
    break;
  }

  if (!force && !m_modified)
    return;
  TFileName const& folder = SaveRootPath().IsEmpty() ? m_settingsFolder : SaveRootPath();
  if (folder.IsEmpty())
    return;
  TFileName const fullName(folder, m_file);
  TFile::EnsurePath(fullName.GetPath(), ECanThrow);
  if (m_kind == EKindPresetFamily || !m_save)
    return;
  switch (m_kind)
  {
  case EKindOwnFile:
    reinterpret_cast<TFileSave>(m_save)(fullName, *this);
    m_modified = 0;
    break;
  case EKindOwnStream:
  {
    bool const xml = (m_flags & EXmlStream) != 0;
    TTaggedOutputStream stream(xml ? EXmlMode : ETaggedMode, m_rootTag.c_str(), EAutoDeleteItems);
    {
      TTaggedOutputStream::TScopedGroup group(stream, "bas", 0);
      reinterpret_cast<TStreamSave>(m_save)(stream);
    }
    // Still modified when the file was not written, so that a later save tries again.
    if (!HoldsSameBytes(fullName, stream) && !stream.SaveAs(fullName, true, false, false))
    {
      ReportSaveFailure(fullName);
      break;
    }
    m_modified = 0;
    break;
  }
  case EKindOwnConfig:
  {
    // Written only once the callback has finished: a callback that throws leaves the file as it was.
    TConfig config(m_rootTag.c_str(), fullName, BNoSaveOnDelete, TConfig::EModeDefault, false);
    reinterpret_cast<TConfigSave>(m_save)(config);
    // Still modified when the file was not written, so that a later save tries again.
    try
    {
      config.Save(fullName, ECanThrow);
    }
    catch (...)
    {
      ReportSaveFailure(fullName);
      break;
    }
    m_modified = 0;
    break;
  }
  default:
    break;
  }
}

void CreateGlobalObjects(TFileName const& folder, TString<char16_t> const& fileName)
{
  TFileName const sharedName(folder, fileName);
  UnreadableSharedFile() = TFileName();
  KeptSharedFile() = TFileName();
  std::unique_ptr<TTaggedInputStream> stream;
  TTaggedInputStream* shared = nullptr;
  if (TFile::Exist(sharedName, TFile::ETypeFile))
  {
    try
    {
      stream = std::make_unique<TTaggedInputStream>(ETaggedMode, sharedName, EAutoDeleteItems, ECanThrow);
      if (std::strcmp(stream->m_rootName.c_str(), kSharedRootName) == 0)
        shared = stream.get();
    }
    catch (...)
    {
    }
    if (!shared)
    {
      qCWarning(LogStartup).noquote() << "The settings file could not be read:" << sharedName.qString();
      UnreadableSharedFile() = sharedName;
      // Kept aside at once by a process that may write settings, so that the user can be told where;
      // when that fails the quit tries again and rather keeps the file than writes the defaults.
      stream.reset();
      TFileName kept;
      if (CanWriteSettings() && KeepAside(sharedName, &kept))
      {
        qCWarning(LogStartup).noquote()
            << "The settings were reset; the unreadable file was kept as" << kept.qString();
        KeptSharedFile() = kept;
        UnreadableSharedFile() = TFileName();
      }
    }
  }
  else
  {
    // First start: every setting of the shared stream reads its defaults.
    stream = std::make_unique<TTaggedInputStream>(ETaggedMode, ECanThrow);
    shared = stream.get();
  }

  if (TFlexList<TAutoSetting>* list = TAutoSettingRegistry::List())
  {
    for (TAutoSetting* s = list->GetHead(); s; s = TFlexList<TAutoSetting>::GetNext(s))
    {
      try
      {
        s->SetSettingsFolder(folder);
        if (s->GetKind() <= TAutoSetting::EKindOwnConfig && !(s->GetFlags() & TAutoSetting::ELoadAtStart))
          continue;
        if (g_diagWhenStarting && LogStartup().isInfoEnabled())
          qCInfo(LogStartup).noquote() << "Loading Auto Setting:" << Joined(*s);
        s->Load(shared);
        if (LogStartup().isInfoEnabled())
          qCInfo(LogStartup) << "Loaded";
      }
      catch (...)
      {
      }
    }
  }
}

TFileName KeptAsideSharedSettingsFile()
{
  return KeptSharedFile();
}

void DeleteGlobalObjects(TFileName const& folder, TString<char16_t> const& fileName)
{
  TFlexList<TAutoSetting>* list = TAutoSettingRegistry::List();
  if (!list)
    return;
  TFileName const sharedName(folder, fileName);
  TTaggedOutputStream shared(ETaggedMode, kSharedRootName, EAutoDeleteItems);
  // A one-shot or service process leaves the user's settings untouched; its hooks still run.
  bool const canWrite = CanWriteSettings();
  for (TAutoSetting* s = list->GetTail(); s; s = TFlexList<TAutoSetting>::GetPrevious(s))
  {
    try
    {
      uint32_t const flags = s->GetFlags();
      if (s->GetKind() <= TAutoSetting::EKindOwnConfig &&
          (!canWrite || !(flags & (TAutoSetting::ESaveWhenModified | TAutoSetting::ESaveAlways))))
        continue;
      if (g_diagWhenQuitting && LogQuitting().isInfoEnabled())
        qCInfo(LogQuitting).noquote() << "Saving auto Setting:" << Joined(*s);
      s->Save((flags & TAutoSetting::ESaveAlways) != 0, &shared);
      if (LogQuitting().isInfoEnabled())
        qCInfo(LogQuitting) << "Saved";
    }
    catch (...)
    {
    }
  }
  TAutoSettingRegistry::Destroy();

  try
  {
    shared.CloseWriting();
  }
  catch (...)
  {
    ReportSaveFailure(sharedName);
    return;
  }
  if (!canWrite || fileName.IsEmpty())
    return;
  TFileName& unreadable = UnreadableSharedFile();
  if (!unreadable.IsEmpty() && unreadable.IsEqual(sharedName, 0) &&
      TFile::Exist(sharedName, TFile::ETypeFile))
  {
    if (!KeepAside(sharedName, nullptr))
    {
      // Rather keep the old settings than lose them for the defaults.
      ReportSaveFailure(sharedName);
      return;
    }
    unreadable = TFileName();
  }
  if (HoldsSameBytes(sharedName, shared))
    return;
  if (!shared.SaveAs(sharedName, false, false, false))
    ReportSaveFailure(sharedName);
}

void DeleteGlobalObjects2()
{
  TFlexList<TAutoSetting>* list = TAutoSettingRegistry::List();
  if (!list)
    return;
  for (TAutoSetting* s = list->GetTail(); s; s = TFlexList<TAutoSetting>::GetPrevious(s))
    if (s->GetKind() == TAutoSetting::EKindHook || s->GetKind() == TAutoSetting::EKindObject)
      s->Save((s->GetFlags() & TAutoSetting::ESaveAlways) != 0, nullptr);
  TAutoSettingRegistry::Destroy();
}
