// The project's commands on whole file groups: closing their files, removing groups, renaming them
// and making their outside files part of the project.
#include "platform/ambrel/TProject.h"

#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPoint>

#include <algorithm>

// The menu itself comes from the m_fileGroupMenu callback; without one, or without a group,
// nothing happens.
void TProject::ShowFileGroupContextMenu(QWidget* parent, TFileGroup* group, QPoint const& pos,
                                        bool recentFiles, TPopupWidgetHandler* handler)
{
  if (group && m_fileGroupMenu)
    m_fileGroupMenu(parent, group, pos, recentFiles, handler);
}

// Returns how many items were switched, so 0 stands both for an unknown key and for a group whose
// items were all persistent already.
int TProject::MakeAllOutsideFilesPersistent(QUuid const& key)
{
  TFileGroup* const group = FindFileGroup(key);
  if (!group)
    return 0;
  int made = 0;
  for (TFileItem* item : group->GetFileItems())
    if (!item->IsPersistent())
    {
      item->SetPersistent(true);
      ++made;
    }
  return made;
}

// A null document counts as closed. Only the answer 1 from CanCloseDocument leads to deletion, and
// after true the caller must not use the pointer again.
bool TProject::CloseDocument(TDocument* document, QWidget* parent)
{
  if (!document)
    return true;
  if (document->CanCloseDocument(parent, 0, true) != 1)
    return false;
  DeleteDocument(document);
  return true;
}

// Deletes without asking; CloseDocument is the way that asks first.
void TProject::DeleteDocument(TDocument* document)
{
  // Its views and file items go with it.
  if (TDocManager* const manager = document->GetDocManager())
  {
    manager->Condemn(*document);
    manager->DeleteCondemned();
  }
  else
    document->DeleteSelf();
}

bool TProject::CloseFileItems(QList<TFileItem*> const& items, QWidget* parent)
{
  // Items go away while documents close: keep the documents, not the items.
  QList<QPointer<TDocument>> documents;
  // A document behind two items is listed twice. Once its first entry has been closed and deleted,
  // the second QPointer is null and is skipped.
  for (TFileItem const* item : items)
    if (item->GetDocument())
      documents << item->GetDocument();
  // A refusal does not end the loop: the remaining documents are still tried, and the result tells
  // only whether all of them closed.
  bool all = true;
  for (QPointer<TDocument> const& document : documents)
    if (document && !CloseDocument(document, parent))
      all = false;
  return all;
}

// Refuses the last remaining group, so a user's request never leaves the project without one.
bool TProject::OnUserRequestToCloseFileGroup(TFileGroup* group)
{
  if (!group || m_groups.size() < 2 || !FindFileGroup(group->GetKey()))
    return false;
  // The key outlives the group: after the closing, the group is looked up by it again instead of
  // through the pointer.
  QUuid const key = group->GetKey();
  emit SignalBeforeClosingFileItems(key);
  if (!CloseFileItems(group->GetFileItems(), nullptr))
    return false;
  // A document may have been kept by another group only; the group itself is still there.
  if (TFileGroup* const left = FindFileGroup(key); left && !left->GetFileItems().isEmpty())
    return false;
  // Harmless if the group vanished while its documents closed: the key is not found and the
  // request still counts as done.
  RemoveFileGroup(key);
  return true;
}

bool TProject::LetUserCloseAllFileGroupsBut(TFileGroup* group)
{
  if (!group || !FindFileGroup(group->GetKey()))
    return false;
  QUuid const keep = group->GetKey();
  // Keys are gathered first because closing a group erases from m_groups, which would break a loop
  // running over it.
  QList<QUuid> others;
  for (auto const& each : m_groups)
    if (each->GetKey() != keep)
      others << each->GetKey();
  bool all = true;
  // Each key is looked up afresh; a group that has gone in the meantime counts as closed, and a
  // refusal does not spare the others.
  for (QUuid const& key : others)
    if (TFileGroup* const other = FindFileGroup(key); other && !OnUserRequestToCloseFileGroup(other))
      all = false;
  return all;
}

bool TProject::LetUserRenameFileGroup(QWidget* parent, TFileGroup* group)
{
  if (!group)
    return false;
  QUuid const key = group->GetKey();
  bool ok = false;
  QString const name = QInputDialog::getText(parent, tr("Rename File Group"), tr("Name:"), QLineEdit::Normal,
                                             group->GetName(), &ok)
                           .trimmed();
  // The dialog runs an event loop: the group may be gone by now.
  TFileGroup* const renamed = FindFileGroup(key);
  // The name was trimmed before these checks: blanks alone count as empty, and "Main " equals
  // "Main", so neither renames nor emits.
  if (!ok || name.isEmpty() || !renamed || name == renamed->GetName())
    return false;
  renamed->SetName(name);
  emit SignalRenamedFileGroup(renamed);
  return true;
}

