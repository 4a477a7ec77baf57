/*
 * Keeps the application's user variables, text snippets and catalogue of automatic variables, and
 * offers the two variable lists to views as table models. At start one setting creates the shared
 * set and a second one fills it from its file; GetTextVariableSet hands it to readers. Edits are
 * made on a separate TTextVariableSet and come back through CommitTextVariableSet, which cleans
 * and sorts them into the shared set and then saves it. The catalogue is built from a constant
 * table and is never stored.
 */
#include "source/variables/TTextVariableSet.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/files/TaggedValuePersistence.h"
#include "core/text/QStringUtilities.h"

#include <QCoreApplication>

#include <algorithm>

// Null before CreateTextVariableSet and again after DeleteTextVariableSet, which owns the
// deletion. Readers use GetTextVariableSet, which copes with null.
TTextVariableSet* g_textVariableSet = nullptr;

namespace
{
// One automatic variable as constant text; BuildAutoVariableCatalogue turns it into a
// TTextVariable.
struct TCatalogueRow
{
  // Without the "@" signs, which are added when the catalogue is built.
  char const* word;
  // Category and name are untranslated keys of the context "Variable". QT_TRANSLATE_NOOP only
  // marks a text for extraction, so one marked use is enough and later rows repeat the plain text.
  // A repeat must match letter for letter, or its translation is not found.
  char const* category;
  char const* name;
  int scope;
  int icon;
};

// The rows as the "Auto Variables" table shows them; the first 42 have no value of their own.
TCatalogueRow const kCatalogue[] = {
    {"NumCdTracks", QT_TRANSLATE_NOOP("Variable", "Album"),
     QT_TRANSLATE_NOOP("Variable", "Number of CD Tracks"), 1, 12},
    {"UpcEan", "Album", QT_TRANSLATE_NOOP("Variable", "UPC/EAN Code"), 1, 12},
    {"CdTrackTitle", QT_TRANSLATE_NOOP("Variable", "CD Track"), QT_TRANSLATE_NOOP("Variable", "Title"), 2, 5},
    {"ISRC", "CD Track", QT_TRANSLATE_NOOP("Variable", "ISRC"), 2, 5},
    {"TrackIndex", "CD Track", QT_TRANSLATE_NOOP("Variable", "Index"), 2, 5},
    {"TrackIndex0X", "CD Track", QT_TRANSLATE_NOOP("Variable", "Index (justified 0X)"), 2, 5},
    {"CdTextTitle", QT_TRANSLATE_NOOP("Variable", "CD Text (Album)"), "Title", 1, 7},
    {"CdTextPerformer", "CD Text (Album)", QT_TRANSLATE_NOOP("Variable", "Performer"), 1, 7},
    {"CdTextSongWriter", "CD Text (Album)", QT_TRANSLATE_NOOP("Variable", "Song Writer"), 1, 7},
    {"CdTextComposer", "CD Text (Album)", QT_TRANSLATE_NOOP("Variable", "Composer"), 1, 7},
    {"CdTextArranger", "CD Text (Album)", QT_TRANSLATE_NOOP("Variable", "Arranger"), 1, 7},
    {"CdTextMessage", "CD Text (Album)", QT_TRANSLATE_NOOP("Variable", "Message"), 1, 7},
    {"CdTextDiscId", "CD Text (Album)", QT_TRANSLATE_NOOP("Variable", "Disc ID"), 1, 7},
    {"CdTextTrackTitle", QT_TRANSLATE_NOOP("Variable", "CD Text (Track)"), "Title", 2, 6},
    {"CdTextTrackPerformer", "CD Text (Track)", "Performer", 2, 6},
    {"CdTextTrackSongWriter", "CD Text (Track)", "Song Writer", 2, 6},
    {"CdTextTrackComposer", "CD Text (Track)", "Composer", 2, 6},
    {"CdTextTrackArranger", "CD Text (Track)", "Arranger", 2, 6},
    {"CdTextTrackMessage", "CD Text (Track)", "Message", 2, 6},
    {"AlbumTitle", QT_TRANSLATE_NOOP("Variable", "CD Custom Data (Album)"), "Title", 3, 13},
    {"AlbumPerformer", "CD Custom Data (Album)", "Performer", 3, 13},
    {"AlbumComposer", "CD Custom Data (Album)", "Composer", 3, 13},
    {"AlbumArranger", "CD Custom Data (Album)", "Arranger", 3, 13},
    {"AlbumTextWriter", "CD Custom Data (Album)", QT_TRANSLATE_NOOP("Variable", "Text writer"), 3, 13},
    {"AlbumGenre", "CD Custom Data (Album)", QT_TRANSLATE_NOOP("Variable", "Genre"), 3, 13},
    {"AlbumYear", "CD Custom Data (Album)", QT_TRANSLATE_NOOP("Variable", "Year"), 3, 13},
    {"AlbumCopyright", "CD Custom Data (Album)", QT_TRANSLATE_NOOP("Variable", "Copyright"), 3, 13},
    {"AlbumInfo1", "CD Custom Data (Album)", QT_TRANSLATE_NOOP("Variable", "Info #1"), 3, 13},
    {"AlbumInfo2", "CD Custom Data (Album)", QT_TRANSLATE_NOOP("Variable", "Info #2"), 3, 13},
    {"AlbumInfo3", "CD Custom Data (Album)", QT_TRANSLATE_NOOP("Variable", "Info #3"), 3, 13},
    {"AlbumInfo4", "CD Custom Data (Album)", QT_TRANSLATE_NOOP("Variable", "Info #4"), 3, 13},
    {"CdTrackPerformer", QT_TRANSLATE_NOOP("Variable", "CD Custom Data (Track)"), "Performer", 4, 8},
    {"CdTrackComposer", "CD Custom Data (Track)", "Composer", 4, 8},
    {"CdTrackArranger", "CD Custom Data (Track)", "Arranger", 4, 8},
    {"CdTrackTextWriter", "CD Custom Data (Track)", "Text writer", 4, 8},
    {"CdTrackGenre", "CD Custom Data (Track)", "Genre", 4, 8},
    {"CdTrackYear", "CD Custom Data (Track)", "Year", 4, 8},
    {"CdTrackCopyright", "CD Custom Data (Track)", "Copyright", 4, 8},
    {"CdTrackInfo1", "CD Custom Data (Track)", "Info #1", 4, 8},
    {"CdTrackInfo2", "CD Custom Data (Track)", "Info #2", 4, 8},
    {"CdTrackInfo3", "CD Custom Data (Track)", "Info #3", 4, 8},
    {"CdTrackInfo4", "CD Custom Data (Track)", "Info #4", 4, 8},
    {"SampleRate", QT_TRANSLATE_NOOP("Variable", "Audio"), QT_TRANSLATE_NOOP("Variable", "Sample Rate"), 0,
     9},
    {"SampleRate2", "Audio", "Sample Rate", 0, 9},
    {"SampleRate3", "Audio", "Sample Rate", 0, 9},
    {"SampleRate4", "Audio", "Sample Rate", 0, 9},
    {"NumBits", "Audio", QT_TRANSLATE_NOOP("Variable", "Bit Resolution"), 0, 9},
    {"NumChannels", "Audio", QT_TRANSLATE_NOOP("Variable", "Number of Channels"), 0, 9},
    {"MonoStereo", "Audio", QT_TRANSLATE_NOOP("Variable", "Mono/Stereo Tag"), 0, 9},
    {"SrceName", QT_TRANSLATE_NOOP("Variable", "File (Source)"),
     QT_TRANSLATE_NOOP("Variable", "Name without Extension"), 0, 11},
    {"SrceNameExt", "File (Source)", QT_TRANSLATE_NOOP("Variable", "Name with Extension"), 0, 11},
    {"SrceExt", "File (Source)", QT_TRANSLATE_NOOP("Variable", "File name Extension"), 0, 11},
    {"SrcePath", "File (Source)", QT_TRANSLATE_NOOP("Variable", "Full Path"), 0, 11},
    {"SrceEnclosingFolder", "File (Source)", QT_TRANSLATE_NOOP("Variable", "Enclosing Folder (One Level Up)"),
     0, 11},
    {"SrceEnclosingFolder2", "File (Source)",
     QT_TRANSLATE_NOOP("Variable", "Enclosing Folder (Two Levels Up)"), 0, 11},
    {"Name", QT_TRANSLATE_NOOP("Variable", "File (Destination)"), "Name without Extension", 0, 11},
    {"NameExt", "File (Destination)", "Name with Extension", 0, 11},
    {"Ext", "File (Destination)", "File name Extension", 0, 11},
    {"Path", "File (Destination)", "Full Path", 0, 11},
    {"EnclosingFolder", "File (Destination)", "Enclosing Folder (One Level Up)", 0, 11},
    {"EnclosingFolder2", "File (Destination)", "Enclosing Folder (Two Levels Up)", 0, 11},
    {"Date1", QT_TRANSLATE_NOOP("Variable", "Date"), "Date", 0, 1},
    {"Date2", "Date", "Date", 0, 1},
    {"Date3", "Date", "Date", 0, 1},
    {"Date4", "Date", "Date", 0, 1},
    {"Date5", "Date", "Date", 0, 1},
    {"Date6", "Date", "Date", 0, 1},
    {"Date7", "Date", "Date", 0, 1},
    {"Date8", "Date", "Date", 0, 1},
    {"Date9", "Date", "Date", 0, 1},
    {"Date10", "Date", "Date", 0, 1},
    {"Date11", "Date", "Date", 0, 1},
    {"Date12", "Date", "Date", 0, 1},
    {"Date13", "Date", "Date", 0, 1},
    {"Date14", "Date", "Date", 0, 1},
    {"ThisYear", "Date", "Year", 0, 1},
    {"Time1", QT_TRANSLATE_NOOP("Variable", "Time"), "Time", 0, 2},
    {"Time2", "Time", "Time", 0, 2},
    {"Time3", "Time", "Time", 0, 2},
    {"Time4", "Time", "Time", 0, 2},
    {"Uuid", QT_TRANSLATE_NOOP("Variable", "Random"),
     QT_TRANSLATE_NOOP("Variable", "Universal Unique Identifier"), 0, 4},
    {"Random1", "Random", QT_TRANSLATE_NOOP("Variable", "Number with 1 Digit"), 0, 4},
    {"Random2", "Random", QT_TRANSLATE_NOOP("Variable", "Number with 2 Digits"), 0, 4},
    {"Random3", "Random", QT_TRANSLATE_NOOP("Variable", "Number with 3 Digits"), 0, 4},
    {"Random4", "Random", QT_TRANSLATE_NOOP("Variable", "Number with 4 Digits"), 0, 4},
    {"Random5", "Random", QT_TRANSLATE_NOOP("Variable", "Number with 5 Digits"), 0, 4},
    {"Random6", "Random", QT_TRANSLATE_NOOP("Variable", "Number with 6 Digits"), 0, 4},
    {"Random7", "Random", QT_TRANSLATE_NOOP("Variable", "Number with 7 Digits"), 0, 4},
    {"Random8", "Random", QT_TRANSLATE_NOOP("Variable", "Number with 8 Digits"), 0, 4},
    {"Random9", "Random", QT_TRANSLATE_NOOP("Variable", "Number with 9 Digits"), 0, 4},
    {"Varnelo", QT_TRANSLATE_NOOP("Variable", "Varnelo"), QT_TRANSLATE_NOOP("Variable", "Name"), 0, 3},
    {"VarneloAndVersion", "Varnelo", QT_TRANSLATE_NOOP("Variable", "Name + Version"), 0, 3},
    {"VarneloVersion", "Varnelo", QT_TRANSLATE_NOOP("Variable", "Version"), 0, 3},
};
// A row added or removed stops the build until the constant in the header is changed too.
static_assert(sizeof(kCatalogue) / sizeof(kCatalogue[0]) == kAutoVariableCatalogueSize, "93 rows");

// Guards the list access of both models: the row is checked against the list as it is now, so an
// index kept from before a removal cannot read past the end. The column is left to the caller.
bool IsRow(QList<TTextVariable> const& list, QModelIndex const& index)
{
  return index.isValid() && index.row() >= 0 && index.row() < list.size();
}

// Takes off every percent sign at both ends and keeps those inside: "%Title%" gives "Title",
// "%%A%B%" gives "A%B". A text of percent signs alone ends up empty, which also ends both loops.
QString StripPercent(QString text)
{
  while (text.startsWith(QLatin1Char('%')))
    text.remove(0, 1);
  while (text.endsWith(QLatin1Char('%')))
    text.chop(1);
  return text;
}
} // namespace

