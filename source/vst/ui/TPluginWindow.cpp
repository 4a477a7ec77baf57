/*
 * Runs the frameless window that shows a plug-in editor, either for one slot or as the shared
 * chain window with a row of tabs. BuildDecorations makes the bars, PrepareNativeViewParent and
 * CreateViewWidget put the editor's view into the body, and AttachUi ties plug-in, editor, tabs
 * and title together. Sizes flow from the editor through PluginViewResized and from the user
 * through resizeEvent and MoveResize; m_resizeLock keeps the first from being taken for the
 * second. UiRemoved ends an editor's stay by deleting the window or leaving it empty. Several
 * follow-up steps are queued, so they run after the current call has returned.
 */
#include "source/vst/ui/TPluginWindow.h"

#include "core/runtime/PlatformServices.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/KeyboardServices.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/ScreenSpecs.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TAppMainWindow.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TAssistant.h"
#include "platform/ambrel/TWindowMover.h"
#include "platform/ambrel/ToolTips.h"
#include "platform/ambrel/WidgetHelpers.h"
#include "source/AudioEngine/TPlugin.h"
#include "source/AudioEngine/TPluginRegistry.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/TMasterSectionOptions.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/remote/RemoteEq.h"
#include "source/vst/TVst3Plugin.h"
#include "source/vst/ui/TPluginTitleBar.h"
#include "source/vst/ui/TPluginViewWidget.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTabBar>
#include <QTimerEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <algorithm>
#include <vector>

// Set by a press on a title bar and by activation; it becomes null by itself when that window is
// deleted.
QPointer<TPluginWindow> g_lastPluginWindow;

void SetPendingPluginMenuPosition(QPoint const& position);

namespace
{
// Set by the constructor of a kind 1 window in the chain arrangement. It can still point to a
// window that is closing, so GetSharedWindow checks m_closing before handing it out.
QPointer<TPluginWindow> s_sharedWindow;

// Holds the window's own sizing for a scope, so that the resize events it causes leave the limits.
class TResizeLock
{
public:
  // A count and not a flag, because scopes can nest: 0, 1, 2, 1, 0 keeps the lock held until the
  // outermost scope ends.
  explicit TResizeLock(int& counter) : m_counter(counter) { ++m_counter; }
  ~TResizeLock() { --m_counter; }
  // A copy would decrement the counter a second time.
  TResizeLock(TResizeLock const&) = delete;
  TResizeLock& operator=(TResizeLock const&) = delete;

private:
  // Refers to the window's own field, so a lock must end before its window does.
  int& m_counter;
};

// The height a layout gives the bar.
int LaidOutHeight(QWidget const* bar)
{
  // Usable before the first layout, when height() does not hold the final value yet. A hint of 20
  // with a minimum of 24 gives 24; with no limits set it stays 20.
  return bar->sizeHint().expandedTo(bar->minimumSize()).boundedTo(bar->maximumSize()).height();
}

bool PluginControlsInWindow()
{
  TMasterSectionOptions const* options = GetMasterSectionOptions();
  return options && options->pluginControlsInPluginWindow2;
}

TPluginWindow* WindowOfElement(TPlugin* plugin)
{
  // A plug-in's observer is its open editor, if it has one. The result is null without an editor,
  // or when the editor's window is of another class.
  auto* const editor = plugin ? qobject_cast<TPluginUi*>(plugin->observer.data()) : nullptr;
  return editor ? dynamic_cast<TPluginWindow*>(editor->GetWindow()) : nullptr;
}

// The title icon in the theme's ink, recoloured once per name and ink.
QPixmap TitleIcon(QString const& name)
{
  static QHash<QString, QPixmap> cache;
  QColor const ink = GetModernStyleData().Color(EStyleIconInk);
  // The ink is part of the key, in the form "plugin 16|#ff202020", so a theme change leads to a
  // new entry instead of an icon in the old colour.
  QString const key = name + QLatin1Char('|') + ink.name(QColor::HexArgb);
  auto found = cache.constFind(key);
  if (found == cache.constEnd())
    found = cache.insert(key, BuildColoredPixmap(Pixmap(name), ink));
  return found.value();
}

// Context 1 gives a window of kind 1, any other value kind 0. In the chain arrangement the
// constructor also records a kind 1 window as the shared one.
TPluginUiWindow* MakePluginWindow(TPluginWindowParams const& request)
{
  auto* const window =
      new TPluginWindow(TAppMainWindow::GetAppMainWindow(), request.context == 1 ? 1 : 0, g_masterSection);
  window->SetOwner(request.owner);
  // The native window exists before a plug-in's view is opened in it.
  window->winId();
  return window;
}

TPluginChainWindow* SharedChainWindow(bool create)
{
  // Pending deletions are delivered first, so that a window on its way out is not returned and a
  // new one can take its place.
  TPluginWindow* window = TPluginWindow::GetSharedWindow(true);
  if (!window && create)
  {
    window = new TPluginWindow(TAppMainWindow::GetAppMainWindow(), 1, g_masterSection);
    window->winId();
  }
  return window;
}
} // namespace

QSize TMinScrollArea::minimumSizeHint() const
{
  // Passes on the minimum of the view inside, so that a layout reserves the room the view needs
  // instead of shrinking the area and scrolling.
  return widget() ? widget()->minimumSizeHint() : QScrollArea::minimumSizeHint();
}

TPluginWindow::TPluginWindow(QWidget* parent, int kind, TMasterSection* masterSection)
    : QMainWindow(parent, Qt::Tool | Qt::FramelessWindowHint),
      m_masterSection(masterSection ? masterSection : g_masterSection), m_kind(kind)
{
  setObjectName(QStringLiteral("TPluginWindow"));
  m_mover = new TWindowMover(this, this);
  // The main window's shortcuts keep working while a plug-in window has the focus.
  SetPropertyShortcutThru(this);
  // Only the chain arrangement shares a window; with separate windows s_sharedWindow stays as it
  // is and UpdateTitle looks for the editor's own window.
  if (kind == 1 && GetPluginUiSelection() == EPluginUiSelectionChain)
    s_sharedWindow = this;
  // Closing merely hides the window; closeEvent decides whether it is also deleted.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Closing the last visible plug-in window must not end the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  setProperty("_ambrel_WindowWithNativeParts", true);
  setContextMenuPolicy(Qt::NoContextMenu);
  setMinimumWidth(50);
  move(150, 150);
  // The body stays the central widget for the window's whole life; SetContent exchanges only what
  // lies in its layout.
  m_body = new QWidget(this);
  m_body->setObjectName(QStringLiteral("PluginWindowBody"));
  m_bodyLayout = new QVBoxLayout(m_body);
  m_bodyLayout->setContentsMargins(0, 0, 0, 0);
  m_bodyLayout->setSpacing(0);
  setCentralWidget(m_body);
  if (kind == 1 && m_masterSection)
    connect(m_masterSection, &TMasterSection::SignalChannelChange, this,
            &TPluginWindow::_UpdateCommandBarControls);
}

