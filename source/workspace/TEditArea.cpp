/*
 * Runs the central area of the main window: ribbon, transport bar and a stack of dock sites whose
 * tab groups show the documents of the file groups. BuildContents makes the widgets and listens to
 * the project. A tab click goes to the project, whose activation signal comes back through
 * _ActivatedFileItem into OnActivatedFileItem, which switches view, actions, ribbon and backstage
 * to the new document. Insertions choose a tab group by its affinity, a bit mask of document types
 * with -1 for all. The last active document and the transport bar position are file-level state
 * and outlast the area.
 */
#include "source/workspace/TEditArea.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/NumericUtilities.h"
#include "core/runtime/TWarnOnDelay.h"
#include "platform/ambrel/AmbrelLogging.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TEyeCatcher.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/documents/TAudioObject.h"
#include "source/montage/ui/MontageEnvelopeSection.h"
#include "source/montage/views/MontageRibbonSections.h"
#include "source/podcast/views/PodcastRibbonSection.h"
#include "source/render/ui/RenderRibbonSection.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/waveeditor/views/WaveRibbonSections.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/RibbonVariableSets.h"
#include "source/workspace/RibbonViewSections.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/WorkspaceApplication.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

namespace
{
// Where the bar goes: 2 above the ribbon, 5 between ribbon and documents, 3 below the documents,
// -1 hidden.
int s_transportBarPosition = 3;

void LoadPosition(TTaggedInputStream& stream)
{
  // A value outside the four known ones falls back to 3. A stored 4, say, would otherwise reach
  // SetTransportBarPosition as a visible bar that is put in no grid cell.
  int const position = stream.GetValue(3, "Position");
  s_transportBarPosition = position == -1 || position == 2 || position == 3 || position == 5 ? position : 3;
}

void SavePosition(TTaggedOutputStream& stream)
{
  stream.SetValue(s_transportBarPosition, "Position");
}

// Loading and saving touch the static alone, so they need no edit area; BuildContents applies the
// value later.
TAutoSetting s_transportBarSetting("TransportBar", &LoadPosition, &SavePosition);

// Guarded pointers: each turns null when its object is destroyed, so a stale area or document is
// not mistaken for a living one.
QPointer<TEditArea> s_instance;
QPointer<TDocument> s_lastActiveDocument;

// The document types that the living factories edit, each once, in the factories' order.
QList<int> EditableDocTypes()
{
  // Several factories may edit the same type, hence the test before appending.
  QList<int> types;
  for (TDocFactory const* factory : TDocManager::EditableDocFactories())
    if (!types.contains(factory->GetDocType()))
      types.append(factory->GetDocType());
  return types;
}

// The object itself counts, so a tab group that takes the focus is found as well as one further up
// the parents.
template<typename T> T* NearestAbove(QObject* object)
{
  for (; object; object = object->parent())
    if (auto* found = qobject_cast<T*>(object))
      return found;
  return nullptr;
}

// Tests the current group first, then every group in order.
TFileTabGroup* FindFileTabGroup(TDockSpace& space, std::function<bool(int affinity)> const& accepts)
{
  // Being current gives precedence, not exemption: a current group that fails the test is passed
  // over.
  if (TFileTabGroup* current = space.FindStampedActiveTabGroup())
    if (accepts(current->GetAffinity()))
      return current;
  for (TFileTabGroup* group : space.TabGroups())
    if (accepts(group->GetAffinity()))
      return group;
  return nullptr;
}

// A level and the test that a group's affinity must pass to reach it.
struct TLevelPredicate
{
  EFileTabGroupAffinity level;
  bool (*accepts)(int affinity, int type);
};

// Strictest first. For a document of type 2, affinity 2 is exact, 3 (types 1 and 2) is chosen, -1
// passes only the last test since all its bits are set, and 1 passes none.
TLevelPredicate const kLevels[] = {
    {EAffinityExact, [](int affinity, int type) { return affinity == type; }},
    {EAffinityChosen, [](int affinity, int type) { return affinity != -1 && (affinity & type) != 0; }},
    {EAffinityAny, [](int affinity, int type) { return (affinity & type) != 0; }},
};
} // namespace

TFileTabGroup* FindBestTabGroupToHostDocument(TDockSpace& space, int docType, bool force,
                                              EFileTabGroupAffinity* level)
{
  // The level is the outer loop, so an exact match in any group beats a looser one in the current
  // group. With affinity -1 in the current group and 2 in another, a document of type 2 goes to
  // the other.
  for (TLevelPredicate const& predicate : kLevels)
    if (TFileTabGroup* group =
            FindFileTabGroup(space, [&](int affinity) { return predicate.accepts(affinity, docType); }))
    {
      if (level)
        *level = predicate.level;
      return group;
    }
  // A forced result still reports EAffinityNone, which is how a caller can tell it from a real
  // match.
  if (level)
    *level = EAffinityNone;
  return force ? space.CurrentTabGroup() : nullptr;
}

QByteArray FindTabGroupToHostDocumentInLayoutData(QByteArray const& bytes, int docType, bool force,
                                                  EFileTabGroupAffinity* level)
{
  // Works on stored bytes, so a file group without a dock site can be searched without making
  // widgets. There is no current group here: within a level the first node in order wins, and a
  // forced result is the first node of all.
  TDockSpaceLayout layout;
  layout.FromBytes(bytes);
  QList<TDockSpaceLayout::TNode const*> const groups = layout.TabGroups();
  for (TLevelPredicate const& predicate : kLevels)
    for (TDockSpaceLayout::TNode const* node : groups)
      if (predicate.accepts(node->affinity, docType))
      {
        if (level)
          *level = predicate.level;
        return node->id;
      }
  if (level)
    *level = EAffinityNone;
  return force && !groups.isEmpty() ? groups.first()->id : QByteArray();
}

TEditArea* TEditArea::Instance()
{
  // Made on first use, and again after a deletion, as the guarded pointer is then null. It starts
  // without a parent.
  if (!s_instance)
    s_instance = new TEditArea();
  return s_instance.data();
}

TEditArea::TEditArea() : QFrame(nullptr)
{
  setObjectName("TEditArea");
  connect(qApp, &QApplication::focusChanged, this, &TEditArea::_FocusChanged);
  setAcceptDrops(true);
}

void TEditArea::SetWorkspace(TMainWorkspace* workspace)
{
  m_workspace = workspace;
}

TEditArea::~TEditArea()
{
  // Children going now clear their focus: no slot of this half-destroyed area may hear it.
  disconnect(qApp, &QApplication::focusChanged, this, &TEditArea::_FocusChanged);
  // Tab groups that still hold tabs change their current tab while they go after this body.
  for (TFileTabGroup* const group : findChildren<TFileTabGroup*>())
    disconnect(group, nullptr, this, nullptr);
  // The host is cleared only while it is still this area; another host that took over keeps its
  // place.
  if (GetProject().GetDocumentHost() == this)
    GetProject().SetDocumentHost(nullptr);
}

QSize TEditArea::MinimumSizeForScreen(QSize const& available)
{
  // Larger screens give a smaller share, with 800 by 600 as the floor. A 2560 by 1440 screen gives
  // 1024 by 600 (0.4 of 1440 is just 576), a 3840 by 2160 screen 1536 by 648.
  int const w = available.width();
  int const h = available.height();
  double const heightFactor = h <= 1200 ? 0.5 : h <= 1600 ? 0.4 : 0.3;
  double const widthFactor = w <= 1920 ? 0.5 : 0.4;
  return QSize(std::max(800, RoundToClosestInteger32(w * widthFactor)),
               std::max(600, RoundToClosestInteger32(h * heightFactor)));
}