// Before the shared set exists, or after it is deleted, callers get a constant set with the
// catalogue but no user variables or snippets. Don't keep the reference beyond the call's context:
// the shared set can be deleted, and a commit changes its content in place.
TTextVariableSet const& GetTextVariableSet()
{
  if (g_textVariableSet)
    return *g_textVariableSet;
  static TTextVariableSet const catalogueOnly;
  return catalogueOnly;
}

// The row "NumCdTracks" becomes the code "@NumCdTracks@" with kind ECatalogue, scope 1, icon
// number 12 and an empty value. Category and name are translated at the time of the call, so a
// list built earlier keeps the language of that moment.
QList<TTextVariable> BuildAutoVariableCatalogue()
{
  QList<TTextVariable> list;
  list.reserve(kAutoVariableCatalogueSize);
  for (TCatalogueRow const& row : kCatalogue)
    list.append(TTextVariable(TTextVariable::ECatalogue, row.scope,
                              QLatin1Char('@') + QLatin1String(row.word) + QLatin1Char('@'),
                              QCoreApplication::translate("Variable", row.category),
                              QCoreApplication::translate("Variable", row.name), QString(), row.icon));
  return list;
}

TUserVariablesModel::TUserVariablesModel(QObject* parent) : TTableModel(parent) {}

