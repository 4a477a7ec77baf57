// The frame both pages of the Markers window share: a tool menu bar holding one menu and a command
// bar above a table of marker rows with its fitted header. Main thread only.
#pragma once

#include "platform/ambrel/TTableView.h"

#include <QString>

class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

struct TMarkerTablePage
{
  QMenuBar* menuBar = nullptr;
  QMenu* menu = nullptr;
  QToolBar* commandBar = nullptr;
  TTableView* table = nullptr;
  TViewHorizontalHeader* header = nullptr;
};

// Lays the page out in a grid on the widget: the menu bar (its one menu titled menuTitle) and the
// command bar in the first row, the table over both columns below. The table keeps the keys of
// shortcutFlags from the window's shortcuts and selects whole rows.
TMarkerTablePage BuildMarkerTablePage(QWidget& page, QString const& menuBarName, QString const& menuName,
                                      QString const& menuTitle, QString const& tableName,
                                      TViewColumnInfoList const& columns, int shortcutFlags);
