#include "source/montage/MontageModels.h"

#include "source/montage/TMontage.h"

TMarkerListModel::TMarkerListModel(TMontage* montage, QObject* parent)
    : QAbstractTableModel(parent), m_montage(montage)
{
}

int TMarkerListModel::rowCount(QModelIndex const& parent) const
{
  // The montage keeps no markers yet.
  (void)parent;
  return 0;
}

int TMarkerListModel::columnCount(QModelIndex const& parent) const
{
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant TMarkerListModel::data(QModelIndex const&, int) const
{
  return {};
}

TClipListModel::TClipListModel(TMontage* montage, QObject* parent)
    : QAbstractTableModel(parent), m_montage(montage)
{
}

int TClipListModel::rowCount(QModelIndex const& parent) const
{
  return parent.isValid() || !m_montage ? 0 : static_cast<int>(m_montage->GetClips().size());
}

int TClipListModel::columnCount(QModelIndex const& parent) const
{
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant TClipListModel::data(QModelIndex const&, int) const
{
  return {};
}

Qt::DropActions TClipListModel::supportedDragActions() const
{
  return Qt::CopyAction | Qt::MoveAction;
}