TUserVariablesModel::~TUserVariablesModel() = default;

// The table is flat: a valid parent is a cell, and cells have no child rows.
int TUserVariablesModel::rowCount(QModelIndex const& parent) const
{
  return parent.isValid() ? 0 : m_variables.size();
}

int TUserVariablesModel::columnCount(QModelIndex const&) const
{
  return 3;
}

QVariant TUserVariablesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
    return int(Qt::AlignLeft | Qt::AlignVCenter);
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
    switch (section)
    {
    case 0:
      return QCoreApplication::translate("UI", "Name");
    case 1:
      return QCoreApplication::translate("AudioMontage", "Code");
    case 2:
      return QCoreApplication::translate("AudioMontage", "Value");
    default:
      break;
    }
  // Vertical headers, other roles and unknown sections get the base class's answer.
  return TTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TUserVariablesModel::flags(QModelIndex const& index) const
{
  if (!IsRow(m_variables, index))
    return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

// The code has two forms: a cell shows "%Title%", while its editor gets "Title", so that the user
// types only the word. setData puts the percent signs back.
QVariant TUserVariablesModel::data(QModelIndex const& index, int role) const
{
  if (!IsRow(m_variables, index) || (role != Qt::DisplayRole && role != Qt::EditRole))
    return QVariant();
  TTextVariable const& variable = m_variables.at(index.row());
  switch (index.column())
  {
  case 0:
    return variable.m_name;
  case 1:
    return role == Qt::EditRole ? StripPercent(variable.m_code) : variable.m_code;
  case 2:
    return variable.m_value;
  default:
    return QVariant();
  }
}

// Applies one edited cell. The row and column are checked first, so the switch below handles each
// column that gets through and the signal at the end fits all of them.
bool TUserVariablesModel::setData(QModelIndex const& index, QVariant const& value, int role)
{
  if (role != Qt::EditRole || !IsRow(m_variables, index) || index.column() < 0 || index.column() > 2)
    return false;
  TTextVariable& variable = m_variables[index.row()];
  QString text = value.toString();
  switch (index.column())
  {
  case 2:
    // A value holding its own code would stand for itself.
    if (!variable.m_code.isEmpty())
      text.remove(variable.m_code, Qt::CaseSensitive);
    // With the code "%Title%" the value "Live %Title%" is kept as "Live ". The match is
    // case-sensitive, so "%title%" would stay.
    variable.m_value = text;
    break;
  case 1:
  {
    // Percent signs delimit a code, so they are removed inside the word as well: "%My%Title%"
    // becomes "MyTitle" and is stored as "%MyTitle%".
    text.remove(QLatin1Char('%'));
    text = text.trimmed();
    // A blank entry clears the code instead of storing "%%". The next non-empty name typed for the
    // row then creates a new code.
    variable.m_code = text.isEmpty() ? QString() : QLatin1Char('%') + text + QLatin1Char('%');
    break;
  }
  case 0:
    variable.m_name = text;
    // Only a row without a code gets one from its name: "Song Title" gives "%SongTitle%". A later
    // change of name leaves the code alone, so texts that already use it still match.
    if (!text.isEmpty() && variable.m_code.isEmpty())
    {
      QString word = text;
      word.remove(QLatin1Char('%'));
      word.remove(QLatin1Char(' '));
      variable.m_code = QLatin1Char('%') + word + QLatin1Char('%');
      // The code cell changed as well, and the signal after the switch covers only the edited
      // cell; without this one a view would go on showing the empty code.
      QModelIndex const code = this->index(index.row(), 1);
      emit dataChanged(code, code);
    }
    break;
  }
  emit dataChanged(index, index);
  return true;
}

// The new row goes on top, at row 0. CommitTextVariableSet drops it if code, name and value are
// all still empty.
void TUserVariablesModel::InsertEmptyVariable()
{
  beginInsertRows(QModelIndex(), 0, 0);
  TTextVariable variable;
  // A new TTextVariable has kind EUnset, which would sort ahead of the other user variables.
  variable.m_kind = TTextVariable::EUser;
  m_variables.prepend(variable);
  endInsertRows();
}

void TUserVariablesModel::RemoveVariable(int row)
{
  // Checked before beginRemoveRows, which needs an existing row: with three variables, rows -1 and
  // 3 do nothing.
  if (row < 0 || row >= m_variables.size())
    return;
  beginRemoveRows(QModelIndex(), row, row);
  m_variables.removeAt(row);
  endRemoveRows();
}

// Replaces the whole list as a model reset, so attached views read everything again and lose their
// selection and current cell.
void TUserVariablesModel::SetVariables(QList<TTextVariable> const& variables)
{
  beginResetModel();
  m_variables = variables;
  endResetModel();
}

TAutoVariablesModel::TAutoVariablesModel(QObject* parent) : TTableModel(parent) {}

TAutoVariablesModel::~TAutoVariablesModel() = default;

int TAutoVariablesModel::rowCount(QModelIndex const& parent) const
{
  return parent.isValid() ? 0 : m_variables.size();
}

int TAutoVariablesModel::columnCount(QModelIndex const&) const
{
  return 4;
}

QVariant TAutoVariablesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
    return int(Qt::AlignLeft | Qt::AlignVCenter);
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
    switch (section)
    {
    case 0:
      return QCoreApplication::translate("UI", "Category");
    case 1:
      return QCoreApplication::translate("UI", "Name");
    case 2:
      return QCoreApplication::translate("AudioMontage", "Code");
    case 3:
      return QCoreApplication::translate("AudioMontage", "Value");
    default:
      break;
    }
  return TTableModel::headerData(section, orientation, role);
}

