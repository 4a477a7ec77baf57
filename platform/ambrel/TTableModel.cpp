/*
 * Sends change notices for a whole table, a column or a row, counts model resets in progress, and
 * answers text colours through a provider function shared by the whole process.
 */
#include "platform/ambrel/TTableModel.h"

#include <atomic>

namespace
{
std::atomic<QColor (*)(int)> s_textColorProvider{nullptr};
} // namespace

TTableModel::TTableModel(QObject* parent) : QAbstractTableModel(parent) {}

TTableModel::~TTableModel() = default;

void TTableModel::_NotifyAllDataChanged()
{
  int const rows = rowCount();
  int const columns = columnCount();
  // An empty table has no valid corner indexes, so it sends nothing.
  if (rows > 0 && columns > 0)
    emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
}

void TTableModel::Emit_ColumnDataChanged(int column)
{
  int const rows = rowCount();
  if (rows > 0 && column >= 0 && column < columnCount())
    emit dataChanged(index(0, column), index(rows - 1, column));
}

void TTableModel::Emit_RowDataChanged(int row)
{
  int const columns = columnCount();
  if (columns > 0 && row >= 0 && row < rowCount())
    emit dataChanged(index(row, 0), index(row, columns - 1));
}

void TTableModel::EditorValueChanged(double) {}

void TTableModel::BeginResetModel()
{
  // Raised before beginResetModel and lowered after endResetModel, so IsResetting is true in slots
  // of both modelAboutToBeReset and modelReset.
  ++m_resetDepth;
  beginResetModel();
}

void TTableModel::EndResetModel()
{
  endResetModel();
  --m_resetDepth;
}

void TTableModel::_Reset()
{
  BeginResetModel();
  EndResetModel();
}

QColor TTableModel::ThemeTextColor(int index)
{
  if (QColor(*provider)(int) = s_textColorProvider.load())
    return provider(index);
  // Without a provider, index 3 is grey and every other index black.
  return index == 3 ? QColor(128, 128, 128) : QColor(Qt::black);
}

void TTableModel::SetThemeTextColorProvider(QColor (*provider)(int))
{
  s_textColorProvider.store(provider);
}
