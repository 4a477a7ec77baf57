// TEditArea: the central widget of the main window: the document area (one dock site per file group
// of the project, each with its tab groups of document views) above or below the transport bar. It
// follows the project's signals, and a document becomes the active one only through
// OnActivatedFileItem, which reconfigures the transport bar and the action registry and emits
// SignalNewFocusedDocument. One per process; main thread.
#pragma once

#include "platform/ambrel/TWindowManager.h"

#include "platform/ambrel/TDockSite.h"
#include "platform/ambrel/TDropHandler.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TProject.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QUuid>

class QGridLayout;
class QIcon;
class QStackedWidget;
class TBackstageView;
class TDocument;
class TFileGroup;
class TFileItem;
class TFileTabGroup;
class TMainWorkspace;
class TRibbonControl;
class TTransportBar;
class TView;

// The match levels of a tab group for a document type: 1 the exact type, 2 a chosen affinity that
// holds it, 3 any group that accepts it, 0 none.
enum EFileTabGroupAffinity : int
{
  EAffinityNone = 0,
  EAffinityExact = 1,
  EAffinityChosen = 2,
  EAffinityAny = 3
};

// The tab group of the dock space that hosts a document of the type (null without force when none
// fits; with force the current or the first group).
TFileTabGroup* FindBestTabGroupToHostDocument(TDockSpace& space, int docType, bool force,
                                              EFileTabGroupAffinity* level);
// The same search in a stored layout, for file groups that have no dock site yet: the group's id.
QByteArray FindTabGroupToHostDocumentInLayoutData(QByteArray const& layout, int docType, bool force,
                                                  EFileTabGroupAffinity* level);

class TEditArea : public QFrame
{
  Q_OBJECT

public:
  static TEditArea* Instance();
  ~TEditArea() override;

  void SetWorkspace(TMainWorkspace* workspace);
  // Builds the children and connections; once.
  void BuildContents();

  // -1 hidden, 2 top, 3 bottom, 5 middle; stored in "TransportBar"/"Position".
  void SetTransportBarPosition(int position);
  TRibbonControl* GetRibbon() const { return m_ribbon; }
  // The menu's choice of the transport bar's place: re-placed, shown again, hidden for -1.
  void ChooseTransportBarPosition(int position);
  // The minimum size for a screen's available size.
  static QSize MinimumSizeForScreen(QSize const& available);

  void OnActivatedFileItem(QUuid const& fileItemKey, BTakeFocus takeFocus);
  int GetDocumentType() const { return m_currentDocType; }
  // The EDocType of the active document; 0 without one. The main window's commands follow it.
  int m_currentDocType = 0;
  QList<TView*> LiveViewHistory() const;
  TView* PreviousView(TView* current) const;
  void RememberView(TView* view);

  TFileTabGroup* ActiveTabGroup() const { return m_activeTabGroup.data(); }
  bool SetActiveTabGroup(TFileTabGroup* group, bool force);
  TFileTabGroup* TabGroupOfFileItem(QUuid const& key) const;
  // A document's tab dragged from the tab group tabGroupId of the file group fileGroupKey to another
  // place: its view leaves that group and becomes the current tab at the placement. Nothing when the
  // placement names the same tab group, or without the file group, the document's item in it or a view.
  void MoveDocumentTab(QUuid const& fileGroupKey, QByteArray const& tabGroupId, QUuid const& documentKey,
                       TFilePlacement const& placement);
  QList<QUuid> CurrentTabSelection() const;
  void ResetCheckedFileItemsExcept(TFileTabGroup* group);
  QByteArray CaptureLayoutState() const;

  void InstantiateActiveProjectTabGroups(QByteArray const* layout, QUuid const& fileItemKey, bool reset);
  TDockSite* FindDockSite(QUuid const& fileGroupKey, int* index = nullptr) const;
  TDockSite* ObtainDockSite(TFileGroup* group);
  QByteArray FindHostTabGroupInDockSite(TDockSite* site, int docType, bool force) const;
  QByteArray FindHostTabGroup(int docType, bool force, QUuid& fileGroupKey) const;
  // One pass of FindHostTabGroup: a group found at exactly that affinity level, in the current dock
  // site, the other dock sites, then the stored layouts of file groups not shown yet.
  QByteArray FindHostTabGroupWithAffinity(int docType, bool force, EFileTabGroupAffinity level,
                                          QUuid& fileGroupKey) const;
  void RemoveTabGroup(TFileTabGroup* group);
  // Builds the preset's tab groups into an empty dock space.
  void BuildPresetTabGroups(TDockSpace& space, int preset);
  // The affinity indicators of the group: its checked actions and its centre button's icon name.
  void UpdateAffinityIndicators(TFileTabGroup& group);
  static QString AffinityIconName(int affinity);
  // The new affinity after the action of the value was checked or unchecked.
  static int ChangedAffinity(int affinity, int value, bool checked);