// The rows are enabled but neither selectable nor editable: the catalogue is for display only.
Qt::ItemFlags TAutoVariablesModel::flags(QModelIndex const& index) const
{
  return IsRow(m_variables, index) ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// The value column shows what the list carries, which is empty for rows straight from
// BuildAutoVariableCatalogue.
QVariant TAutoVariablesModel::data(QModelIndex const& index, int role) const
{
  if (!IsRow(m_variables, index) || role != Qt::DisplayRole)
    return QVariant();
  TTextVariable const& variable = m_variables.at(index.row());
  switch (index.column())
  {
  case 0:
    return variable.m_category;
  case 1:
    return variable.m_name;
  case 2:
    return variable.m_code;
  case 3:
    return variable.m_value;
  default:
    return QVariant();
  }
}

void TAutoVariablesModel::SetVariables(QList<TTextVariable> const& variables)
{
  beginResetModel();
  m_variables = variables;
  endResetModel();
}

// User variables and snippets start empty; the catalogue is there from the start because no file
// supplies it.
TTextVariableSet::TTextVariableSet()
{
  m_autoVariables.SetVariables(BuildAutoVariableCatalogue());
}

// The members are models, which as QObjects cannot be copied, so they start empty and the
// assignment copies their contents. The catalogue comes from the other set and is not built again.
TTextVariableSet::TTextVariableSet(TTextVariableSet const& other)
{
  *this = other;
}

TTextVariableSet& TTextVariableSet::operator=(TTextVariableSet const& other)
{
  // Assigning a set to itself would only reset its three models and disturb their views.
  if (this == &other)
    return *this;
  // The contents go through the models' setters, so views attached to this set see the change,
  // while the models themselves and their connections stay.
  m_userVariables.SetVariables(other.m_userVariables.GetVariables());
  m_autoVariables.SetVariables(other.m_autoVariables.GetVariables());
  m_snippets.setStringList(other.m_snippets.stringList());
  return *this;
}

TTextVariableSet::~TTextVariableSet() = default;

// Only the user variables and the snippets are stored; the constructor supplies the automatic
// ones.
void TTextVariableSet::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  WriteTextVariableList(m_userVariables.GetVariables(), stream, "Var", 0);
  ::WriteState(m_snippets.stringList(), stream, 0, "sni", 0);
}

