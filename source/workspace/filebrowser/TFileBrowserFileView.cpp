/*
 * Shows a folder as a flat, sortable table and derives its column widths from sample texts as well
 * as from the contents. Both resize methods end up in sizeHintForColumn, which takes the wider of
 * the two. The header menu consists of actions attached to the header, and their order in the
 * action group is what ties each one to its column. Column 0 stays out of that menu, so the menu
 * cannot hide it.
 */
#include "source/workspace/filebrowser/TFileBrowserFileView.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>

TFileBrowserFileView::TFileBrowserFileView(QWidget* parent) : QTreeView(parent)
{
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSortingEnabled(true);
  setTextElideMode(Qt::ElideMiddle);
  setEditTriggers(QAbstractItemView::EditKeyPressed);
  setContextMenuPolicy(Qt::CustomContextMenu);
  setDragDropMode(QAbstractItemView::DragOnly);
  header()->setSortIndicator(0, Qt::AscendingOrder);
  header()->setStretchLastSection(false);
  // With this policy the header shows its own action list as the context menu, which is why
  // RebuildHeaderMenu adds its actions to the header.
  header()->setContextMenuPolicy(Qt::ActionsContextMenu);
  // A precision of 0 measures only the rows in the visible area, so sizing a column does not walk
  // through a large folder.
  header()->setResizeContentsPrecision(0);
  connect(header(), &QHeaderView::sortIndicatorChanged, this, &TFileBrowserFileView::RebuildHeaderMenu);
}

TFileBrowserFileView::~TFileBrowserFileView() = default;

void TFileBrowserFileView::setModel(QAbstractItemModel* model)
{
  // The base call comes first because the sizing step asks the view's model for its columns.
  QTreeView::setModel(model);
  header()->reset();
  ResizeSectionsToHints();
}

// The cases follow the model's column order, so a reordered model needs them reordered too. The
// texts serve for measuring.
QString TFileBrowserFileView::SampleText(int column)
{
  switch (column)
  {
  case 0:
    return QString(26, QLatin1Char('w'));
  case 1:
    return QStringLiteral("128.88wGB");
  case 2:
    return QStringLiteral("Typew");
  case 3:
    return QStringLiteral("10/29/81w02:02PM");
  case 4:
    return QStringLiteral("44w000w");
  case 5:
    return QStringLiteral("Bitsww");
  case 6:
    return QStringLiteral("BwRatew");
  case 7:
    return QStringLiteral("140 mn 25 s");
  case 8:
    return QStringLiteral("Chw");
  default:
    return QString();
  }
}

int TFileBrowserFileView::sizeHintForColumn(int column) const
{
  QString const sample = SampleText(column);
  // A column without a sample gets -1, which loses to any real content width: contents of 80
  // pixels stay 80.
  int const sampleWidth = sample.isEmpty() ? -1 : QFontMetrics(font()).horizontalAdvance(sample);
  return qMax(QTreeView::sizeHintForColumn(column), sampleWidth);
}

void TFileBrowserFileView::startDrag(Qt::DropActions supportedActions)
{
  // Emitted before the base call, which runs the drag and returns only once it has ended;
  // listeners must know at the start.
  emit SignalUserStartsDragging();
  QTreeView::startDrag(supportedActions);
}

// Unlike ResizeSectionsToHints, this also takes the width of the column title into account, since
// resizeColumnToContents asks the header for its hint.
void TFileBrowserFileView::ResizeColumnsToContents()
{
  if (!model())
    return;
  int const columns = model()->columnCount(rootIndex());
  for (int i = 0; i < columns; ++i)
    if (!isColumnHidden(i))
      resizeColumnToContents(i);
}

void TFileBrowserFileView::ResizeSectionsToHints()
{
  if (!model())
    return;
  int const columns = model()->columnCount(rootIndex());
  for (int i = 0; i < columns; ++i)
    if (!isColumnHidden(i))
      header()->resizeSection(i, sizeHintForColumn(i));
}

void TFileBrowserFileView::ResetHeader()
{
  header()->reset();
  ResizeSectionsToHints();
}

void TFileBrowserFileView::RebuildHeaderMenu()
{
  if (!m_headerActions)
  {
    m_headerActions = new QActionGroup(this);
    m_headerActions->setExclusive(false);
    connect(m_headerActions, &QActionGroup::triggered, this, &TFileBrowserFileView::_ShowFilesTreeViewHeader);
  }
  // The list is a copy, so removing from the group does not disturb the loop. Deleting an action
  // also takes it off the header.
  for (QAction* const action : m_headerActions->actions())
  {
    m_headerActions->removeAction(action);
    delete action;
  }
  if (!model())
    return;
  int const columns = model()->columnCount(rootIndex());
  for (int i = 1; i < columns; ++i)
  {
    // Being created with the group as parent enrols the action in it. Since the loop starts at
    // column 1 and skips none, the action at index i - 1 belongs to column i.
    auto* const action = new QAction(m_headerActions);
    action->setCheckable(true);
    action->setChecked(!header()->isSectionHidden(i));
    action->setText(QCoreApplication::translate("QFileDialog", "Show %1",
                                                "%1 will be 'Size', 'Type', etc. as seen in the context menu "
                                                "of the File Browser Column Header")
                        .arg(model()->headerData(i, Qt::Horizontal).toString()));
    header()->addAction(action);
  }
}

void TFileBrowserFileView::_ShowFilesTreeViewHeader(QAction* action)
{
  // Index 0 means column 1. An action that is not in the group gives -1 + 1 = 0, and the check
  // below then keeps the name column from being hidden.
  int const column = m_headerActions->actions().indexOf(action) + 1;
  if (column < 1)
    return;
  header()->setSectionHidden(column, !action->isChecked());
}
