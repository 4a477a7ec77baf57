// TWaveMarkerControl: the audio file page of the Markers window: its command bar, menu bar and the
// table of the focused audio file's markers. The table's selection and the markers' selected flags
// agree whichever side changes; one counter keeps the two directions from calling each other.
// Lives as long as the Markers window; main thread only.
#pragma once

#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TTableView.h"
#include "platform/ambrel/WidgetHelpers.h"
#include "source/documents/TPlaybackRequest.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QItemSelectionModel;
class QModelIndex;
class QToolBar;
class TDocument;
class TMarker;
class TWave;
class TWaveMarkerListModel;

class TWaveMarkerControl : public QWidget
{
  Q_OBJECT

public:
  static constexpr char const* kRegistryName = "WaveMarkerControlRegistry";
  // The keys the table keeps from the window's shortcuts.
  static constexpr int kShortcutFlags = 927;

  explicit TWaveMarkerControl(QWidget* parent = nullptr);
  ~TWaveMarkerControl() override;

  // The focused document changed: the table follows the new audio file, or empties.
  void FocusedDocumentChanged(TDocument* oldDocument, TDocument* document);
  TWave* GetDocument() const { return m_document; }
  TTableView* GetTable() const { return m_table; }
  QItemSelectionModel* GetSelectionModel() const { return m_selection; }
  TActionRegistry& GetActionRegistry() { return m_registry; }
  // The marker's row alone is selected and scrolled to its Name cell; false when it has no row.
  bool SelectMarkerById(int markerId);
  void ShowMarkerRow(int markerId);
  // The range played from a row: its marker to the next row's marker - 1, the last row to the end.
  std::pair<frame_t, frame_t> PlayRangeOfRow(int row) const;

public slots:
  void _ActCustomizeMarkerMenu();
  QString _Play(QString hint, EPlayRangeOptions mode);
  QString _Play(QString hint);
  void _MarkerChange();
  void _UpdatedSourceSelection();
  void _RowHeaderClicked(int row);
  void _OnUpdatedSelectionModel();
  void _OnCurrentMarkerChange(QModelIndex const& index);

protected:
  void showEvent(QShowEvent* event) override;

private:
  TActionRegistry m_registry;
  TTableViewMememtoMap m_topRows;
  QToolBar* m_commandBar = nullptr;
  TTableView* m_table = nullptr;
  TWaveMarkerListModel* m_model = nullptr;
  QItemSelectionModel* m_selection = nullptr;
  int m_reentrancy = 0;
  QPointer<TWave> m_document;
  TConnectionList m_documentConnections;
};