void TEditArea::BuildContents()
{
  // Later calls do nothing. The flag is set before the work, so a call that comes back in during
  // building ends here as well.
  if (m_built)
    return;
  m_built = true;
  QScreen const* screen = QGuiApplication::primaryScreen();
  // Without a screen the assumed 1280 by 800 leads to the floor of 800 by 600.
  QSize const minimum = MinimumSizeForScreen(screen ? screen->availableSize() : QSize(1280, 800));
  m_minimumWidth = minimum.width();
  m_minimumHeight = minimum.height();
  m_grid = new QGridLayout(this);
  m_grid->setSpacing(0);
  m_grid->setContentsMargins(7, 0, 7, 3);
  // A static initialised through the comma operator: the registrations run once per process even
  // if a second area is built later, and they have to come before the ribbon is made below.
  static bool const sectionsRegistered =
      (RegisterRibbonViewSections(), RegisterWaveRibbonSections(), RegisterMontageRibbonSections(),
       RegisterMontageEnvelopeSection(), RegisterPodcastRibbonSection(), RegisterRenderRibbonSection(),
       RegisterRibbonVariableSets(), true);
  (void)sectionsRegistered;
  m_ribbon = new TRibbonControl(this, m_workspace.data(), nullptr,
                                m_workspace ? &m_workspace->GetActionRegistry() : nullptr);
  connect(
      m_ribbon, &TRibbon::SignalMinimizeChanged, this, [this](bool) { updateGeometry(), update(); },
      Qt::DirectConnection);
  m_ribbon->SetTransportBarPositionHandlers([this] { return m_transportBarPosition; },
                                            [this](int position) { ChooseTransportBarPosition(position); });
  // Read at call time, because the transport bar is made further down; until then the height is 0.
  m_ribbon->SetTransportBarHeight([this] { return m_transportBar ? m_transportBar->height() : 0; });
  SetupCommandBar();
  UpdateLogoPixmap();
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_currentDockSite = CreateDockSite();
  m_stack = new QStackedWidget(this);
  m_stack->addWidget(m_currentDockSite);
  m_stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_transportBar = new TTransportBar(this);
  m_transportBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  m_transportBar->BuildUi(m_workspace ? static_cast<QWidget*>(m_workspace.data()) : this);
  connect(this, &TEditArea::SignalNewFocusedDocument, m_transportBar, &TTransportBar::_OnNewFocusedDocument,
          Qt::UniqueConnection);
  // Comes after ribbon, stack and bar exist, since this call is what puts the three into the grid.
  SetTransportBarPosition(s_transportBarPosition);

  TProject& project = GetProject();
  // From here on the project has this area as its document host; the destructor takes that back.
  project.SetDocumentHost(this);
  connect(&project, &TProject::SignalInsertedFileItem, this, &TEditArea::_InsertedFileItem);
  connect(&project, &TProject::SignalReloadedDocument, this, &TEditArea::_InsertedFileItem);
  connect(&project, &TProject::SignalAboutToSaveActiveFileGroup, this, &TEditArea::_SaveLayout);
  connect(&project, &TProject::SignalAboutToChangeActiveFileGroup, this, &TEditArea::_SaveLayout);
  connect(&project, &TProject::SignalAboutToCloseFileGroup, this, &TEditArea::_SaveLayoutOf);
  connect(&project, &TProject::SignalNeedUpdatedFileGroupLayout, this, &TEditArea::_SaveLayoutOf);
  connect(&project, &TProject::SignalClosedFileGroupItem, this, &TEditArea::_ClosedProjectItem);
  connect(&project, &TProject::SignalRemovedFileGroup, this, &TEditArea::_RemovedFileGroup);
  connect(&project, &TProject::SignalBeforeClosingFileItems, this, &TEditArea::_BeforeClosingProjectItems);
  connect(&project, &TProject::SignalActivatedFileItem, this, &TEditArea::_ActivatedFileItem);
  // Queued, so the tabs are refreshed from the event loop and not inside the engine's own signal.
  if (g_playbackEngine)
    connect(g_playbackEngine, &TPlaybackEngine::SignalPlayStopChange, this, &TEditArea::OnPlayStopChange,
            Qt::QueuedConnection);
}

TDockSite* TEditArea::CreateDockSite()
{
  auto* site = new TDockSite(this, false);
  site->setObjectName("EditArea");
  site->AddCompatibleDockableCategory("File", false);
  return site;
}

TFileTabGroup* TEditArea::CreateTabGroup(QByteArray const& id, QByteArray const& options)
{
  // Groups from a stored layout, a preset or a split are all made here, so the tab changes of each
  // reach _SelectedFileTab.
  auto* group = new TFileTabGroup(id, options);
  connect(group, &QTabWidget::currentChanged, this, &TEditArea::_SelectedFileTab);
  UpdateAffinityIndicators(*group);
  // The group's own commands sit in its center button's menu, which sends them to the workspace: the
  // split takes the group the sender lies in. Each menu has actions of its own, since a menu answers
  // every trigger of the actions it holds.
  if (m_workspace)
  {
    auto* const menu = new QMenu(group->CenterButton());
    // The copy takes icon and text from the registry's action, and its object name carries the
    // command's name along to the receiver. A command the registry lacks is left out of the menu.
    for (char const* name : {"ActSplitVertically", "ActSplitHorizontally"})
      if (QAction const* const seeded = m_workspace->GetActionRegistry().GetAction(name))
        menu->addAction(seeded->icon(), seeded->text())->setObjectName(QString::fromLatin1(name));
    group->CenterButton()->setMenu(menu);
    group->CenterButton()->setPopupMode(QToolButton::InstantPopup);
    connect(menu, &QMenu::triggered, m_workspace.data(), &TMainWorkspace::_TabGroupCommand);
  }
  return group;
}

void TEditArea::SetTransportBarPosition(int position)
{
  // The static is what gets saved, the member what this area shows. Before the bar exists only
  // these values are kept, and BuildContents places the bar later.
  s_transportBarPosition = position;
  m_transportBarPosition = position;
  if (!m_transportBar)
    return;
  m_transportBar->setVisible(position != -1);
  if (position == 3)
  {
    m_transportBar->setContentsMargins(0, 5, 0, 0);
    m_transportBar->SetBackgroundMode(0);
  }
  else if (position == 2 || position == 5)
  {
    m_transportBar->setContentsMargins(0, 2, 0, 2);
    m_transportBar->SetBackgroundMode(1);
  }
  // All three are taken out first, so none keeps its old cell when the order changes.
  m_grid->removeWidget(m_ribbon);
  m_grid->removeWidget(m_stack);
  m_grid->removeWidget(m_transportBar);
  switch (position)
  {
  case 2:
    m_grid->addWidget(m_transportBar, 0, 0);
    m_grid->addWidget(m_ribbon, 1, 0);
    m_grid->addWidget(m_stack, 2, 0);
    break;
  case 5:
    m_grid->addWidget(m_ribbon, 0, 0);
    m_grid->addWidget(m_transportBar, 1, 0);
    m_grid->addWidget(m_stack, 2, 0);
    break;
  case 3:
    m_grid->addWidget(m_ribbon, 0, 0);
    m_grid->addWidget(m_stack, 1, 0);
    m_grid->addWidget(m_transportBar, 2, 0);
    break;
  // For -1 the hidden bar stays out of the grid and takes up no row.
  default:
    m_grid->addWidget(m_ribbon, 0, 0);
    m_grid->addWidget(m_stack, 1, 0);
    break;
  }
  m_grid->invalidate();
  m_grid->update();
}

void TEditArea::ChooseTransportBarPosition(int position)
{
  // The path for a choice made in the ribbon. Besides placing the bar it hides and shows it afresh
  // and, unless the choice was -1, runs the eye catcher on it.
  SetTransportBarPosition(position);
  m_transportBar->hide();
  m_transportBar->setVisible(position != -1);
  update();
  if (position != -1)
    TEyeCatcher::Run(m_transportBar, true, 1000);
}