// Two stored forms of the user variables are understood, the vector "var" and the list "Var"; the
// tags differ only in the case of the first letter. WriteState writes the list.
bool TTextVariableSet::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  QList<TTextVariable> older;
  RestoreTextVariableVector(older, stream, "var", 0);
  // A vector with at least one item decides, and "Var" is then not looked at. Its items go behind
  // the variables already present: one present and two read give three.
  if (!older.isEmpty())
  {
    m_userVariables.SetVariables(m_userVariables.GetVariables() + older);
  }
  else
  {
    // The list form replaces the present variables. An empty list is stored as no group at all, so
    // a missing "Var" correctly leaves no user variables, and the result of the call is not
    // needed.
    QList<TTextVariable> list;
    RestoreTextVariableList(list, stream, "Var", 0);
    m_userVariables.SetVariables(list);
  }
  // Read into a new list, so the stored snippets replace the present ones. The leading "::" is
  // needed because the member RestoreState hides the free function of that name.
  QStringList snippets;
  ::RestoreState(snippets, stream, 0, "sni", 0);
  m_snippets.setStringList(snippets);
  return true;
}

// Layout: a group with the number of items in "cnt" and the items as groups "itm" 0, 1, 2 and so
// on. An empty list writes nothing, which RestoreTextVariableList reports as false.
void WriteTextVariableList(QList<TTextVariable> const& list, TTaggedOutputStream& stream, char const* tag,
                           int index)
{
  if (list.isEmpty())
    return;
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(int(list.size()), "cnt");
  for (int i = 0; i < list.size(); ++i)
    list.at(i).WriteState(stream, 0, "itm", i);
}

