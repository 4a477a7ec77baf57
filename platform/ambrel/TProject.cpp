#include "platform/ambrel/TProject.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAppMainWindow.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QTabBar>
#include <QTabWidget>

namespace
{
// Before a view closes: the last view of a document asks the document first (false: it refuses); an
// active view stops being active. *last tells whether the document goes with it.
bool PrepareViewClose(TView* view, bool* last)
{
  TDocument* const document = view->GetDocument();
  *last = document && GetViewsOf(document).size() == 1;
  if (*last && document->CanCloseDocument(view, 0, true) != 1)
    return false;
  if (GetActiveView() == view)
    SetActiveView(nullptr);
  return true;
}

// A document that another one still uses (an audio file whose clips a montage plays) stays open
// without a view when its last view closes: deleting it would leave the user with silent clips.
bool OutlivesItsViews(TDocument const& document)
{
  return document.IsReferenced(nullptr);
}

// A view in a window of its own closes as a tab does, and becomes active with its window.
class TOwnWindowFilter : public QObject
{
public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override
  {
    auto* const view = qobject_cast<TView*>(watched);
    if (!view)
      return false;
    if (event->type() == QEvent::Close)
    {
      // The window deletes the view itself once the close is accepted; its document goes afterwards.
      TDocument* const document = view->GetDocument();
      bool last = false;
      if (!PrepareViewClose(view, &last))
      {
        event->ignore();
        return true;
      }
      if (last && !OutlivesItsViews(*document) && GetProject().IsInProject(document) &&
          document->GetDocManager())
        QMetaObject::invokeMethod(document->GetDocManager(), "_DeleteDoc", Qt::QueuedConnection,
                                  Q_ARG(QByteArray, document->GetId().toRfc4122()));
      return false;
    }
    // The window is active already: asking for its activation again would answer every activation
    // of another window with one of this, back and forth without end.
    if (event->type() == QEvent::WindowActivate && GetActiveView() != view)
      GetProject().Activate(view);
    return false;
  }
};

TOwnWindowFilter& OwnWindowFilter()
{
  static TOwnWindowFilter filter;
  return filter;
}

// Lets the document layer (which knows no widget) bring a document's view forward.
bool const s_activatorInstalled =
    (TDocument::SetViewActivator([](TDocument& document) { return GetProject().ActivateViewOf(&document); }),
     true);
// Lets a closing document (which knows no widget) take its views down before its own clean-up.
bool const s_viewDeleterInstalled = (TDocument::SetViewDeleter(
                                         [](TDocument& document, bool)
                                         {
                                           for (TView* view : GetViewsOf(&document))
                                             delete view;
                                         }),
                                     true);
// Lets the factories (which know no widget) open a new view of a document: a document outside the
// project joins it visibly, one inside gets a view where it has none.
bool const s_viewOpenerInstalled =
    (TDocFactory::SetViewOpener(
         [](QObject*, TDocument& document)
         {
           TProject& project = GetProject();
           if (!project.IsInProject(&document))
             return project.InsertDoc(&document, TProject::kVisible, TFilePlacement(), 1);
           return project.EnsureViewOf(&document) != nullptr;
         }),
     true);
} // namespace

void TProject::RegisterViewFactory(QByteArray const& kind, QMetaObject const& documentClass,
                                   TViewCreator creator)
{
  UnregisterViewFactory(kind);
  m_kinds.append(TViewKind{kind, &documentClass, std::move(creator)});
}

void TProject::UnregisterViewFactory(QByteArray const& kind)
{
  for (int i = m_kinds.size() - 1; i >= 0; --i)
    if (m_kinds.at(i).kind == kind)
      m_kinds.removeAt(i);
}

TProject::TViewKind const* TProject::FindKind(TDocument const& document) const
{
  if (TDocFactory const* const factory = document.GetFactory())
    for (TViewKind const& kind : m_kinds)
      if (kind.kind == factory->GetKindName())
        return &kind;
  for (TViewKind const& kind : m_kinds)
    if (document.metaObject()->inherits(kind.documentClass))
      return &kind;
  return nullptr;
}

QTabWidget* TProject::GetEditArea() const
{
  return static_cast<QTabWidget*>(m_editArea.data());
}

