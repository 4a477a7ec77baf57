/*
 * Keeps a list of entries that name format presets, loads a preset when its format is first asked
 * for, and shows the list as an editable table. Lists are copied deeply, so the table model, which
 * is itself a list, works on its own entries. Rows of a model have to be added and removed through
 * AddEntry and RemoveEntry, which tell the views; the inherited AppendEntry and RemoveEntryAt do
 * not. Subfolders and suffixes are cleaned both when edited in the table and when restored from a
 * stream.
 */
#include "source/audiofile/TMultiAudioFileFormatConfig.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <QColor>
#include <QCoreApplication>

QString CleanRelativeSubfolder(QString const& folder)
{
  QStringList kept;
  QString text = folder;
  // Backslashes are turned first so that one split sees both separators: "..\mp3/./web" gives
  // "mp3/web". Empty parts are skipped, so a leading slash goes too and "/tmp/web" becomes
  // "tmp/web".
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  for (QString const& element : text.split(QLatin1Char('/'), Qt::SkipEmptyParts))
  {
    QString const trimmed = element.trimmed();
    // The test uses the trimmed text, so " .. " is dropped too; an element that stays keeps its
    // blanks.
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String(".."))
      continue;
    kept.append(element);
  }
  return kept.join(QLatin1Char('/'));
}

QString CleanFileNameSuffix(QString const& suffix)
{
  QString text = suffix;
  // Separators are replaced before the general formatting, so a suffix such as "a/b" becomes "a-b"
  // and cannot open a folder.
  text.replace(QLatin1Char('/'), QLatin1Char('-'));
  text.replace(QLatin1Char('\\'), QLatin1Char('-'));
  if (!text.isEmpty())
    TFileName::ImposeGoodElementFormat(text, false, false, '-');
  return text;
}

// Entries.

TMultiAudioFileFormatEntry::TMultiAudioFileFormatEntry(TMultiAudioFileFormatEntry const& other)
    : presetFile(other.presetFile), subfolder(other.subfolder), suffix(other.suffix), active(other.active),
      m_format(other.m_format ? std::make_unique<TAudioFileFormatConfig>(*other.m_format) : nullptr)
{
}

TMultiAudioFileFormatEntry& TMultiAudioFileFormatEntry::operator=(TMultiAudioFileFormatEntry const& other)
{
  if (this != &other)
  {
    presetFile = other.presetFile;
    subfolder = other.subfolder;
    suffix = other.suffix;
    active = other.active;
    // The copy owns its own format object; a preset that is not loaded yet is not loaded by
    // copying.
    m_format = other.m_format ? std::make_unique<TAudioFileFormatConfig>(*other.m_format) : nullptr;
  }
  return *this;
}

TMultiAudioFileFormatEntry::~TMultiAudioFileFormatEntry() = default;

TAudioFileFormatConfig* TMultiAudioFileFormatEntry::GetFormat()
{
  if (m_format)
    return m_format.get();
  // The format is kept only after a successful load. A failure is not remembered, so the next call
  // tries the file again.
  auto format = std::make_unique<TAudioFileFormatConfig>();
  TFileName const file = format->AbsoluteFileNameFromRelative(presetFile);
  if (presetFile.isEmpty() || !format->Load(file, true, 1, false))
    return nullptr;
  m_format = std::move(format);
  return m_format.get();
}

bool TMultiAudioFileFormatEntry::HasSameFields(TMultiAudioFileFormatEntry const& other) const
{
  // The loaded format is left out, so changes made to it do not make two entries differ.
  return presetFile == other.presetFile && subfolder == other.subfolder && suffix == other.suffix &&
         active == other.active;
}

// The list.

TMultiAudioFileFormatConfig::TMultiAudioFileFormatConfig()
    : TAbstractPreset("MultiAudioFileFormat", "Presets/AudioFileFormatMulti", false, nullptr)
{
}

TMultiAudioFileFormatConfig::TMultiAudioFileFormatConfig(TMultiAudioFileFormatConfig const& other)
    : TAbstractPreset(other), m_multicoreRendering(other.m_multicoreRendering)
{
  // Copying the shared pointers alone would make both lists edit the same entries.
  for (auto const& entry : other.m_entries)
    m_entries.append(std::make_shared<TMultiAudioFileFormatEntry>(*entry));
}

