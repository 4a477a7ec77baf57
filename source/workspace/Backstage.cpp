#include "source/workspace/Backstage.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/files/TaggedValuePersistence.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/OpenDocuments.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TBackstagePage.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TSaveMode.h"
#include "platform/ambrel/TView.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/preferences/GeneralPref.h"
#include "source/preferences/TStyleSignals.h"
#include "source/render/ui/TBackstageExportPage.h"
#include "source/waveeditor/WaveStyleSignals.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/backstage/TBackstageImportPage.h"
#include "source/workspace/backstage/TBackstageInfoPage.h"
#include "source/workspace/backstage/TBackstageNewPage.h"
#include "source/workspace/backstage/TBackstageOpenPage.h"
#include "source/workspace/backstage/TBackstageOptionsPage.h"
#include "source/workspace/backstage/TBackstageSaveAllPage.h"
#include "source/workspace/backstage/TBackstageSaveAsPage.h"
#include "source/workspace/filebrowser/TFileBrowser.h"

#include <QCursor>
#include <QWidgetAction>

namespace
{
struct TSubPageKind
{
  int subPage;
  char const* name;
  int docType;
};
TSubPageKind const kSubPageKinds[] = {
    {1, "Wave", 1},
    {2, "AudioMontage", 2},
    {3, "Batch", 4},
    {4, "FileGroup", 1 << 30},
    {5, "Project", int(0x80000000u)},
    {6, "BasicAudioCd", 16},
    {7, "DvdAudio", 8},
    {8, "Script", 1 << 29},
    {9, "Podcast", 32},
    {10, "Render", 0},
};

void RunSaveAsCommand(TMainWorkspace* workspace)
{
  // The framework's save under a new name: the active document asks in the dialog the user
  // interface installed, then writes.
  TDocument* const document = workspace ? GetActiveDocument() : nullptr;
  if (!document || document->IsEditLocked())
    return;
  TSaveMode mode(2);
  document->UserSelectsNameAndSave(workspace, document->IsSavedInForeground(), mode, nullptr, QString());
}

void OpenFileMenu(TMainWorkspace* workspace)
{
  if (workspace)
    workspace->PopupOpenFileMenu(QCursor::pos());
}

TVarneloBackstageView* View()
{
  TMainWorkspace* const workspace = GetMainWorkspace();
  return workspace ? workspace->GetBackstageView() : nullptr;
}
} // namespace

TVarneloBackstageView::TVarneloBackstageView(QWidget* parent, QWidget* mainWindow, TRibbon* ribbon)
    : TBackstageView(parent, mainWindow, ribbon)
{
  // The pages in their list, with the framework's colour, position, style and context numbers.
  AddSeparator();
  m_pageOfKind[EBackstageInfo] = new TBackstageInfoPage(this);
  AddPage(m_pageOfKind[EBackstageInfo], TGroupSpec(3, 1, 13, 0));
  AddSeparator();
  m_pageOfKind[EBackstageNew] = new TBackstageNewPage(this);
  AddPage(m_pageOfKind[EBackstageNew], TGroupSpec(5, 6, 13, 0));
  m_pageOfKind[EBackstageOpen] = new TBackstageOpenPage(this);
  AddPage(m_pageOfKind[EBackstageOpen], TGroupSpec(5, 3, 13, 0));
  m_pageOfKind[EBackstageImport] = new TBackstageImportPage(this);
  AddPage(m_pageOfKind[EBackstageImport], TGroupSpec(5, 5, 13, 0));
  AddSeparator();
  m_pageOfKind[EBackstageSaveAs] = new TBackstageSaveAsPage(this);
  AddPage(m_pageOfKind[EBackstageSaveAs], TGroupSpec(4, 6, 13, 0));
  m_pageOfKind[EBackstageSaveAll] = new TBackstageSaveAllPage(this);
  m_saveAllAction = AddPage(m_pageOfKind[EBackstageSaveAll], TGroupSpec(4, 3, 13, 0));
  if (TDocManager* const manager = g_app ? &g_app->GetDocManager() : GetApplicationDocManager())
    connect(manager, &TDocManager::SignalDocumentUpdatedChangeStatus, this,
            &TVarneloBackstageView::_EnableSaveAllAction);
  m_pageOfKind[EBackstageRender] = new TBackstageExportPage(this);
  AddPage(m_pageOfKind[EBackstageRender], TGroupSpec(4, 5, 13, 0));
  AddSeparator();
  m_pageOfKind[EBackstagePreferences] = new TBackstageOptionsPage(this);
  AddPage(m_pageOfKind[EBackstagePreferences], TGroupSpec(5, 0, 13, 0));

  // A style change repaints the thumbnail of the audio file the backstage presents; the view is the
  // connections' context, so that they end with it.
  connect(&g_waveSignaler, &TWaveSignaler::SignalPossibleStyleSwitch, this,
          [this]() { CheckWaveThumbnail(); });
  // The application relays its style announcements here.
  connect(&GetWaveStyleSignals(), &TWaveStyleSignals::SignalUpdatedWaveStyle, this,
          [this](EChange) { CheckWaveThumbnail(); });
  connect(&GetWaveStyleSignals(), &TWaveStyleSignals::SignalUpdatedWaveStyleCondition, this,
          [this]() { CheckWaveThumbnail(); });
  connect(&g_montageSignaler, &TMontageSignaler::SignalPossibleStyleSwitch, this,
          [this]() { CheckMontageThumbnail(); });
  connect(&StyleSignals(), &TStyleSignals::SignalUpdatedMontageColors, this,
          [this]() { CheckMontageThumbnail(); });
}

