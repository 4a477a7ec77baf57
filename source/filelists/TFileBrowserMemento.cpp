/*
 * Keeps browser state in one hash map of records keyed by document type, which the registered
 * setting reads and writes as a whole. A lookup builds a temporary record that carries only the
 * type, so comparison and hash use that field alone. The folder has two homes, the record and the
 * type's document factory: setting it updates both, while reading prefers the factory.
 */
#include "source/filelists/TFileBrowserMemento.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TFile.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"

#include <QDir>
#include <QStandardPaths>

namespace
{
TObject* CreateFileBrowserMemento(long, int, char const*)
{
  // The type 0 is provisional; RestoreState replaces it with the stored "flt".
  return new TFileBrowserMemento(0);
}

TAutoSetting s_setting("FileBrowser2", &ReadFileBrowserMementos, &WriteFileBrowserMementos);
} // namespace

TFlexHashMap<TFileBrowserMemento>& FileBrowserMementos()
{
  // A function-local static is built on first use, so static objects elsewhere can ask for the
  // store whatever the order of initialization.
  static TFlexHashMap<TFileBrowserMemento> store(10, EAutoDeleteItems, &CreateFileBrowserMemento);
  return store;
}

TFileBrowserMemento::TFileBrowserMemento(int docType) : m_docType(docType) {}

TFileBrowserMemento::~TFileBrowserMemento() = default;

TFileBrowserMemento* TFileBrowserMemento::FindOrCreate(int docType)
{
  return FileBrowserMementos().FindEqualOrCreate(TFileBrowserMemento(docType));
}

TFileName TFileBrowserMemento::GetOpenPath() const
{
  // Works on a copy: falling back to another folder leaves m_path untouched, so the stored folder
  // is used again once it exists.
  TFileName path = m_path;
  if (TDocFactory const* const factory = TDocManager::FindFactory(m_docType))
    path = factory->GetOpenPath();
  if (!TFile::Exist(path, TFile::ETypeFolder))
    path = TFileName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  // Nothing makes the documents folder: a fresh account may not have one.
  if (!TFile::Exist(path, TFile::ETypeFolder))
    path = TFileName(QDir::homePath());
  path.EnsurePortableSeparators();
  return path;
}

void TFileBrowserMemento::SetOpenPath(TFileName const& folder)
{
  m_path = folder;
  if (TDocFactory* const factory = TDocManager::FindFactory(m_docType))
    factory->UpdateOpenPath(folder);
}

int TFileBrowserMemento::Compare(TObject const& other, long) const
{
  return m_docType - static_cast<TFileBrowserMemento const&>(other).m_docType;
}

TObject* TFileBrowserMemento::CreateClone(void*) const
{
  return new TFileBrowserMemento(*this);
}

uint32_t TFileBrowserMemento::GetHashedValue() const
{
  // Must depend on the same field as Compare, because equal records need equal hashes. Changing
  // the type of a record already filed in a hash table would make it impossible to find there.
  return static_cast<uint32_t>(m_docType);
}

void TFileBrowserMemento::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  stream.SetValue(m_nameFilterKey, "fil");
  stream.SetValue(m_path.c_str(), "Pat");
  stream.SetValue(m_autoPlay, "aut");
  stream.SetValue(m_docType, "flt");
}

bool TFileBrowserMemento::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  // Without the group the record keeps its current values, and the caller learns it from the
  // result.
  if (!group.Exists())
    return false;
  m_nameFilterKey = stream.GetValue(m_nameFilterKey, "fil");
  m_path = TFileName(stream.GetValue(m_path.c_str(), "Pat"));
  m_autoPlay = stream.GetValue(m_autoPlay, "aut");
  m_docType = stream.GetValue(m_docType, "flt");
  return true;
}

void ReadFileBrowserMementos(TTaggedInputStream& stream)
{
  FileBrowserMementos().RestoreState(stream, 0, "sta", 0);
}

void WriteFileBrowserMementos(TTaggedOutputStream& stream)
{
  FileBrowserMementos().WriteState(stream, 0, "sta", 0);
}
