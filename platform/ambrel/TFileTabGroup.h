// TFileTabGroup: a tab group of document views in a dock space of the edit area: each tab stands for
// one file item of the project and carries its key. It has an identifier, an affinity (-1 every
// document type, else an OR of EDocType bits) and the key of its file group. Main thread.
#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTabWidget>
#include <QUuid>

class QAction;
class QToolButton;
class TTabGroupBar;
class TView;

class TFileTabGroup : public QTabWidget
{
  Q_OBJECT

public:
  TFileTabGroup(QByteArray const& id, QByteArray const& options, QWidget* parent = nullptr);
  ~TFileTabGroup() override;

  QByteArray const& GetId() const { return m_id; }
  QByteArray const& GetOptions() const { return m_options; }
  int GetAffinity() const { return m_affinity; }
  void SetAffinity(int affinity) { m_affinity = affinity; }
  QUuid const& GetFileGroupKey() const { return m_fileGroupKey; }
  void SetFileGroupKey(QUuid const& key) { m_fileGroupKey = key; }

  // A tab for the file item at the index (-1: the end), showing its document's view; the new index,
  // or -1 when the item has no document.
  int InsertTab(int index, QUuid const& key);
  bool RemoveTab(QUuid const& key);
  void RefreshTab(QUuid const& key);
  int FindTab(QUuid const& key) const;
  QUuid TabKey(int index) const;
  int TabCount() const { return count(); }
  int CurrentTab() const { return currentIndex(); }
  // Shows the tab's view (made when it has none yet).
  void ForceShowTab(int index);
  TView* TabView(int index) const;

  // The group's own tab bar (the busy spinners of its tabs).
  TTabGroupBar* GetTabGroupBar() const;

  QToolButton* CenterButton() const { return m_centerButton; }
  // The affinity actions: -1 and each editable document type; made on first request.
  QAction* AffinityAction(int value);

  // The items the user checked for a multiple selection.
  void SetFileItemChecked(QUuid const& key, bool checked);
  void ResetCheckedFileItems() { m_checked.clear(); }
  QList<QUuid> CurrentTabSelection() const;

  // The tab that was current before the current one, while it is still there; -1 otherwise.
  int IndexLastActivatedTab() const;

  // Tells the project which tab is current (activates its item).
  void EchoCurrentTabToProject(bool force);
  void UpdateQuickControls();

private:
  QByteArray m_id;
  QByteArray m_options;
  int m_affinity = -1;
  QUuid m_fileGroupKey;
  QToolButton* m_centerButton = nullptr;
  QHash<int, QAction*> m_actions;
  QSet<QUuid> m_checked;
  // Keys, not indices: tabs move and close.
  QUuid m_currentTabKey;
  QUuid m_lastActivatedTabKey;
};
