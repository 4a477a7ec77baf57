// The context menu of a file group, which the project asks the main window for: saving, closing and
// selecting the group's files, making its outside files part of the project, removing groups,
// renaming the group and exporting its file names, optionally followed by the recent files. Every
// command acts on the group the menu was opened for. Main thread only.
#pragma once

#include <QHash>

#include <functional>
#include <memory>

class QAction;
class QPoint;
class QWidget;
class TFileGroup;
class TMainWorkspace;
class TMenu;
class TPopupWidgetHandler;

struct TFileGroupMenu
{
  std::unique_ptr<TMenu> menu;
  // The command of each entry, run once the menu has closed.
  QHash<QAction*, std::function<void()>> commands;
};

// The menu's entries with their states; parent: the rename dialog's parent.
TFileGroupMenu CreateFileGroupContextMenu(TMainWorkspace& workspace, QWidget* parent, TFileGroup& group,
                                          bool recentFiles);
// Shows the menu at the global position and runs the chosen command; nothing for a null group.
void ShowFileGroupContextMenu(QWidget* parent, TFileGroup* group, QPoint const& pos, bool recentFiles,
                              TPopupWidgetHandler* handler);

// Closes every file of the group (each may refuse).
void UserWantsToCloseAllFilesInFileGroup(TMainWorkspace& workspace, TFileGroup* group);
// Lets the user check the files of the group to close, then closes those.
void LetUserCloseSpecificFileGroupsInFileGroup(TMainWorkspace& workspace, TFileGroup* group);
