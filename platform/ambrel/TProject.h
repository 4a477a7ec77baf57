// TProject: the framework's project: the documents open in the main window, kept as file items of
// file groups, and the views that show them. One per application, main thread only. A document kind
// registers how its view is made (the framework knows no kind of its own); inserting a visible
// document adds a file item to its file group and opens such a view: hosted by the document host
// (the main window's edit area, which follows the project's signals), else as a tab of a plain edit
// area of the main window, else as a window of its own. Closing the last view of a document closes
// the document when it agrees.
#pragma once

#include "platform/ambrel/FileGroups.h"
#include "platform/ambrel/TFilePlacement.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

class QMetaObject;
class QString;
class QTabWidget;
class QPoint;
class QWidget;
class TDocument;
class TFileTabGroup;
class TPopupWidgetHandler;
class TView;

enum BTakeFocus : bool
{
  BNoFocus = false,
  BWithFocus = true
};

class TProject : public QObject
{
  Q_OBJECT

public:
  // Visibility values of InsertDoc.
  static constexpr int kHidden = 0;
  static constexpr int kVisible = 2;

  // Makes a view of a document of the kind under the parent; null when it cannot.
  using TViewCreator = std::function<TView*(TDocument& document, QWidget* parent)>;
  // A document belongs to the kind when its factory carries the kind name, or when it is of the class.
  void RegisterViewFactory(QByteArray const& kind, QMetaObject const& documentClass, TViewCreator creator);
  void UnregisterViewFactory(QByteArray const& kind);

  // Takes the document into the project; visible (2), it also opens its view at the placement (the
  // default place when the placement is not valid for a view) unless it has one, and with operation 1
  // that view becomes the active one. False, with the document left as it was (the caller's), when a
  // visible document gets no view: no kind makes one, or the view could not be made.
  bool InsertDoc(TDocument* document, int visibility, TFilePlacement const& placement, int operation);
  bool IsInProject(TDocument const* document) const;
  QList<TDocument*> GetDocuments() const;

  // Brings the document's first view forward (a tab of the host becomes its group's current tab), gives
  // it the focus and makes it the active view; false when it has no view.
  bool ActivateViewOf(TDocument* document);
  // Creates a document of the kind, or shows one. No kind can be created yet: false.
  bool InstantiateAnyDocOfType(QByteArray const& kind);

  // What making a view active means to the application (its signalers follow the active view); without
  // one only the framework's active view is set.
  void SetViewActivationHandler(std::function<void(TView*)> handler);

  // Makes the view the active one (the application's activation handler), without raising it.
  void Activate(TView* view);

  // The edit area in the main window, once a view was placed there; null otherwise.
  QTabWidget* GetEditArea() const;
  // The main window's edit area hands over its tab group: views open there as tabs from now on.
  void SetEditArea(QTabWidget* area);

  // Closes the view as the user does: the last view of a document that may close closes the document
  // with it. False when the document refused.
  bool CloseView(TView* view);
  // Asks every document of the project whether it may close, as closing the main window and quitting
  // do: a changed one asks the save question (parent: the question's window). False at the first
  // refusal (cancel, a failed or cancelled save); the documents after it are not asked.
  bool CanCloseAllDocuments(QObject* parent);

  // ---- file groups ----
  // The object that hosts the views of file items (the main window's edit area); null for none.
  void SetDocumentHost(QObject* host) { m_host = host; }
  QObject* GetDocumentHost() const { return m_host.data(); }
  QList<TFileGroup*> GetFileGroups() const;
  TFileGroup* FindFileGroup(QUuid const& key) const;
  TFileGroup* GetActiveFileGroup() const { return FindFileGroup(m_activeGroup); }
  QUuid GetActiveFileGroupKey() const { return m_activeGroup; }
  // A new empty group with the layout preset (1-7) and the key; it becomes the active one.
  TFileGroup* CreateEmptyFileGroup(int preset, QUuid const& key, bool silent);
  void SetActiveFileGroup(QUuid const& key);
  // The item of the key in the group, or in any group for a null group key.
  TFileItem* FindFileItem(QUuid const& key, QUuid const& fileGroupKey = QUuid()) const;
  QUuid FileGroupKeyFromFileItemKey(QUuid const& key) const;
  TFileItem* FindFirstFileItemReferringTo(TDocument const* document) const;
  // The file items of the document kind ("Wave") in every group, in the groups' order, one per
  // document; items whose document is gone are left out.
  QList<TFileItem*> CollectFileItemSubSet(QByteArray const& kindName) const;
  // The groups and items that pass the filter, in the project's order; an item's document appears
  // once per group. count (may be null) gets the number of items.
  QList<TFileGroupSubSet> CollectFileItemSubSet(TFileGroupFilter const& filter, int* count) const;
  // The kind name shared by the documents of the items (empty when none or when kinds differ).
  QByteArray DocTagOfTabSelection(QSet<QUuid> const& keys) const;
  // The documents of the items, each once, in the keys' order.
  QList<TDocument*> GetDocumentsFromFileItems(QList<QUuid> const& keys) const;
  // Closes the document's items in every group (only the group of the key when it is not null);
  // the document closes with its last item. False when it refused.
  bool CloseFileItemInAllFileGroups(TDocument* document, QUuid const& fileGroupKey);
  // Asks the host to make the item the active one (SignalActivatedFileItem).
  void ActivateFileItem(QUuid const& key, bool force, bool afterCloseTab, BTakeFocus takeFocus);
  void ForceActivateFileItem(QUuid const& key) { ActivateFileItem(key, true, false, BWithFocus); }
  // Makes some item the active one: the preferred item when it exists, else the first item of the
  // active file group; false when there is none.
  bool EnsureSomeActiveFileItem(bool afterCloseTab, QUuid const& preferred);
  // Makes the view the active one as the application defines it.
  void DefineActiveView(TView* view) { Activate(view); }
  // Makes a view for the document when it has none; null when no kind makes one.
  TView* EnsureViewOf(TDocument* document);