TPluginWindow::~TPluginWindow()
{
  // The editor may have moved to another window by now; then its pointer is not this window's to
  // clear.
  if (m_editor && m_editor->GetWindow() == this)
    m_editor->SetWindow(nullptr);
}

bool TPluginWindow::IsQuitting() const
{
  return g_app && g_app->IsQuitting();
}

// ---- bars and content ----

void TPluginWindow::PlaceCommandBar(bool force)
{
  if (m_commandBar)
    m_commandBar->PlaceCommandBar(force);
}

void TPluginWindow::PlaceContent()
{
  // The bars sit in the window's tool-bar areas; the body holds the view alone.
  while (m_bodyLayout->count() > 0)
    delete m_bodyLayout->takeAt(0);
  // The loop above deletes layout items, not the widgets they stand for, so the content survives
  // being placed again.
  if (m_content)
    m_bodyLayout->addWidget(m_content, 1);
  else
    m_bodyLayout->addStretch(1);
}

QWidget* TPluginWindow::Content() const
{
  return m_content;
}

void TPluginWindow::SetContent(QWidget* content)
{
  // Without this return, setting the same widget again would delete it at the end as the old
  // content.
  if (content == m_content)
    return;
  // Replacing the content deletes the one shown before.
  QWidget* const old = m_content;
  m_content = content;
  // Giving a widget a new parent hides it, which is why show() follows below. In a folded window
  // it stays hidden until ToggleShading or Unfold shows it.
  if (content && content->parentWidget() != m_body)
    content->setParent(m_body);
  PlaceContent();
  if (content && !m_folded)
    content->show();
  // Comes last, when neither m_content nor the layout refers to the old widget. Deleting it takes
  // along the child widgets it holds, a native editor window included.
  delete old;
}

// The sum of the bars' heights, to which PluginViewResized adds the view's. A title bar of 20, a
// tab row of 22 and a command bar of 24 give 66.
int TPluginWindow::BarHeight() const
{
  int height = 0;
  // The bars are counted before the window is first shown: a bar counts unless it was hidden.
  if (m_commandBar && (PluginControlsInWindow() || !m_commandBar->isHidden()))
    height += LaidOutHeight(m_commandBar);
  if (m_titleBar)
    height += LaidOutHeight(m_titleBar);
  if (m_selectionBar)
    height += LaidOutHeight(m_selectionBar);
  return height;
}

QWidget* TPluginWindow::GetViewWidget() const
{
  return m_viewWidget;
}

