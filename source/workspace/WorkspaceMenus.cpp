// The main window's small menus of its own: "New File", "Open File" (with the recent files on every
// show) and the menu that opens files by document kind.
#include "source/workspace/TMainWorkspace.h"

#include "core/files/TFileName.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TMenu.h"
#include "source/workspace/filebrowser/FileBrowserFactories.h"

#include <QAction>
#include <QCoreApplication>

TMenu* TMainWorkspace::GetNewFileMenu()
{
  if (!m_newFileMenu)
  {
    m_newFileMenu = new TMenu(QString(), this);
    m_newFileMenu->AddSection(QCoreApplication::translate("TMainWorkspace", "New File"));
    // A command the registry lacks leaves a gap.
    for (char const* name : {"ActNewWave", "ActNewMontage", "ActNewPodcast"})
      if (QAction* const action = m_actionRegistry.Find(name))
        m_newFileMenu->addAction(action);
  }
  return m_newFileMenu;
}

TMenu* TMainWorkspace::GetOpenFileMenu()
{
  if (!m_openFileMenu)
  {
    m_openFileMenu = new TMenu(QString(), this);
    m_openFileMenu->AddSection(QCoreApplication::translate("TMainWorkspace", "Open File"));
    for (char const* name : {"ActOpenWave", "ActOpenMontage", "ActOpenPodcast", "ActOpenClipboardFiles"})
      if (QAction* const action = m_actionRegistry.Find(name))
        m_openFileMenu->addAction(action);
    connect(m_openFileMenu, &QMenu::aboutToShow, this,
            [this] { TFileHistorian::UpdateFileMenu(m_actionRegistry, m_openFileMenu, -1, -1); });
  }
  return m_openFileMenu;
}

void TMainWorkspace::PopupNewFileMenu(QPoint const& point)
{
  GetNewFileMenu()->popup(point);
}

void TMainWorkspace::PopupOpenFileMenu(QPoint const& point)
{
  GetOpenFileMenu()->popup(point);
}

TMenu* TMainWorkspace::CreateOpenByKindMenu(QWidget* parent, std::function<void(QStringList const&)> chosen)
{
  auto* const menu = new TMenu(QString(), parent);
  if (!chosen)
    return menu;
  for (char const* kind : {"Wave", "AudioMontage", "Podcast"})
  {
    TDocFactory* const factory = TDocManager::FindFactory(QByteArray(kind));
    if (!factory)
      continue;
    // The kind's title, as the factory gives it: the open dialog's filter starts with the same.
    QAction* const entry =
        menu->addAction(FactoryIcon(*factory), factory->GetDocumentType() + QStringLiteral("..."));
    entry->setData(QByteArray(kind));
    connect(entry, &QAction::triggered, menu,
            [this, kind, chosen]
            {
              // The factory may have gone while the menu was up.
              TDocFactory* const now = TDocManager::FindFactory(QByteArray(kind));
              if (!now)
                return;
              QStringList const files = TDocManager::LetUserSelectFileNames(
                  this, QCoreApplication::translate("UI", "Open"), *now, true, 1, now->GetOpenFolder());
              if (!files.isEmpty())
                chosen(files);
            });
  }
  return menu;
}
