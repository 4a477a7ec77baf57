/*
 * Shows the markers of the focused montage in a table and keeps three things in step: the table's
 * selection, the selected flag of each marker and the montage's focused marker.
 * FocusedDocumentChanged() puts the montage's marker model and that model's own selection model
 * into the table and connects them. From then on one slot carries flags to the table and another
 * carries the table's selection back to the flags, with a shared mark on the model to stop them
 * from answering each other. The model calls back into the window through static hooks, which find
 * the control through a single pointer.
 */
#include "source/montage/ui/TMontageMarkerControl.h"

#include "platform/ambrel/KeyboardServices.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "source/markers/TMarkerSequence.h"
#include "source/markers/ui/MarkerTablePage.h"
#include "source/markers/ui/MarkerTypeLists.h"
#include "source/montage/IMontageWindow.h"
#include "source/montage/MontageModels.h"
#include "source/montage/TMontage.h"
#include "source/preferences/ui/ValueEditControls.h"
#include "source/transport/Playback.h"
#include "source/transport/PlaybackRequests.h"
#include "source/transport/ui/PlayActions.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/TTimeFormatSupplier.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace
{
// The control the hooks speak to: the one constructed last, or null once it is destroyed.
TMontageMarkerControl* s_control = nullptr;

QString Tr(char const* text)
{
  return QCoreApplication::translate("TMontageMarkerControl", text);
}

TViewColumnInfoList MontageMarkerColumns()
{
  // Play and type symbols fit their contents, the name takes what is left.
  return {{0, 1, 3, 0, 0}, {1, 1, 3, 0, 1}, {2, 1, 0, 0, 1}, {3, 1, 3, 0, 1},
          {4, 1, 1, 0, 1}, {5, 1, 1, 0, 1}, {6, 1, 3, 0, 1}};
}

QVariant Tinted(QString const& name)
{
  return QVariant(Pixmap(name, TTableModel::ThemeTextColor(0), EColorizeFill));
}

// The hooks capture no control but look at s_control when called, so those that need the table can
// answer with null or -1 when there is none.
void InstallModelHooks()
{
  TMarkerListWindowHooks hooks;
  hooks.selection = [](TMarkerListModel const& model, QSortFilterProxyModel** proxy, QAbstractItemView** view)
  {
    if (!s_control)
      return static_cast<QItemSelectionModel*>(nullptr);
    TTableView* const table = s_control->GetTable();
    auto* const filter = qobject_cast<QSortFilterProxyModel*>(table->model());
    // The model asking may not be the one on display. Its selection is handed out only if the
    // table shows it directly or through a proxy.
    if (table->model() != &model && !(filter && filter->sourceModel() == &model))
      return static_cast<QItemSelectionModel*>(nullptr);
    // This is null when the table shows the model without a proxy, which tells the caller that no
    // row mapping is needed.
    if (proxy)
      *proxy = filter;
    if (view)
      *view = table;
    return table->selectionModel();
  };
  hooks.playSymbol = []
  {
    // Made at the first call and then kept. It cannot be made at program start, because pixmaps
    // need a running application object.
    static QVariant const symbol = Tinted(QStringLiteral("play_play"));
    return symbol;
  };
  hooks.headerIcon = []
  {
    static QVariant const icon = QVariant(Icon(QStringLiteral("speaker_itemviewheader 16")));
    return icon;
  };
  hooks.typeIcon = [](int type) { return QVariant(MarkerTypeIcon(type)); };
  hooks.bindingSymbol = [](int kind)
  {
    static QVariant const symbols[] = {Tinted(QStringLiteral("marker_bind_left 16")),
                                       Tinted(QStringLiteral("marker_bind_right 16")),
                                       Tinted(QStringLiteral("marker_bind_audio 16"))};
    // Kinds 1 to 3 use symbols 0 to 2; any other kind gets an empty value and so no symbol.
    return kind >= 1 && kind <= 3 ? symbols[kind - 1] : QVariant();
  };
  hooks.typeMenu = [](TMarkerListModel const& model, int row) -> int
  {
    // Only a directly shown model is served: visualRect() below needs an index of the table's own
    // model, and model.index() would not be one behind a proxy.
    if (!s_control || s_control->GetTable()->model() != &model)
      return -1;
    TTableView* const table = s_control->GetTable();
    QRect const cell = table->visualRect(model.index(row, 1));
    return ExecMarkerTypeMenu(GetMainWorkspace(), table->viewport()->mapToGlobal(cell.bottomLeft()));
  };
  hooks.play = [](TMontage& montage, frame_t position)
  {
    SetLastPlayResult(InvokePlayOnFocusedViewText(EPlayRangeNone));
    if (auto const& play = GetPlayActionServices().play)
      play(&montage, 4, position);
  };
  hooks.showRange = [](TMontage& montage, frame_t start, frame_t end)
  {
    if (IMontageWindow* const window = montage.GetWindow())
      window->SetVisibleRange(start, end, 20, false);
  };
  hooks.deleteSelected = [](TMontage& montage)
  {
    std::vector<int32_t> ids;
    // The ids are gathered first and deleted in one call, so nothing is removed while the
    // selection is being read.
    montage.CollectSelectedMarkerIds(ids);
    if (!ids.empty())
      montage.DeleteMarkers(ids);
  };
  TMarkerListModel::SetWindowHooks(std::move(hooks));
}

// The source row of a table index (through the proxy when there is one).
int SourceRow(QAbstractItemModel const* shown, QModelIndex const& index)
{
  // Table rows and model rows differ only behind a proxy. Code that turns a table index into a
  // marker has to pass through here.
  auto const* const filter = qobject_cast<QSortFilterProxyModel const*>(shown);
  return filter ? filter->mapToSource(index).row() : index.row();
}
} // namespace