  // ---- file-group commands ----
  // The application's context menu of a file group: parent, group, global position, whether the
  // recent files follow, the pop-up handler of the asking widget (may be null).
  using TFileGroupMenuCallback =
      std::function<void(QWidget*, TFileGroup*, QPoint const&, bool, TPopupWidgetHandler*)>;
  void SetFileGroupContextMenuCallback(TFileGroupMenuCallback callback)
  {
    m_fileGroupMenu = std::move(callback);
  }
  // Shows the group's context menu through the callback; nothing without one or for a null group.
  void ShowFileGroupContextMenu(QWidget* parent, TFileGroup* group, QPoint const& pos, bool recentFiles,
                                TPopupWidgetHandler* handler);
  // The group a context menu was last opened for.
  void SetContextFileGroupKey(QUuid const& key) { m_contextGroup = key; }
  // The group's outside files become part of the project; the number made persistent.
  int MakeAllOutsideFilesPersistent(QUuid const& key);
  // Closes the document as the user does (it may refuse, e.g. to keep unsaved changes); true when it
  // closed.
  bool CloseDocument(TDocument* document, QWidget* parent);
  // Closes the listed items' documents; false when one refused (the others stay closed).
  bool CloseFileItems(QList<TFileItem*> const& items, QWidget* parent);
  // Closes the group's files and removes the group; refused for the project's only group and when a
  // document refuses to close. Another group becomes active when it was the active one.
  bool OnUserRequestToCloseFileGroup(TFileGroup* group);
  // The same for every other group; false when one of them stays.
  bool LetUserCloseAllFileGroupsBut(TFileGroup* group);
  // Asks for a new name (parent: the dialog's); an empty answer or cancelling keeps the name.
  bool LetUserRenameFileGroup(QWidget* parent, TFileGroup* group);
  // Removes the group without closing anything (its items go with it); the active group moves on.
  void RemoveFileGroup(QUuid const& key);
  // The end of the session once the main window agreed to close: every document of the project goes
  // without being asked again, then every file group; the project is empty afterwards.
  void EndProject();

  // ---- function targets ----
  // The file item a file tab's context menu was opened for: set while that menu runs, cleared (a
  // null key) when it ends; the previous key is returned for the caller to put back.
  QUuid SetContextFileItemKey(QUuid const& key);
  // The file item a command applies to: the context menu's while it runs, else the active file
  // item (the active document's, in the active file group first); null when there is none.
  TFileItem* FileItemAsFunctionTarget() const;
  // The file items of the tab group's current tab selection, in tab order; tabs whose item is gone
  // are skipped.
  QList<TFileItem*> FileItemsFromTabSelection(TFileTabGroup const& group) const;

signals:
  void SignalRenamedFileGroup(TFileGroup* group);
  // The group of the key is gone; wasActive: it was the active one (another may be active now).
  void SignalRemovedFileGroup(QUuid const& key, bool wasActive);
  void SignalInsertedFileItem(QUuid const& key, TFilePlacement placement, bool setAsCurrentTab);
  void SignalReloadedDocument(QUuid const& key, TFilePlacement placement, bool setAsCurrentTab);
  void SignalActivatedFileItem(QUuid const& key, BTakeFocus takeFocus);
  void SignalClosedFileGroupItem(TFileItem const* item, bool preserveDocAndView);
  void SignalBeforeClosingFileItems(QUuid const& fileGroupKey);
  void SignalAboutToSaveActiveFileGroup();
  void SignalAboutToChangeActiveFileGroup();
  void SignalAboutToCloseFileGroup(TFileGroup* group);
  void SignalNeedUpdatedFileGroupLayout(TFileGroup* group);

private:
  struct TViewKind
  {
    QByteArray kind;
    QMetaObject const* documentClass;
    TViewCreator creator;
  };
  struct TEntry
  {
    QObject const* object; // the document as it was inserted, to know it at its destruction
    QPointer<TDocument> document;
  };

  TViewKind const* FindKind(TDocument const& document) const;
  QWidget* EditAreaParent();
  void Forget(QObject* document);

  TView* MakeView(TDocument& document, TViewKind const& kind, QWidget* parent);
  void ForgetFileItems(QObject* document);
  void PublishActiveFileGroupIndex();
  // Deletes the document through its manager (or itself).
  void DeleteDocument(TDocument* document);

  QList<TViewKind> m_kinds;
  std::vector<std::unique_ptr<TFileGroup>> m_groups;
  QUuid m_activeGroup;
  QPointer<QObject> m_host;
  QList<TEntry> m_entries;
  QPointer<QWidget> m_editArea; // a QTabWidget
  std::function<void(TView*)> m_activation;
  TFileGroupMenuCallback m_fileGroupMenu;
  QUuid m_contextGroup;
  QUuid m_contextItem;
};

TProject& GetProject();

// The warning of a command that works on files when the document has no file name yet: it names
// the document and the command (its title), and asks for a save first.
void WarnDocNeedToBeSavedBeforeCallingFunction(TDocument const& document, QString const& functionTitle,
                                               QWidget* parent = nullptr);

Q_DECLARE_METATYPE(TFilePlacement)
Q_DECLARE_METATYPE(BTakeFocus)