void TProject::RemoveFileGroup(QUuid const& key)
{
  auto const found = std::find_if(m_groups.begin(), m_groups.end(),
                                  [&key](auto const& group) { return group->GetKey() == key; });
  if (found == m_groups.end())
    return;
  bool const wasActive = key == m_activeGroup;
  // Moved out rather than destroyed by the erase: the group lives until this method returns, past
  // the signal. The key may refer into it, as EndProject passes the group's own key.
  std::unique_ptr<TFileGroup> const removed = std::move(*found);
  m_groups.erase(found);
  if (m_contextGroup == key)
    m_contextGroup = QUuid();
  // The first group left takes over: removing the active A from A, B, C makes B active. With none
  // left the key is null.
  if (wasActive)
    m_activeGroup = m_groups.empty() ? QUuid() : m_groups.front()->GetKey();
  // Needed even when the active group stays the same, since its index can shift: with C active in
  // A, B, C, removing A moves it from 2 to 1.
  PublishActiveFileGroupIndex();
  emit SignalRemovedFileGroup(key, wasActive);
}

// Ends without asking the user: documents go through DeleteDocument, not CloseDocument. The
// QPointers cover a document that disappears while another is deleted.
void TProject::EndProject()
{
  // Documents go first: their items leave the groups with them.
  QList<QPointer<TDocument>> documents;
  for (TDocument* const document : GetDocuments())
    documents << document;
  for (QPointer<TDocument> const& document : qAsConst(documents))
    if (document)
      DeleteDocument(document);
  // Taken from the back, so that an active front group stays active until it is the last to go.
  while (!m_groups.empty())
    RemoveFileGroup(m_groups.back()->GetKey());
  m_contextItem = QUuid();
}

// Passes on the position of the active group in m_groups, or -1 when no group has that key.
void TProject::PublishActiveFileGroupIndex()
{
  int index = -1;
  for (std::size_t i = 0; i < m_groups.size(); ++i)
    if (m_groups[i]->GetKey() == m_activeGroup)
      index = int(i);
  ::SetActiveFileGroup(index);
}

// A null fileGroup in the filter admits every group and an empty docTags every kind; items without
// a document are left out. The subsets hold plain pointers to groups and items the project keeps,
// so they must not outlive them.
QList<TFileGroupSubSet> TProject::CollectFileItemSubSet(TFileGroupFilter const& filter, int* count) const
{
  QList<TFileGroupSubSet> subsets;
  int total = 0;
  for (auto const& group : m_groups)
  {
    if (!filter.fileGroup.isNull() && group->GetKey() != filter.fileGroup)
      continue;
    TFileGroupSubSet subset;
    subset.group = group.get();
    for (TFileItem* const item : group->GetFileItems())
    {
      TDocument const* const document = item->GetDocument();
      if (!document || (filter.changedOnly && !document->IsChanged()) ||
          (filter.visibleOnly && !item->IsVisible()))
        continue;
      if (!filter.docTags.isEmpty())
      {
        TDocFactory const* const factory = document->GetFactory();
        QByteArray const tag = TDocManager::KindOfDocType(DocTypeOfDocument(document));
        // Either name is enough: the kind of the document's type or the kind name of its factory.
        if (!filter.docTags.contains(tag) && !(factory && filter.docTags.contains(factory->GetKindName())))
          continue;
      }
      subset.items << item;
    }
    // Counts items, not documents: one document shown in two groups adds 2.
    total += subset.items.size();
    if (!subset.items.isEmpty() || !filter.skipEmptyGroups)
      subsets << subset;
  }
  if (count)
    *count = total;
  return subsets;
}

// Gives the one tag shared by the selection. Keys without a document are passed over, while a
// document with an empty tag or two different tags make the result empty.
QByteArray TProject::DocTagOfTabSelection(QSet<QUuid> const& keys) const
{
  QByteArray common;
  for (QUuid const& key : keys)
  {
    TFileItem const* const item = FindFileItem(key);
    TDocument const* const document = item ? item->GetDocument() : nullptr;
    if (!document)
      continue;
    QByteArray const tag = TDocManager::KindOfDocType(DocTypeOfDocument(document));
    if (tag.isEmpty() || (!common.isEmpty() && tag != common))
      return QByteArray();
    common = tag;
  }
  return common;
}

// Each document appears once, in the order in which the keys first reach it.
QList<TDocument*> TProject::GetDocumentsFromFileItems(QList<QUuid> const& keys) const
{
  QList<TDocument*> documents;
  for (QUuid const& key : keys)
  {
    TFileItem const* const item = FindFileItem(key);
    TDocument* const document = item ? item->GetDocument() : nullptr;
    if (document && !documents.contains(document))
      documents << document;
  }
  return documents;
}

// A null key searches all groups, another key just that group. The items found only lead to the
// document, which is then closed as a whole. If no item is found, the result is true and nothing
// was closed.
bool TProject::CloseFileItemInAllFileGroups(TDocument* document, QUuid const& fileGroupKey)
{
  if (!document)
    return true;
  QList<TFileItem*> items;
  for (auto const& group : m_groups)
    if (fileGroupKey.isNull() || group->GetKey() == fileGroupKey)
      if (TFileItem* const item = group->FileItemOfDocument(document))
        items << item;
  return CloseFileItems(items, nullptr);
}
