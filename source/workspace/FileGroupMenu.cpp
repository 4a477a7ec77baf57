#include "source/workspace/FileGroupMenu.h"

#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TPopupWidgetHandler.h"
#include "platform/ambrel/TProject.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QIcon>
#include <QListWidget>
#include <QPointer>
#include <QUuid>
#include <QVBoxLayout>

#include <climits>

namespace
{
// Icons not drawn yet leave the entry without one.
QIcon EntryIcon(char const* name)
{
  QString const address = QStringLiteral(":/icons/%1.png").arg(QLatin1String(name));
  return LazyFileIcon(address);
}

// The group of the key, or null when it went while a menu or dialog was open.
TFileGroup* GroupOf(QUuid const& key)
{
  return GetProject().FindFileGroup(key);
}
} // namespace

TFileGroupMenu CreateFileGroupContextMenu(TMainWorkspace& workspace, QWidget* parent, TFileGroup& group,
                                          bool recentFiles)
{
  TFileGroupMenu result;
  result.menu = std::make_unique<TMenu>(1, nullptr);
  TMenu& menu = *result.menu;
  TProject& project = GetProject();
  QUuid const key = group.GetKey();
  bool const hasFiles = !group.GetFileItems().isEmpty();
  bool const severalGroups = project.GetFileGroups().size() > 1;
  TMainWorkspace* const window = &workspace;
  QPointer<QWidget> const dialogParent(parent);

  struct TEntry
  {
    char const* icon;
    char const* title;
    bool enabled;
    char const* whatsThis;
    std::function<void()> command;
  };
  TEntry const entries[] = {
      {"save_all 16", QT_TRANSLATE_NOOP("TDocument", "Save Modified Files"), group.ExistsAnyChangedDocument(),
       QT_TRANSLATE_NOOP("QFile", "Save all the files modified in this group"),
       [key] { ShowBackstageSaveAllForFileGroup(key); }},
      {nullptr, QT_TRANSLATE_NOOP("TDocument", "Close All Files"), hasFiles,
       QT_TRANSLATE_NOOP("QFile", "Closes all the files that belong to this group"),
       [window, key] { UserWantsToCloseAllFilesInFileGroup(*window, GroupOf(key)); }},
      {nullptr, QT_TRANSLATE_NOOP("TDocument", "Select Files to Close..."), hasFiles,
       QT_TRANSLATE_NOOP("QFile", "Open a dialog to selectively close files from this group"),
       [window, key] { LetUserCloseSpecificFileGroupsInFileGroup(*window, GroupOf(key)); }},
      // The menu's own group, whichever group is active.
      {nullptr, QT_TRANSLATE_NOOP("TDocument", "Set Temporary Files to Permanent Files"),
       group.FindNumOutsideFiles() > 0,
       QT_TRANSLATE_NOOP("QFile", "Add to the project all files that are not yet part of it"),
       [key] { GetProject().MakeAllOutsideFilesPersistent(key); }},
      {nullptr, nullptr, false, nullptr, {}},
      {"cancel 16", QT_TRANSLATE_NOOP("TDocument", "Close and Remove from Project"), severalGroups,
       QT_TRANSLATE_NOOP("QFile", "Remove all files from the project and close file group"),
       [key] { GetProject().OnUserRequestToCloseFileGroup(GroupOf(key)); }},
      {nullptr, QT_TRANSLATE_NOOP("TDocument", "Remove Other File Groups from Project"), severalGroups,
       QT_TRANSLATE_NOOP("QFile", "Close all other groups and remove their files from the project"),
       [key] { GetProject().LetUserCloseAllFileGroupsBut(GroupOf(key)); }},
      {"rename 16", QT_TRANSLATE_NOOP("TDocument", "Rename..."), true,
       QT_TRANSLATE_NOOP("QFile", "Customize the File Group name"),
       [dialogParent, key] { GetProject().LetUserRenameFileGroup(dialogParent, GroupOf(key)); }},
      {"export 16", QT_TRANSLATE_NOOP("TDocument", "Export File Names..."),
       &group == project.GetActiveFileGroup(),
       QT_TRANSLATE_NOOP(
           "QFile",
           "Export all file names in a text file. This text file can later be imported as a file group."),
       // The Export page on its file-group sub-page.
       [] { ShowBackstagePage(5, 4); }},
  };
  for (TEntry const& entry : entries)
  {
    if (!entry.title)
    {
      menu.AddSeparator();
      continue;
    }
    QAction* const action = menu.AddAction(QCoreApplication::translate("TDocument", entry.title));
    if (entry.icon)
      action->setIcon(EntryIcon(entry.icon));
    action->setEnabled(entry.enabled);
    QString const help = QCoreApplication::translate("QFile", entry.whatsThis);
    action->setWhatsThis(help);
    action->setStatusTip(help);
    result.commands.insert(action, entry.command);
  }
  if (recentFiles)
  {
    menu.AddSeparator();
    // Every document type.
    TFileHistorian::UpdateFileMenu(workspace.GetActionRegistry(), &menu, INT_MAX, -1);
  }
  return result;
}

void ShowFileGroupContextMenu(QWidget* parent, TFileGroup* group, QPoint const& pos, bool recentFiles,
                              TPopupWidgetHandler* handler)
{
  TMainWorkspace* const workspace = GetMainWorkspace();
  if (!group || !workspace)
    return;
  TFileGroupMenu built = CreateFileGroupContextMenu(*workspace, parent, *group, recentFiles);
  if (handler && handler->GetWatchedWidget())
    handler->WatchExtraPopupWidget(built.menu.get());
  GetProject().SetContextFileGroupKey(group->GetKey());
  QAction* const chosen = built.menu->exec(pos);
  // A recent file's entry opens its file itself.
  auto const command = built.commands.find(chosen);
  if (command != built.commands.end() && command.value())
    command.value()();
}

void UserWantsToCloseAllFilesInFileGroup(TMainWorkspace& workspace, TFileGroup* group)
{
  if (group)
    GetProject().CloseFileItems(group->GetFileItems(), &workspace);
}

void LetUserCloseSpecificFileGroupsInFileGroup(TMainWorkspace& workspace, TFileGroup* group)
{
  if (!group || group->GetFileItems().isEmpty())
    return;
  QUuid const key = group->GetKey();
  QDialog dialog(&workspace);
  dialog.setObjectName(QStringLiteral("SelectFilesToClose"));
  dialog.setWindowTitle(QCoreApplication::translate("TDocument", "Select Files to Close"));
  auto* const list = new QListWidget(&dialog);
  for (TFileItem const* item : group->GetFileItems())
  {
    TDocument const* const document = item->GetDocument();
    if (!document)
      continue;
    auto* const row = new QListWidgetItem(document->GetTitle(), list);
    row->setData(Qt::UserRole, item->GetKey());
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(Qt::Checked);
  }
  auto* const buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* const layout = new QVBoxLayout(&dialog);
  layout->addWidget(list);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted)
    return;
  // The group may have changed while the dialog was open: close what is still there.
  TFileGroup* const now = GroupOf(key);
  if (!now)
    return;
  QList<TFileItem*> chosen;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked)
      if (TFileItem* item = now->FindFileItem(list->item(i)->data(Qt::UserRole).toUuid()))
        chosen << item;
  GetProject().CloseFileItems(chosen, &workspace);
}
