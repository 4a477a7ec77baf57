// Least form of the edit area until its own issue grows it: the centre of the main window, holding
// the project's one document tab group, and the current document type the window follows. Main
// thread only; one per process (Instance).
#pragma once

#include "platform/ambrel/TDockSite.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TWindowManager.h"

#include <QByteArray>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class TDockSpace;
class TFileTabGroup;
class TRibbonControl;

class TEditArea : public QWidget
{
  Q_OBJECT

public:
  // The one edit area, made on first call.
  static TEditArea* Instance();
  ~TEditArea() override;

  void SetMainWindow(QWidget* window) { m_mainWindow = window; }
  // The project's one tab group, which takes the project's document views.
  void BuildContents();
  TRibbonControl* GetRibbon() const { return nullptr; }
  // The widget the main window's dock site keeps in its centre.
  QWidget* GetCenterPart() { return this; }
  TDockSpace* GetRootDockSpace() const { return m_space; }
  TFileTabGroup* GetTabGroup() const { return m_group; }

  // Document tabs are not tool panels here: null.
  TAbstractTabPanel* FindTabPanel(QByteArray const& name) const;
  // The key of the tab group a new document would join; empty when there is none.
  QByteArray FindHostTabGroup(QUuid const& fileGroup, int docType) const;
  // Removes the group when it is empty; the one group stays.
  void RemoveTabGroup(TFileTabGroup* group);

  // The EDocType of the active document; 0 without one.
  int m_currentDocType = 0;

public slots:
  void _SelectedFileTab(int index);

private:
  TEditArea();
  void FollowActiveView();

  QPointer<QWidget> m_mainWindow;
  QPointer<TDockSpace> m_space;
  QPointer<TFileTabGroup> m_group;
};

// The framework's dock system makes the edit area through this.
class TEditAreaFactory : public IEditAreaFactory
{
public:
  QWidget* CreateEditArea(QWidget* parent) override;
};
