// TWaveMarkerListModel: the audio file table of the Markers window: one row per shown marker of the
// document (icon, type, name, time, region length). Name and time edits change the markers in undo
// steps of the document. The model never owns a marker; its rows are rebuilt whenever the document's
// markers change. Main thread only.
#pragma once

#include "core/runtime/TPointerArray.h"
#include "platform/ambrel/TTableModel.h"
#include "source/documents/base/FrameTypes.h"

#include <QPointer>

#include <functional>

class QPoint;
class QWidget;
class TMarker;
class TWave;

class TWaveMarkerListModel : public TTableModel
{
  Q_OBJECT

public:
  // Click roles of the table's click delegate; 261-263 are the bounds of the time editor.
  static constexpr int kSelectRangeRole = 256;
  static constexpr int kClickRole = 257;
  static constexpr int kClickableRole = 260;
  static constexpr int kLowestValueRole = 261;
  static constexpr int kHighestValueRole = 262;
  static constexpr int kOriginRole = 263;

  explicit TWaveMarkerListModel(QObject* parent = nullptr);
  ~TWaveMarkerListModel() override;

  // Where the type menu of column 1 opens; the menu runner answers the chosen code (-1 none).
  void SetControl(QWidget* control);
  using TTypeMenuRunner = std::function<int(QWidget* parent, QPoint const& position)>;
  // The document whose markers are listed; null empties the table.
  void SetDocument(TWave* document);
  TWave* GetDocument() const { return m_document; }
  // Rows anew from the shown markers, sorted by the column (-1: the stored column and order).
  void Refresh(int column = -1);
  TMarker* MarkerAt(int row) const;
  // What the type menu of column 1 does: another type in the undo step "Change marker type" (its
  // family becomes shown), or the marker and its region partner deleted ("Delete marker"). The rows
  // are rebuilt; false when nothing changed.
  bool ChangeMarkerType(int row, int type);
  bool DeleteMarker(int row);

  int rowCount(QModelIndex const& parent = QModelIndex()) const override;
  int columnCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
  bool setData(QModelIndex const& index, QVariant const& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(QModelIndex const& index) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
  // The shown markers in list order.
  void GatherRows();
  frame_t TimeOrigin() const;
  bool SetName(TMarker* marker, QString const& name);
  bool SetTime(int row, TMarker* marker, QVariant const& value);
  void SortRows(int column, int order);
  void MarkCommitted();
  // The click roles: play from the marker (column 0), the type menu (1), show the region (4).
  bool Click(int row, int column, QVariant const& value);

  QPointer<QWidget> m_control;
  TTypeMenuRunner m_typeMenu;
  QPointer<TWave> m_document;
  TPointerArray<TMarker> m_rows;
  int32_t m_sortColumn = 3;
  int32_t m_sortOrder = 0;
  int32_t m_insideSetData = 0;
};