void TVarneloBackstageView::_EnableSaveAllAction(QUuid const& changedDocSessionId)
{
  TDocManager* const manager = g_app ? &g_app->GetDocManager() : GetApplicationDocManager();
  TDocument* const document = manager ? manager->FindDocument(changedDocSessionId, false) : nullptr;
  auto* const action = qobject_cast<QWidgetAction*>(m_saveAllAction);
  auto* const page = action ? qobject_cast<TBackstagePage*>(action->defaultWidget()) : nullptr;
  if (!document || !isVisible() || !page)
    return;
  bool const enabled = document->IsChanged() || page->IsEnabledForContext(nullptr);
  if (action->isEnabled() != enabled)
    action->setEnabled(enabled);
}

void TVarneloBackstageView::CheckWaveThumbnail()
{
  QWidget* const host = GetMainWindow();
  if (host && host->isVisible() && qobject_cast<TWaveView*>(GetActiveView()))
    CallSlotAsync(this, "_RefreshThumbnail", 0);
}

void TVarneloBackstageView::CheckMontageThumbnail()
{
  QWidget* const host = GetMainWindow();
  if (host && host->isVisible() && qobject_cast<TMontageView*>(GetActiveView()))
    CallSlotAsync(this, "_RefreshThumbnail", 0);
}

QByteArray TVarneloBackstageView::GetDocTypeName(int subPage) const
{
  for (TSubPageKind const& kind : kSubPageKinds)
    if (kind.subPage == subPage)
      return QByteArray(kind.name);
  return QByteArray();
}

int TVarneloBackstageView::GetSubPageOfDocType(int docType) const
{
  for (TSubPageKind const& kind : kSubPageKinds)
    if (kind.docType != 0 && kind.docType == docType)
      return kind.subPage;
  return 0;
}

void TVarneloBackstageView::WriteState(TTaggedOutputStream& stream, long context, char const* tag,
                                       int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  TBackstageView::WriteState(stream, context, "bas", 0);
  QByteArray layout;
  if (IsSharedFileBrowserCreated())
    layout = GetSharedFileBrowser()->SaveLayout();
  else
    layout = g_sharedFileBrowserLayout;
  if (!layout.isEmpty())
    WriteState_QByteArray(layout, stream, context, "dsb", 0);
}

bool TVarneloBackstageView::RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  TBackstageView::RestoreState(stream, context, "bas", 0);
  g_sharedFileBrowserLayout.clear();
  RestoreState_QByteArray(g_sharedFileBrowserLayout, stream, context, "dsb", 0);
  return true;
}

TBackstagePage* TVarneloBackstageView::PageOfKind(int kind) const
{
  // 6 has no page.
  return kind >= 0 && kind < kNumKinds ? m_pageOfKind[kind] : nullptr;
}

TVarneloBackstageView* CreateBackstageView(QWidget* parent, QWidget* mainWindow, TRibbon* ribbon)
{
  return new TVarneloBackstageView(parent, mainWindow, ribbon);
}

void ShowBackstagePage(int kind, int subPage)
{
  TMainWorkspace* const workspace = GetMainWorkspace();
  TVarneloBackstageView* const view = View();
  if (kind == EBackstageSaveAs && g_useSaveDialogForShortcut)
  {
    RunSaveAsCommand(workspace);
    return;
  }
  if (kind == EBackstageOpen && g_useStandardOpenDialogForShortcut)
  {
    if (subPage == 0)
    {
      OpenFileMenu(workspace);
      return;
    }
    QByteArray const name = view ? view->GetDocTypeName(subPage) : QByteArray();
    TDocFactory* const factory = name.isEmpty() ? nullptr : TDocManager::FindFactory(name);
    if (factory && g_app)
    {
      LetUserOpenDocuments(g_app->GetDocManager(), workspace, factory, TFileName(), nullptr, false, nullptr,
                           true, factory->CanSelectSeveral(), 1);
      return;
    }
  }
  if (!view)
    return;
  if (!(kind == EBackstageNew && subPage >= 6 && subPage <= 9))
    view->_Show();
  // A kind without a page shows the view on the page it shows.
  TBackstagePage* const page = view->PageOfKind(kind);
  if (!page)
    return;
  view->SwitchToPage(page, false);
  page->ActivateSubPage(subPage, 0);
}

void ShowBackstageSaveAllForFileGroup(QUuid const& fileGroupKey)
{
  TVarneloBackstageView* const view = View();
  auto* const page =
      view ? static_cast<TBackstageSaveAllPage*>(view->PageOfKind(EBackstageSaveAll)) : nullptr;
  if (!page)
    return;
  view->_Show();
  view->SwitchToPage(page, false);
  page->ActivateSubPage(4, 0);
  // Only the group that asked: saving and closing then never reaches the documents of another.
  if (fileGroupKey.isNull())
    page->ShowAllFiles();
  else
    page->ShowFileGroup(fileGroupKey);
}