// Appends to the list, so a caller that wants a replacement passes an empty one. True means that
// the group was found, not that each counted item was read.
bool RestoreTextVariableList(QList<TTextVariable>& list, TTaggedInputStream& stream, char const* tag,
                             int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  // The count only bounds the loop: a damaged one must not read or allocate without end.
  int const count = qMin(stream.GetValue(0, "cnt"), kMaxStoredItems);
  // Items are numbered without gaps, so the first missing one ends the reading: a count of 5 with
  // items 0 to 2 gives three variables. A negative count gives none.
  for (int i = 0; i < count; ++i)
  {
    TTextVariable variable;
    if (!variable.RestoreState(stream, 0, "itm", i))
      break;
    list.append(variable);
  }
  return true;
}

// The form used by TTextVariableConfig. Unlike the list form it writes its group for an empty list
// too, with "Siz" 0.
void WriteTextVariableVector(QList<TTextVariable> const& list, TTaggedOutputStream& stream, char const* tag,
                             int index)
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(int(list.size()), "Siz");
  for (int i = 0; i < list.size(); ++i)
  {
    // Each item is preceded by its type name; RestoreTextVariableVector does not read it.
    stream.SetValue("TTextVariable", "IDS", i);
    list.at(i).WriteState(stream, 0, "E", i);
  }
}

