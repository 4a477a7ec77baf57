/*
 * Presents a podcast as a flat table of four columns, with the feed itself in row 0 and the
 * episodes below it. Reads go straight to the document; ticking a box changes an item's flag and
 * reports the change to the window. Dragging packs one item into a mime object, and dropping it
 * moves the item within its window or copies it into another.
 */
#include "source/podcast/views/TEpisodeModel.h"

#include "platform/ambrel/TDropHandler.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/views/TPodcastView.h"

#include <QCoreApplication>
#include <QTableView>

namespace
{
// Marks a drag as a podcast entry. Its data is left empty, as the item travels in the mime object
// itself.
char const kEpisodeFormat[] = "PodcastEpisodeIndex";

QString TextOf(TString<char> const& text)
{
  return QString::fromUtf8(text.c_str());
}

bool IsEnabled(TPodcastItem const& item)
{
  return (item.m_flags & TPodcastItem::EDisabled) == 0;
}
} // namespace

TPodcastItemMimeData::TPodcastItemMimeData(QObject* source, TPodcastItem const& item, int row)
    : m_source(source), m_item(item), m_row(row)
{
}

// Starts from an empty base because a QMimeData, being a QObject, cannot be copied; the formats
// are therefore carried over one level below.
TPodcastItemMimeData::TPodcastItemMimeData(TPodcastItemMimeData const& other)
    : TMimeData(), m_source(other.m_source), m_item(other.m_item), m_row(other.m_row)
{
  CopyMimeFormats(other, *this);
}

TPodcastItemMimeData::~TPodcastItemMimeData() = default;

std::unique_ptr<TMimeData> TPodcastItemMimeData::Clone() const
{
  return std::unique_ptr<TMimeData>(CreateClone());
}

TEpisodeModel::TEpisodeModel(TPodcastDoc* podcast, TPodcastView* window, QTableView* table)
    : TTableModel(window), m_podcast(podcast), m_window(window), m_table(table)
{
}

TEpisodeModel::~TEpisodeModel() = default;

// Without a podcast there are no rows. The row checks in data, setData and mimeData rely on this
// to keep them from using a null podcast.
int TEpisodeModel::rowCount(QModelIndex const& parent) const
{
  return parent.isValid() || !m_podcast ? 0 : m_podcast->GetItemCount();
}

int TEpisodeModel::columnCount(QModelIndex const&) const
{
  return 4;
}

QVariant TEpisodeModel::data(QModelIndex const& index, int role) const
{
  int const row = index.row();
  if (!index.isValid() || row < 0 || row >= rowCount())
    return {};
  TPodcastItem const& item = *m_podcast->GetItem(row);
  switch (role)
  {
  case Qt::DisplayRole:
    switch (index.column())
    {
    case 0:
      // Episodes are numbered from the bottom up: with 4 rows, row 1 is "Episode 3" and row 3 is
      // "Episode 1".
      return row == 0 ? QCoreApplication::translate("TEpisodeModel", "Feed")
                      : QCoreApplication::translate("TEpisodeModel", "Episode %1").arg(rowCount() - row);
    case 2:
      return m_podcast->GetItemDateText(row);
    case 3:
      return TextOf(item.m_title);
    default:
      return {};
    }
  case Qt::TextAlignmentRole:
    if (index.column() == 1)
      return int(Qt::AlignCenter);
    return {};
  case Qt::ForegroundRole:
    if (index.column() == 0)
      return ThemeTextColor(1);
    return {};
  case Qt::CheckStateRole:
    // The feed has no check box, since it cannot be disabled here. Column 1 has no display text
    // either, just the box.
    if (index.column() == 1 && row > 0)
      return int(IsEnabled(item) ? Qt::Checked : Qt::Unchecked);
    return {};
  default:
    return {};
  }
}

// Accepts only the check state of an episode's column 1. A value equal to the present state
// returns false and sends no signals.
bool TEpisodeModel::setData(QModelIndex const& index, QVariant const& value, int role)
{
  int const row = index.row();
  if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 1 || row < 1 || row >= rowCount())
    return false;
  TPodcastItem& item = *m_podcast->GetItem(row);
  // The flag stores the opposite of the box: checked means that EDisabled is clear.
  bool const checked = value.toInt() == Qt::Checked;
  if (checked == IsEnabled(item))
    return false;
  ++m_setDataDepth;
  if (checked)
    item.m_flags &= ~uint32_t(TPodcastItem::EDisabled);
  else
    item.m_flags |= TPodcastItem::EDisabled;
  emit dataChanged(index, index);
  // The feed's date may follow the most recent enabled episode.
  QModelIndex const feedDate = this->index(0, 2);
  emit dataChanged(feedDate, feedDate);
  --m_setDataDepth;
  // While a change is already pending, no further signal is sent, so several ticks in a row are
  // announced once.
  if (m_window && !m_window->IsMainChangePending())
  {
    m_window->SetMainChangePending(true);
    emit m_window->SignalChange(m_table ? m_table->currentIndex().row() : -1, 0);
  }
  return true;
}

