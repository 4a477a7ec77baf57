/*
 * Builds the widgets of one marker table page and hands back plain pointers to them. Qt's parent
 * chain, which starts at the page, owns them all, so they die with the page and the caller must
 * not delete them. No model is set here.
 */
#include "source/markers/ui/MarkerTablePage.h"

#include "platform/ambrel/KeyboardServices.h"
#include "platform/ambrel/WidgetHelpers.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

TMarkerTablePage BuildMarkerTablePage(QWidget& page, QString const& menuBarName, QString const& menuName,
                                      QString const& menuTitle, QString const& tableName,
                                      TViewColumnInfoList const& columns, int shortcutFlags)
{
  TMarkerTablePage parts;
  auto* const grid = new QGridLayout(&page);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  parts.menuBar = new QMenuBar(&page);
  parts.menuBar->setObjectName(menuBarName);
  parts.menuBar->setProperty("_ambrel_ToolMenuBar", true);
  // Maximum stops the menu bar from growing past its size hint, so the command bar beside it takes
  // the rest of the row.
  parts.menuBar->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  parts.menu = parts.menuBar->addMenu(menuTitle);
  parts.menu->setObjectName(menuName);
  grid->addWidget(parts.menuBar, 0, 0);
  parts.commandBar = new QToolBar(&page);
  parts.commandBar->setMovable(false);
  parts.commandBar->setIconSize(QSize(16, 16));
  grid->addWidget(parts.commandBar, 0, 1);

  parts.table = new TTableView(&page);
  parts.table->setObjectName(tableName);
  SetWidgetBackgroundIcon(parts.table->viewport(), QStringLiteral("markers_multi 32"), 10);
  InstallShortcutOverrider(parts.table, shortcutFlags);
  parts.header = new TViewHorizontalHeader(columns, parts.table);
  parts.table->setHorizontalHeader(parts.header);
  parts.header->setStretchLastSection(true);
  parts.header->setSortIndicatorShown(true);
  // QTableView makes only its built-in header clickable; a header set in its place needs this
  // before it reports clicks on its columns.
  parts.header->setSectionsClickable(true);
  parts.header->setHighlightSections(false);
  // With 0, fitting a column to its contents measures only the visible rows, so the cost does not
  // grow with the number of markers.
  parts.header->setResizeContentsPrecision(0);
  parts.table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  parts.table->verticalHeader()->setDefaultSectionSize(parts.table->verticalHeader()->minimumSectionSize());
  parts.table->setWordWrap(false);
  parts.table->setTabKeyNavigation(true);
  parts.table->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->addWidget(parts.table, 1, 0, 1, 2);
  return parts;
}
