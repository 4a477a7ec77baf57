/*
 * Sets up the marker table of the audio page and binds it to the focused audio file. The
 * constructor joins view, model, selection model and slots; from then on FocusedDocumentChanged
 * swaps the document together with its connections. A marker signal refills the model, and the
 * model's reset or sort signal makes _UpdatedSourceSelection select the rows again from the
 * markers' flags. A selection made in the table goes the other way, through
 * _OnUpdatedSelectionModel, and is then announced to the document's other views.
 */
#include "source/markers/ui/TWaveMarkerControl.h"

#include "platform/ambrel/KeyboardServices.h"
#include "source/documents/AudioEditorPane.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"
#include "source/markers/ui/MarkerTablePage.h"
#include "source/markers/ui/TWaveMarkerListModel.h"
#include "source/preferences/ui/ValueEditControls.h"
#include "source/transport/Playback.h"
#include "source/transport/PlaybackRequests.h"
#include "source/transport/ui/PlayActions.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/TTimeFormatSupplier.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>

#include <algorithm>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("TWaveMarkerControl", text);
}

int const kMarkerSelectionHint = 1008;

TViewColumnInfoList WaveMarkerColumns()
{
  // Play and type symbols fit their contents, the name takes what is left.
  return {{0, 1, 3, 0, 0}, {1, 1, 3, 0, 1}, {2, 1, 0, 0, 1}, {3, 1, 3, 0, 1}, {4, 1, 1, 0, 1}};
}
} // namespace

TWaveMarkerControl::TWaveMarkerControl(QWidget* parent) : QWidget(parent), m_registry(this)
{
  setObjectName(QStringLiteral("WaveMarkerControl"));
  m_registry.SetName(QString::fromLatin1(kRegistryName));
  RegisterActionRegistry(&m_registry);
  TMarkerTablePage const page = BuildMarkerTablePage(
      *this, QStringLiteral("MenuBarWaveMarkers"), QStringLiteral("WaveMarkers"), Tr("Markers"),
      QStringLiteral("WaveMarkerTable"), WaveMarkerColumns(), kShortcutFlags);
  m_commandBar = page.commandBar;
  m_table = page.table;
  TViewHorizontalHeader* const header = page.header;

  // Qt views do not own their column delegates, so each one is parented to this control. The
  // clicks they report are acted on in the model's Click: column 0 plays, column 1 opens the type
  // menu, column 4 shows the range.
  auto* const clicks = new TClickItemDelegate(
      TClickItemDelegate::EClickOnPress | TClickItemDelegate::EClickOnDoubleClick, this);
  m_table->setItemDelegateForColumn(0, clicks);
  m_table->setItemDelegateForColumn(1, clicks);
  m_table->setItemDelegateForColumn(3,
                                    new TTimeEditDelegate(m_table, TTimeEditControl::k_audioPosition,
                                                          FindTimeFormatSupplier(GetMainWorkspace()), this));
  m_table->setItemDelegateForColumn(4, new TClickItemDelegate(TClickItemDelegate::EClickOnDoubleClick |
                                                                  TClickItemDelegate::EActivateOnReturn,
                                                              this));

  m_model = new TWaveMarkerListModel(this);
  m_model->SetControl(this);
  m_selection = new QItemSelectionModel(m_model, this);
  // With no document yet this adds no rows; it records column 3 as the sort column that later
  // refreshes keep.
  m_model->Refresh(3);
  m_table->setModel(m_model);
  // setModel gives the view a selection model of its own, and setSelectionModel replaces it
  // without deleting it. It is therefore fetched between the two calls and disposed of here.
  QItemSelectionModel* const made = m_table->selectionModel();
  m_table->setSelectionModel(m_selection);
  if (made != m_selection)
    made->deleteLater();
  // Symbols, names and times fit their contents as they change; Length takes the rest.
  for (int column = 0; column < 4; ++column)
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  header->setStretchLastSection(true);
  // Set before sorting is enabled, because setSortingEnabled sorts at once by the column and order
  // the indicator shows.
  header->setSortIndicator(3, Qt::AscendingOrder);
  m_table->setSortingEnabled(true);

  connect(GetViewHelper(m_table), &TViewHelper::SignalSelectionModelNeedsRefresh, this,
          &TWaveMarkerControl::_UpdatedSourceSelection);
  // A reset empties the selection model without a selectionChanged signal, so the markers keep
  // their flags and the rows can be selected again from them. The selection model was connected to
  // the reset earlier and so has been emptied before this slot runs.
  connect(m_model, &QAbstractItemModel::modelReset, this, &TWaveMarkerControl::_UpdatedSourceSelection);
  connect(m_model, &TTableModel::SignalSorted, this, &TWaveMarkerControl::_UpdatedSourceSelection);
  connect(m_selection, &QItemSelectionModel::currentChanged, this,
          &TWaveMarkerControl::_OnCurrentMarkerChange);
  connect(m_selection, &QItemSelectionModel::selectionChanged, this,
          &TWaveMarkerControl::_OnUpdatedSelectionModel);
  connect(m_table->verticalHeader(), &QHeaderView::sectionClicked, this,
          &TWaveMarkerControl::_RowHeaderClicked);
  setWhatsThis(Tr("Markers window") + QStringLiteral(" (marker_window.html)"));
}