// Two kinds of button fill the bar: made() creates actions owned by this area, while registered()
// puts in the workspace's own actions, so their state is the one shown elsewhere in the window.
void TEditArea::SetupCommandBar()
{
  TQuickAccessBar* bar = m_ribbon->GetQuickAccessBar();
  auto tr = [](char const* text) { return QCoreApplication::translate("TEditArea", text); };
  if (QAction* customize = bar->GetCustomizeAction())
  {
    customize->setToolTip(tr("Customize Command Bar"));
    customize->setWhatsThis(tr("Define what buttons should be visible in the command bar."));
  }
  auto made = [this, bar, tr](char const* name, char const* icon, char const* text, char const* whatsThis)
  {
    // The icon name becomes a resource path: "new 16" gives ":/icons/new 16.png".
    auto* action =
        new QAction(LazyFileIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(icon))), tr(text), this);
    action->setWhatsThis(tr(whatsThis));
    bar->SetAction(name, action, false);
    return action;
  };
  QAction* quickNew = made("QuickNew", "new 16", QT_TRANSLATE_NOOP("TEditArea", "New"),
                           QT_TRANSLATE_NOOP("TEditArea", "Create new file."));
  QAction* quickOpen = made("QuickOpen", "open 16", QT_TRANSLATE_NOOP("TEditArea", "Open"),
                            QT_TRANSLATE_NOOP("TEditArea", "Open an existing file."));
  for (QAction* action : {quickNew, quickOpen})
    action->setProperty("_ambrel_ForceNoPopupMenuArrow", true);
  // They drop down the window's "New File" and "Open File" menus as soon as they are pressed.
  if (m_workspace)
  {
    quickNew->setMenu(m_workspace->GetNewFileMenu());
    quickOpen->setMenu(m_workspace->GetOpenFileMenu());
    // The popup mode belongs to the button, not the action, and the button exists once SetAction
    // has put the action into the bar; hence this comes after made().
    for (QAction* action : {quickNew, quickOpen})
      if (auto* const button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
        button->setPopupMode(QToolButton::InstantPopup);
  }
  struct TRegistered
  {
    char const* name;
    char const* action;
    bool separator;
    char const* whatsThis;
  };
  auto registered = [this, bar, tr](TRegistered const& row)
  {
    // Without a workspace, or when the registry lacks the action, the bar goes without this
    // button.
    QAction* action = m_workspace ? m_workspace->GetActionRegistry().GetAction(row.action) : nullptr;
    if (!action)
      return;
    // A null text keeps the help the action already has, as for undo and redo.
    if (row.whatsThis)
      action->setWhatsThis(tr(row.whatsThis));
    bar->SetAction(row.name, action, row.separator);
  };
  registered({"QuickSave", "ActSave", true, QT_TRANSLATE_NOOP("TEditArea", "Save active file.")});
  QAction* saveAs = made("QuickSaveAs", "save_as 16", QT_TRANSLATE_NOOP("TEditArea", "Save As"),
                         QT_TRANSLATE_NOOP("TEditArea", "Save the active file under a new name."));
  connect(saveAs, &QAction::triggered, this, &TEditArea::_QuickSaveAs);
  registered({"QuickUndo", "ActUndo2", true, nullptr});
  registered({"QuickRedo", "ActRedo2", false, nullptr});
  registered({"QuickBackwards", "ActNavigateBackwards2", true, nullptr});
  registered({"QuickForwards", "ActNavigateForwards2", false, nullptr});
  m_ribbon->ShowQuickAccessBar();
}

QSize TEditArea::minimumSizeHint() const
{
  // Each dimension takes the larger of the layout's own need and the share of the screen worked
  // out in BuildContents.
  QSize const base = QFrame::minimumSizeHint();
  return QSize(std::max(base.width(), m_minimumWidth), std::max(base.height(), m_minimumHeight));
}

TBackstageView* TEditArea::VisibleBackstageView() const
{
  // Asks for the view already built, so a mere check does not create the backstage; a hidden one
  // counts as absent.
  TBackstageView* view = m_workspace ? m_workspace->BuiltBackstageView() : nullptr;
  return view && view->isVisible() ? view : nullptr;
}

QRect TEditArea::RibbonBandRect() const
{
  if (!m_ribbon)
    return QRect();
  // bottom() is the last row inside the ribbon, hence the + 1: with the ribbon ending at row 99
  // the band is 96 high.
  QRect band(0, 0, width(), m_ribbon->geometry().bottom() - 4 + 1);
  if (m_transportBarPosition == 2 && m_transportBar)
    band.translate(0, m_transportBar->height());
  return band;
}

QIcon TEditArea::DocTypeIconAndTitle(QString& title) const
{
  // The title changes only when the factory names its type; otherwise the caller's text stays. A
  // null icon tells the caller to use its default.
  TDocFactory const* const factory = TDocManager::FindFactory(m_currentDocType);
  if (!factory)
    return QIcon();
  if (!factory->GetDocumentType().isEmpty())
    title = factory->GetDocumentType();
  return factory->GetIcon();
}

void TEditArea::UpdateLogoPixmap()
{
  // A style change can arrive before BuildContents has made the ribbon.
  if (!m_ribbon)
    return;
  QString title;
  QIcon icon = DocTypeIconAndTitle(title);
  if (icon.isNull())
    icon = LazyFileIcon(QStringLiteral(":/icons/Varnelo 32.png"));
  // An icon never grows past its largest image: a smaller one is scaled up to the logo's size.
  QPixmap logo = icon.pixmap(48, 48, QIcon::Normal, QIcon::Off);
  // A largest image of 32 by 32, for example, is enlarged to 48 by 48. A picture that is not
  // square keeps its proportions, so one side stays shorter.
  if (!logo.isNull() && logo.size() != QSize(48, 48))
    logo = logo.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  m_ribbon->SetLogoPixmap(logo, 10, true);
}

void TEditArea::changeEvent(QEvent* e)
{
  if (e->type() == QEvent::StyleChange)
    UpdateLogoPixmap();
  QFrame::changeEvent(e);
}

namespace
{
// A drop on the edit area copies unless the source offers only a move.
Qt::DropAction EditAreaDropAction(QDropEvent const& event)
{
  return (event.possibleActions() & Qt::CopyAction) ? Qt::CopyAction : event.proposedAction();
}
} // namespace

TFilePlacement TEditArea::DropPlacement() const
{
  // Dropped files go to the active file group and, if there is one, its active tab group. Without
  // one no tab group is named, and the insertion picks one by affinity.
  TFilePlacement placement(GetProject().GetActiveFileGroupKey());
  if (TFileTabGroup const* group = ActiveTabGroup())
    placement.SetTabGroupId(group->GetId());
  placement.SetTabPosition(kDropTabPosition);
  return placement;
}

void TEditArea::dragEnterEvent(QDragEnterEvent* event)
{
  // Entering obeys the same test as moving, so the source learns from the first event whether a
  // drop is possible.
  dragMoveEvent(event);
}

void TEditArea::dragMoveEvent(QDragMoveEvent* event)
{
  if (m_workspace && m_workspace->IsSupportedMimeData(event->mimeData(), true))
  {
    event->setDropAction(EditAreaDropAction(*event));
    event->accept();
  }
  else
    event->ignore();
}

void TEditArea::dragLeaveEvent(QDragLeaveEvent* event)
{
  event->accept();
}