QWidget* TProject::EditAreaParent()
{
  if (m_editArea)
    return m_editArea;
  TAppMainWindow* const window = TAppMainWindow::GetAppMainWindow();
  // A main window that fills its centre itself keeps it: the views get windows of their own.
  if (!window || window->centralWidget())
    return nullptr;
  auto* const area = new QTabWidget(window);
  area->setObjectName(QStringLiteral("ambrelEditArea"));
  area->setDocumentMode(true);
  area->setTabsClosable(true);
  area->setMovable(true);
  window->setCentralWidget(area);
  SetEditArea(area);
  return area;
}

void TProject::SetEditArea(QTabWidget* area)
{
  if (m_editArea == area)
    return;
  m_editArea = area;
  if (!area)
    return;
  QObject::connect(area, &QTabWidget::tabCloseRequested, area,
                   [area](int index)
                   {
                     if (auto* const view = qobject_cast<TView*>(area->widget(index)))
                       GetProject().CloseView(view);
                   });
  QObject::connect(area, &QTabWidget::currentChanged, area,
                   [area](int index)
                   {
                     if (auto* const view = qobject_cast<TView*>(area->widget(index)))
                       GetProject().Activate(view);
                   });
}

TView* TProject::MakeView(TDocument& document, TViewKind const& kind, QWidget* parent)
{
  TView* const view = kind.creator(document, parent);
  if (view)
    // A view is of no use without its document.
    QObject::connect(&document, &QObject::destroyed, view, [view] { delete view; });
  return view;
}

TView* TProject::EnsureViewOf(TDocument* document)
{
  if (!document)
    return nullptr;
  QList<TView*> const views = GetViewsOf(document);
  if (!views.isEmpty())
    return views.first();
  TViewKind const* const kind = FindKind(*document);
  return kind ? MakeView(*document, *kind, nullptr) : nullptr;
}

bool TProject::InsertDoc(TDocument* document, int visibility, TFilePlacement const& placement, int operation)
{
  if (!document)
    return false;
  bool const hosted = m_host != nullptr;
  if (visibility != kHidden && GetViewsOf(document).isEmpty())
  {
    TViewKind const* const kind = FindKind(*document);
    if (!kind)
    {
      qInfo().noquote() << "No view is known for the document" << document->GetTitle();
      return false;
    }
    QWidget* const area = hosted ? nullptr : EditAreaParent();
    TView* const view = MakeView(*document, *kind, area);
    if (!view)
      return false;
    if (hosted)
      ; // the host takes the view into a tab when the file item arrives
    else if (m_editArea)
    {
      int const index = GetEditArea()->addTab(view, view->TabIcon(), document->GetTitle());
      GetEditArea()->setTabToolTip(index, document->GetFileName().qString());
      auto const retitle = [view, area = GetEditArea(), document]
      {
        int const at = area->indexOf(view);
        if (at >= 0)
          area->setTabText(at, document->GetTitle() + (document->IsChanged() ? "*" : ""));
      };
      QObject::connect(document, &TDocument::SignalChangedStatus, view, retitle);
      QObject::connect(document, &TDocument::SignalViewTitles, view, retitle);
    }
    else
    {
      view->setParent(nullptr);
      view->setAttribute(Qt::WA_DeleteOnClose);
      view->setWindowTitle(document->GetTitle());
      view->installEventFilter(&OwnWindowFilter());
      view->resize(800, 400);
    }
    if (!hosted)
      view->show();
  }
  if (!IsInProject(document))
  {
    m_entries.append(TEntry{document, document});
    QObject::connect(document, &QObject::destroyed, this, [this](QObject* object) { Forget(object); });
  }
  // The file item: in the placement's group, else the active one, else a new group of one tab group.
  if (!FindFirstFileItemReferringTo(document))
  {
    TFileGroup* group = FindFileGroup(placement.GetFileGroupKey());
    if (!group && placement.CreatesFileGroup() && !placement.GetFileGroupKey().isNull())
      group = CreateEmptyFileGroup(2, placement.GetFileGroupKey(), true);
    if (!group)
      group = GetActiveFileGroup();
    if (!group)
      group = CreateEmptyFileGroup(2, QUuid::createUuid(), true);
    TFileItem* const item = group->AddFileItem(document, visibility != kHidden, DocTypeOfDocument(document));
    if (visibility != kHidden)
    {
      TFilePlacement where = placement;
      where.SetFileGroup(group->GetKey());
      emit SignalInsertedFileItem(item->GetKey(), where, operation == 1);
    }
  }
  if (visibility != kHidden && operation == 1 && !hosted)
    ActivateViewOf(document);
  return true;
}