  // The ribbon's band across the whole width, below a transport bar at the top.
  QRect RibbonBandRect() const;
  // The icon of the current document type's factory, and its title into title; an empty icon and
  // title left as it was when no factory serves the type.
  QIcon DocTypeIconAndTitle(QString& title) const;
  // The current document type's icon (the application's without one) as the ribbon's logo.
  void UpdateLogoPixmap();

  QSize sizeHint() const override { return QSize(2000, 2000); }
  QSize minimumSizeHint() const override;

signals:
  void SignalNewFocusedDocument(TDocument* oldActiveDoc, TDocument* doc);

public slots:
  void _SplitHorizontally(TFileTabGroup* reference = nullptr);
  void _SplitVertically(TFileTabGroup* reference = nullptr);
  bool _MaximizeFileTabGroup();
  void _SelectedFileTab(int index);
  void _InsertedFileItem(QUuid const& key, TFilePlacement filePlacement, bool setAsCurrentTab);
  void _ActivatedFileItem(QUuid const& newFileItemKey, BTakeFocus takeFocus);
  void _SaveLayout();
  void _SaveLayoutOf(TFileGroup* group);
  void _SetTabGroupAffinity();
  void _BeforeClosingProjectItems(QUuid const&) {}
  void _OpenBackstageNewPage();
  void _OpenBackstageOpenPage();
  void _QuickSaveAs();
  void _NewAsActiveFileGroup() { NewFileGroup(1); }
  void _NewSingleTabGroup() { NewFileGroup(2); }
  void _NewTwoTabGroupsHorz() { NewFileGroup(3); }
  void _NewTwoTabGroupsVert() { NewFileGroup(4); }
  void _NewThreeTabGroupsHorz() { NewFileGroup(5); }
  void _NewThreeTabGroupsVert() { NewFileGroup(6); }
  void _NewThreeTabGroupsExt() { NewFileGroup(7); }

public:
  // Where a drop on the edit area places its documents: the active file group, its active tab group,
  // at the drop position of a tab group.
  static constexpr int kDropTabPosition = -97;
  TFilePlacement DropPlacement() const;

private slots:
  void _ClosedProjectItem(TFileItem const* item, bool preserveDocAndView);
  // A removed group's tab groups go; the active group's are shown when it was the active one.
  void _RemovedFileGroup(QUuid const& key, bool wasActive);
  void _PostedDropEvent(ShMimeData mimeData);
  void _FocusChanged(QWidget* old, QWidget* now);

protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  TEditArea();
  TDockSite* CreateDockSite();
  // The workspace's backstage view while it is shown, else null.
  TBackstageView* VisibleBackstageView() const;
  TFileTabGroup* CreateTabGroup(QByteArray const& id, QByteArray const& options);
  void StampFileGroupKey();
  void EnsureTabsForFileGroupItems(TFileGroup& group);
  void UpdateQuickControls();
  void SetupCommandBar();
  void NewFileGroup(int preset);
  void OnPlayStopChange(bool rearrangeContext);
  void RefreshTabOfDocument(TDocument* document);
  TFileTabGroup* SenderTabGroup() const;
  // A new empty tab group beside the reference: 3 to its right, 1 below it.
  void Split(TFileTabGroup* reference, int position);
  static int BackstageSubPage(int docType);

  TDockSite* m_currentDockSite = nullptr;
  QStackedWidget* m_stack = nullptr;
  QGridLayout* m_grid = nullptr;
  TTransportBar* m_transportBar = nullptr;
  TRibbonControl* m_ribbon = nullptr;
  QPointer<TMainWorkspace> m_workspace;
  QPointer<TFileTabGroup> m_activeTabGroup;
  QList<QPointer<TView>> m_viewHistory;
  QPointer<TDocument> m_playedDocument;
  bool m_tabGroupsInstantiated = false;
  bool m_firstActivationPending = true;
  bool m_built = false;
  int m_minimumWidth = -1;
  int m_minimumHeight = -1;
  int m_activationNesting = 0;
  int m_transportBarPosition = 3;
};

// The framework's dock system makes the edit area through this: the process's one.
class TEditAreaFactory : public IEditAreaFactory
{
public:
  QWidget* CreateEditArea(QWidget* parent) override;
};
