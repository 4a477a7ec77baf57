/*
 * Shows groups of file items as a two-level tree with check boxes and reads the answer back from
 * the rows, which carry their item's key under a private role. Methods that change many rows raise
 * m_building to silence the itemChanged handler and then announce the result once, while a single
 * click by the user is announced straight away. SaveDocuments stands apart from the tree and saves
 * a list in order until one save answers nonzero.
 */
#include "platform/ambrel/TProjectTreeHelper.h"

#include "platform/ambrel/TDocument.h"

#include <QHeaderView>
#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace
{
constexpr int kKeyRole = Qt::UserRole + 1;
}

TProjectTreeHelper::TProjectTreeHelper(QTreeWidget* tree, int, int showPath)
    : QObject(tree), m_tree(tree), m_showPath(showPath != 0)
{
  tree->setColumnCount(2);
  tree->setColumnHidden(1, !m_showPath);
  connect(tree, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem*, int column)
          {
            // Column 0 holds the check box. Changes made while m_building is raised are announced
            // by the method that makes them.
            if (m_building == 0 && column == 0)
              Announce();
          });
}

TProjectTreeHelper::~TProjectTreeHelper() = default;

// Keys without an item in the list are dropped: items A and B with keys B and C leave only B. The
// set outlives a build, so a rebuild without a new call here restores these marks, not those the
// user has set since.
void TProjectTreeHelper::UpdateCheckState(QList<TFileGroupSubSet> const& list, QSet<QUuid> const& keys)
{
  m_toCheck.clear();
  for (TFileGroupSubSet const& subset : list)
    for (TFileItem const* const item : subset.items)
      if (keys.contains(item->GetKey()))
        m_toCheck.insert(item->GetKey());
}

void TProjectTreeHelper::BuildFileItemTree(QList<TFileGroupSubSet> const& list)
{
  if (!m_tree)
    return;
  ++m_building;
  m_tree->clear();
  // Rows are filled before they join the tree: the model then announces each group once, not every
  // text and check mark.
  QList<QTreeWidgetItem*> nodes;
  for (TFileGroupSubSet const& subset : list)
  {
    auto* const node = new QTreeWidgetItem(QStringList{subset.group ? subset.group->GetName() : QString()});
    // Enabled alone: a group node can be neither selected nor checked.
    node->setFlags(Qt::ItemIsEnabled);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(subset.items.size());
    for (TFileItem const* const item : subset.items)
    {
      TDocument const* const document = item->GetDocument();
      auto* const row = new QTreeWidgetItem;
      if (document)
      {
        // The file's own name and folder (an untitled document shows its title), read from one copy.
        TFileName const name = document->GetFileName(0);
        if (name.IsEmpty())
          row->setText(0, document->GetTitle());
        else
        {
          row->setText(0, name.GetTitleQ());
          if (m_showPath)
            row->setText(1, name.GetPath().qString());
        }
      }
      row->setData(0, kKeyRole, item->GetKey());
      row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      row->setCheckState(0, m_toCheck.contains(item->GetKey()) ? Qt::Checked : Qt::Unchecked);
      rows << row;
    }
    node->addChildren(rows);
    nodes << node;
  }
  m_tree->addTopLevelItems(nodes);
  // Expansion belongs to the view, so it can be set only once the nodes are in the tree.
  for (QTreeWidgetItem* const node : nodes)
    node->setExpanded(true);
  --m_building;
  Announce();
}

QList<QTreeWidgetItem*> TProjectTreeHelper::ItemRows() const
{
  QList<QTreeWidgetItem*> rows;
  if (!m_tree)
    return rows;
  for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
  {
    QTreeWidgetItem* const node = m_tree->topLevelItem(i);
    for (int k = 0; k < node->childCount(); ++k)
      rows << node->child(k);
  }
  return rows;
}

int TProjectTreeHelper::GetItemCount() const
{
  return ItemRows().size();
}

// Keys without a row are ignored. m_toCheck stays as it was, so these marks do not carry over to
// the next build.
void TProjectTreeHelper::CheckFileItemSet(QSet<QUuid> const& keys)
{
  ++m_building;
  for (QTreeWidgetItem* const row : ItemRows())
    row->setCheckState(0, keys.contains(row->data(0, kKeyRole).toUuid()) ? Qt::Checked : Qt::Unchecked);
  --m_building;
  Announce();
}

EItemsCheckState TProjectTreeHelper::FindItemsCheckState() const
{
  QList<QTreeWidgetItem*> const rows = ItemRows();
  if (rows.isEmpty())
    return EItemsEmpty;
  int checked = 0;
  for (QTreeWidgetItem const* const row : rows)
    if (row->checkState(0) == Qt::Checked)
      ++checked;
  if (checked == 0)
    return EItemsNoneChecked;
  return checked == rows.size() ? EItemsAllChecked : EItemsSomeChecked;
}

void TProjectTreeHelper::SetCheckStateForAll(Qt::CheckState state)
{
  ++m_building;
  for (QTreeWidgetItem* const row : ItemRows())
    row->setCheckState(0, state);
  --m_building;
  Announce();
}

QSet<QUuid> TProjectTreeHelper::CollectCheckedFileItemKeys() const
{
  QSet<QUuid> keys;
  for (QTreeWidgetItem const* const row : ItemRows())
    if (row->checkState(0) == Qt::Checked)
      keys.insert(row->data(0, kKeyRole).toUuid());
  return keys;
}

// The count is nonzero only when something is checked: 2 of 4 rows checked sends EItemsSomeChecked
// with 2, none checked sends EItemsNoneChecked with 0.
void TProjectTreeHelper::Announce()
{
  EItemsCheckState const state = FindItemsCheckState();
  int checked = 0;
  if (state == EItemsAllChecked)
    checked = GetItemCount();
  else if (state == EItemsSomeChecked)
    checked = CollectCheckedFileItemKeys().size();
  emit SignalSomeCheckStateChange(state, checked);
}

int SaveDocuments(QWidget* parent, QList<TDocument*> const& documents, bool, int exitContext)
{
  // A save may close or open documents: keep guarded pointers.
  QList<QPointer<TDocument>> guarded;
  for (TDocument* const document : documents)
    guarded << document;
  for (QPointer<TDocument> const& document : guarded)
  {
    // Asked just before its turn, so a document that went away, or lost its changes during an
    // earlier save, is skipped.
    if (!document || !document->IsChanged())
      continue;
    int const result = document->SaveDocument(parent, exitContext);
    // Documents saved before this one stay saved; a stop undoes nothing.
    if (result != 0)
      return result;
  }
  return 0;
}