QList<TFileGroup*> TProject::GetFileGroups() const
{
  QList<TFileGroup*> groups;
  for (auto const& group : m_groups)
    groups.append(group.get());
  return groups;
}

TFileGroup* TProject::FindFileGroup(QUuid const& key) const
{
  if (key.isNull())
    return nullptr;
  for (auto const& group : m_groups)
    if (group->GetKey() == key)
      return group.get();
  return nullptr;
}

TFileGroup* TProject::CreateEmptyFileGroup(int preset, QUuid const& key, bool silent)
{
  if (TFileGroup* existing = FindFileGroup(key))
    return existing;
  m_groups.push_back(std::make_unique<TFileGroup>(key, preset, tr("File Group %1").arg(m_groups.size() + 1)));
  TFileGroup* const group = m_groups.back().get();
  if (silent && m_activeGroup.isNull())
    m_activeGroup = key;
  else
    SetActiveFileGroup(key);
  return group;
}

void TProject::SetActiveFileGroup(QUuid const& key)
{
  if (key == m_activeGroup || !FindFileGroup(key))
    return;
  emit SignalAboutToChangeActiveFileGroup();
  m_activeGroup = key;
  int index = 0;
  for (auto const& group : m_groups)
  {
    if (group->GetKey() == key)
      ::SetActiveFileGroup(index);
    ++index;
  }
}

TFileItem* TProject::FindFileItem(QUuid const& key, QUuid const& fileGroupKey) const
{
  if (key.isNull())
    return nullptr;
  for (auto const& group : m_groups)
    if (fileGroupKey.isNull() || group->GetKey() == fileGroupKey)
      if (TFileItem* item = group->FindFileItem(key))
        return item;
  return nullptr;
}

QUuid TProject::FileGroupKeyFromFileItemKey(QUuid const& key) const
{
  TFileItem const* item = FindFileItem(key);
  return item ? item->GetFileGroup()->GetKey() : QUuid();
}

TFileItem* TProject::FindFirstFileItemReferringTo(TDocument const* document) const
{
  for (auto const& group : m_groups)
    if (TFileItem* item = group->FileItemOfDocument(document))
      return item;
  return nullptr;
}

QList<TFileItem*> TProject::CollectFileItemSubSet(QByteArray const& kindName) const
{
  int const type = DocTypeOfKindName(kindName);
  QList<TFileItem*> items;
  QList<TDocument const*> documents;
  for (auto const& group : m_groups)
    for (TFileItem* const item : group->GetFileItems())
    {
      TDocument const* const document = item->GetDocument();
      if (!document || documents.contains(document))
        continue;
      TDocFactory const* const factory = document->GetFactory();
      bool const ofKind =
          type != 0 ? DocTypeOfDocument(document) == type : factory && factory->GetKindName() == kindName;
      if (!ofKind)
        continue;
      documents << document;
      items << item;
    }
  return items;
}

void TProject::ActivateFileItem(QUuid const& key, bool, bool, BTakeFocus takeFocus)
{
  emit SignalActivatedFileItem(key, takeFocus);
}

bool TProject::EnsureSomeActiveFileItem(bool afterCloseTab, QUuid const& preferred)
{
  QUuid key;
  if (!preferred.isNull() && FindFileItem(preferred))
    key = preferred;
  else if (TFileGroup const* const group = GetActiveFileGroup())
    if (!group->GetFileItems().isEmpty())
      key = group->GetFileItems().first()->GetKey();
  if (key.isNull())
    return false;
  ActivateFileItem(key, true, afterCloseTab, BWithFocus);
  return true;
}

void TProject::ForgetFileItems(QObject* document)
{
  for (auto const& group : m_groups)
    for (TFileItem* item : group->GetFileItems())
      if (!item->GetDocument() || item->GetDocument() == document)
      {
        std::unique_ptr<TFileItem> const taken = group->TakeFileItem(item->GetKey());
        emit SignalClosedFileGroupItem(taken.get(), true);
      }
}

bool TProject::IsInProject(TDocument const* document) const
{
  if (!document)
    return false;
  for (TEntry const& entry : m_entries)
    if (entry.document.data() == document)
      return true;
  return false;
}

QList<TDocument*> TProject::GetDocuments() const
{
  QList<TDocument*> documents;
  for (TEntry const& entry : m_entries)
    if (entry.document)
      documents.append(entry.document.data());
  return documents;
}