Qt::ItemFlags TEpisodeModel::flags(QModelIndex const& index) const
{
  // The invalid index stands for the empty area below the rows; accepting drops there lets an
  // entry be dropped behind the last episode.
  if (!index.isValid())
    return Qt::ItemIsDropEnabled;
  if (index.row() < 0 || index.row() >= rowCount())
    return Qt::NoItemFlags;
  Qt::ItemFlags flags =
      Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
  if (index.column() == 1 && index.row() > 0)
    flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QVariant TEpisodeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation == Qt::Horizontal)
  {
    if (role == Qt::DisplayRole)
    {
      switch (section)
      {
      case 0:
        return QCoreApplication::translate("TEpisodeModel", "Item");
      case 1:
        return QCoreApplication::translate("TEpisodeModel", "Enabled");
      case 2:
        return QCoreApplication::translate("TEpisodeModel", "Date");
      case 3:
        return QCoreApplication::translate("TEpisodeModel", "Title");
      default:
        return QString();
      }
    }
    if (role == Qt::TextAlignmentRole)
      return int(section == 3 ? Qt::AlignLeft : Qt::AlignHCenter);
  }
  return TTableModel::headerData(section, orientation, role);
}

QStringList TEpisodeModel::mimeTypes() const
{
  return {QString::fromLatin1(kEpisodeFormat), QStringLiteral("text/plain")};
}

QMimeData* TEpisodeModel::mimeData(QModelIndexList const& indexes) const
{
  if (indexes.isEmpty())
    return nullptr;
  // Only the first index counts: a selected row yields an index per column, and one drag carries
  // one item.
  int const row = indexes.first().row();
  if (row < 0 || row >= rowCount())
    return nullptr;
  TPodcastItem const& item = *m_podcast->GetItem(row);
  auto* const data = new TPodcastItemMimeData(m_window, item, row);
  data->setData(QString::fromLatin1(kEpisodeFormat), QByteArray());
  data->setText(TextOf(item.m_title));
  return data;
}

bool TEpisodeModel::dropMimeData(QMimeData const* data, Qt::DropAction action, int row, int,
                                 QModelIndex const& parent)
{
  if (action == Qt::IgnoreAction)
    return true;
  // Only an entry of this process: plain text never becomes an episode.
  auto const* const entry = qobject_cast<TPodcastItemMimeData const*>(data);
  if (!entry || !entry->hasFormat(QString::fromLatin1(kEpisodeFormat)) || !m_podcast)
    return false;
  // A drop onto a cell gives its row through the parent; a drop between rows gives row itself, and
  // one on empty space gives -1.
  int t = parent.isValid() ? parent.row() : row;
  int const s = entry->GetRow();
  bool const sameWindow = m_window && entry->GetSource() == m_window;
  if (sameWindow)
  {
    // The last valid row. With 5 items n is 4, so a drop on empty space (-1) or behind the end (5)
    // goes to row 4.
    int const n = m_podcast->GetItemCount() - 1;
    if (t < 0)
      t = n;
    if (t <= 0)
    {
      // Row 0 belongs to the feed, so an episode dropped there lands in row 1, and the feed itself
      // does not move.
      t = 1;
      if (s == 0)
        return false;
    }
    else if (t <= n)
    {
      if (s == 0)
        return false;
    }
    else
    {
      t = n;
      if ((n == 0) != (s == 0))
        return false;
    }
    // Data of a row that is gone moves nothing.
    if (s < 0 || s > n)
      return false;
    m_podcast->MoveItem(s, t);
  }
  else
  {
    // Here a drop on empty space means one past the last row, which appends, whereas a move within
    // the window stops at the last row.
    if (t < 0)
      t = m_podcast->GetItemCount();
    // A feed may only land on the feed and an episode only among episodes; any other pairing is
    // refused.
    if ((t == 0) != (s == 0))
      return false;
    // The feed is overwritten in place, so the row count stays the same. An episode is inserted as
    // a new copy, and t becomes the row that InsertItem reports.
    if (s == 0)
      *m_podcast->GetItem(0) = entry->GetItem();
    else
      t = m_podcast->InsertItem(new TPodcastItem(entry->GetItem()), t, this);
  }
  // The raise and the lowering enclose the change of the current row and have to stay paired.
  if (m_window)
    m_window->RaiseLoadingDepth();
  if (m_table)
    m_table->setCurrentIndex(index(t, 0));
  if (m_window)
    m_window->LowerLoadingDepth();
  // The whole table is refreshed because episode numbers depend on row and row count, so one move
  // or insertion can change several of them.
  _NotifyAllDataChanged();
  return true;
}

Qt::DropActions TEpisodeModel::supportedDragActions() const
{
  return Qt::MoveAction;
}

Qt::DropActions TEpisodeModel::supportedDropActions() const
{
  return Qt::CopyAction | Qt::MoveAction;
}

// These four open up protected functions of Qt's model class to callers outside. Begin has to come
// before the item list changes and End after it, or attached views lose track of the rows.
void TEpisodeModel::BeginInsertRow(int row)
{
  beginInsertRows(QModelIndex(), row, row);
}

void TEpisodeModel::EndInsertRow()
{
  endInsertRows();
}

void TEpisodeModel::BeginRemoveRow(int row)
{
  // The row is both first and last, so one item goes at a time; it is numbered as before the
  // removal.
  beginRemoveRows(QModelIndex(), row, row);
}

void TEpisodeModel::EndRemoveRow()
{
  endRemoveRows();
}