void TEditArea::dropEvent(QDropEvent* event)
{
  if (!m_workspace || !m_workspace->IsSupportedMimeData(event->mimeData(), true))
  {
    event->ignore();
    return;
  }
  event->setDropAction(EditAreaDropAction(*event));
  // The first pass only accepts; the drop itself comes back through _PostedDropEvent.
  TDropHandler handler(this, event);
  if (handler.Accept())
    return;
  ShMimeData const& data = handler.Data();
  // 2 stands for a move and 1 for any other action. Without data from the handler the drop is
  // refused.
  if (data && m_workspace->OnDropEventEx(data->DropAction() == Qt::MoveAction ? 2 : 1, DropPlacement(),
                                         data->MimeData(), data->Modifiers()))
    event->accept();
  else
    event->ignore();
}

// The second pass: the kept data is wrapped in a drop event and sent through dropEvent again, so
// both passes go through the same checks.
void TEditArea::_PostedDropEvent(ShMimeData mimeData)
{
  TPostedDropEvent event(std::move(mimeData));
  dropEvent(&event);
}

void TEditArea::paintEvent(QPaintEvent* e)
{
  QFrame::paintEvent(e);
  QPainter painter(this);
  QRect const band = RibbonBandRect();
  if (m_transportBarPosition == 2)
  {
    // Dark strips to the left and right of the bar above the ribbon. A rectangle built from two
    // points includes both: with a width of 1000 the strips cover columns 0 to 16 and 983 to 999,
    // 17 each.
    QColor const dark = palette().color(QPalette::Current, QPalette::Dark);
    int const bottom = band.top() - 2;
    if (bottom >= 0)
    {
      painter.fillRect(QRect(QPoint(0, 0), QPoint(16, bottom)), dark);
      painter.fillRect(QRect(QPoint(width() - 17, 0), QPoint(width() - 1, bottom)), dark);
    }
    painter.setPen(Qt::black);
    painter.drawPoint(0, 0);
    painter.drawPoint(width() - 1, 0);
  }
  // The painted document area ends above a bar at the bottom; a hidden bar or one placed elsewhere
  // takes nothing off.
  int bottom = height() - 2;
  if (m_transportBarPosition == 3 && m_transportBar && m_transportBar->isVisible())
    bottom -= m_transportBar->height();
  // Five columns stay free on the left and right: a width of 1000 gives columns 5 to 994. A window
  // that is too small gives an invalid rectangle, and nothing is filled.
  QRect const area(QPoint(5, band.bottom() + 5), QPoint(width() - 6, bottom));
  if (area.isValid())
    painter.fillRect(area, GetModernStyleData().Color(EStyleDocumentArea));
}

bool TEditArea::event(QEvent* e)
{
  // The background is painted from the positions of ribbon and bar, so it has to be redrawn when
  // the layout may move them.
  if (e->type() == QEvent::LayoutRequest)
    update();
  return QFrame::event(e);
}

// The order matters: the project's active view is set first, the old document's actions are
// disconnected before the new one's are connected, then listeners are told, and the action states
// are refreshed once the rest points at the new document. A key without an item leaves no document
// active.
void TEditArea::OnActivatedFileItem(QUuid const& key, BTakeFocus takeFocus)
{
  std::unique_ptr<TBenchMark> bench;
  // The timer is made only when its log category is on; otherwise mark() does nothing.
  if (BenchDocActivation().isInfoEnabled())
    bench = std::make_unique<TBenchMark>(BenchDocActivation(), "TEditArea::OnActivatedFileItem");
  auto mark = [&](char const* text)
  {
    if (bench)
      bench->ShowElapsedTime(text);
  };
  // Painting is off while the parts disagree about the active document. The early return and the
  // end of the method both have to switch it on again.
  setUpdatesEnabled(false);
  TFileItem const* item = GetProject().FindFileItem(key);
  TDocument* document = item ? item->GetDocument() : nullptr;
  // The framework may have made another view active without this area (a document bringing its own
  // view forward) and dropped it when that view closed: the same document is then activated afresh.
  if (document == s_lastActiveDocument.data() && GetActiveDocument() == document && !m_firstActivationPending)
  {
    setUpdatesEnabled(true);
    return;
  }
  // The pending flag lets the very first call through even without a document, when null equals
  // null and the test above would skip the setup.
  m_firstActivationPending = false;
  QList<TView*> const views = document ? GetViewsOf(document) : QList<TView*>();
  TView* view = views.isEmpty() ? nullptr : views.first();
  GetProject().DefineActiveView(view);
  mark("After DefineActiveView");
  int const oldType = m_currentDocType;
  int const type = DocTypeOfDocument(document);
  // Logo, window arrangement and transport bar depend on the type alone, so switching between two
  // documents of one type skips them.
  bool const typeChanged = type != m_currentDocType;
  if (typeChanged)
  {
    m_currentDocType = type;
    UpdateLogoPixmap();
    mark("After SetLogoPixmap");
    if (g_windowManager)
      g_windowManager->ConfigureMainWindowsForDocumentType(type);
    mark("After ConfigureMainWindowsForDocumentType");
    if (TBackstageView* backstage = VisibleBackstageView())
    {
      backstage->ConfigureForDocumentType2(type);
      mark("After BackstageView -> ConfigureForDocumentType2");
    }
    if (m_transportBar)
      m_transportBar->SetDocumentType(type);
    update(RibbonBandRect());
    mark("After TransportBar()->ConfigureForDocType");
  }
  // Null when the old document has been destroyed meanwhile; then there is nothing to disconnect
  // or detach.
  TDocument* const last = s_lastActiveDocument.data();
  if (last)
  {
    QList<TView*> const lastViews = GetViewsOf(last);
    last->DisconnectActions(lastViews.isEmpty() ? nullptr : lastViews.first());
  }
  if (document)
    document->ConnectActions();
  mark("After doc->ConnectActions");
  // Sent while s_lastActiveDocument still names the old document. Receivers get both as arguments,
  // and either may be null.
  emit SignalNewFocusedDocument(last, document);
  mark("After SignalNewFocusedDocument");
  if (last)
  {
    // The views are asked for again, because a receiver of the signal may have closed one, and a
    // pointer taken before it would dangle.
    QList<TView*> const lastViews = GetViewsOf(last);
    if (!lastViews.isEmpty())
      lastViews.first()->SetFrontView(false);
  }
  if (view)
  {
    view->SetFrontView(true);
    // The slot is looked up by name, so a view class that does not declare it is left alone. The
    // call is asynchronous, so the focus moves after the switch is complete.
    if (takeFocus && view->metaObject()->indexOfSlot("_SetFocusOnDefaultChildWidget()") >= 0)
      CallSlotAsync(view, "_SetFocusOnDefaultChildWidget");
  }
  mark("After FrontViewChange");
  if (m_ribbon)
  {
    if (last)
      m_ribbon->DetachFromDocument(last);
    m_ribbon->ConfigureForDocument(document);
  }
  mark("After m_ribbon->ConfigureForDocument");
  if (TBackstageView* backstage = VisibleBackstageView())
  {
    backstage->ConfigureForDocument2(document);
    mark("After BackstageView -> ConfigureForDocument2");
  }
  if (m_workspace)
  {
    if (typeChanged)
      m_workspace->GetActionRegistry().ConfigureForDocumentType(type);
    mark("After g_workspace->AR()->ConfigureForDocumentType");
    // Refreshed on every activation, even between documents of one type, because action states
    // follow the document itself and not just its type.
    m_workspace->GetActionRegistry().UpdateAllActions();
    mark("After g_workspace->AR()->NotifyActiveDocChange");
  }
  else
  {
    mark("After g_workspace->AR()->ConfigureForDocumentType");
    mark("After g_workspace->AR()->NotifyActiveDocChange");
  }
  (void)oldType;
  // Recorded at the end, so the early return of the next call compares with a switch that was
  // carried through.
  s_lastActiveDocument = document;
  RememberView(view);
  setUpdatesEnabled(true);
}

