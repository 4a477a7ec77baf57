// TProjectTreeHelper: keeps a tree widget listing file groups and their file items with a check box
// per item, and answers which items the user checked; the remembered key set carries check marks
// across rebuilds. SaveDocuments saves a list of documents as their Save commands do. Main thread.
#pragma once

#include "platform/ambrel/FileGroups.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// How many listed file items are checked: 0 no item listed, 1 none checked, 2 some, 3 all.
enum EItemsCheckState : int
{
  EItemsEmpty = 0,
  EItemsNoneChecked = 1,
  EItemsSomeChecked = 2,
  EItemsAllChecked = 3
};

class TProjectTreeHelper : public QObject
{
  Q_OBJECT

public:
  // selectionCap 1: items are chosen by their check boxes; showPath 1: column 1 shows the file's path.
  TProjectTreeHelper(QTreeWidget* tree, int selectionCap, int showPath);
  ~TProjectTreeHelper() override;

  // The list's items whose keys are in keys are marked for checking at the next BuildFileItemTree.
  void UpdateCheckState(QList<TFileGroupSubSet> const& list, QSet<QUuid> const& keys);
  // Rebuilds the tree: a node per group (its name), a checkable row per item (title, path).
  void BuildFileItemTree(QList<TFileGroupSubSet> const& list);
  // Checks exactly the listed items of the keys.
  void CheckFileItemSet(QSet<QUuid> const& keys);
  EItemsCheckState FindItemsCheckState() const;
  void SetCheckStateForAll(Qt::CheckState state);
  QSet<QUuid> CollectCheckedFileItemKeys() const;
  // The number of item rows.
  int GetItemCount() const;

  // Check marks kept across rebuilds (the owner reads and writes it).
  QSet<QUuid> m_rememberedKeys;

signals:
  void SignalSomeCheckStateChange(EItemsCheckState state, int checkedCount);

private:
  QList<QTreeWidgetItem*> ItemRows() const;
  void Announce();

  QPointer<QTreeWidget> m_tree;
  bool m_showPath;
  QSet<QUuid> m_toCheck;
  int m_building = 0;
};

// Saves each document that has unsaved changes through its Save command (TDocument::SaveDocument),
// parent: the owner of what saving shows. 0 when all saved; the first other answer stops it (a
// failure or the user's cancel). closeAfterSaving is the caller's: it closes them afterwards.
int SaveDocuments(QWidget* parent, QList<TDocument*> const& documents, bool closeAfterSaving,
                  int exitContext);