TMontageMarkerControl::TMontageMarkerControl(QWidget* parent) : QWidget(parent), m_registry(this)
{
  setObjectName(QStringLiteral("MontageMarkerControl"));
  m_registry.SetName(QString::fromLatin1(kRegistryName));
  RegisterActionRegistry(&m_registry);
  TMarkerTablePage const page = BuildMarkerTablePage(
      *this, QStringLiteral("MenuBarMontageMarkers"), QStringLiteral("MontageMarkers"), Tr("Markers"),
      QStringLiteral("MontageMarkerTable"), MontageMarkerColumns(), kShortcutFlags);
  m_commandBar = page.commandBar;
  m_table = page.table;
  TViewHorizontalHeader* const header = page.header;
  m_table->setSortingEnabled(true);

  // Columns 0 and 1 act like buttons and react to the press itself; column 4 waits for a double
  // click or Return, so a single click there only selects.
  auto* const clicks = new TClickItemDelegate(
      TClickItemDelegate::EClickOnPress | TClickItemDelegate::EClickOnDoubleClick, this);
  m_table->setItemDelegateForColumn(0, clicks);
  m_table->setItemDelegateForColumn(1, clicks);
  m_table->setItemDelegateForColumn(4, new TClickItemDelegate(TClickItemDelegate::EClickOnDoubleClick |
                                                                  TClickItemDelegate::EActivateOnReturn,
                                                              this));
  TTimeFormatSupplier* const formats = FindTimeFormatSupplier(GetMainWorkspace());
  m_table->setItemDelegateForColumn(
      3, new TTimeEditDelegate(m_table, TTimeEditControl::k_audioPosition, formats, this));
  m_table->setItemDelegateForColumn(
      6, new TTimeEditDelegate(m_table, TTimeEditControl::k_audioRange, formats, this));
  // The column edited as an audio position starts as the ascending sort column, so markers first
  // appear in time order.
  header->setSortIndicator(3, Qt::AscendingOrder);

  connect(GetViewHelper(m_table), &TViewHelper::SignalSelectionModelNeedsRefresh, this,
          &TMontageMarkerControl::_UpdatedSourceSelection);
  connect(m_table->verticalHeader(), &QHeaderView::sectionClicked, this,
          &TMontageMarkerControl::_RowHeaderClicked);
  connect(this, &TMontageMarkerControl::SignalWishRowVisible, m_table, &TTableView::MakeRowVisible);
  setWhatsThis(QCoreApplication::translate("TWaveMarkerControl", "Markers window") +
               QStringLiteral(" (marker_window.html)"));
  // Set only now that m_table exists, because the hooks use the table without checking it.
  s_control = this;
  InstallModelHooks();
}

TMontageMarkerControl::~TMontageMarkerControl()
{
  Disconnect();
  // If another control has been made since, the pointer and the hooks belong to it and must
  // survive this one.
  if (s_control == this)
  {
    s_control = nullptr;
    TMarkerListModel::SetWindowHooks({});
  }
}

