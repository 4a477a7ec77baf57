/*
 * Hosts the audio file and montage marker pages in one stack and shows the one that fits the
 * focused document. A focus change from the edit area reaches two slots: one turns the page, the
 * other passes the old and new document to both pages. The constructor runs the same two steps by
 * hand for a document that already has the focus. Code elsewhere reaches the audio file page
 * through the window manager's registered panel.
 */
#include "source/markers/ui/TMarkersControl.h"

#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/documents/TWave.h"
#include "source/markers/ui/TWaveMarkerControl.h"
#include "source/markers/ui/TWaveMarkerListModel.h"
#include "source/montage/TMontage.h"
#include "source/montage/ui/TMontageMarkerControl.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// 0 stands for no document or one without a factory, and matches neither page.
int DocTypeOf(TDocument const* document)
{
  return document && document->GetFactory() ? document->GetFactory()->GetDocType() : 0;
}

TMarkersControl* RegisteredMarkersControl()
{
  // The workspace's own window manager is preferred; the global one serves while there is no
  // workspace. The cast also turns an unregistered panel into null.
  TMainWorkspace* const workspace = GetMainWorkspace();
  TWindowManager* const manager = workspace ? &workspace->GetWindowManager() : g_windowManager;
  return manager ? qobject_cast<TMarkersControl*>(manager->RegisteredTabPanel(TMarkersControl::kPanelName))
                 : nullptr;
}
} // namespace

TMarkersControl::TMarkersControl(QWidget* parent) : TToolPanel(parent)
{
  setObjectName(QLatin1String(kPanelName));
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The panel's own minimum holds, not its table's.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  m_pages = new QStackedWidget(this);
  // The tables scroll inside the panel's own floor.
  m_pages->setMinimumSize(1, 1);
  m_wavePage = new TWaveMarkerControl(m_pages);
  m_montagePage = new TMontageMarkerControl(m_pages);
  // The order of adding gives the indices: the audio file page must be 0 and the montage page 1,
  // as kWavePage and kMontagePage say.
  m_pages->addWidget(m_wavePage);
  m_pages->addWidget(m_montagePage);
  layout->addWidget(m_pages);
  SetTabPanelDescription({kPanelName,
                          QCoreApplication::translate("TMarkersControl", "<color1>MARKERS</color1>"),
                          Icon(QStringLiteral("markers_multi 12")), kDockFeatures});
  if (TMainWorkspace* const workspace = GetMainWorkspace())
  {
    if (TEditArea* const area = workspace->GetEditArea())
    {
      // Qt calls slots in the order they were connected, so the fitting page is in front before
      // the pages take up the document.
      connect(area, &TEditArea::SignalNewFocusedDocument, this, &TMarkersControl::_ActivatedDocument);
      connect(area, &TEditArea::SignalNewFocusedDocument, this, &TMarkersControl::_OnNewFocusedDocument);
    }
  }
  // Opened later than the document got the focus: it shows that document at once.
  if (TView* const view = GetActiveView())
  {
    _ActivatedDocument(nullptr, view->GetDocument());
    _OnNewFocusedDocument(nullptr, view->GetDocument());
  }
}

TMarkersControl::~TMarkersControl() = default;

void TMarkersControl::SelectWaveMarkerById(int markerId)
{
  m_wavePage->SelectMarkerById(markerId);
}

void TMarkersControl::SelectMontageMarkerById(int markerId)
{
  m_montagePage->SelectMarkerById(markerId);
}

QSize TMarkersControl::sizeHint() const
{
  return QSize(600, 200);
}

QSize TMarkersControl::minimumSizeHint() const
{
  // The table scrolls: beyond its floor the window leaves the room to the documents, so that the
  // main window fits a laptop's screen.
  QScreen const* const shownOn = screen();
  // Without a screen, 1024 stands in and gives the higher floor of 120.
  return QSize(400, MinimumHeightForScreen(shownOn ? shownOn->availableSize().height() : 1024));
}

int TMarkersControl::MinimumHeightForScreen(int availableHeight)
{
  // A screen with 768 usable rows gives 90; one with exactly 800 already gives 120.
  return availableHeight < 800 ? 90 : 120;
}

void TMarkersControl::SetDefaultFocus()
{
  if (m_pages->currentIndex() != kWavePage)
  {
    m_montagePage->GetTable()->setFocus();
    return;
  }
  TTableView* const table = m_wavePage->GetTable();
  table->setFocus();
  QAbstractItemModel* const model = table->model();
  // Gives the keyboard a starting cell in the first row without selecting it, since NoUpdate
  // leaves the selection alone. An existing current cell is kept, and an empty table has no cell
  // to offer.
  if (model && !table->currentIndex().isValid() && model->rowCount() > 0)
    table->selectionModel()->setCurrentIndex(model->index(0, 2), QItemSelectionModel::NoUpdate);
}

void TMarkersControl::_ActivatedDocument(TDocument*, TDocument* document)
{
  int const type = DocTypeOf(document);
  // A montage made from files has no factory of its own.
  if (type == 2 || qobject_cast<TMontage*>(document))
    m_pages->setCurrentIndex(kMontagePage);
  else if (type == 1)
    m_pages->setCurrentIndex(kWavePage);
}

void TMarkersControl::_OnNewFocusedDocument(TDocument* oldDocument, TDocument* document)
{
  // Both pages are told, the hidden one too, so neither holds on to the old document when the page
  // is turned later.
  m_wavePage->FocusedDocumentChanged(oldDocument, document);
  m_montagePage->FocusedDocumentChanged(oldDocument, document);
}

TWaveMarkerControl* GetWaveMarkerControl()
{
  TMarkersControl* const markers = RegisteredMarkersControl();
  return markers ? markers->GetWavePage() : nullptr;
}
