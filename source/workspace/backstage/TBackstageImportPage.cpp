/*
 * Builds the Import page and keeps its audio file entry in step with the document focus.
 * SetupNavigator creates the menu and connects the signals; opening the "Wave" folder leads to
 * ShowAudioFileSubPage, which puts the shared file browser into this page's stack. Because that
 * browser is shared, the page may disable it while no montage is active, but hideEvent has to
 * enable it again. The audio CD entry only forwards to the workspace's own command.
 */
#include "source/workspace/backstage/TBackstageImportPage.h"

#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TBackstageView.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/filebrowser/TFileBrowser.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("Backstage_Import", text);
}
} // namespace

void Ui::Backstage_Import::setupUi(QWidget* page)
{
  if (page->objectName().isEmpty())
    page->setObjectName(QStringLiteral("Backstage_Import"));
  page->resize(798, 655);
  page->setMinimumSize(637, 445);
  auto* const grid = new QGridLayout(page);
  grid->setSizeConstraint(QLayout::SetMinimumSize);
  grid->setContentsMargins(0, 0, 0, 0);
  // The call also fills m_menuPlaceHolder, which SetupNavigator needs later; setupUi therefore has
  // to run before it.
  m_menuParentWidget = TBackstagePage::CreateMenuColumn(page, &m_menuPlaceHolder);
  grid->addWidget(m_menuParentWidget, 0, 0);
  auto* const right = new QVBoxLayout;
  right->setSizeConstraint(QLayout::SetMinimumSize);
  right->setContentsMargins(9, 9, 9, 9);
  m_subPages = new QStackedWidget(page);
  m_subPages->setObjectName(QStringLiteral("m_subPages"));
  right->addWidget(m_subPages);
  grid->addLayout(right, 0, 1);
  grid->setColumnStretch(1, 1);
}

TBackstageImportPage::TBackstageImportPage(TBackstageView* view) : TBackstagePage(view, true)
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  setWindowTitle(Tr("Import"));
  SetPageIcon(Icon(QStringLiteral("import 16")));
  SetupNavigator();
}

TBackstageImportPage::~TBackstageImportPage() = default;

void TBackstageImportPage::SetupNavigator()
{
  SetupPageMenu(m_menuPlaceHolder, 202);
  TNavigatorMenu* const navigator = GetNavigator();
  QAction* const wave =
      navigator->AddStableFolder("Wave", QIcon(), Tr("Audio File to Montage"), TGroupSpec(45, 1),
                                 [this](QByteArray const& key) { ShowAudioFileSubPage(key); });
  // Off until OnNewFocusedDocument sees a montage take the focus. Without an edit area there is no
  // such signal, and the entry keeps this state.
  wave->setEnabled(false);
  if (TEditArea* const area = TEditArea::Instance())
    connect(area, &TEditArea::SignalNewFocusedDocument, this,
            [this](TDocument*, TDocument* document) { OnNewFocusedDocument(document); });
  navigator->AddSeparator();
  navigator->AddSeparator();
  QAction* const cd = navigator->AddStableAction("CD-Grabbing", Icon(QStringLiteral("grab_cd 16")),
                                                 Tr("Audio CD"), TGroupSpec(6, 1));
  // The entry follows the import command, which stays off until the audio CD import window exists.
  TMainWorkspace* const workspace = GetMainWorkspace();
  QAction* const command =
      workspace ? workspace->GetActionRegistry().GetAction("ActImportFromAudioCd") : nullptr;
  cd->setEnabled(command && command->isEnabled());
  // The entry is the context object of the connection, so Qt drops the connection when the entry
  // is destroyed and the lambda cannot reach a deleted action.
  if (command)
    connect(command, &QAction::changed, cd, [cd, command]() { cd->setEnabled(command->isEnabled()); });
  connect(cd, &QAction::triggered, this,
          [this]()
          {
            // The backstage is told to close before the command is triggered. The workspace is
            // looked up at the click rather than kept from the set-up.
            CloseBackstageView();
            if (TMainWorkspace* const main = GetMainWorkspace())
              main->GetActionRegistry().TriggerAction("ActImportFromAudioCd", 0);
          });
  navigator->AddSeparator();
  navigator->UpdateMenuWidth(true);
}

void TBackstageImportPage::OnNewFocusedDocument(TDocument* document)
{
  // The cast gives null for a null document as well, so losing the focus altogether counts as no
  // montage.
  bool const montage = qobject_cast<TMontage*>(document) != nullptr;
  if (QAction* const wave = GetNavigator()->FindFolderAction("Wave"))
    wave->setEnabled(montage);
  // The browser is touched only while this page shows it, since elsewhere its state is not this
  // page's concern. Asking whether it was created first means a mere focus change does not call
  // for it.
  if (isVisible() && GetNavigator()->GetActiveFolder() == "Wave" && IsSharedFileBrowserCreated())
    GetSharedFileBrowser()->setEnabled(montage);
}

void TBackstageImportPage::ShowAudioFileSubPage(QByteArray const& key)
{
  TFileBrowser* const browser = GetSharedFileBrowser();
  browser->SetBrowseMode(1);
  // addWidget makes the stack the browser's parent, so it runs only when the browser is not in
  // this stack already.
  if (m_subPages->indexOf(browser) < 0)
    m_subPages->addWidget(browser);
  m_subPages->setCurrentWidget(browser);
  browser->SetDocType(TDocManager::DocTypeOfKind(key));
  browser->FocusFileListLater();
  browser->setEnabled(g_montageSignaler.GetActiveView() != nullptr);
  // This method runs each time the folder opens, and the unique flag keeps repeated visits from
  // adding connections; Qt supports that flag only for member function slots, not for lambdas. The
  // queued flag lets the emitting call return before the backstage hides.
  if (GetBackstageView())
    connect(browser, &TFileBrowser::SignalUserStartsDragging, GetBackstageView(), &TBackstageView::_Hide,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

void TBackstageImportPage::ActivateSubPage(int subPage, int)
{
  // Only sub-page 1 exists here; other numbers leave the page as it is.
  if (subPage == 1)
    GetNavigator()->TriggerFolderAction("Wave", false);
}

void TBackstageImportPage::showEvent(QShowEvent* event)
{
  TNavigatorMenu* const navigator = GetNavigator();
  QByteArray folder = navigator->GetActiveFolder();
  QAction* const active = folder.isEmpty() ? nullptr : navigator->FindFolderAction(folder);
  // A remembered folder whose action is disabled is treated like no folder, and both cases fall
  // back to "Wave".
  if (active && !active->isEnabled())
    folder.clear();
  if (folder.isEmpty())
    folder = "Wave";
  // The folder opens even while no montage has the focus; its browser then stays disabled.
  navigator->TriggerFolderAction(folder, false);
  TBackstagePage::showEvent(event);
}

void TBackstageImportPage::hideEvent(QHideEvent* event)
{
  // Undoes the disabling done while no montage was active, so that the browser is usable wherever
  // it appears next.
  if (IsSharedFileBrowserCreated())
    GetSharedFileBrowser()->setEnabled(true);
  TBackstagePage::hideEvent(event);
}