TMontage* TMontageMarkerControl::GetMontage() const
{
  return qobject_cast<TMontage*>(m_document.data());
}

// Covers the connections to the current model only; those made in the constructor last as long as
// the control.
void TMontageMarkerControl::Disconnect()
{
  m_connections.DisconnectAll();
}

// Moves the table from one document to the next. The order matters: the old model is disconnected
// and its scroll position stored while it is still in the table, then the new model goes in, and
// only then are the slots connected, so that the swap itself does not trigger them.
void TMontageMarkerControl::FocusedDocumentChanged(TDocument* oldDocument, TDocument* document)
{
  if (GetMontage())
  {
    Disconnect();
    m_topRows.StoreTopIndexForTable(m_document.data(), m_table);
  }
  else if (oldDocument)
    m_topRows.StoreTopIndexForTable(oldDocument, m_table);
  auto* const montage = qobject_cast<TMontage*>(document);
  m_document = montage;
  m_model = montage ? montage->GetMarkerListModel() : nullptr;
  // A document that is no montage leaves the table empty.
  if (!m_model)
  {
    m_table->setModel(nullptr);
    return;
  }
  m_model->Refresh();
  // setModel() gives the view a selection model of its own, which the view does not delete when
  // another replaces it. Comparing with the one from before shows whether a new one was really
  // made, and only that one is deleted, never the model's own.
  QItemSelectionModel* const made = m_table->selectionModel();
  m_table->setModel(m_model);
  QItemSelectionModel* const ownedByView = m_table->selectionModel();
  m_table->setSelectionModel(m_model->GetOwnSelectionModel());
  if (ownedByView != made && ownedByView != m_model->GetOwnSelectionModel())
    ownedByView->deleteLater();
  m_connections << connect(m_model, &QAbstractItemModel::modelReset, this,
                           &TMontageMarkerControl::_UpdatedSourceSelection)
                << connect(m_model, &TMarkerListModel::SignalMarkerSelection, this,
                           &TMontageMarkerControl::_UpdatedSourceSelection)
                << connect(m_model, &TTableModel::SignalSorted, this,
                           &TMontageMarkerControl::_UpdatedSourceSelection)
                << connect(m_model->GetOwnSelectionModel(), &QItemSelectionModel::selectionChanged, this,
                           &TMontageMarkerControl::_OnUpdatedSelectionModel)
                << connect(m_model->GetOwnSelectionModel(), &QItemSelectionModel::currentChanged, this,
                           &TMontageMarkerControl::_OnCurrentMarkerChange);
  // Selecting scrolls to the first selected marker, so the stored scroll position is restored
  // after it; the other way round it would be lost.
  _UpdatedSourceSelection();
  m_topRows.SetTopIndexForTable(montage, m_table);
}

bool TMontageMarkerControl::SelectMarkerById(int markerId)
{
  if (!m_model)
    return false;
  for (int row = 0; row < m_model->rowCount(); ++row)
  {
    if (m_model->MarkerAt(row)->GetId() != markerId)
      continue;
    // Selects the full row and drops the previous selection. The marker flags follow through
    // _OnUpdatedSelectionModel().
    m_table->selectionModel()->select(
        QItemSelection(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1)),
        QItemSelectionModel::ClearAndSelect);
    ShowMarkerRow(markerId);
    return true;
  }
  return false;
}

void TMontageMarkerControl::ShowMarkerRow(int markerId)
{
  if (!m_model)
    return;
  for (int row = 0; row < m_model->rowCount(); ++row)
    if (m_model->MarkerAt(row)->GetId() == markerId)
    {
      m_table->scrollTo(m_model->index(row, 2));
      return;
    }
}

// A marker's range runs to the frame before the next row's marker, or to the montage's last frame
// if there is none. With markers at 1000 and 5000 in a montage of 10000 frames the ranges are 1000
// to 4999 and 5000 to 9999. Without a marker or a montage the result is -1, -1.
std::pair<frame_t, frame_t> TMontageMarkerControl::PlayRangeOfRow(int row) const
{
  TMontage const* const montage = GetMontage();
  TMarker const* const marker = m_model ? m_model->MarkerAt(row) : nullptr;
  if (!marker || !montage)
    return {-1, -1};
  TMarker const* const next = m_model->MarkerAt(row + 1);
  return {marker->GetPosition(), next ? next->GetPosition() - 1 : montage->GetLength() - 1};
}

