// The table models of a montage's Markers window and Clip List window, made for one montage. Least
// forms: the columns and drag actions the windows are built on; rows and texts come with the windows.
// Main thread only.
#pragma once

#include <QAbstractTableModel>

class TMontage;

// One row per marker of the montage, seven columns.
class TMarkerListModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  static constexpr int kColumnCount = 7;

  explicit TMarkerListModel(TMontage* montage, QObject* parent = nullptr);

  int rowCount(QModelIndex const& parent = QModelIndex()) const override;
  int columnCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
  TMontage* GetMontage() const { return m_montage; }

private:
  TMontage* m_montage;
};

// One row per clip of the montage, six columns; rows are dragged by copy or move.
class TClipListModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  static constexpr int kColumnCount = 6;

  explicit TClipListModel(TMontage* montage, QObject* parent = nullptr);

  int rowCount(QModelIndex const& parent = QModelIndex()) const override;
  int columnCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
  Qt::DropActions supportedDragActions() const override;
  TMontage* GetMontage() const { return m_montage; }

private:
  TMontage* m_montage;
};