void TEditArea::RememberView(TView* view)
{
  // Activating the latest view again adds nothing. Otherwise its older entry is removed first, so
  // each living view appears once, with the newest at the end.
  if (!view || (!m_viewHistory.isEmpty() && m_viewHistory.last().data() == view))
    return;
  // Runs backwards, so that a removal does not shift entries still to be looked at. Entries of
  // destroyed views go as well.
  for (int i = m_viewHistory.size() - 1; i >= 0; --i)
    if (!m_viewHistory.at(i) || m_viewHistory.at(i).data() == view)
      m_viewHistory.removeAt(i);
  // The trim comes before the append: 31 entries become 30, then 31 again with the new view.
  while (m_viewHistory.size() > 30)
    m_viewHistory.removeFirst();
  m_viewHistory.append(view);
}

// Oldest first. Destroyed views are passed over here but stay in the list until RememberView next
// cleans it.
QList<TView*> TEditArea::LiveViewHistory() const
{
  QList<TView*> views;
  for (QPointer<TView> const& view : m_viewHistory)
    if (view)
      views.append(view.data());
  return views;
}

TView* TEditArea::PreviousView(TView* current) const
{
  // Goes from the newest back, so the result is the last view used before the current one, or null
  // when there is no other.
  for (int i = m_viewHistory.size() - 1; i >= 0; --i)
    if (m_viewHistory.at(i) && m_viewHistory.at(i).data() != current)
      return m_viewHistory.at(i).data();
  return nullptr;
}

bool TEditArea::SetActiveTabGroup(TFileTabGroup* group, bool force)
{
  // false means that nothing changed and nothing was echoed to the project;
  // InstantiateActiveProjectTabGroups relies on that.
  if (group == m_activeTabGroup.data())
    return false;
  if (m_activeTabGroup)
    m_activeTabGroup->update();
  m_activeTabGroup = group;
  // FindFileTabGroup tries the stamped group first, so the stamp has to follow the member.
  if (m_currentDockSite)
    m_currentDockSite->GetDockSpace()->StampActiveTabGroup(group);
  if (group)
    group->EchoCurrentTabToProject(force);
  return true;
}

void TEditArea::_FocusChanged(QWidget*, QWidget* now)
{
  // No widget has the focus when, for instance, the application goes to the background; the active
  // tab group then stays as it was.
  if (!now)
    return;
  if (TView* view = NearestAbove<TView>(now))
    view->SetFocusWidget(now);
  if (TFileTabGroup* group = NearestAbove<TFileTabGroup>(now))
    SetActiveTabGroup(group, false);
}

// Searches the current dock site alone: a tab in another file group's site gives null.
TFileTabGroup* TEditArea::TabGroupOfFileItem(QUuid const& key) const
{
  if (!m_currentDockSite)
    return nullptr;
  for (TFileTabGroup* group : m_currentDockSite->GetDockSpace()->TabGroups())
    if (group->FindTab(key) >= 0)
      return group;
  return nullptr;
}

void TEditArea::MoveDocumentTab(QUuid const& fileGroupKey, QByteArray const& tabGroupId,
                                QUuid const& documentKey, TFilePlacement const& placement)
{
  // The target is compared by tab group only, so a new position within the same group moves
  // nothing.
  if (tabGroupId == placement.GetTabGroupId())
    return;
  TFileGroup* const group = GetProject().FindFileGroup(fileGroupKey);
  if (!group)
    return;
  TFileItem* item = nullptr;
  // documentKey is the document's own id, while tabs are kept by the item's key, so the item has
  // to be found first.
  for (TFileItem* candidate : group->GetFileItems())
    if (candidate->GetDocument() && candidate->GetDocument()->GetId() == documentKey)
    {
      item = candidate;
      break;
    }
  // Checked before the tab is removed, so an item without views keeps its tab.
  QList<TView*> const views = item ? GetViewsOf(item->GetDocument()) : QList<TView*>();
  if (views.isEmpty())
    return;
  // The view leaves the tab group that holds it; the insertion shows it at its new place.
  for (QWidget* holder = views.first()->parentWidget(); holder; holder = holder->parentWidget())
    if (auto* const tabs = qobject_cast<TFileTabGroup*>(holder))
    {
      tabs->RemoveTab(item->GetKey());
      break;
    }
  _InsertedFileItem(item->GetKey(), placement, true);
}

QList<QUuid> TEditArea::CurrentTabSelection() const
{
  // Covers the dock sites of all file groups in the stack, also those behind the current one, and
  // stops at the first selection that is not empty.
  for (int i = 0; m_stack && i < m_stack->count(); ++i)
    if (auto* site = qobject_cast<TDockSite*>(m_stack->widget(i)))
      for (TFileTabGroup* group : site->GetDockSpace()->TabGroups())
      {
        QList<QUuid> const selection = group->CurrentTabSelection();
        if (!selection.isEmpty())
          return selection;
      }
  return {};
}

void TEditArea::ResetCheckedFileItemsExcept(TFileTabGroup* except)
{
  // Leaves checked items in one group at most, across all file groups. With a null argument every
  // group is reset.
  for (int i = 0; m_stack && i < m_stack->count(); ++i)
    if (auto* site = qobject_cast<TDockSite*>(m_stack->widget(i)))
      for (TFileTabGroup* group : site->GetDockSpace()->TabGroups())
        if (group != except)
          group->ResetCheckedFileItems();
}

QByteArray TEditArea::CaptureLayoutState() const
{
  return m_currentDockSite ? m_currentDockSite->CaptureLayout() : QByteArray();
}

TDockSite* TEditArea::FindDockSite(QUuid const& key, int* index) const
{
  if (index)
    *index = -1;
  // A null key finds nothing, so a dock site not yet tied to a file group cannot be taken for a
  // match.
  for (int i = 0; m_stack && i < m_stack->count(); ++i)
    if (auto* site = qobject_cast<TDockSite*>(m_stack->widget(i)))
      if (!key.isNull() && site->GetFileGroupKey() == key)
      {
        if (index)
          *index = i;
        return site;
      }
  return nullptr;
}

TDockSite* TEditArea::ObtainDockSite(TFileGroup* group)
{
  if (!group)
    return nullptr;
  if (TDockSite* site = FindDockSite(group->GetKey()))
    return site;
  if (!m_stack)
    return nullptr;
  // The new site joins the stack but is not brought to the front, so a file can be put into a file
  // group that is not active.
  TDockSite* site = CreateDockSite();
  site->SetFileGroupKey(group->GetKey());
  site->RestoreLayout(group->GetStoredLayout(), true, true,
                      [this](QByteArray const& id, QByteArray const& options)
                      { return CreateTabGroup(id, options); });
  // When the stored layout yields no tab groups the preset supplies them. It is then cleared, so
  // it is not applied a second time.
  if (site->GetDockSpace()->TabGroups().isEmpty())
  {
    BuildPresetTabGroups(*site->GetDockSpace(), group->GetLayoutPreset());
    group->SetLayoutPreset(0);
  }
  for (TFileTabGroup* tabGroup : site->GetDockSpace()->TabGroups())
    tabGroup->SetFileGroupKey(group->GetKey());
  m_stack->addWidget(site);
  return site;
}