TMultiAudioFileFormatConfig& TMultiAudioFileFormatConfig::operator=(TMultiAudioFileFormatConfig const& other)
{
  if (this == &other)
    return *this;
  TAbstractPreset::operator=(other);
  m_multicoreRendering = other.m_multicoreRendering;
  QList<std::shared_ptr<TMultiAudioFileFormatEntry>> entries;
  for (auto const& entry : other.m_entries)
    entries.append(std::make_shared<TMultiAudioFileFormatEntry>(*entry));
  m_entries = entries;
  return *this;
}

TMultiAudioFileFormatConfig::~TMultiAudioFileFormatConfig() = default;

bool TMultiAudioFileFormatConfig::HasSameEntries(TMultiAudioFileFormatConfig const& other) const
{
  if (m_entries.size() != other.m_entries.size())
    return false;
  // Entries are compared by position, so the same presets in another order count as different.
  for (int i = 0; i < m_entries.size(); ++i)
    if (!m_entries[i]->HasSameFields(*other.m_entries[i]))
      return false;
  return true;
}

int TMultiAudioFileFormatConfig::Compare(TAbstractPreset const& other) const
{
  auto const* list = dynamic_cast<TMultiAudioFileFormatConfig const*>(&other);
  // The whole && chain is the condition of ?:, and the answer is just 0 for equal or 1 for
  // different, a foreign type included; it gives no sort order.
  return list && list->m_multicoreRendering == m_multicoreRendering && HasSameEntries(*list) ? 0 : 1;
}

bool TMultiAudioFileFormatConfig::ResetToDefaults()
{
  *this = TMultiAudioFileFormatConfig();
  return true;
}

void TMultiAudioFileFormatConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag,
                                             int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  WriteBaseState(stream);
  // An empty list writes no "fmt" group; RestoreState clears its entries first and so reads the
  // absence as empty. Only the preset's file name is stored, not the loaded format.
  if (!m_entries.isEmpty())
  {
    TTaggedOutputStream::TScopedGroup formats(stream, "fmt");
    stream.SetValue(static_cast<int>(m_entries.size()), "cnt");
    for (int i = 0; i < m_entries.size(); ++i)
    {
      TMultiAudioFileFormatEntry const& entry = *m_entries[i];
      TTaggedOutputStream::TScopedGroup item(stream, "itm", i);
      stream.SetValue(entry.presetFile, "pfn");
      stream.SetValue(entry.subfolder, "sfd");
      stream.SetValue(entry.suffix, "suf");
      stream.SetValue(entry.active, "act");
    }
  }
  stream.SetValue(m_multicoreRendering, "mcr");
}

bool TMultiAudioFileFormatConfig::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  RestoreBaseState(stream);
  m_entries.clear();
  {
    // The block closes the "fmt" group before "mcr" is read, which WriteState puts one level
    // higher.
    TTaggedInputStream::TScopedGroup formats(stream, "fmt");
    if (formats.Exists())
    {
      // A missing "cnt" counts as 0, so items without it are not read.
      int const count = stream.GetValue(0, "cnt");
      // The count comes from the file: the items themselves end the list.
      for (int i = 0; i < count; ++i)
      {
        TTaggedInputStream::TScopedGroup item(stream, "itm", i);
        if (!item.Exists())
          break;
        auto entry = std::make_shared<TMultiAudioFileFormatEntry>();
        entry->presetFile = stream.GetValue(QString(), "pfn");
        // A shared preset must not reach outside the output folder.
        entry->subfolder = CleanRelativeSubfolder(stream.GetValue(QString(), "sfd"));
        entry->suffix = CleanFileNameSuffix(stream.GetValue(QString(), "suf"));
        entry->active = stream.GetValue(true, "act");
        m_entries.append(entry);
      }
    }
  }
  m_multicoreRendering = stream.GetValue(m_multicoreRendering, "mcr");
  return true;
}