QWidget* TPluginWindow::PrepareNativeViewParent(int viewMode, QSize size)
{
  // The existing view widget is used again when it is the content and native. A host-drawn view
  // lies inside a scroll area, so there m_viewWidget differs from m_content and a new one is made.
  if (!m_viewWidget || m_viewWidget != m_content || m_viewWidget->GetViewMode() == 2)
  {
    m_scrollArea = nullptr;
    // Mode 2 would give a widget without a native window, so it is replaced by 0 here.
    auto* const view = new TPluginViewWidget(m_body, viewMode == 2 ? 0 : viewMode);
    m_viewWidget = view;
    SetContent(view);
  }
  // A widget holds one layout at a time: the new grid would not be installed while the old one is
  // still there.
  delete m_viewWidget->layout();
  // findChildren returns a finished list, so deleting the children inside the loop does not
  // disturb it.
  for (QWidget* child : m_viewWidget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    delete child;
  auto* const grid = new QGridLayout(m_viewWidget);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  auto* const native = new QWidget(m_viewWidget);
  native->setObjectName(QStringLiteral("VstEditorView"));
  native->setAttribute(Qt::WA_NativeWindow);
  native->setAutoFillBackground(true);
  if (size.isValid())
  {
    native->resize(size);
    m_viewWidget->resize(size);
  }
  grid->addWidget(native, 0, 0);
  // A wider chain window keeps the editor at its left.
  if (HasTabBar())
    grid->addItem(new QSpacerItem(1000, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
  // Asking for the id creates the native window now, so that it exists when the plug-in attaches
  // its view.
  native->winId();
  return native;
}

void TPluginWindow::CreateViewWidget(int viewMode, QSize* size, void* nativeView, bool useContainer)
{
  bool const validSize = size && size->width() >= 0 && size->height() >= 0;
  if (viewMode != 2)
  {
    auto* const native = static_cast<QWidget*>(nativeView);
    TPluginViewWidget* view = m_viewWidget;
    // The editor opened its view in the window's own view widget: it stays where the plug-in has it.
    bool const prepared = view && view == m_content && native && native->parentWidget() == view;
    if (!prepared)
    {
      m_scrollArea = nullptr;
      view = new TPluginViewWidget(m_body, viewMode);
      m_viewWidget = view;
      if (native && useContainer)
      {
        auto* const grid = new QGridLayout(view);
        grid->setContentsMargins(0, 0, 0, 0);
        native->setParent(view);
        grid->addWidget(native, 0, 0);
        if (HasTabBar())
          grid->addItem(new QSpacerItem(1000, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
      }
      SetContent(view);
    }
    // _LateRedraw in the view widget needs this pointer and does nothing while it is null.
    view->SetNativeView(native);
    if (validSize)
    {
      view->resize(*size);
      // resize() alone would not last: the stored size becomes the widget's size hint, which the
      // next layout pass asks for.
      view->SetStoredSize(*size);
    }
    return;
  }
  // A host-drawn view sits in a scroll area, which becomes the content, while m_viewWidget points
  // to the view inside. nativeView and useContainer play no part here.
  auto* const scroll = new TMinScrollArea(m_body);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  QSizePolicy policy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
  policy.setHeightForWidth(false);
  scroll->setSizePolicy(policy);
  auto* const view = new TPluginViewWidget(scroll, 2);
  scroll->setWidget(view);
  if (validSize)
  {
    view->resize(*size);
    view->SetStoredSize(*size);
    qCInfo(LogPluginUi, "sizePluginView (%d, %d)", size->width(), size->height());
  }
  // Both fields are set before SetContent, which deletes the content they pointed into before.
  m_scrollArea = scroll;
  m_viewWidget = view;
  SetContent(scroll);
}

// ---- attaching and removing editors ----

void TPluginWindow::AttachUi(TPlugin* plugin, TPluginUi* editor, int windowKind, int slot)
{
  if (editor)
  {
    m_plugin = plugin;
    m_editor = editor;
  }
  else
  {
    if (m_editor)
    {
      // Destroying the editor can come back through UiRemoved and delete this window. The guarded
      // pointer tells, and after that no member may be touched.
      QPointer<TPluginWindow> const self(this);
      m_editor->_DestroyUi(true, false);
      if (!self)
        return;
    }
    m_plugin = plugin;
    m_editor = nullptr;
  }
  m_windowKind = windowKind;
  // A negative slot means "not known" and leaves the remembered one, which WindowSlot falls back
  // on.
  if (slot >= 0)
    m_slot = slot;
  // The tab of the slot becomes current without loading its editor again.
  if (m_selectionBar)
    m_selectionBar->Refresh(m_kind, slot);
  _UpdateCommandBarControls();
  if (IsMasterSectionWindow())
  {
    // Without a slot number the Master Section is asked for the plug-in's slot, since the title
    // may show it.
    int const shownSlot = slot >= 0 || !m_masterSection ? slot : m_masterSection->SlotOfPlugin(plugin);
    (s_sharedWindow ? s_sharedWindow.data() : this)->ApplyTitle(plugin, shownSlot);
  }
  UpdateHelp();
  // ToggleShading tests this state too, so a window without editor cannot be folded by a double
  // click either.
  if (m_shadeAction)
    m_shadeAction->setEnabled(editor != nullptr);
  if (!editor)
  {
    if (m_shadeAction)
    {
      QSignalBlocker const quiet(m_shadeAction.data());
      m_shadeAction->setChecked(false);
    }
    m_folded = false;
    // With no editor the size counts as that of a fixed view: 66 px of bars give a window 116 px
    // high, and 50 px wide unless the chain window's tabs or title need more.
    PluginViewResized(QSize(50, 50), false, true);
  }
}

void TPluginWindow::BuildDecorations(TPluginRef const& ref, int slot)
{
  // A reused window keeps its title bar and only returns to the unfolded state, so the bar's
  // actions are not connected twice.
  if (m_titleBar)
  {
    if (m_shadeAction)
    {
      QSignalBlocker const quiet(m_shadeAction.data());
      m_shadeAction->setChecked(false);
    }
    m_folded = false;
  }
  else
  {
    ::BuildTitleBar(this);
  }
  if (IsMasterSectionWindow() && GetPluginUiSelection() == EPluginUiSelectionChain)
  {
    if (!m_selectionBar)
    {
      m_selectionBar = BuildSelectionBar(this, m_masterSection, m_kind);
      connect(m_selectionBar, &TPluginSelectionBar::SignalFocusedSlot2, this,
              &TPluginWindow::SignalFocusedSlot2);
      connect(m_selectionBar->GetTabBar(), &TPluginTabBar::SignalPluginMenuRequested, this,
              [this](int, QRect const& rect) { OpenPluginMenu(rect); });
    }
    // Runs also for a tab row that already exists, because the slots may have changed since it was
    // filled.
    m_selectionBar->Refresh(m_kind, slot);
  }
  UpdateHelp();
  m_commandBar =
      BuildCommandBar(this, m_commandBar, m_masterSection, ref, m_kind, false, MasterSectionSlotKind(slot));
  m_commandBar->SetPlugin(m_plugin);
  // The tab row keeps its own pointer to the command bar, so it is told again after each build.
  if (m_selectionBar)
    m_selectionBar->SetCommandBar(m_commandBar);
  _UpdateCommandBarControls();
  if (IsMasterSectionWindow())
  {
    MasterSection::TWindow::ConnectPluginWindowControls(this);
    // With tabs the window serves several plug-ins in turn; ConnectEditor makes the same
    // connection for a given editor.
    if (!HasTabBar())
      MasterSection::TWindow::ConnectPluginWindow(this, m_plugin, MasterSectionSlotKind(slot));
  }
}

void TPluginWindow::PrepareUiRemoval(bool canSaveParams, bool /*canDeleteWindow*/)
{
  // Edits the plug-in has not handed over yet would be lost with its view.
  if (canSaveParams && m_editor)
  {
    if (TVst3Plugin* plugin = m_editor->GetVst3Plugin())
      plugin->FlushParameterChanges();
  }
}

void TPluginWindow::UiRemoved(bool canDeleteWindow, bool forceDelete)
{
  bool const emptyMasterSection =
      IsMasterSectionWindow() && !(m_masterSection && m_masterSection->HasOpenEffectPlugin());
  // Four cases delete the window: it is forced, a close is under way, the window has no tabs, or
  // the chain has no open effect plug-in left. All but the first need canDeleteWindow. The last
  // also needs m_openMenus to be 0: a chain window whose own menu removes the last plug-in stays,
  // while the same removal from elsewhere deletes it.
  bool const deleteNow = forceDelete || (canDeleteWindow && m_closing) || (canDeleteWindow && !HasTabBar()) ||
                         (canDeleteWindow && m_openMenus == 0 && emptyMasterSection);
  if (deleteNow)
  {
    if (m_editor && m_editor->GetWindow() == this)
      m_editor->SetWindow(nullptr);
    // Cleared before hide(), because hideEvent reads m_editor and would otherwise report an editor
    // that is going away.
    m_editor = nullptr;
    hide();
    // A close under way still runs in this window's own event handling.
    if (m_closing)
      deleteLater();
    else
      delete this;
    // The object may be gone here, so nothing after the deletion may use a member, and callers
    // have to reckon with that.
    return;
  }
  // The window stays, empty, with the plug-in menu as its context menu.
  m_plugin = nullptr;
  // Both point into the old content, which SetContent below deletes.
  m_viewWidget = nullptr;
  m_scrollArea = nullptr;
  auto* const placeholder = new QWidget(m_body);
  placeholder->setObjectName(QStringLiteral("EmptyPluginView"));
  placeholder->resize(50, 50);
  placeholder->setMaximumHeight(50);
  placeholder->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(placeholder, &QWidget::customContextMenuRequested, this, &TPluginWindow::_ClickPluginMenu2);
  SetContent(placeholder);
  PluginViewResized(placeholder->size(), false, true);
  // Queued, so that AttachUi runs after the editor's removal has returned and not in the middle of
  // it.
  if (!IsQuitting())
    CallSlotAsync(this, "_AfterRemovingUiAndKeepingWindow");
}

void TPluginWindow::_AfterRemovingUiAndKeepingWindow()
{
  // If m_editor is null by then, this takes AttachUi's path for no editor and brings tabs, title
  // and help in line with the empty window. An editor attached in the meantime is kept. Slot -1
  // leaves m_slot alone.
  AttachUi(m_plugin, m_editor, m_windowKind, -1);
}

// ---- sizing ----

void TPluginWindow::PluginViewResized(QSize size, bool unfoldFirst, bool applyLimits)
{
  qCInfo(LogPluginUi, "TPluginWindow::PluginViewResized (%d, %d)", size.width(), size.height());
  // A closing window must not be laid out or queue further calls.
  if (m_closing)
    return;
  // The setters below can send resize events at once; the lock makes resizeEvent skip MoveResize
  // for them.
  TResizeLock const lock(m_resizeLock);
  int const bars = BarHeight();
  if (m_viewWidget)
    m_viewWidget->SetStoredSize(size);
  int minimumWidth = 50;
  // The chain window stays at least as wide as its tab row and title bar ask for, however narrow
  // the editor is.
  if (IsMasterSectionWindow() && GetPluginUiSelection() == EPluginUiSelectionChain)
  {
    if (m_selectionBar)
      minimumWidth = std::max(minimumWidth, m_selectionBar->sizeHint().width());
    if (m_titleBar)
      minimumWidth = std::max(minimumWidth, m_titleBar->sizeHint().width());
  }
  int const viewMode = m_editor ? m_editor->GetKind() : 0;
  int const w = size.width();
  int const h = size.height();
  if (viewMode == 2)
  {
    if (m_folded)
    {
      // A folded host-drawn window is exactly its bars; the view's height is ignored and its width
      // limits stay.
      setFixedHeight(bars);
    }
    else
    {
      // Equal minimum and maximum force the width, then applyLimits opens the maximum again so
      // that the user can widen the window. A 600 x 300 view under 66 px of bars gives a width of
      // 600, stretchable to 1400, and a fixed height of 66 + 300 + 4 = 370.
      setMinimumWidth(std::max(minimumWidth, w));
      setMaximumWidth(w);
      if (m_content)
        m_content->resize(w, h);
      if (applyLimits)
        setMaximumWidth(1400);
      setFixedHeight(bars + h + 4);
      qCInfo(LogPluginUi, "min/maw width %d / %d", minimumWidth, maximumWidth());
      qCInfo(LogPluginUi, "centralWidget()->resize (%d, %d)", w, h);
    }
  }
  else if (viewMode == 1)
  {
    if (unfoldFirst)
      Unfold();
    // resize() obeys the limits still in force, so without applyLimits the result can differ from
    // the size asked for.
    resize(w, bars + h);
    qCInfo(LogPluginUi, "TPluginWindow::resize-3 (%d, %d)", w, bars + h);
    if (applyLimits)
    {
      // The fixed size overrides old limits and brings the window to the exact size; the two calls
      // after it open the range again so that the user can resize.
      setFixedSize(w, bars + h);
      qCInfo(LogPluginUi, "sizePluginView-3 (%d, %d)", w, bars + h);
      setMinimumSize(minimumWidth, 50);
      setMaximumSize(1600, 1200);
    }
  }
  else
  {
    if (unfoldFirst)
      Unfold();
    // A fixed editor leaves the user no resizing. A 200 x 100 view under 66 px of bars in a window
    // whose tabs need 320 px gives 320 x 166, the spare width lying to the right of the view.
    setFixedSize(std::max(minimumWidth, w), bars + h);
    qCInfo(LogPluginUi, "TPluginViewWidget::resizeEvent (%d, %d)", std::max(minimumWidth, w), bars + h);
  }
  if (!IsQuitting())
    CallSlotAsync(this, "_UpdateDecorations");
}

void TPluginWindow::_PluginHasResizedItself(QSize size)
{
  if (m_closing)
    return;
  // Unfolding first matters for native editors, modes 0 and 1. A folded host-drawn window ignores
  // the flag and keeps the height of its bars.
  PluginViewResized(size, true, false);
}

// Limits a user's resize to what the editor accepts, by way of the window's maximum size. With a
// window of 800 x 666 around a view of 800 x 600 and an accepted 800 x 500, the maximum becomes
// 800 x 566 and Qt shrinks the window. A larger accepted size only raises the maximum; the window
// keeps its size.
void TPluginWindow::MoveResize(QSize viewSize)
{
  if (!m_editor || m_resizeLock > 0)
    return;
  qCInfo(LogPluginUi, "MoveResize %d %d Lock %d", viewSize.width(), viewSize.height(), m_resizeLock);
  // A maximum below the current size resizes the window at once, and that resize event would lead
  // back here.
  TResizeLock const lock(m_resizeLock);
  QSize const accepted = m_editor->FilterViewSize(viewSize);
  // An invalid answer leaves the limits as they are.
  if (!accepted.isValid())
    return;
  QSize const maximum = accepted + (size() - viewSize);
  if (maximum != size())
  {
    setMaximumSize(maximum);
    qCInfo(LogPluginUi, "setMaximumSize (%d, %d)", maximum.width(), maximum.height());
  }
}

void TPluginWindow::resizeEvent(QResizeEvent* event)
{
  qCInfo(LogPluginUi, "TPluginWindow::resizeEvent (%d, %d) -> (%d, %d)", event->oldSize().width(),
         event->oldSize().height(), event->size().width(), event->size().height());
  QMainWindow::resizeEvent(event);
  // The layout has already given the view its share: a user's resize is limited by what the editor
  // accepts for that size.
  if (m_viewWidget && m_resizeLock == 0)
    MoveResize(m_viewWidget->size());
  // A hidden window gets its shape when it is shown.
  if (m_titleBar && isVisible())
    UpdateShape();
}

// The mask is a bitmap in which color1 pixels belong to the window and color0 pixels are cut away.
// It has the window's present size, so it must be made anew after each resize.
void TPluginWindow::UpdateShape()
{
  // Round top corners, square bottom ones.
  QBitmap shape(size());
  shape.fill(Qt::color0);
  {
    // The inner scope ends the painter before setMask reads the bitmap.
    QPainter painter(&shape);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), 6, 6);
    // Covers everything from y = 10 down and so squares the bottom corners; the top curves end at
    // y = 6 and stay. A window lower than 10 px gets an empty rectangle instead of a negative
    // height.
    painter.fillRect(QRect(0, 10, width(), std::max(0, height() - 10)), Qt::color1);
  }
  setMask(shape);
}

// ---- folding ----

void TPluginWindow::ToggleShading()
{
  if (!m_shadeAction || !m_shadeAction->isEnabled())
    return;
  if (!m_folded)
  {
    // Kept before the layout update fixes the window at its folded height; afterwards both values
    // would be lost.
    m_unfoldedMaximumHeight = maximumHeight();
    m_unfoldedHeight = height();
  }
  else
  {
    // The maximum has to go up first, or resize() would be held to the folded height.
    setMaximumHeight(m_unfoldedMaximumHeight);
    resize(width(), m_unfoldedHeight);
  }
  // m_folded still has the old value here: true means that the window is opening, so the content
  // is shown.
  if (m_content)
    m_content->setVisible(m_folded);
  m_folded = !m_folded;
  CallSlotAsync(this, "_UpdateMainLayout");
  emit SignalUpdatedShading(m_folded);
}

// Comparing first lets callers ask for a state, not a change. The fold button and RestorePlacement
// can therefore name the current state without flipping it.
void TPluginWindow::_SetShading(bool on)
{
  if (on != m_folded)
    ToggleShading();
}

// Opens the window as ToggleShading does, but without SignalUpdatedShading; the fold button is
// therefore reset by hand. It runs inside PluginViewResized, which sets the new size right after.
void TPluginWindow::Unfold()
{
  if (!m_shadeAction)
    return;
  if (m_folded)
  {
    setMaximumHeight(m_unfoldedMaximumHeight);
    resize(width(), m_unfoldedHeight);
    m_folded = false;
  }
  if (m_content)
    m_content->show();
  {
    QSignalBlocker const quiet(m_shadeAction.data());
    m_shadeAction->setChecked(false);
  }
  CallSlotAsync(this, "_UpdateMainLayout");
}

void TPluginWindow::_UpdateMainLayout()
{
  // The call was queued, so the editor may have gone in the meantime.
  if (!m_editor)
    return;
  QSize const viewSize = m_editor->GetViewSize();
  if (m_folded)
  {
    // Folding is a resize to a view of almost no height. For a fixed-size editor without tabs, a
    // 20 px title bar alone gives 21 px, and with a visible command bar of 24 px it gives 44.
    int const h0 = m_commandBar && !m_commandBar->isHidden() ? 0 : 1;
    PluginViewResized(QSize(viewSize.width(), h0), false, false);
    return;
  }
  PluginViewResized(viewSize, false, false);
}

// ---- placement ----

QByteArray TPluginWindow::SaveGeometry() const
{
  return saveGeometry();
}

void TPluginWindow::RestorePlacement(QByteArray const& geometry, bool shaded)
{
  // Places the window and leaves m_folded untouched; the fold itself is the second step below.
  RestoreWindowState(geometry, shaded);
  // The placement cache keeps the fold state with the position.
  if (m_editor && shaded != m_folded)
    _SetShading(shaded);
}

void TPluginWindow::RestoreWindowState(QByteArray const& geometry, bool folded)
{
  // Three sources in order of rank: the corner of the window whose menu is running, a staggered
  // place when nothing was saved, and last the saved geometry.
  QPoint const pending = PendingPluginMenuPosition();
  if (!pending.isNull())
  {
    move(pending);
  }
  else if (geometry.isEmpty())
  {
    // A step further for each plug-in window shown.
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget != this && qobject_cast<TPluginWindow*>(widget) && widget->isVisible())
        ++shown;
    move(RandomLocationNearTopLeftCorner(shown));
  }
  else
  {
    QSize const before = size();
    restoreGeometry(geometry);
    // A plug-in's own view keeps its size: only the position comes from the geometry.
    if (m_editor && m_editor->GetKind() != 2)
      resize(before);
  }
  // Gives the window its full view size before RestorePlacement folds it, so that ToggleShading
  // records that height as the one to return to.
  if (folded != m_folded && m_editor)
    PluginViewResized(m_editor->GetViewSize(), false, false);
}

void TPluginWindow::KeepTitleBarOnScreen()
{
  // Null when the window's corner lies on no screen; the screen Qt assigns to the window is used
  // then.
  QScreen* screen = QGuiApplication::screenAt(pos());
  if (!screen)
    screen = this->screen();
  if (!screen)
    return;
  QRect const available = screen->availableGeometry();
  int const top = y();
  // Only the vertical position is corrected. On a screen area of 0 to 1079 the top may lie between
  // 0 and 1059: -30 becomes 0 and 1100 becomes 1059, so the title bar's 20 px stay reachable.
  int const newTop = top < available.top() ? available.top() : std::min(top, available.bottom() - 20);
  // The test also ends the recursion, since move() leads through moveEvent back to this method,
  // which then finds nothing to change.
  if (newTop != top)
    move(x(), newTop);
}

void TPluginWindow::moveEvent(QMoveEvent* event)
{
  QMainWindow::moveEvent(event);
  // Moves by the program are corrected at once. During a drag with the left button a correction
  // would fight the mouse, so a single timer waits for the release.
  Qt::MouseButtons const buttons = QGuiApplication::mouseButtons();
  if (buttons == Qt::NoButton)
    KeepTitleBarOnScreen();
  else if (buttons == Qt::LeftButton && m_moveTimer == 0)
    m_moveTimer = startTimer(200, Qt::CoarseTimer);
}

void TPluginWindow::timerEvent(QTimerEvent* event)
{
  if (event->timerId() != m_moveTimer)
  {
    QMainWindow::timerEvent(event);
    return;
  }
  // The window is put back once the user lets it go.
  if (QGuiApplication::mouseButtons() != Qt::NoButton)
    return;
  // Stopped at the first tick without a pressed button; a later drag sees m_moveTimer at 0 and
  // starts a new one.
  killTimer(m_moveTimer);
  m_moveTimer = 0;
  KeepTitleBarOnScreen();
}

// ---- showing, hiding, closing ----

void TPluginWindow::ShowWindow()
{
  show();
}

void TPluginWindow::RaiseWindow()
{
  raise();
  activateWindow();
}

bool TPluginWindow::IsParentWindowHidden() const
{
  QWidget const* const parent = parentWidget();
  return parent && !parent->window()->isVisible();
}

void TPluginWindow::closeEvent(QCloseEvent* event)
{
  QMainWindow::closeEvent(event);
  // The window is given up only in the chain arrangement and once no effect plug-in is open. In
  // all other cases the close leaves a hidden window with its editor.
  bool const dispose = GetPluginUiSelection() == EPluginUiSelectionChain &&
                       !(m_masterSection && m_masterSection->HasOpenEffectPlugin());
  if (!dispose)
    return; // only hidden: the editor stays open for the next request
  // Set before the editor is destroyed: UiRemoved then chooses deleteLater over delete, as this
  // event handler is still running on the object.
  m_closing = true;
  if (m_editor && !m_editor->IsClosing())
    m_editor->_DestroyUi(true, true);
  else
    deleteLater();
}

void TPluginWindow::showEvent(QShowEvent* event)
{
  QMainWindow::showEvent(event);
  // resizeEvent skips the mask while the window is hidden, so it is made up for here.
  if (m_titleBar)
    UpdateShape();
  if (IsMasterSectionWindow() && m_masterSection && !IsQuitting())
    NotifyMasterSectionDataChange(*m_masterSection);
  CheckCorvaneEqWindow(m_editor != nullptr, m_editor ? m_editor->GetPluginRef().GetId() : QByteArray());
}

void TPluginWindow::hideEvent(QHideEvent* event)
{
  QMainWindow::hideEvent(event);
  // Unlike on show, an editor is required: UiRemoved clears m_editor before it hides the window
  // and so sends no notice from here.
  if (IsMasterSectionWindow() && m_masterSection && m_editor && !IsQuitting())
    NotifyMasterSectionDataChange(*m_masterSection);
  CheckCorvaneEqWindow(m_editor != nullptr, m_editor ? m_editor->GetPluginRef().GetId() : QByteArray());
}

bool TPluginWindow::event(QEvent* event)
{
  switch (event->type())
  {
  case QEvent::NonClientAreaMouseButtonPress:
  {
    auto* const mouse = static_cast<QMouseEvent*>(event);
    // A press that closes a popup does nothing else, so the same click does not also act on the
    // window.
    if (mouse->button() == Qt::LeftButton && CloseActivePopupWidgets())
    {
      event->ignore();
      return true;
    }
    // At least two seconds lie between two help requests: after one at 10000 ms, a press at 11500
    // is passed over and one at 12001 counts.
    if (QWhatsThis::inWhatsThisMode() && GetMacMilliseconds() > uint64_t(m_lastHelpRequest) + 2000)
    {
      CallSlotAsync(this, "_OpenHelp");
      m_lastHelpRequest = int64_t(GetMacMilliseconds());
      QWhatsThis::leaveWhatsThisMode();
    }
    break;
  }
  case QEvent::NonClientAreaMouseMove:
    if (QWhatsThis::inWhatsThisMode())
      QApplication::changeOverrideCursor(Qt::WhatsThisCursor);
    break;
  case QEvent::NonClientAreaMouseButtonDblClick:
    if (m_shadeAction)
    {
      ToggleShading();
      event->accept();
      return true;
    }
    break;
  default:
    break;
  }
  return QMainWindow::event(event);
}

bool TPluginWindow::CloseActivePopupWidgets()
{
  bool closed = false;
  while (QWidget* popup = QApplication::activePopupWidget())
  {
    popup->close();
    closed = true;
    // A popup that refuses to close would keep the loop running for ever. The pointer is only
    // compared, not used, since closing may have deleted the popup.
    if (QApplication::activePopupWidget() == popup)
      break;
  }
  return closed;
}

void TPluginWindow::mousePressEvent(QMouseEvent* event)
{
  QMainWindow::mousePressEvent(event);
  if (m_editor)
    m_editor->MousePress(qRound(event->localPos().x()), qRound(event->localPos().y()));
}

void TPluginWindow::keyPressEvent(QKeyEvent* event)
{
  if (m_editor)
  {
    m_editor->KeyPress(event);
    // Key events reach a widget already marked as accepted, so an editor has to call ignore() on a
    // key it does not use for the base handler to see it.
    if (event->isAccepted())
      return;
  }
  QWidget::keyPressEvent(event);
}

void TPluginWindow::keyReleaseEvent(QKeyEvent* event)
{
  if (m_editor)
  {
    m_editor->KeyRelease(event);
    if (event->isAccepted())
      return;
  }
  QWidget::keyReleaseEvent(event);
}

void TPluginWindow::paintEvent(QPaintEvent* event)
{
  QMainWindow::paintEvent(event);
  if (m_editor)
    m_editor->PaintView();
}

void TPluginWindow::changeEvent(QEvent* event)
{
  QMainWindow::changeEvent(event);
  // The editor sees each change event, before the window acts on the two kinds it handles itself.
  if (m_editor)
    m_editor->WindowChanged(this, event);
  if (event->type() == QEvent::StyleChange)
    UpdateTitleColours();
  else if (event->type() == QEvent::ActivationChange)
  {
    // The event comes both on gaining and on losing activation. Only the gain is recorded, but the
    // title bar repaints for either, as its colour shows the state.
    if (isActiveWindow())
      g_lastPluginWindow = this;
    if (m_titleBar)
      m_titleBar->update();
  }
}

// ---- title, help, menus ----

void TPluginWindow::UpdateTitle(TPlugin* plugin, int slot)
{
  // A shared window takes the title whichever plug-in is given. Otherwise it goes to the window of
  // the plug-in's editor, or nowhere when the plug-in has none.
  TPluginWindow* const window = s_sharedWindow ? s_sharedWindow.data() : WindowOfElement(plugin);
  if (window)
    window->ApplyTitle(plugin, slot);
}

void TPluginWindow::ApplyTitle(TPlugin* plugin, int slot)
{
  // Without a plug-in the chain title is used as well, so the slot number may be -1 in that case.
  bool const chain = GetPluginUiSelection() == EPluginUiSelectionChain || !plugin;
  QString const preset = plugin ? plugin->presetName : QString();
  QString const title = PluginWindowTitleText(chain, slot, plugin ? plugin->ref.GetName() : QString(), preset,
                                              PluginControlsInWindow());
  QString const iconName = chain ? QStringLiteral("master_section 16") : QStringLiteral("plugin 16");
  QPixmap const icon = TitleIcon(iconName);
  m_presetName = preset;
  SetTitle(title);
  setWindowIcon(QIcon(icon));
  if (m_iconLabel)
    m_iconLabel->setPixmap(icon);
}

void TPluginWindow::SetWindowTitleText(QString const& title)
{
  // A Master Section window ignores the text passed in and works out its title from plug-in and
  // slot.
  if (IsMasterSectionWindow())
    ApplyTitle(m_plugin, WindowSlot());
  else
    SetTitle(title);
}

void TPluginWindow::SetTitle(QString const& title)
{
  setWindowTitle(title);
  // The two blanks keep the text off the icon; the window title itself goes without them.
  if (m_titleLabel)
    m_titleLabel->setText(QStringLiteral("  ") + title);
}

void TPluginWindow::SetPresetNameText(QString const& name)
{
  m_presetName = name;
  if (m_commandBar)
    m_commandBar->SetPresetName(name);
  // The title can contain the preset name. It is read from the plug-in and not from the argument,
  // so the plug-in's own field has to be up to date before this call.
  if (IsMasterSectionWindow() && m_plugin && m_masterSection)
    UpdateTitle(m_plugin, m_masterSection->SlotOfPlugin(m_plugin));
}

void TPluginWindow::UpdateTitleColours()
{
  if (!m_titleLabel)
    return;
  QPalette palette = m_titleLabel->palette();
  QBrush const ink(GetModernStyleData().Color(EStyleIconInk), Qt::SolidPattern);
  // All three groups get the same ink, so the title does not turn grey when the window is
  // inactive.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
  {
    palette.setBrush(group, QPalette::ButtonText, ink);
    palette.setBrush(group, QPalette::WindowText, ink);
  }
  m_titleLabel->setPalette(palette);
  // Setting the title again also fetches the icon anew, which brings it into the new ink after a
  // theme change.
  if (IsMasterSectionWindow() && m_editor && m_masterSection)
    UpdateTitle(m_editor->GetPlugin(), m_masterSection->SlotOfPlugin(m_plugin));
}

void TPluginWindow::UpdateHelp()
{
  if (!m_titleBar)
    return;
  m_titleBar->SetWindowKind(m_kind);
  QByteArray key;
  if (m_editor && m_editor->GetPlugin())
    key = GetPluginHelpKey(m_editor->GetPlugin()->ref);
  // A key is only found through m_editor and its plug-in, so both can be used in this branch
  // without another test.
  if (!key.isEmpty())
  {
    setProperty("_ambrel_HelpUrl", QString::fromUtf8(key));
    setProperty("_ambrel_HelpTitle", m_editor->GetPlugin()->ref.GetName());
    // Only this plug-in's link: a reused window drops the one of the plug-in before.
    setWhatsThis(QString());
    AddHelpLinkToWhatsThis(this, QString::fromUtf8(key));
    if (m_helpAction)
      m_helpAction->setVisible(true);
  }
  else
  {
    setProperty("_ambrel_HelpUrl", QVariant());
    setProperty("_ambrel_HelpTitle", QVariant());
    setWhatsThis(QString());
    if (m_helpAction)
      m_helpAction->setVisible(false);
  }
}

void TPluginWindow::_OpenHelp()
{
  QByteArray key;
  if (m_editor && m_editor->GetPlugin())
    key = GetPluginHelpKey(m_editor->GetPlugin()->ref);
  // Reached without the help button too, since What's This mode queues this slot; hence the
  // message when there is no page.
  if (key.isEmpty())
  {
    AutoCloseMessage_Info(QCoreApplication::translate("TPluginWindow", "Not documented"), 2000, this);
    return;
  }
  TAssistant::ShowPage(QString::fromUtf8(key), 0, this, true);
}

// Asks three sources in turn: the Master Section for the plug-in's slot, then the slot remembered
// by AttachUi, then the current tab. An empty chain window has no plug-in, so its tab decides, and
// the plug-in menu still opens for a slot. -1 means none.
int TPluginWindow::WindowSlot() const
{
  int slot = m_masterSection && m_plugin ? m_masterSection->SlotOfPlugin(m_plugin) : -1;
  if (slot < 0 && m_plugin)
    slot = m_slot;
  if (slot < 0 && HasTabBar())
    slot = GetCurrentTab();
  return slot;
}

void TPluginWindow::_ClickClose()
{
  // With Control held the button removes the plug-in from its slot. If no slot is found, it closes
  // the window as usual.
  if (IsControlPressed() && m_masterSection)
  {
    int const slot = WindowSlot();
    if (slot >= 0)
    {
      m_masterSection->RemovePlugin(slot);
      return;
    }
  }
  close();
}

void TPluginWindow::OpenPluginMenu(QRect const& globalRect)
{
  // A choice in the menu can remove the plug-in and delete this window while the menu call is
  // still running.
  QPointer<TPluginWindow> const self(this);
  // While this is above 0, UiRemoved does not delete a chain window just for having become empty.
  ++m_openMenus;
  SetPendingPluginMenuPosition(frameGeometry().topLeft());
  int const slot = WindowSlot();
  if (slot >= 0)
    MasterSection::TWindow::OpenSlotPluginMenu(slot, globalRect);
  // Reset before the test of self, because the position is shared by all windows and must not stay
  // set when this one has gone.
  SetPendingPluginMenuPosition(QPoint());
  if (!self)
    return;
  --m_openMenus;
  if (HasTabBar())
    SimulateHoverLeave(m_selectionBar->GetTabBar());
}

void TPluginWindow::_ClickPluginMenu()
{
  if (!m_pluginMenuButton)
    return;
  // The button must not stay down while the menu runs.
  QToolButton* const button = m_pluginMenuButton;
  // The release is sent at (-1, -1), outside the button, so it ends the press without counting as
  // a click.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(button, &release);
  button->setDown(false);
  OpenPluginMenu(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
}

void TPluginWindow::OpenPluginMenuAtCursor()
{
  QPoint const at = QCursor::pos();
  OpenPluginMenu(QRect(at, QSize(2, 2)));
}

void TPluginWindow::_ClickPluginMenu2()
{
  OpenPluginMenuAtCursor();
}

// ---- the command bar's share ----

void TPluginWindow::_UpdateCommandBarControls()
{
  if (!m_commandBar)
    return;
  m_commandBar->SetPlugin(m_plugin);
  m_commandBar->_UpdateCommandBarControls();
}

void TPluginWindow::_SetCurrentTab(int slot)
{
  if (m_selectionBar)
    m_selectionBar->SelectSlot(slot);
}

void TPluginWindow::_ShowHideControls()
{
  // Visibility comes first because BarHeight, used by the resize at the end, depends on it. The
  // title is renewed in between, as it names the preset only while the controls are not in the
  // window.
  if (m_commandBar)
    m_commandBar->setVisible(PluginControlsInWindow());
  if (IsMasterSectionWindow() && m_plugin && m_masterSection)
    UpdateTitle(m_plugin, m_masterSection->SlotOfPlugin(m_plugin));
  if (m_editor)
    PluginViewResized(m_editor->GetViewSize(), false, false);
}

// ---- the chain window ----

void TPluginWindow::ShowNoEditor(int slot)
{
  // AttachUi refreshes the tabs itself, so the direct refresh is needed only when there is no
  // editor to remove.
  if (m_editor)
    AttachUi(nullptr, nullptr, m_windowKind, slot);
  else if (m_selectionBar)
    m_selectionBar->Refresh(m_kind, slot);
}

void TPluginWindow::RefreshTabs()
{
  // Slot -1 refills the tabs without asking for a particular one to become current.
  if (m_selectionBar)
    m_selectionBar->Refresh(m_kind, -1);
}

void TPluginWindow::SelectTab(int slot)
{
  if (m_selectionBar)
    m_selectionBar->ShowSlotTab(slot);
}

bool TPluginWindow::IsTabShown(int slot) const
{
  return isVisible() && m_selectionBar && m_selectionBar->IsSlotTabCurrent(slot);
}

int TPluginWindow::GetCurrentTab() const
{
  TPluginTabBar const* const tabs = m_selectionBar ? m_selectionBar->GetTabBar() : nullptr;
  int const index = tabs ? tabs->currentIndex() : -1;
  // The tab's data holds its slot, which need not equal its index: the second tab, index 1, may
  // stand for slot 3.
  return index >= 0 ? tabs->tabData(index).toInt() : -1;
}

void TPluginWindow::ConnectEditor(TPluginUi* editor, int slotKind)
{
  if (editor)
    MasterSection::TWindow::ConnectPluginWindow(this, editor->GetPlugin(), slotKind);
}

TPluginWindow* TPluginWindow::GetSharedWindow(bool deliverPendingDeletions)
{
  // A deletion already posted with deleteLater can be carried out here; the pointer is therefore
  // read only afterwards.
  if (deliverPendingDeletions && s_sharedWindow)
    QCoreApplication::sendPostedEvents(s_sharedWindow.data(), QEvent::DeferredDelete);
  TPluginWindow* const window = s_sharedWindow.data();
  // A window on its way out is no longer shared.
  return window && !window->m_closing ? window : nullptr;
}

TPluginWindow* TPluginWindow::FindOpenWindowOfClass(QByteArray const& classId)
{
  if (classId.isEmpty())
    return nullptr;
  TPluginWindow* candidate = nullptr;
  TPluginWindow* fallback = nullptr;
  QPoint const cursor = QCursor::pos();
  for (QWidget* widget : QApplication::topLevelWidgets())
  {
    auto* const window = qobject_cast<TPluginWindow*>(widget);
    if (!window || !window->isVisible() || !window->m_editor ||
        window->m_editor->GetPluginRef().GetId().compare(classId, Qt::CaseInsensitive) != 0)
      continue;
    // A window that is both under the cursor and active wins at once. Next comes one under the
    // cursor, then the active one, then any other visible window with an editor of that class.
    bool const under = window->frameGeometry().contains(cursor);
    bool const active = window->isActiveWindow();
    if (under && active)
      return window;
    if (under)
      candidate = window;
    else if (!candidate)
    {
      if (active)
        candidate = window;
      else
        fallback = window;
    }
  }
  return candidate ? candidate : fallback;
}

void ClosePluginWindowsOf(QObject const* owner)
{
  // Collected first, because closing an editor can delete windows and so change the list of
  // top-level widgets. The guarded pointers turn null for windows that go along with an earlier
  // one.
  std::vector<QPointer<TPluginWindow>> windows;
  for (QWidget* widget : QApplication::topLevelWidgets())
  {
    auto* const window = qobject_cast<TPluginWindow*>(widget);
    // A null owner matches nothing, so windows without an owner are not closed by accident.
    if (window && owner && window->GetOwner() == owner)
      windows.push_back(window);
  }
  for (QPointer<TPluginWindow> const& window : windows)
  {
    if (!window)
      continue;
    if (TPluginUi* editor = window->GetEditor(); editor && !editor->IsClosing())
      editor->_DestroyUi(true, true);
    // A window without editor goes alone.
    if (window)
    {
      window->hide();
      // Posted rather than deleted directly, as an event handler of the window may still be
      // running; a second request for the same window does no harm.
      window->deleteLater();
    }
  }
}

// Registers the functions by which other code creates, shares and closes these windows without
// knowing the class. It has to run before the first window is requested that way.
void InstallPluginWindowMakers()
{
  SetPluginWindowMaker(&MakePluginWindow);
  SetSharedChainWindowMaker(&SharedChainWindow);
  SetPluginWindowCloser(&ClosePluginWindowsOf);
}