void TEditArea::BuildPresetTabGroups(TDockSpace& space, int preset)
{
  // Each group needs an id of its own, as placements name groups by it. Options of 0 are passed as
  // empty bytes.
  auto make = [this](int options)
  {
    return CreateTabGroup(QUuid::createUuid().toByteArray(),
                          options ? WriteFileTabGroupOptions(options) : QByteArray());
  };
  auto dock = [&space](TFileTabGroup* group, int position, TFileTabGroup* reference = nullptr) {
    space.Dock(group, TDockLocation{reference, position, -1});
  };
  // Position 4 takes the first group, and the others follow at the positions Split also uses, 3
  // and 1, or at 0. Presets 3 and 4 make two groups, 5 to 7 make three, and the rest a single one.
  switch (preset)
  {
  case 3:
  case 4:
    dock(make(0), 4);
    dock(make(1), preset == 3 ? 3 : 1);
    break;
  case 5:
  {
    dock(make(2), 4);
    TFileTabGroup* second = make(1);
    dock(second, 3);
    // The third group is docked against the second one, which has to be in the space already.
    dock(make(0), 1, second);
    break;
  }
  case 6:
  case 7:
    dock(make(2), 4);
    dock(make(1), 3);
    dock(make(0), preset == 6 ? 3 : 0);
    break;
  default:
    dock(make(0), 4);
    break;
  }
}

void TEditArea::StampFileGroupKey()
{
  TFileGroup const* group = GetProject().GetActiveFileGroup();
  if (!group || !m_currentDockSite)
    return;
  for (TFileTabGroup* tabGroup : m_currentDockSite->GetDockSpace()->TabGroups())
    tabGroup->SetFileGroupKey(group->GetKey());
}

void TEditArea::EnsureTabsForFileGroupItems(TFileGroup& group)
{
  // Expects the active file group, since TabGroupOfFileItem looks in the current site. Items that
  // have a tab already are skipped, so a repeated call adds no duplicates.
  for (TFileItem* item : group.GetFileItems())
    if (item->IsVisible() && !TabGroupOfFileItem(item->GetKey()))
      _InsertedFileItem(item->GetKey(), TFilePlacement::DefaultValid(), false);
}

void TEditArea::UpdateQuickControls()
{
  if (m_currentDockSite)
    for (TFileTabGroup* group : m_currentDockSite->GetDockSpace()->TabGroups())
      group->UpdateQuickControls();
}

void TEditArea::InstantiateActiveProjectTabGroups(QByteArray const* layout, QUuid const& key, bool reset)
{
  if (!m_built)
    return;
  // A site that exists already is restored only on request or the first time, so tabs opened since
  // then are kept.
  bool restore = reset || !m_tabGroupsInstantiated;
  // Set before any tab is made: EnsureTabsForFileGroupItems calls _InsertedFileItem, which would
  // otherwise start this method again.
  m_tabGroupsInstantiated = true;
  TFileGroup* active = GetProject().GetActiveFileGroup();
  if (!active)
    return;
  // A file group seen before has its dock site in the stack and is just brought forward. A new one
  // gets an empty site, which has to be restored.
  if (m_currentDockSite->GetFileGroupKey() != active->GetKey())
  {
    if (TDockSite* site = FindDockSite(active->GetKey()))
      m_currentDockSite = site;
    else
    {
      m_currentDockSite = CreateDockSite();
      m_currentDockSite->SetFileGroupKey(active->GetKey());
      m_stack->addWidget(m_currentDockSite);
      restore = true;
    }
    m_stack->setCurrentWidget(m_currentDockSite);
  }
  auto factory = [this](QByteArray const& id, QByteArray const& options)
  { return CreateTabGroup(id, options); };
  TDockSpace& space = *m_currentDockSite->GetDockSpace();
  if (restore)
  {
    // A layout given by the caller goes before the one stored in the file group.
    if (layout)
      m_currentDockSite->RestoreLayout(*layout, false, false, factory);
    else
      m_currentDockSite->RestoreLayout(active->GetStoredLayout(), true, false, factory);
  }
  if (space.TabGroups().isEmpty())
  {
    BuildPresetTabGroups(space, active->GetLayoutPreset());
    active->SetLayoutPreset(0);
  }
  StampFileGroupKey();
  EnsureTabsForFileGroupItems(*active);
  // The group that holds the wanted item leads. With a null key, or no tab for it, the group
  // stamped as active does.
  TFileTabGroup* holder = TabGroupOfFileItem(key);
  if (!holder)
    holder = space.FindStampedActiveTabGroup();
  if (holder)
  {
    if (!key.isNull() && holder->FindTab(key) >= 0)
    {
      // Signals are blocked, as currentChanged would activate the item through _SelectedFileTab
      // before its group is the active one; the echo below follows instead.
      QSignalBlocker const blocker(holder);
      holder->setCurrentIndex(holder->FindTab(key));
    }
    // SetActiveTabGroup echoes the current tab itself when it switches, and returns false when the
    // group was active already, so there is one echo either way.
    if (!SetActiveTabGroup(holder, true))
      holder->EchoCurrentTabToProject(true);
  }
  else
    for (TFileTabGroup* group : space.TabGroups())
      if (group->TabCount() > 0)
      {
        // With no leading group, the first tab of the first group that has any is activated, and
        // the search ends there.
        QUuid const first = group->TabKey(0);
        if (!first.isNull())
          GetProject().ForceActivateFileItem(first);
        break;
      }
  TWorkspaceApplication* const application = GetWorkspaceApplication();
  // The groups lie side by side, so each needs the view of its current tab in place, not just the
  // active one.
  for (TFileTabGroup* group : space.TabGroups())
    if (group->CurrentTab() >= 0)
    {
      group->ForceShowTab(group->CurrentTab());
      if (application)
        application->RememberViewOfKind(group->TabView(group->CurrentTab()));
    }
  UpdateQuickControls();
}

void TEditArea::NewFileGroup(int preset)
{
  // The preset goes to the project with a fresh key. The next call reads the active group's preset
  // when no layout supplies tab groups.
  GetProject().CreateEmptyFileGroup(preset, QUuid::createUuid(), false);
  InstantiateActiveProjectTabGroups(nullptr, QUuid(), false);
}

void TEditArea::_InsertedFileItem(QUuid const& key, TFilePlacement placement, bool setAsCurrentTab)
{
  // An item may be placed without a tab; then there is nothing to do here.
  if (placement.GetTabPosition() == TFilePlacement::kNoTab)
    return;
  TFileItem const* item = GetProject().FindFileItem(key);
  if (!item)
    return;
  // A placement that names no file group means the item's own.
  if (!placement.IsValidForFileGroup() || placement.GetFileGroupKey().isNull())
    placement.SetFileGroup(item->GetFileGroup()->GetKey());
  TFileGroup* group = GetProject().FindFileGroup(placement.GetFileGroupKey());
  if (!group)
    return;
  bool const wasInstantiated = m_tabGroupsInstantiated;
  // The first item to arrive builds the tab groups, which already adds tabs for the visible items.
  // If this item is among them, just its activation is left and the insertion below is skipped.
  if (!m_tabGroupsInstantiated && group == GetProject().GetActiveFileGroup())
  {
    InstantiateActiveProjectTabGroups(nullptr, QUuid(), false);
    if (TabGroupOfFileItem(key))
      setAsCurrentTab ? OnActivatedFileItem(key, BWithFocus) : void();
    if (TabGroupOfFileItem(key))
      return;
  }
  (void)wasInstantiated;
  // An inactive file group gets a site of its own, so the tab does not show up in the active one.
  TDockSite* site = group == GetProject().GetActiveFileGroup() && m_currentDockSite &&
                            m_currentDockSite->GetFileGroupKey() == group->GetKey()
                        ? m_currentDockSite
                        : ObtainDockSite(group);
  if (!site)
    return;
  TDockSpace& space = *site->GetDockSpace();
  TFileTabGroup* target = nullptr;
  int index = -1;
  // The requested position counts only in the requested group; with a group found by affinity the
  // index stays -1.
  for (TFileTabGroup* candidate : space.TabGroups())
    if (!placement.GetTabGroupId().isEmpty() && candidate->GetId() == placement.GetTabGroupId())
    {
      target = candidate;
      index = placement.GetTabPosition();
      break;
    }
  if (!target)
  {
    // Where the document's type fits best.
    EFileTabGroupAffinity level = EAffinityNone;
    // Forced, so a document whose type no group is set for still lands in the current group.
    target = FindBestTabGroupToHostDocument(space, item->GetDocType(), true, &level);
  }
  if (!target)
    return;
  // The first tab put into an empty tab widget becomes current and Qt reports that. The flag keeps
  // _SelectedFileTab from activating the item in the middle of the insertion.
  space.SetIgnoringTabSelections(true);
  int const at = target->InsertTab(index, key);
  space.SetIgnoringTabSelections(false);
  // A negative index means no tab was inserted, and nothing is activated. The tab change is muted
  // again, so the explicit call below does the activation.
  if (at >= 0 && setAsCurrentTab)
  {
    space.SetIgnoringTabSelections(true);
    target->setCurrentIndex(at);
    space.SetIgnoringTabSelections(false);
    target->ForceShowTab(at);
    OnActivatedFileItem(key, BWithFocus);
  }
}

