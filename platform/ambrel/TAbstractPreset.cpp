/*
 * Loads, saves and names presets, leaving their content to virtual methods. Content goes either as
 * raw bytes or as a tagged stream, as UsesRawContent decides; Load and Save both branch on it and
 * must agree on root name and section tag. The title, the file name and the changed flag form the
 * shared state: a successful Load or Save links the preset to its file and clears the flag.
 * Relative names are resolved against the preset's root or factory folder.
 */
#include "platform/ambrel/TAbstractPreset.h"

#include "core/files/TFile.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/PresetLastUsed.h"
#include "platform/ambrel/TAppSettings.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <memory>

char const* const TAbstractPreset::kFileSection = "pre";

namespace
{
QString const kFactoryPrefix = QStringLiteral("%factory%");
} // namespace

TAbstractPreset::TAbstractPreset(char const* kind, char const* folder, bool embeddedPresets,
                                 char const* rootName)
    : m_kind(kind ? kind : ""), m_folder(QString::fromUtf8(folder ? folder : "")),
      m_rootName(rootName ? rootName : ""), m_embeddedPresets(embeddedPresets)
{
}

TAbstractPreset::~TAbstractPreset() = default;

QString TAbstractPreset::ContentsToTitle() const
{
  return m_title;
}

bool TAbstractPreset::PrepareForSave(QObject*)
{
  return true;
}

void TAbstractPreset::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  WriteBaseState(stream);
}

// A missing group returns false before anything is restored, which is how Load recognises a file
// without the preset section.
bool TAbstractPreset::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  RestoreBaseState(stream);
  return true;
}

void TAbstractPreset::WriteBaseState(TTaggedOutputStream& stream) const
{
  TTaggedOutputStream::TScopedGroup group(stream, "bas");
  stream.SetValue(m_title, "nam");
}

void TAbstractPreset::RestoreBaseState(TTaggedInputStream& stream)
{
  TTaggedInputStream::TScopedGroup group(stream, "bas");
  if (group.Exists())
    m_title = stream.GetValue(m_title, "nam");
}

// The file must lie below the folder, not be the folder itself. Cleaning resolves ".." first:
// under /p, "a/../b" becomes /p/b and passes, "../x" becomes /x and fails. The slash added to the
// root keeps /p2/x from matching /p.
bool TAbstractPreset::CheckValidPresetPath(QString const& file, QString const& folder) const
{
  if (file.isEmpty())
    return false;
  QString const root = QDir::cleanPath(folder.isEmpty() ? GetRootFolder().qString() : folder);
  QString const path = QDir::cleanPath(QDir(root).absoluteFilePath(file));
  return !root.isEmpty() && path.startsWith(root + QLatin1Char('/')) && path.size() > root.size() + 1;
}

TFileName TAbstractPreset::GetRootFolder() const
{
  // Presets kept where other programs look for them (plug-in presets) name their folder in full.
  if (m_folder.startsWith(QLatin1Char('/')))
    return TFileName(m_folder);
  return GetSettingFile(m_folder, ESettingScopeActive);
}

TFileName TAbstractPreset::GetFactoryFolder() const
{
  return TFileName(TFileName::GetFactoryPath(), m_folder);
}

TFileName TAbstractPreset::AbsoluteFileNameFromRelative(QString const& relative) const
{
  // The extra 1 skips the separator after the prefix: "%factory%/Pads/Soft" looks for "Pads/Soft"
  // in the factory folder.
  if (relative.startsWith(kFactoryPrefix))
    return TFileName(GetFactoryFolder(), relative.mid(kFactoryPrefix.size() + 1));
  TFileName name(relative);
  // A name with a drive or a leading slash is already complete and is not put under the root
  // folder.
  if (name.GetDrive().GetLength() > 0 || relative.startsWith(QLatin1Char('/')))
    return name;
  return TFileName(GetRootFolder(), relative);
}

QString TAbstractPreset::GetLastUsedHiddenName() const
{
  return QStringLiteral(".LastUsed.dat");
}

bool TAbstractPreset::LoadLastUsed(bool takeTitle)
{
  return LoadLastUsedPreset(*this, takeTitle);
}

bool TAbstractPreset::SaveAsLastUsed(QObject*)
{
  return SaveAsLastUsedPreset(*this);
}

bool TAbstractPreset::LoadFromRawRelativeFileName(QString const& relative, long context, bool warn)
{
  // An empty name is refused first, as it would otherwise be resolved against the root folder.
  return !relative.isEmpty() && Load(AbsoluteFileNameFromRelative(relative), true, context, warn);
}

