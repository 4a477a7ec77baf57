// TDockSite: the page of one file group in the edit area. Its dock space holds the file group's tab
// groups in a tree of splitters, stamps one as the active tab group, and captures and restores its
// layout (TDockSpaceLayout). Main thread.
#pragma once

#include "platform/ambrel/TDockSpaceLayout.h"
#include "platform/ambrel/TFileTabGroup.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <functional>

class QSplitter;

// Where a tab group docks, next to the reference (the whole space when null): 0 left, 1 below, 2
// above, 3 right, 4 the centre of an empty space.
struct TDockLocation
{
  TFileTabGroup* reference = nullptr;
  int position = 4;
  int index = -1;
};

class TDockSpace : public QWidget
{
  Q_OBJECT

public:
  explicit TDockSpace(QWidget* parent = nullptr);
  ~TDockSpace() override;

  // The tab groups, depth first (left to right, top to bottom).
  QList<TFileTabGroup*> TabGroups() const;
  void Dock(TFileTabGroup* group, TDockLocation const& location);
  // Takes the group out (deleted with deleteGroup) and merges splitters left with one child.
  void UnDock(TFileTabGroup* group, bool deleteGroup);
  void Clear();

  void StampActiveTabGroup(TFileTabGroup* group) { m_stamped = group; }
  TFileTabGroup* FindStampedActiveTabGroup() const;
  // The stamped group, else the first.
  TFileTabGroup* CurrentTabGroup() const;
  // Set while tabs are inserted by the program: tab selections are not the user's.
  bool IsIgnoringTabSelections() const { return m_ignoreSelections > 0; }
  void SetIgnoringTabSelections(bool on) { m_ignoreSelections += on ? 1 : -1; }

  TDockSpaceLayout CaptureLayout() const;
  // Builds the tab groups of the layout; with files, their tabs (items the project no longer has
  // are left out). The factory makes each group.
  using TTabGroupFactory = std::function<TFileTabGroup*(QByteArray const& id, QByteArray const& options)>;
  void RestoreLayout(TDockSpaceLayout const& layout, bool restoreFileContent,
                     TTabGroupFactory const& factory);

private:
  QSplitter* m_root = nullptr;
  QPointer<TFileTabGroup> m_stamped;
  int m_ignoreSelections = 0;
};

class TDockSite : public QWidget
{
  Q_OBJECT

public:
  TDockSite(QWidget* parent, bool floating);
  ~TDockSite() override;

  TDockSpace* GetDockSpace() const { return m_space; }
  QUuid const& GetFileGroupKey() const { return m_fileGroupKey; }
  void SetFileGroupKey(QUuid const& key) { m_fileGroupKey = key; }
  void AddCompatibleDockableCategory(QString const& category, bool alsoForControlWindows);

  // The layout as bytes of a file group's stored layout; RestoreLayout reads such bytes (damaged or
  // empty bytes leave an empty space, which the edit area fills with the group's preset).
  QByteArray CaptureLayout() const;
  void RestoreLayout(QByteArray const& layout, bool restoreFileContent, bool blockTabSignals,
                     TDockSpace::TTabGroupFactory const& factory);

private:
  TDockSpace* m_space = nullptr;
  QUuid m_fileGroupKey;
  QStringList m_categories;
};
