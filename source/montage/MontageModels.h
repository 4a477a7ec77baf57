// The table models of a montage's Markers window and Clip List window, made for one montage. The
// marker list is still its least form (columns only).
// Main thread only.
#pragma once

#include "platform/ambrel/TDropableItem.h"
#include "platform/ambrel/TModelEditorHandler.h"
#include "platform/ambrel/TTableModel.h"

#include "core/runtime/TEventSubscriber.h"
#include "source/documents/base/FrameTypes.h"

#include <QAbstractTableModel>
#include <QMimeData>
#include <QPersistentModelIndex>

#include <functional>
#include <memory>
#include <vector>

class QAbstractItemView;
class QItemSelectionModel;
class QSortFilterProxyModel;
class TClip;
class TClipListModel;
class TClipMoveState;
class TClipResizeState;
class TMontage;

class TMarker;
class TMarkerListModel;

// What the marker list asks of the Markers window (its view and proxy, the pixmaps, the type menu,
// the montage window's track area and delete command, the transport), which the window installs;
// without it the model serves alone.
struct TMarkerListWindowHooks
{
  // The selection model of the window's view while it shows the model (proxy and view set), else null.
  std::function<QItemSelectionModel*(TMarkerListModel const& model, QSortFilterProxyModel** proxy,
                                     QAbstractItemView** view)>
      selection;
  // The tinted play symbol, the icon of a marker type, the binding symbol of kind 1, 2 or 3.
  std::function<QVariant()> playSymbol;
  std::function<QVariant(int type)> typeIcon;
  std::function<QVariant(int kind)> bindingSymbol;
  // The speaker icon over the play column.
  std::function<QVariant()> headerIcon;
  // The type menu at the cell of the row: the chosen type, 31 "Delete", -1 none.
  std::function<int(TMarkerListModel const& model, int row)> typeMenu;
  // Plays the montage from the position (kind 4).
  std::function<void(TMontage& montage, frame_t position)> play;
  // The montage window's track area shows the range (inclusive).
  std::function<void(TMontage& montage, frame_t start, frame_t end)> showRange;
  // The montage window's command deleting the selected markers.
  std::function<void(TMontage& montage)> deleteSelected;
};

// One row per marker of the montage whose type is shown, seven columns: play, type, name, time,
// region length, bound clip, offset. Name, time and offset edits, the type menu and the Delete key
// become the montage's marker steps; the rows follow the montage's notifications.
class TMarkerListModel : public TTableModel, public TEventSubscriber
{
  Q_OBJECT

public:
  static constexpr int kColumnCount = 7;
  static constexpr int kClickRole = 257;
  static constexpr int kClickableRole = 260;
  static constexpr int kLowestValueRole = 261;
  static constexpr int kHighestValueRole = 262;
  static constexpr int kOriginRole = 263;

  explicit TMarkerListModel(TMontage* montage, QObject* parent = nullptr);
  ~TMarkerListModel() override;

  static void SetWindowHooks(TMarkerListWindowHooks hooks);

  int rowCount(QModelIndex const& parent = QModelIndex()) const override;
  int columnCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
  bool setData(QModelIndex const& index, QVariant const& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(QModelIndex const& index) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  void OnNotification(int event, long value, double number, void* data, TEventPublisher* publisher,
                      int extra) override;

  // The rows anew from the shown markers, sorted by the column and order.
  void Refresh(int column, Qt::SortOrder order);
  void Refresh() { Refresh(m_sortColumn, Qt::SortOrder(m_sortOrder)); }
  // The window's view selection model when it shows this model (proxy and view with it), else the
  // model's own; both outputs may be null.
  QItemSelectionModel* GetSelectionModel(QSortFilterProxyModel** proxy, QAbstractItemView** view);
  QItemSelectionModel* GetOwnSelectionModel() const { return m_ownSelectionModel; }

  TMontage* GetMontage() const { return m_montage; }
  TMarker* MarkerAt(int row) const;
  bool IsInOrder(int column, Qt::SortOrder order) const;

signals:
  void SignalMarkerSelection();

private:
  void GatherRows();
  void SortRows(int column, int order);
  void RefreshColumn(int column);
  frame_t TimeOrigin() const;
  bool MoveFromValue(TMarker const& marker, QVariant const& value, bool offset);
  bool Click(int row, int column, QVariant const& value);

  QItemSelectionModel* m_ownSelectionModel;
  TMontage* m_montage;
  std::vector<TMarker*> m_rows;
  int32_t m_sortColumn = 3;
  int32_t m_sortOrder = 0;
};

// A row of a montage's clip list on its way to a drop: the in-process item of kind 2 whose pointer is
// the dragged clip (never followed before the receiver found it among its clips by id), with the
// process that made the item. Its format carries no bytes.
class TMontageDropableItem : public TDropableItem
{
  Q_OBJECT

public:
  static QString MimeType() { return QStringLiteral("application/MontageDropableItem"); }
  static constexpr int kClipKind = 2;