void TEditArea::_ActivatedFileItem(QUuid const& key, BTakeFocus takeFocus)
{
  // Changing the tab or inserting the item can bring the project's signal back here; the counter
  // ends such nested calls.
  if (m_activationNesting > 0)
    return;
  ++m_activationNesting;
  // A null key means no active item: the old document is let go and the tabs stay as they are.
  if (key.isNull())
    OnActivatedFileItem(key, takeFocus);
  else if (TFileTabGroup* group = TabGroupOfFileItem(key))
  {
    int const index = group->FindTab(key);
    if (group->currentIndex() != index)
      group->setCurrentIndex(index);
    group->ForceShowTab(index);
    OnActivatedFileItem(key, takeFocus);
  }
  else
  {
    // The current site has no tab for the item: one is made in the item's own file group, and the
    // insertion does the activation too.
    TFilePlacement placement(GetProject().FileGroupKeyFromFileItemKey(key));
    _InsertedFileItem(key, placement, true);
  }
  --m_activationNesting;
}

void TEditArea::_SelectedFileTab(int index)
{
  if (!m_currentDockSite || m_currentDockSite->GetDockSpace()->IsIgnoringTabSelections())
    return;
  auto* group = qobject_cast<TFileTabGroup*>(sender());
  // Qt reports -1 when the last tab has gone, and then there is nothing to activate.
  if (!group || index < 0)
    return;
  // The tab does not switch the document by itself: the project is asked, and its activation
  // signal leads to _ActivatedFileItem.
  GetProject().ActivateFileItem(group->TabKey(index), false, false, BWithFocus);
}

void TEditArea::_ClosedProjectItem(TFileItem const* item, bool preserveDocAndView)
{
  if (!item || !item->IsVisible())
    return;
  // With preserveDocAndView set, the document and its views live on and just the tab goes.
  if (!preserveDocAndView)
    if (TDocument* document = item->GetDocument())
    {
      QList<TView*> const views = GetViewsOf(document);
      if (!views.isEmpty())
      {
        qDeleteAll(views);
        return;
      }
      document->DeleteSelf();
    }
  // An item without a file group, or one whose group has no dock site, is looked for in the
  // current site.
  TDockSite* site = FindDockSite(item->GetFileGroup() ? item->GetFileGroup()->GetKey() : QUuid());
  if (!site)
    site = m_currentDockSite;
  if (!site)
    return;
  for (TFileTabGroup* group : site->GetDockSpace()->TabGroups())
    if (group->RemoveTab(item->GetKey()))
      break;
}

void TEditArea::_RemovedFileGroup(QUuid const& key, bool wasActive)
{
  // The area always shows a dock site: move to the new active group's first.
  if (wasActive && GetProject().GetActiveFileGroup())
    InstantiateActiveProjectTabGroups(nullptr, QUuid(), false);
  TDockSite* const site = FindDockSite(key);
  if (site && site != m_currentDockSite)
  {
    m_stack->removeWidget(site);
    // Deleted from the event loop, as this slot may have been reached from a widget inside the
    // site.
    site->deleteLater();
  }
}

void TEditArea::_SaveLayout()
{
  if (TFileGroup* group = GetProject().GetActiveFileGroup())
    _SaveLayoutOf(group);
}

void TEditArea::_SaveLayoutOf(TFileGroup* group)
{
  if (group && m_currentDockSite)
    group->SetStoredLayout(m_currentDockSite->CaptureLayout());
}

TFileTabGroup* TEditArea::SenderTabGroup() const
{
  // sender() is null outside a slot run by a signal, so a direct caller gets no group here and has
  // to pass one to the split methods.
  auto* action = qobject_cast<QAction*>(sender());
  if (!action)
    return nullptr;
  // An affinity action belongs to its group; a menu action to the widget it sits in.
  if (auto* group = qobject_cast<TFileTabGroup*>(action->parent()))
    return group;
  return NearestAbove<TFileTabGroup>(action->parentWidget());
}

void TEditArea::_SplitHorizontally(TFileTabGroup* reference)
{
  Split(reference ? reference : SenderTabGroup(), 3);
}

void TEditArea::_SplitVertically(TFileTabGroup* reference)
{
  Split(reference ? reference : SenderTabGroup(), 1);
}

void TEditArea::Split(TFileTabGroup* reference, int position)
{
  if (!m_currentDockSite)
    return;
  TDockSpace& space = *m_currentDockSite->GetDockSpace();
  space.Dock(CreateTabGroup(QUuid::createUuid().toByteArray(), QByteArray()),
             TDockLocation{reference, position, -1});
  // The new group starts empty. Stamping the active group again keeps it the first choice for the
  // next document.
  space.StampActiveTabGroup(m_activeTabGroup.data());
  StampFileGroupKey();
  UpdateQuickControls();
}

bool TEditArea::_MaximizeFileTabGroup()
{
  TFileTabGroup* group = SenderTabGroup();
  if (!group || !m_currentDockSite)
    return false;
  // Maximised: the other groups of the space are hidden; again: shown.
  bool const maximize = !group->property("_ambrel_Maximized").toBool();
  for (TFileTabGroup* other : m_currentDockSite->GetDockSpace()->TabGroups())
    if (other != group)
      other->setVisible(!maximize);
  // The state is kept on the group itself: a second call from the same group reads true, shows the
  // others again and returns false.
  group->setProperty("_ambrel_Maximized", maximize);
  return maximize;
}

void TEditArea::RemoveTabGroup(TFileTabGroup* group)
{
  // A group that still has tabs is refused, so no open document loses its tab this way.
  if (!group || group->TabCount() != 0 || !m_currentDockSite)
    return;
  m_currentDockSite->GetDockSpace()->UnDock(group, true);
  m_currentDockSite->GetDockSpace()->StampActiveTabGroup(m_activeTabGroup.data());
  UpdateQuickControls();
}

QByteArray TEditArea::FindHostTabGroupInDockSite(TDockSite* site, int docType, bool force) const
{
  if (!site)
    return QByteArray();
  TFileTabGroup* group = FindBestTabGroupToHostDocument(*site->GetDockSpace(), docType, force, nullptr);
  return group ? group->GetId() : QByteArray();
}