// Works like RestoreTextVariableList with the tags "Siz" and "E": it appends, limits the count and
// stops at the first missing item.
bool RestoreTextVariableVector(QList<TTextVariable>& list, TTaggedInputStream& stream, char const* tag,
                               int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  int const count = qMin(stream.GetValue(0, "Siz"), kMaxStoredItems);
  for (int i = 0; i < count; ++i)
  {
    TTextVariable variable;
    if (!variable.RestoreState(stream, 0, "E", i))
      break;
    list.append(variable);
  }
  return true;
}

namespace
{
// Leaves an existing set alone, so both the setting at start and CommitTextVariableSet can call
// it.
void CreateTextVariableSet()
{
  if (!g_textVariableSet)
    g_textVariableSet = new TTextVariableSet();
}

void DeleteTextVariableSet()
{
  delete g_textVariableSet;
  // With the pointer cleared, GetTextVariableSet falls back to its constant set and a later commit
  // can create a new one.
  g_textVariableSet = nullptr;
}

// Must use the same group, "sta" 0, as WriteTextVariableSet. Without a set the file's content is
// skipped.
void ReadTextVariableSet(TTaggedInputStream& stream)
{
  if (g_textVariableSet)
    g_textVariableSet->RestoreState(stream, 0, "sta", 0);
}

void WriteTextVariableSet(TTaggedOutputStream& stream)
{
  if (g_textVariableSet)
    g_textVariableSet->WriteState(stream, 0, "sta", 0);
}

// Loaded in name order: the set exists before its file is read. The file is written only when the
// variables dialog commits, never at quit.
TAutoSetting s_variablesAndSnippets1("VariablesAndSnippets1", &CreateTextVariableSet, &DeleteTextVariableSet);
// If the names were changed so that this one loaded first, ReadTextVariableSet would find no set
// and the stored variables would not appear.
TAutoSetting s_variablesAndSnippets2("VariablesAndSnippets2", &ReadTextVariableSet, &WriteTextVariableSet,
                                     "TextVariableSet",
                                     TString<char16_t>(u"Preferences/VariablesAndSnippets.dat"),
                                     "Variables and Text Snippets",
                                     TAutoSetting::ELoadAtStart | TAutoSetting::EBinaryStream, nullptr);
} // namespace

// Hands out the setting that has the file, not the one that creates and deletes the set.
TAutoSetting& TextVariableSetSetting()
{
  return s_variablesAndSnippets2;
}

// Makes the edited set the shared one, then replaces its user variables and snippets by cleaned,
// sorted lists. The edited set itself is not changed, so its empty rows stay there.
void CommitTextVariableSet(TTextVariableSet const& edited)
{
  CreateTextVariableSet();
  *g_textVariableSet = edited;
  // A row added and never filled in is no variable; a blank snippet no snippet.
  QList<TTextVariable> variables;
  // One filled field is enough to keep a row, even if its code is empty.
  for (TTextVariable const& variable : edited.m_userVariables.GetVariables())
    if (!variable.m_code.isEmpty() || !variable.m_name.isEmpty() || !variable.m_value.isEmpty())
      variables << variable;
  // Uses TTextVariable::Compare. Where kind, category and icon number agree, the name decides
  // without regard to case: "Title", "artist", "Album" become "Album", "artist", "Title".
  std::stable_sort(variables.begin(), variables.end());
  g_textVariableSet->m_userVariables.SetVariables(variables);
  QStringList snippets;
  // The test and the stored text both use the trimmed form: "  Live  " is kept as "Live". Equal
  // snippets are not merged.
  for (QString const& snippet : edited.m_snippets.stringList())
    if (!snippet.trimmed().isEmpty())
      snippets << snippet.trimmed();
  SortStringList(snippets, Qt::CaseInsensitive, Qt::AscendingOrder);
  g_textVariableSet->m_snippets.setStringList(snippets);
  // Comes last because WriteTextVariableSet stores the shared set as it stands; saved earlier, the
  // file would hold the uncleaned lists.
  s_variablesAndSnippets2.Save(true, nullptr);
}