TWaveMarkerControl::~TWaveMarkerControl()
{
  // Qt itself would drop connections to this object only in the QObject destructor, when the
  // members its slots use are already gone.
  m_documentConnections.DisconnectAll();
}

// A document that is not an audio file gives a null wave, which empties the table. The scroll
// position of the file being left is stored first, while its rows are still in the table;
// refilling the model would lose it.
void TWaveMarkerControl::FocusedDocumentChanged(TDocument* oldDocument, TDocument* document)
{
  auto* const wave = qobject_cast<TWave*>(document);
  if (m_document)
  {
    m_documentConnections.DisconnectAll();
    m_topRows.StoreTopIndexForTable(m_document.data(), m_table);
  }
  else if (oldDocument)
    m_topRows.StoreTopIndexForTable(oldDocument, m_table);
  m_document = wave;
  if (!wave)
  {
    m_model->SetDocument(nullptr);
    return;
  }
  m_documentConnections
      << connect(wave, &TDocument::SignalDataChanged, this, &TWaveMarkerControl::_MarkerChange)
      << connect(wave, &TAudioObject::SignalMarkerUpdate, this, &TWaveMarkerControl::_MarkerChange)
      << connect(wave, &TWave::SignalMarkerSelection, this, &TWaveMarkerControl::_UpdatedSourceSelection);
  // A new time format changes only the texts of the cells, so the rows are redrawn without a reset
  // and keep order and selection.
  if (auto* const view = dynamic_cast<TWaveView*>(GetFirstEditorPane(wave)))
    m_documentConnections << connect(view, &TWaveView::SignalNewTimeFormat, m_model,
                                     [this](int) { m_model->_NotifyAllDataChanged(); });
  m_model->SetDocument(wave);
  // Must follow SetDocument: the reset there ends in _UpdatedSourceSelection, which scrolls to the
  // first selected marker, and the stored position has to win over that.
  m_topRows.SetTopIndexForTable(wave, m_table);
}

bool TWaveMarkerControl::SelectMarkerById(int markerId)
{
  if (!m_document)
    return false;
  // rowCount is 0 without a document and otherwise the number of gathered markers, so MarkerAt
  // gives a marker for each row of such a loop.
  for (int row = 0; row < m_model->rowCount(); ++row)
  {
    if (m_model->MarkerAt(row)->GetId() != markerId)
      continue;
    // The resulting selectionChanged runs _OnUpdatedSelectionModel, which sets this marker's flag
    // and clears those of the other rows.
    m_selection->select(
        QItemSelection(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1)),
        QItemSelectionModel::ClearAndSelect);
    ShowMarkerRow(markerId);
    return true;
  }
  return false;
}