QString TAbstractPreset::ComputeTitle() const
{
  if (!m_title.isEmpty())
    return m_title;
  if (!m_fileName.IsEmpty())
    return m_fileName.GetTitleQ(BWithoutExtension);
  return QString();
}

// The title comes from m_title, then the file name, then ContentsToTitle. The asterisk is added
// last, so a changed preset without a title gives "*".
QString TAbstractPreset::GetTitle(bool withAsterisk) const
{
  QString title = ComputeTitle();
  if (title.isEmpty())
    title = ContentsToTitle();
  if (withAsterisk && m_changed)
    title += QLatin1Char('*');
  return title;
}

bool TAbstractPreset::Load(TFileName const& file, bool takeTitle, long context, bool warn)
{
  try
  {
    if (file.IsEmpty() || !TFile::Exist(file))
      return false;
    if (UsesRawContent())
    {
      QFile in(file.qString());
      if (!in.open(QIODevice::ReadOnly))
        return false;
      QByteArray const bytes = in.readAll();
      // The bytes are offered to SetRawContent only after a read without errors.
      if (in.error() != QFileDevice::NoError || !SetRawContent(bytes))
      {
        if (warn)
          qWarning() << "not a preset of kind" << m_kind << file;
        return false;
      }
    }
    else
    {
      TTaggedInputStream stream(ETaggedMode, file, EAutoDeleteItems, ENoException);
      // The kind stands in for an empty root name, as in Save; if the two differed, saved files
      // would be refused on loading.
      QByteArray const root = m_rootName.isEmpty() ? m_kind : m_rootName;
      if (!stream.HasData() || QByteArray(stream.m_rootName.c_str()) != root)
      {
        if (warn)
          qWarning() << "not a preset of kind" << root << file;
        return false;
      }
      // A damaged file must leave the preset as it was: a copy reads it first, without side effects.
      std::unique_ptr<TAbstractPreset> probe(Clone());
      // The probe gets context 0; only the second reading, into this preset, gets the caller's
      // context.
      if (!probe->RestoreState(stream, 0, kFileSection, 0))
        return false;
      if (!RestoreState(stream, context, kFileSection, 0))
        return false;
    }
    // Set only once the content is accepted, so a refused file does not become the preset's file.
    m_fileName = file;
    // Has to follow RestoreState, which may set m_title from the stored name; here the file's name
    // wins.
    if (takeTitle)
      m_title = file.GetTitleQ(BWithoutExtension);
    m_changed = false;
    return true;
  }
  catch (TException const&)
  {
    if (warn)
      qWarning() << "the preset could not be read" << file;
    return false;
  }
}

bool TAbstractPreset::Save(TFileName const& file)
{
  try
  {
    // The folder is made first, so a preset can be saved into one that does not exist yet.
    TFile::EnsurePath(file.GetPath(), ENoException);
    if (UsesRawContent())
    {
      QByteArray bytes;
      if (!GetRawContent(bytes))
        return false;
      // Written aside and renamed over the old file, so a failed save keeps the old preset.
      TFile::SaveFile(file, bytes.constData(), static_cast<unsigned>(bytes.size()), nullptr, false, true);
      m_fileName = file;
      m_changed = false;
      return true;
    }
    QByteArray const root = m_rootName.isEmpty() ? m_kind : m_rootName;
    TTaggedOutputStream stream(ETaggedMode, root.constData(), EAutoDeleteItems);
    // Uses the tag and index that Load looks for.
    WriteState(stream, 0, kFileSection, 0);
    if (!stream.SaveAs(file, false, false, false))
      return false;
    // The link and the flag change only after the file is written, so a preset that failed to save
    // still counts as changed.
    m_fileName = file;
    m_changed = false;
    return true;
  }
  catch (TException const&)
  {
    return false;
  }
}

void TAbstractPreset::ResetFully(char const* kind, QString const& title, QString const& folder)
{
  // A null kind keeps the present one. The root name is not reset, so a preset that has one keeps
  // using it for its files.
  if (kind)
    m_kind = kind;
  m_title = title;
  m_folder = folder;
  m_fileName = TFileName();
  m_changed = false;
}

// Drops the title as well, so GetTitle falls back to ContentsToTitle; the changed flag stays.
void TAbstractPreset::ClearFileNameLink()
{
  m_fileName = TFileName();
  m_title.clear();
}

// Unlike ClearFileNameLink, this keeps m_title; a preset titled only by its file name loses that
// title.
void TAbstractPreset::ReleaseOriginalPreset()
{
  m_fileName = TFileName();
}