void TProject::Forget(QObject* document)
{
  ForgetFileItems(document);
  for (int i = m_entries.size() - 1; i >= 0; --i)
    if (m_entries.at(i).object == document || !m_entries.at(i).document)
      m_entries.removeAt(i);
}

bool TProject::CanCloseAllDocuments(QObject* parent)
{
  for (TDocument* const document : GetDocuments())
    if (document->CanCloseDocument(parent, 0, true) != 1)
      return false;
  return true;
}

bool TProject::CloseView(TView* view)
{
  if (!view || !IsExistingView(view))
    return false;
  bool const inHost = m_host && view->parentWidget() && !view->isWindow();
  if (!inHost && (!m_editArea || GetEditArea()->indexOf(view) < 0))
    return view->close();
  TDocument* const document = view->GetDocument();
  bool last = false;
  if (!PrepareViewClose(view, &last))
    return false;
  if (last && !OutlivesItsViews(*document) && IsInProject(document))
  {
    // The view goes with its document.
    DeleteDocument(document);
    return true;
  }
  delete view;
  return true;
}

void TProject::Activate(TView* view)
{
  if (m_activation)
    m_activation(view);
  else
    SetActiveView(view);
}

bool TProject::ActivateViewOf(TDocument* document)
{
  QList<TView*> const views = GetViewsOf(document);
  if (views.isEmpty())
    return false;
  TView* const view = views.first();
  if (m_editArea && GetEditArea()->indexOf(view) >= 0)
    GetEditArea()->setCurrentWidget(view);
  QWidget* const window = view->window();
  if (window->isMinimized())
    window->showNormal();
  else
    window->show();
  // A page of a tab group comes forward as its tab: shown beside the current page it would paint
  // through it (the status bars are transparent), and the tab bar would name another document. The
  // host activates the tab's item, as a click on the tab does, when the group is on show; the group
  // of another file group, not on show, is left as it is.
  TFileTabGroup* group = nullptr;
  for (QWidget* holder = m_host ? view->parentWidget() : nullptr; holder && !group;
       holder = holder->parentWidget())
    group = qobject_cast<TFileTabGroup*>(holder);
  int const tab = group ? group->indexOf(view) : -1;
  if (tab < 0)
    view->show();
  else if (group->isVisibleTo(window))
    ActivateFileItem(group->TabKey(tab), false, false, BWithFocus);
  window->raise();
  window->activateWindow();
  view->setFocus(Qt::OtherFocusReason);
  if (GetActiveView() != view)
    Activate(view);
  return true;
}

bool TProject::InstantiateAnyDocOfType(QByteArray const& kind)
{
  qInfo().noquote() << "No document of the kind" << kind << "can be created yet";
  return false;
}

void TProject::SetViewActivationHandler(std::function<void(TView*)> handler)
{
  m_activation = std::move(handler);
}

TProject& GetProject()
{
  static bool const registered = (qRegisterMetaType<TFilePlacement>(), qRegisterMetaType<BTakeFocus>(), true);
  (void)registered;
  static TProject project;
  return project;
}

QUuid TProject::SetContextFileItemKey(QUuid const& key)
{
  QUuid const previous = m_contextItem;
  m_contextItem = key;
  return previous;
}

TFileItem* TProject::FileItemAsFunctionTarget() const
{
  if (TFileItem* const item = FindFileItem(m_contextItem))
    return item;
  TDocument const* const document = GetActiveDocument();
  if (!document)
    return nullptr;
  if (TFileGroup const* const group = GetActiveFileGroup())
    if (TFileItem* const item = group->FileItemOfDocument(document))
      return item;
  return FindFirstFileItemReferringTo(document);
}

QList<TFileItem*> TProject::FileItemsFromTabSelection(TFileTabGroup const& group) const
{
  QList<TFileItem*> items;
  for (QUuid const& key : group.CurrentTabSelection())
    if (TFileItem* const item = FindFileItem(key, group.GetFileGroupKey()))
      items.append(item);
  return items;
}

void WarnDocNeedToBeSavedBeforeCallingFunction(TDocument const& document, QString const& functionTitle,
                                               QWidget* parent)
{
  ExclamMessage(QCoreApplication::translate("TProject", "\"%1\" has no file name yet: save it before "
                                                        "calling \"%2\".")
                    .arg(document.GetTitle(), functionTitle),
                QString(), parent);
}