void TMontageMarkerControl::_ActCustomizeMontageMarkerMenu()
{
  // The framework has no command bar customisation yet ("Command Bar Buttons"); nothing to offer.
}

// Carries the markers' selected flags into the table. The property on the model marks the update
// as under way, and either slot returns at once when it finds it.
void TMontageMarkerControl::_UpdatedSourceSelection()
{
  if (!m_model || m_model->property(kSyncingProperty).isValid())
    return;
  TScopedDynamicProperty const syncing(m_model, kSyncingProperty);
  // The counter is needed besides the property: behind a proxy, _OnUpdatedSelectionModel() looks
  // for the property on the proxy and would not find it.
  ++m_reentrancy;
  QItemSelection selection;
  int first = -1;
  int const lastColumn = m_model->columnCount() - 1;
  for (int row = 0; row < m_model->rowCount(); ++row)
  {
    if (!m_model->MarkerAt(row)->IsSelected())
      continue;
    selection.select(m_model->index(row, 0), m_model->index(row, lastColumn));
    if (first < 0)
      first = row;
  }
  // All rows go in with one call, so listeners do not see a half-built selection.
  m_table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (first >= 0)
    emit SignalWishRowVisible(first);
  --m_reentrancy;
}

QString TMontageMarkerControl::_Play(QString hint, EPlayRangeOptions mode)
{
  // The current row is played, not the selected ones, which may be many or none. Without a current
  // row, -1 leads to an empty range.
  QModelIndex const current =
      m_table->selectionModel() ? m_table->selectionModel()->currentIndex() : QModelIndex();
  return PlayMarkerRowRange(GetMontage(),
                            PlayRangeOfRow(current.isValid() ? SourceRow(m_table->model(), current) : -1),
                            hint, mode);
}

QString TMontageMarkerControl::_Play(QString hint)
{
  return _Play(hint, EPlayRangeNone);
}

void TMontageMarkerControl::_RowHeaderClicked(int row)
{
  TMontage* const montage = GetMontage();
  TMarker const* const marker =
      m_model ? m_model->MarkerAt(SourceRow(m_table->model(), m_table->model()->index(row, 0))) : nullptr;
  if (marker && montage && montage->GetWindow())
    montage->GetWindow()->EnsureVisible(marker->GetPosition());
}

// Carries the table's selection back into the marker flags, the opposite way of
// _UpdatedSourceSelection().
void TMontageMarkerControl::_OnUpdatedSelectionModel()
{
  QAbstractItemModel* const shown = m_table->model();
  TMontage* const montage = GetMontage();
  if (m_reentrancy > 0 || !m_model || !montage || !shown || shown->property(kSyncingProperty).isValid())
    return;
  TScopedDynamicProperty const syncing(shown, kSyncingProperty);
  // Indexed by model row, not table row, so that the comparison with the markers below holds
  // behind a proxy too.
  std::vector<bool> marked(size_t(m_model->rowCount()), false);
  QItemSelectionModel* const selection = m_table->selectionModel();
  for (int row = 0; row < shown->rowCount(); ++row)
    if (selection->rowIntersectsSelection(row, QModelIndex()))
    {
      int const source = SourceRow(shown, shown->index(row, 0));
      if (source >= 0 && source < int(marked.size()))
        marked[size_t(source)] = true;
    }
  bool changed = false;
  for (int row = 0; row < m_model->rowCount(); ++row)
  {
    TMarker* const marker = m_model->MarkerAt(row);
    // Only flags that differ are written, so a selection that already matches the markers sends no
    // notification.
    if (marked[size_t(row)] == marker->IsSelected())
      continue;
    marked[size_t(row)] ? marker->AddFlags(EMarkerSelected) : marker->ClearFlags(EMarkerSelected);
    changed = true;
  }
  // One notification covers the whole change, however many markers it touched.
  if (changed)
    montage->SendNotification(44, 1);
}

void TMontageMarkerControl::_OnCurrentMarkerChange(QModelIndex const& index)
{
  // An invalid index, as when the current row goes away, clears the montage's focused marker.
  if (TMontage* const montage = GetMontage())
    montage->SetFocusedMarker(
        index.isValid() && m_model ? m_model->MarkerAt(SourceRow(m_table->model(), index)) : nullptr);
}

void TMontageMarkerControl::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  if (m_table->model())
    m_table->resizeColumnsToContents();
}