QByteArray TEditArea::FindHostTabGroupWithAffinity(int docType, bool force, EFileTabGroupAffinity level,
                                                   QUuid& fileGroupKey) const
{
  // Accepts a site only at the very level asked for, which lets FindHostTabGroup go through the
  // levels in turn.
  auto accept = [&](TDockSite* site) -> QByteArray
  {
    if (!site)
      return QByteArray();
    EFileTabGroupAffinity found = EAffinityNone;
    TFileTabGroup* group = FindBestTabGroupToHostDocument(*site->GetDockSpace(), docType, force, &found);
    return group && found == level ? group->GetId() : QByteArray();
  };
  // The current site comes first, then the others in the stack. fileGroupKey is written on success
  // alone, so the caller's value survives a miss.
  if (QByteArray const id = accept(m_currentDockSite); !id.isEmpty())
  {
    fileGroupKey = m_currentDockSite->GetFileGroupKey();
    return id;
  }
  for (int i = 0; m_stack && i < m_stack->count(); ++i)
    if (auto* site = qobject_cast<TDockSite*>(m_stack->widget(i)); site && site != m_currentDockSite)
      if (QByteArray const id = accept(site); !id.isEmpty())
      {
        fileGroupKey = site->GetFileGroupKey();
        return id;
      }
  // File groups without a dock site are judged by their stored layout, so the search does not
  // build one.
  for (TFileGroup* group : GetProject().GetFileGroups())
    if (!FindDockSite(group->GetKey()))
    {
      EFileTabGroupAffinity found = EAffinityNone;
      QByteArray const id =
          FindTabGroupToHostDocumentInLayoutData(group->GetStoredLayout(), docType, force, &found);
      if (!id.isEmpty() && found == level)
      {
        fileGroupKey = group->GetKey();
        return id;
      }
    }
  return QByteArray();
}

QByteArray TEditArea::FindHostTabGroup(int docType, bool force, QUuid& fileGroupKey) const
{
  struct TPass
  {
    bool force;
    EFileTabGroupAffinity level;
  };
  // Each level is tried over all file groups before the next one, so an exact match in a
  // background file group beats a looser one in the current site.
  QList<TPass> passes = {{false, EAffinityExact}, {false, EAffinityChosen}, {false, EAffinityAny}};
  if (force)
    passes.append({true, EAffinityAny});
  for (TPass const& pass : passes)
    if (QByteArray const id = FindHostTabGroupWithAffinity(docType, pass.force, pass.level, fileGroupKey);
        !id.isEmpty())
      return id;
  return QByteArray();
}

int TEditArea::ChangedAffinity(int affinity, int value, bool checked)
{
  // -1 replaces any selection, whatever the checked state.
  if (value == -1)
    return -1;
  // A choice made while all types are accepted starts from an empty set: -1 with type 2 checked
  // gives 2, and type 1 checked on top gives 3.
  if (affinity == -1)
    affinity = 0;
  affinity = checked ? (affinity | value) : (affinity & ~value);
  // No type left and every editable type selected both mean all, so 2 with type 2 unchecked
  // returns to -1.
  return affinity == 0 || affinity == TDocManager::EditableDocTypeMask() ? -1 : affinity;
}

QString TEditArea::AffinityIconName(int affinity)
{
  if (affinity == -1)
    return QStringLiteral("all 32");
  switch (affinity)
  {
  case 1:
    return QStringLiteral("wave_ribbon 32");
  case 2:
    return QStringLiteral("montage_ribbon 32");
  case 4:
    return QStringLiteral("batch_processor_ribbon 32");
  case 8:
    return QStringLiteral("dvd_audio_ribbon 32");
  case 16:
    return QStringLiteral("basic_audio_cd_ribbon 32");
  case 32:
    return QStringLiteral("podcast_ribbon 32");
  case 0x20000000:
    return QStringLiteral("script_ribbon 32");
  default:
    break;
  }
  // For a mask with no case above: 3 holds types 1 and 2 and gets the check boxes when factories
  // edit both. Fewer than two editable types give an empty name.
  int bits = 0;
  for (int type : EditableDocTypes())
    bits += (affinity & type) ? 1 : 0;
  return bits >= 2 ? QStringLiteral("check_boxes 32") : QString();
}

void TEditArea::_SetTabGroupAffinity()
{
  auto* action = qobject_cast<QAction*>(sender());
  TFileTabGroup* group = SenderTabGroup();
  if (!action || !group)
    return;
  // A checkable action has changed its state before triggered is sent, so isChecked() is already
  // the new one.
  group->SetAffinity(ChangedAffinity(group->GetAffinity(), action->data().toInt(), action->isChecked()));
  UpdateAffinityIndicators(*group);
}

// Runs again after each change of affinity, and Qt::UniqueConnection keeps repeated calls from
// connecting an action twice. setChecked does not send triggered, so updating the marks does not
// loop back into _SetTabGroupAffinity.
void TEditArea::UpdateAffinityIndicators(TFileTabGroup& group)
{
  // "All types", then one for each type a factory edits (also of a factory that came later).
  for (int value : QList<int>{-1} + EditableDocTypes())
    connect(group.AffinityAction(value), &QAction::triggered, this, &TEditArea::_SetTabGroupAffinity,
            Qt::UniqueConnection);
  int const affinity = group.GetAffinity();
  group.AffinityAction(-1)->setChecked(affinity == -1);
  // -1 has every type's bit set, hence the explicit test: with it only the first action is
  // checked.
  for (int type : EditableDocTypes())
    group.AffinityAction(type)->setChecked(affinity != -1 && (affinity & type) != 0);
  QString const icon = AffinityIconName(affinity);
  // An affinity without an icon leaves the button's picture as it was.
  if (!icon.isEmpty())
  {
    group.CenterButton()->setProperty("_ambrel_IconName", icon);
    group.CenterButton()->setIcon(LazyFileIcon(QStringLiteral(":/icons/%1.png").arg(icon)));
  }
}

int TEditArea::BackstageSubPage(int type)
{
  // Page numbers do not follow the order of the type bits, so each type is mapped by hand; a type
  // not listed gives 0.
  switch (type)
  {
  case 1:
    return 1;
  case 2:
    return 2;
  case 4:
    return 3;
  case 8:
    return 7;
  case 16:
    return 6;
  case 32:
    return 9;
  case 0x20000000:
    return 8;
  case 0x40000000:
    return 4;
  // The literal 0x80000000 is unsigned and too large for int, so the label needs the cast to fit
  // the int being switched on.
  case int(0x80000000):
    return 5;
  default:
    return 0;
  }
}

void TEditArea::_OpenBackstageNewPage()
{
  // Also works with no document open, and then shows sub page 2; the two methods below do nothing
  // in that case.
  ShowBackstagePage(0, s_lastActiveDocument ? BackstageSubPage(m_currentDocType) : 2);
}

void TEditArea::_OpenBackstageOpenPage()
{
  if (s_lastActiveDocument)
    ShowBackstagePage(1, BackstageSubPage(m_currentDocType));
}

void TEditArea::_QuickSaveAs()
{
  if (s_lastActiveDocument)
    ShowBackstagePage(3, BackstageSubPage(m_currentDocType));
}

void TEditArea::OnPlayStopChange(bool rearrangeContext)
{
  if (rearrangeContext)
    return;
  // Two tabs are refreshed: the one that was playing, before the pointer is replaced, and then the
  // one playing now.
  RefreshTabOfDocument(m_playedDocument.data());
  m_playedDocument =
      g_playbackEngine ? static_cast<TDocument*>(g_playbackEngine->GetPlayingDocument()) : nullptr;
  RefreshTabOfDocument(m_playedDocument.data());
}

void TEditArea::RefreshTabOfDocument(TDocument* document)
{
  TFileItem const* item = GetProject().FindFirstFileItemReferringTo(document);
  if (!item)
    return;
  // A tab in a file group that is not shown is left alone, as TabGroupOfFileItem covers just the
  // current site.
  if (TFileTabGroup* group = TabGroupOfFileItem(item->GetKey()))
    group->RefreshTab(item->GetKey());
}

QWidget* TEditAreaFactory::CreateEditArea(QWidget*)
{
  // The offered parent is ignored, and repeated calls return the same area as long as it lives.
  return TEditArea::Instance();
}