int TMultiAudioFileFormatConfig::GetCommonSampleRate()
{
  // 0 stands for no common rate: 44100 and 44100 give 44100, 44100 and 48000 give 0, and so does a
  // format with m_matchSampleRate set. Asking for a format can load its preset, hence no const.
  int rate = 0;
  bool any = false;
  for (auto const& entry : m_entries)
  {
    TAudioFileFormatConfig* format = entry->GetFormat();
    if (!format)
      continue;
    if (format->m_matchSampleRate || format->m_sampleRate == 0)
      return 0;
    if (any && format->m_sampleRate != rate)
      return 0;
    rate = format->m_sampleRate;
    any = true;
  }
  return rate;
}

void TMultiAudioFileFormatConfig::AppendEntry(TMultiAudioFileFormatEntry const& entry)
{
  m_entries.append(std::make_shared<TMultiAudioFileFormatEntry>(entry));
}

void TMultiAudioFileFormatConfig::RemoveEntryAt(int index)
{
  if (index >= 0 && index < m_entries.size())
    m_entries.removeAt(index);
}

// The table.

TMultiAudioFileFormatModel::TMultiAudioFileFormatModel(QObject* parent,
                                                       TMultiAudioFileFormatConfig const& list)
    : TTableModel(parent), TMultiAudioFileFormatConfig(list)
{
}

TMultiAudioFileFormatModel::~TMultiAudioFileFormatModel() = default;

// The text is translated at each call, so a change of language shows at the next request. An
// unknown column gives an empty string.
QString TMultiAudioFileFormatModel::ColumnTitle(int column)
{
  switch (column)
  {
  case 0:
    return QCoreApplication::translate("TMultiAudioFileFormatModel", "Preset");
  case 1:
    return QCoreApplication::translate("TMultiAudioFileFormatModel", "Subfolder");
  case 2:
    return QCoreApplication::translate("TMultiAudioFileFormatModel", "Suffix");
  default:
    return QString();
  }
}

QString TMultiAudioFileFormatModel::ColumnHelp(int column)
{
  switch (column)
  {
  case 0:
    return QCoreApplication::translate("TMultiAudioFileFormatModel", "Preset name of audio file format");
  case 1:
    return QCoreApplication::translate(
        "TMultiAudioFileFormatModel",
        "In the Subfolder column, you can specify a subfolder for rendering the "
        "audio file (optional).");
  case 2:
    return QCoreApplication::translate(
        "TMultiAudioFileFormatModel",
        "In the Suffix column, you can specify a suffix that is added to the file "
        "name (optional). This avoids name conflicts in the output folder.");
  default:
    return QString();
  }
}

int TMultiAudioFileFormatModel::rowCount(QModelIndex const& parent) const
{
  // Qt asks for the children of a cell with a valid parent; a flat table has to answer 0.
  return parent.isValid() ? 0 : m_entries.size();
}

int TMultiAudioFileFormatModel::columnCount(QModelIndex const& parent) const
{
  return parent.isValid() ? 0 : 3;
}

QVariant TMultiAudioFileFormatModel::data(QModelIndex const& index, int role) const
{
  if (!index.isValid() || index.row() >= m_entries.size())
    return QVariant();
  TMultiAudioFileFormatEntry const& entry = *m_entries[index.row()];
  int const column = index.column();
  static QString const factory = QStringLiteral("%factory%");
  switch (role)
  {
  case Qt::DisplayRole:
  case Qt::EditRole:
    if (column == 0)
    {
      QString name = entry.presetFile;
      // The prefix has 9 characters and the + 1 takes the separator after it; chop(4) then removes
      // a dot and three letters, so "%factory%/Voice.abc" shows as "Voice".
      if (name.startsWith(factory))
        name = name.mid(factory.size() + 1);
      name.chop(4);
      return name;
    }
    if (column == 1)
      return entry.subfolder;
    if (column == 2)
      return entry.suffix;
    return QVariant();
  case Qt::ToolTipRole:
  case Qt::WhatsThisRole:
    return ColumnHelp(column);
  case Qt::ForegroundRole:
    if (column == 0 && entry.presetFile.startsWith(factory))
      return ThemeTextColor(3);
    return QVariant();
  case Qt::CheckStateRole:
    // A value here is what makes a view draw a check box, so the other columns must return none.
    if (column == 0)
      return entry.active ? Qt::Checked : Qt::Unchecked;
    return QVariant();
  default:
    return QVariant();
  }
}

QVariant TMultiAudioFileFormatModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal)
    return TTableModel::headerData(section, orientation, role);
  switch (role)
  {
  case Qt::DisplayRole:
    return ColumnTitle(section);
  case Qt::ToolTipRole:
  case Qt::WhatsThisRole:
    // The paragraph tag makes Qt treat the help as rich text, which wraps long lines; hence the
    // escaping of the text itself.
    return QStringLiteral("<p>") + ColumnHelp(section).toHtmlEscaped() + QStringLiteral("</p>");
  case Qt::TextAlignmentRole:
    return section >= 0 && section < 3 ? QVariant(int(Qt::AlignHCenter | Qt::AlignVCenter)) : QVariant();
  default:
    return QVariant();
  }
}

Qt::ItemFlags TMultiAudioFileFormatModel::flags(QModelIndex const& index) const
{
  if (!index.isValid() || index.row() >= m_entries.size())
    return Qt::NoItemFlags;
  if (index.column() == 0)
    return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
  return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

bool TMultiAudioFileFormatModel::setData(QModelIndex const& index, QVariant const& value, int role)
{
  if (!index.isValid() || index.row() >= m_entries.size())
    return false;
  // Removal comes before the reference to the entry is taken and returns without dataChanged,
  // since RemoveEntry tells the views itself.
  if (role == kRemoveRowRole)
  {
    RemoveEntry(index.row());
    return true;
  }
  TMultiAudioFileFormatEntry& entry = *m_entries[index.row()];
  int const column = index.column();
  if (role == Qt::EditRole && column == 2)
    entry.suffix = CleanFileNameSuffix(value.toString());
  else if (role == Qt::EditRole && column == 1)
  {
    // Cleaned again after ImposeGoodFormat, so that the stored text obeys the subfolder rules
    // whatever the formatting made of it.
    TFileName path(CleanRelativeSubfolder(value.toString()));
    path.ImposeGoodFormat();
    entry.subfolder = CleanRelativeSubfolder(path.qString());
  }
  else if (role == Qt::EditRole && column == 0)
    entry.presetFile = value.toString();
  else if (role == Qt::CheckStateRole && column == 0)
    entry.active = value.toInt() == Qt::Checked;
  else
    return false;
  // Reached only after a value was stored; other roles and columns have returned false. For the
  // check box, a partly checked state has counted as off.
  emit dataChanged(index, index);
  return true;
}

QModelIndex TMultiAudioFileFormatModel::AddEntry(TMultiAudioFileFormatEntry const& entry)
{
  int const row = m_entries.size();
  // The begin call needs the row the entry will have, so it is computed before appending; views
  // rely on the change lying between the two calls.
  beginInsertRows(QModelIndex(), row, row);
  AppendEntry(entry);
  endInsertRows();
  _NotifyAllDataChanged();
  return index(m_entries.size() - 1, 0);
}

QModelIndex TMultiAudioFileFormatModel::RemoveEntry(int row)
{
  if (row < 0 || row >= m_entries.size())
    return QModelIndex();
  beginRemoveRows(QModelIndex(), row, row);
  RemoveEntryAt(row);
  endRemoveRows();
  _NotifyAllDataChanged();
  if (m_entries.isEmpty())
    return QModelIndex();
  // Points at the row that moved up, or at the new last one: of 3 rows, removing row 1 gives 1 and
  // removing row 2 gives 1 as well.
  return index(row < m_entries.size() ? row : m_entries.size() - 1, 0);
}

// The reference handed to the dialog.

TMultiAudioFileFormatRef::TMultiAudioFileFormatRef(TAudioFileFormatConfig* config_, bool multiOffered_)
    : config(config_), multiOffered(multiOffered_)
{
}
