// TMontageMarkerControl: the montage page of the Markers window: its command bar, menu bar and the
// table of the focused montage's markers (the montage's own TMarkerListModel). The table's selection
// and the markers' selected flags agree whichever side changes; a dynamic property on the model and a
// counter keep the two directions from calling each other. It installs what the headless model asks
// of a window. Lives as long as the Markers window; main thread only.
#pragma once

#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TTableView.h"
#include "platform/ambrel/WidgetHelpers.h"
#include "source/documents/TPlaybackRequest.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>

class QItemSelectionModel;
class QMenuBar;
class QModelIndex;
class QSortFilterProxyModel;
class QToolBar;
class TDocument;
class TMarkerListModel;
class TMontage;

class TMontageMarkerControl : public QWidget
{
  Q_OBJECT

public:
  static constexpr char const* kRegistryName = "MontageMarkerControlRegistry";
  static constexpr char const* kSyncingProperty = "_ambrel_NowSyncingModelAndTable";
  // The keys the table keeps from the window's shortcuts.
  static constexpr int kShortcutFlags = 927;

  explicit TMontageMarkerControl(QWidget* parent = nullptr);
  ~TMontageMarkerControl() override;

  // The focused document changed: the table shows the new montage's model, or none.
  void FocusedDocumentChanged(TDocument* oldDocument, TDocument* document);
  TMontage* GetMontage() const;
  TTableView* GetTable() const { return m_table; }
  TActionRegistry& GetActionRegistry() { return m_registry; }
  // The marker's row alone is selected and scrolled to its Name cell; false when it has no row.
  bool SelectMarkerById(int markerId);
  void ShowMarkerRow(int markerId);
  // The range played from a row: its marker to the next row's marker - 1, the last row to the
  // montage's length - 1.
  std::pair<frame_t, frame_t> PlayRangeOfRow(int row) const;

signals:
  // The first selected row after the table took the markers' selection; the table scrolls to it.
  void SignalWishRowVisible(int row);

public slots:
  void _ActCustomizeMontageMarkerMenu();
  void _UpdatedSourceSelection();
  QString _Play(QString hint, EPlayRangeOptions mode);
  QString _Play(QString hint);
  void _RowHeaderClicked(int row);
  void _OnUpdatedSelectionModel();
  void _OnCurrentMarkerChange(QModelIndex const& index);

protected:
  void showEvent(QShowEvent* event) override;

private:
  void Disconnect();

  TActionRegistry m_registry;
  TTableViewMememtoMap m_topRows;
  QToolBar* m_commandBar = nullptr;
  TTableView* m_table = nullptr;
  // The montage owns it; it may go before the focus moves on.
  QPointer<TMarkerListModel> m_model;
  QPointer<TDocument> m_document;
  TConnectionList m_connections;
  int m_reentrancy = 0;
};