void TWaveMarkerControl::ShowMarkerRow(int markerId)
{
  for (int row = 0; row < m_model->rowCount(); ++row)
  {
    if (m_model->MarkerAt(row)->GetId() == markerId)
    {
      m_table->scrollTo(m_model->index(row, 2));
      return;
    }
  }
}

std::pair<frame_t, frame_t> TWaveMarkerControl::PlayRangeOfRow(int row) const
{
  TMarker const* const marker = m_model->MarkerAt(row);
  if (!marker || !m_document)
    return {-1, -1};
  // Past the last row MarkerAt returns null, which selects the end of the file. With rows at 1000
  // and 5000 in a file of 8000 frames, row 0 gives 1000 to 4999 and row 1 gives 5000 to 7999.
  TMarker const* const next = m_model->MarkerAt(row + 1);
  return {marker->GetPosition(), next ? next->GetPosition() - 1 : m_document->GetLength() - 1};
}

void TWaveMarkerControl::_ActCustomizeMarkerMenu()
{
  // The framework has no command bar customisation yet ("Command Bar Buttons"); nothing to offer.
}

QString TWaveMarkerControl::_Play(QString hint, EPlayRangeOptions mode)
{
  // The row of the current cell counts, not the selection. Without a current cell, -1 leads
  // PlayRangeOfRow to return {-1, -1}.
  int const row = m_selection->currentIndex().isValid() ? m_selection->currentIndex().row() : -1;
  return PlayMarkerRowRange(m_document, PlayRangeOfRow(row), hint, mode);
}

QString TWaveMarkerControl::_Play(QString hint)
{
  return _Play(hint, EPlayRangeNone);
}

void TWaveMarkerControl::_MarkerChange()
{
  // Without effect while the model's own setData runs, since Refresh returns at once then; the
  // edit reports its changed cells itself.
  m_model->Refresh();
}

void TWaveMarkerControl::_UpdatedSourceSelection()
{
  // Not while the table's own selection is being copied to the markers.
  if (m_reentrancy > 0)
    return;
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
  // All rows go in with one call, so listeners see a single change. When no marker is selected,
  // the empty selection clears the table and nothing is scrolled.
  m_selection->select(selection, QItemSelectionModel::ClearAndSelect);
  if (first >= 0)
    m_table->MakeRowVisible(first);
  --m_reentrancy;
}

void TWaveMarkerControl::_RowHeaderClicked(int row)
{
  TMarker const* const marker = m_model->MarkerAt(row);
  IAudioEditorPane* const pane = m_document ? GetFirstEditorPane(m_document) : nullptr;
  if (marker && pane)
    pane->EnsureFrameVisible(marker->GetPosition(), -1);
}

void TWaveMarkerControl::_OnUpdatedSelectionModel()
{
  if (m_reentrancy > 0 || !m_document)
    return;
  ++m_reentrancy;
  bool changed = false;
  for (int row = 0; row < m_model->rowCount(); ++row)
  {
    TMarker* const marker = m_model->MarkerAt(row);
    // One selected cell is enough for the marker of that row to count as selected.
    bool const selected = m_selection->rowIntersectsSelection(row, QModelIndex());
    if (selected == marker->IsSelected())
      continue;
    selected ? marker->AddFlags(EMarkerSelected) : marker->ClearFlags(EMarkerSelected);
    changed = true;
  }
  // Announced once after the loop, and only if a flag differed. If rows 1 and 3 were flagged and
  // row 3 alone is now selected, only row 1's marker is altered and one notice goes out.
  if (changed)
  {
    m_document->NotifyViews(kMarkerSelectionHint);
    // This signal comes back to _UpdatedSourceSelection, so the counter may be lowered only after
    // it.
    emit m_document->SignalMarkerSelection();
  }
  --m_reentrancy;
}

void TWaveMarkerControl::_OnCurrentMarkerChange(QModelIndex const&)
{
  // An audio file has no focused marker.
}

void TWaveMarkerControl::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  // The rows can be refilled while the page is hidden, so the widths are taken anew at each show.
  m_table->resizeColumnsToContents();
}