  // The source is the widget the drag starts from (none from the clip list).
  explicit TMontageDropableItem(TClip* clip, QObject* source = nullptr);

  TClip* GetClip() const { return static_cast<TClip*>(GetPointer()); }
  int32_t GetClipUid() const { return m_uid; }
  std::unique_ptr<TMimeData> Clone() const override;
  // Whether this process made the item (a pointer of another process means nothing here).
  bool IsFromThisProcess() const;

private:
  int32_t m_uid;
  qint64 m_processId;
};

// What the clip list asks of the Clip List window (its view and proxy, the view's editing state,
// the play symbol, the transport), which the window installs; without it the model serves alone.
struct TClipListWindowHooks
{
  // The selection model of the window's view while it shows the model (proxy and view set), else null.
  std::function<QItemSelectionModel*(TClipListModel const& model, QSortFilterProxyModel** proxy,
                                     QAbstractItemView** view)>
      selection;
  // Whether the window's view edits a cell.
  std::function<bool(QAbstractItemView* view)> isEditing;
  // The tinted "play_play" pixmap of the play column.
  std::function<QVariant()> playSymbol;
  // The speaker icon over the play column.
  std::function<QVariant()> headerIcon;
  // Plays the montage from the position (kind 4: from a position); preRoll: the click asked for it.
  std::function<void(TMontage& montage, frame_t position)> play;
};

// One row per listed clip of the montage (every clip, or the selected ones with "ssc"), six columns:
// play, name, start, end, length, comment. It keeps the row selection and the montage's clip
// selection equal, edits names and comments as undo steps and moves clips live from the Start, End
// and Length editors.
class TClipListModel : public TTableModel, public TModelEditorHandler, public TEventSubscriber
{
  Q_OBJECT

public:
  static constexpr int kColumnCount = 6;
  static constexpr int kClipPointerRole = 1256;

  explicit TClipListModel(TMontage* montage, QObject* parent = nullptr);
  ~TClipListModel() override;

  static void SetWindowHooks(TClipListWindowHooks hooks);

  int rowCount(QModelIndex const& parent = QModelIndex()) const override;
  int columnCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(QModelIndex const& index) const override;
  bool setData(QModelIndex const& index, QVariant const& value, int role = Qt::EditRole) override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(QModelIndexList const& indexes) const override;
  bool dropMimeData(QMimeData const* data, Qt::DropAction action, int row, int column,
                    QModelIndex const& parent) override;
  Qt::DropActions supportedDragActions() const override;
  Qt::DropActions supportedDropActions() const override;

  bool BeginEdit(QObject* editor, QModelIndex const& index, qint64* value) override;
  void EndEdit() override;
  void EditorValueChanged(double value) override;

  void OnNotification(int event, long value, double number, void* data, TEventPublisher* publisher,
                      int extra) override;

  // Lists the clips anew and sorts them by the column and order.
  void RebuildList(int column, Qt::SortOrder order);
  bool IsSortedBy(int column, Qt::SortOrder order) const;
  // The window's view selection model when it shows this model (proxy and view with it), else the
  // model's own; both outputs may be null.
  QItemSelectionModel* GetSelectionModel(QSortFilterProxyModel** proxy, QAbstractItemView** view);

  TMontage* GetMontage() const { return m_montage; }
  TClip* ClipAt(int row) const;
  int RowOfClip(TClip const* clip) const;
  bool IsCopyingSelectionIntoRows() const { return m_montageToListDepth > 0; }

  // Raised by the window while it copies the row selection into the montage or handles a change of
  // the current row.
  int m_listToMontageDepth = 0;
  int m_currentChangeDepth = 0;

public slots:
  void _UpdatedSourceSelection();
  void _Reset() override;

private:
  bool SetClipData(TClip& clip, int column, QVariant const& value, int role);
  void EndLiveStates();
  void Resort();
  // Every clip's pregap, against the clips of all tracks or of its own as "ShowPregapsGlobally" says.
  void UpdatePregaps();
  frame_t TimeOrigin() const;
  bool PlayFrom(frame_t position);
  bool IsActiveClip(TClip const* clip) const;

  QPersistentModelIndex m_editedIndex;
  std::unique_ptr<TClipMoveState> m_moveState;
  std::unique_ptr<TClipResizeState> m_resizeState;
  frame_t m_savedStart = 0;
  frame_t m_savedEnd = -1;
  QItemSelectionModel* m_ownSelectionModel;
  TMontage* m_montage;
  std::vector<TClip*> m_clips;
  int m_sortColumn = 2;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
  int m_montageToListDepth = 0;
  bool m_resortPending = false;
};
