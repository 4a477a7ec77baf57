/*
 * Keeps the tool panels by name and wraps each in a dock widget the first time it is needed.
 * Nearly all operations go through DockOf, which finds the panel or has the factory create it,
 * builds the dock and wires its signals. Whether a panel is open is a flag of its own, kept apart
 * from the dock's visibility, and m_restoring protects it while docks are moved about. Control
 * windows are extra main windows made on demand, and the dock's parent tells which window it
 * belongs to. The first manager created is also reachable through a global pointer, which the
 * layout restore guard uses.
 */
#include "platform/ambrel/TWindowManager.h"

#include "platform/ambrel/TDockSite.h"
#include "platform/ambrel/TEyeCatcher.h"
#include "platform/ambrel/TToolPanel.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFormLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

QHash<QByteArray, TContent> g_tabPanelRegistry;
QHash<QByteArray, int> g_tabPanelSortPriority;
TWindowManager* g_windowManager = nullptr;

// The same set of categories gives the same key whatever its order or repeats: "b", "a", "b"
// becomes "a|b".
QByteArray TagSortKey(QList<QByteArray> categories)
{
  std::sort(categories.begin(), categories.end());
  categories.erase(std::unique(categories.begin(), categories.end()), categories.end());
  QByteArray key;
  for (QByteArray const& category : qAsConst(categories))
  {
    if (!key.isEmpty())
      key += '|';
    key += category;
  }
  return key;
}

TContent FindContent(QByteArray const& name)
{
  // An unknown name gives a default-constructed TContent, not an error.
  return g_tabPanelRegistry.value(name);
}

TTabGroup* TTabGroupFactory::CreateTabGroup(TDockSpace* space, QByteArray const&, QByteArray const& name)
{
  auto* const group = new QTabWidget(space);
  group->setObjectName(QString::fromUtf8(name));
  return group;
}

QSplitter* TDockSplitterFactory::CreateSplitter(QWidget* parent)
{
  return new QSplitter(parent);
}

QWidget* TPanelFrameFactory::CreatePanelFrame(QWidget* panel)
{
  // The default frame is the panel itself, so the dock then holds the panel directly.
  return panel;
}

TWindowManager::TWindowManager(QMainWindow& window) : QObject(&window), m_window(window)
{
  for (int i = 0; i < kControlWindows; ++i)
  {
    m_controlWindowNames << QStringLiteral("Control Window #%1").arg(i + 1);
    m_controlWindows << QPointer<QMainWindow>();
  }
  // The first manager takes the global pointer; a later one leaves it alone, and the destructor
  // clears it only if it is its own.
  if (!g_windowManager)
    g_windowManager = this;
}

TWindowManager::~TWindowManager()
{
  // The pointers are null for control windows never made or already destroyed, and deleting null
  // does nothing.
  for (QPointer<QMainWindow> const& control : qAsConst(m_controlWindows))
    delete control.data();
  if (g_windowManager == this)
    g_windowManager = nullptr;
}

TAbstractTabPanel* TWindowManager::RegisteredTabPanel(QByteArray const& name) const
{
  return m_panels.value(name).data();
}

TAbstractTabPanel* TWindowManager::RegisterTabPanel(QByteArray const& name, TAbstractTabPanel* panel)
{
  if (!panel || name.isEmpty())
    return nullptr;
  // Registering a name again replaces the earlier panel in the table.
  m_panels.insert(name, panel);
  // The manager keeps what nobody else owns until a dock takes it.
  if (!panel->parent())
  {
    panel->setParent(&m_window);
    panel->hide();
  }
  if (panel->objectName().isEmpty())
    panel->setObjectName(QString::fromUtf8(name));
  return panel;
}

TAbstractTabPanel* TWindowManager::ToolPanel(QByteArray const& name)
{
  if (TAbstractTabPanel* const panel = RegisteredTabPanel(name))
    return panel;
  // An unregistered panel is made from its registry entry; with no entry or no factory the answer
  // is null.
  TContent const content = FindContent(name);
  if (content.IsEmpty() || !m_factory.tabPanel)
    return nullptr;
  bool notFound = false;
  return m_factory.tabPanel->CreateTabPanel(content, &notFound);
}

// Returns the dock of a panel. With create false it only looks the dock up; with true it builds a
// missing one, closed and hidden in the right area, and gives null when no panel can be had.
QDockWidget* TWindowManager::DockOf(QByteArray const& name, bool create)
{
  if (QDockWidget* const dock = m_docks.value(name))
    return dock;
  if (!create)
    return nullptr;
  TAbstractTabPanel* const panel = ToolPanel(name);
  if (!panel)
    return nullptr;
  auto* const dock = new QDockWidget(TToolPanel::PlainTitle(panel->windowTitle(), name), &m_window);
  // The name is what the main window's saved state knows the dock by.
  dock->setObjectName(QString::fromUtf8(name));
  if (!panel->TabIcon().isNull())
    dock->setWindowIcon(panel->TabIcon());
  if (int const features = panel->DockFeatures())
  {
    // setFeatures replaces the whole set, so a bit that is not given is switched off: 0x9 makes
    // the dock closable and movable but not floatable. With 0 this block is skipped and Qt's
    // defaults stay.
    QDockWidget::DockWidgetFeatures shown = QDockWidget::NoDockWidgetFeatures;
    if (features & EDockClosable)
      shown |= QDockWidget::DockWidgetClosable;
    if (features & EDockMovable)
      shown |= QDockWidget::DockWidgetMovable;
    if (features & EDockFloatable)
      shown |= QDockWidget::DockWidgetFloatable;
    dock->setFeatures(shown);
  }
  QWidget* const frame = m_factory.panelFrame ? m_factory.panelFrame->CreatePanelFrame(panel) : panel;
  dock->setWidget(frame);
  // Hidden before it is added to the main window, so that creating a dock for a lookup or a layout
  // does not make it appear.
  dock->hide();
  m_window.addDockWidget(Qt::RightDockWidgetArea, dock);
  m_docks.insert(name, dock);
  // Removing the name first keeps it in the order just once, at the end, when its dock is built
  // anew.
  m_dockOrder.removeAll(name);
  m_dockOrder.append(name);
  m_open.insert(name, false);
  // A panel that leaves its contents to its first show builds them when its tab comes to the front.
  connect(dock, &QDockWidget::visibilityChanged, panel,
          [panel](bool visible)
          {
            if (visible)
              panel->EnsureContentsWhenSeen();
          });
  // The dock's own close button closes the panel as ClosePanel does.
  connect(dock->toggleViewAction(), &QAction::toggled, this,
          [this, name](bool on)
          {
            // Docks are also hidden and shown while a panel is moved between windows, which must
            // not change whether it counts as open. The signal goes out in either case.
            if (!m_restoring)
              m_open.insert(name, on);
            emit SignalPanelShownOrHidden(name);
          });
  return dock;
}

QList<QByteArray> TWindowManager::GetDockedNames() const
{
  QList<QByteArray> names;
  // Follows the order in which the docks were created and leaves out names whose dock is null.
  for (QByteArray const& name : m_dockOrder)
    if (m_docks.value(name))
      names << name;
  return names;
}

QList<QByteArray> TWindowManager::GetRegisteredNames() const
{
  QList<QByteArray> names;
  for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it)
    if (it.value())
      names << it.key();
  std::sort(names.begin(), names.end());
  return names;
}

TAbstractTabPanel* TWindowManager::RevealToolPanel(QByteArray const& name, bool eyeCatcher)
{
  QDockWidget* const dock = DockOf(name, true);
  if (!dock)
    return nullptr;
  // Set here and not left to the toggle handler, which does not write the flag while m_restoring
  // is set.
  m_open.insert(name, true);
  int const control = ControlWindowOf(name);
  // A dock inside a hidden control window would stay unseen, so that window is shown first.
  if (control >= 0)
    SetControlWindowVisible(control, true);
  dock->show();
  // Brings a tab to the front of its group; a floating window comes up.
  dock->raise();
  TAbstractTabPanel* const panel = RegisteredTabPanel(name);
  if (eyeCatcher && panel)
    TEyeCatcher::Run(dock, true, 1000);
  return panel;
}

void TWindowManager::ClosePanel(QByteArray const& name)
{
  if (QDockWidget* const dock = m_docks.value(name))
  {
    m_open.insert(name, false);
    dock->hide();
  }
}

void TWindowManager::CloseAllPanels()
{
  for (QByteArray const& name : GetDockedNames())
    ClosePanel(name);
}

bool TWindowManager::IsPanelOpen(QByteArray const& name) const
{
  // Open does not mean visible: a tab behind another, or a dock in a hidden control window, is
  // still open.
  return m_docks.value(name) && m_open.value(name);
}

void TWindowManager::GetTabPanelVisibilityStatus(QByteArray const& name, int* status, int* placement) const
{
  // These values stand for a panel that has no dock or is not open.
  int outStatus = EVisibilityClosed;
  int outPlacement = EPlacementNone;
  QDockWidget* const dock = m_docks.value(name);
  int const control = ControlWindowOf(name);
  if (control >= 0 && dock && m_open.value(name))
  {
    // Like a floating window: in front only while its control window is the active one.
    outPlacement = EPlacementControlWindow;
    QMainWindow* const host = m_controlWindows.at(control);
    // A hidden control window makes the panel count as closed here, although its open flag is set
    // and the placement still names the control window.
    outStatus = !host->isVisible()       ? EVisibilityClosed
                : host->isActiveWindow() ? EVisibilityFront
                                         : EVisibilityCovered;
  }
  else if (dock && m_open.value(name))
  {
    if (dock->isFloating())
    {
      outPlacement = EPlacementFloating;
      outStatus = dock->isActiveWindow() ? EVisibilityFront : EVisibilityCovered;
    }
    else
    {
      outPlacement = EPlacementDocked;
      // Front unless a tab bar says otherwise. If a bar has tab 0 current and this dock is tab 2,
      // the dock is covered; a dock found in no tab bar stands alone and remains in front.
      outStatus = EVisibilityFront;
      // Tabbed docks share a tab bar of the main window whose tabs carry the dock's address. Most of
      // the window's children are its actions: only its widgets are asked whether they are tab bars.
      quintptr const id = reinterpret_cast<quintptr>(dock);
      for (QObject* const child : m_window.children())
        if (auto* const bar = child->isWidgetType() ? qobject_cast<QTabBar*>(child) : nullptr)
          for (int i = 0; i < bar->count(); ++i)
            if (bar->tabData(i).value<quintptr>() == id && i != bar->currentIndex())
              outStatus = EVisibilityCovered;
    }
  }
  if (status)
    *status = outStatus;
  if (placement)
    *placement = outPlacement;
}

void TWindowManager::SetControlWindowNames(QStringList const& names)
{
  // A shorter list leaves the remaining names unchanged, and surplus names are ignored. A window
  // that does not exist yet gets its title from the stored name when it is made.
  for (int i = 0; i < kControlWindows && i < names.size(); ++i)
  {
    m_controlWindowNames[i] = names.at(i);
    if (QWidget* const control = m_controlWindows.at(i))
      control->setWindowTitle(names.at(i));
  }
  emit SignalUpdatedControlWindowNames();
}

QMainWindow* TWindowManager::ControlWindow(int index)
{
  if (index < 0 || index >= kControlWindows)
    return nullptr;
  // Made at first use, and made again if the earlier window was destroyed. An index out of range
  // has already given null.
  if (!m_controlWindows.at(index))
  {
    // A main window of its own so that the panels dock and tab in it as in the main window.
    auto* const control = new QMainWindow(&m_window, Qt::Tool);
    control->setDockNestingEnabled(true);
    control->setObjectName(QStringLiteral("ControlWindow%1").arg(index + 1));
    control->setWindowTitle(m_controlWindowNames.at(index));
    control->resize(320, 240);
    m_controlWindows[index] = control;
  }
  return m_controlWindows.at(index);
}

// Shows a modal dialog with one field per control window; cancelling returns false and changes
// nothing.
bool TWindowManager::RenameControlWindows(QWidget* parent)
{
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("RenameControlWindows"));
  dialog.setWindowTitle(tr("Rename Control Windows"));
  auto* const form = new QFormLayout(&dialog);
  QLineEdit* edits[kControlWindows];
  for (int i = 0; i < kControlWindows; ++i)
  {
    edits[i] = new QLineEdit(m_controlWindowNames.value(i), &dialog);
    form->addRow(tr("Control Window %1:").arg(i + 1), edits[i]);
  }
  auto* const buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  QStringList names = m_controlWindowNames;
  for (int i = 0; i < kControlWindows && i < names.size(); ++i)
  {
    // A field left blank or holding only spaces keeps the window's present name.
    QString const name = edits[i]->text().trimmed();
    if (!name.isEmpty())
      names[i] = name;
  }
  SetControlWindowNames(names);
  return true;
}

void TWindowManager::ToggleControlWindow(int index)
{
  SetControlWindowVisible(index, !IsControlWindowVisible(index));
}

bool TWindowManager::IsControlWindowVisible(int index) const
{
  return index >= 0 && index < kControlWindows && m_controlWindows.at(index) &&
         m_controlWindows.at(index)->isVisible();
}

void TWindowManager::SetControlWindowVisible(int index, bool visible)
{
  // Without this, hiding a control window that was never opened would create it first.
  if (!visible && !IsControlWindowVisible(index))
    return;
  if (QWidget* const control = ControlWindow(index))
    control->setVisible(visible);
}

QMainWindow* TWindowManager::GetControlWindow(int index) const
{
  return index >= 0 && index < kControlWindows ? m_controlWindows.at(index).data() : nullptr;
}

QMainWindow* TWindowManager::HostOf(QDockWidget* dock) const
{
  // The dock's parent decides, and it stays the same while the dock floats, so a floating dock
  // still belongs to its window.
  for (QPointer<QMainWindow> const& control : m_controlWindows)
    if (control && dock->parentWidget() == control)
      return control;
  return &m_window;
}

int TWindowManager::ControlWindowOf(QByteArray const& name) const
{
  QDockWidget* const dock = m_docks.value(name);
  if (!dock)
    return -1;
  for (int i = 0; i < kControlWindows; ++i)
    if (m_controlWindows.at(i) && dock->parentWidget() == m_controlWindows.at(i))
      return i;
  return -1;
}

// Moves a panel's dock into a control window, or back to the main window with index -1, creating
// dock and control window as needed. With four control windows, -1 to 3 are valid; any other index
// returns false before anything is touched.
bool TWindowManager::MovePanelToControlWindow(QByteArray const& name, int index)
{
  if (index < -1 || index >= kControlWindows)
    return false;
  QDockWidget* const dock = DockOf(name, true);
  if (!dock)
    return false;
  QMainWindow* const target = index < 0 ? &m_window : ControlWindow(index);
  QMainWindow* const host = HostOf(dock);
  // Read before the dock is taken out of its host, which hides it. The raised m_restoring keeps
  // the toggle handler from recording that hiding as a close; it is a counter, so it also works
  // inside a layout restore.
  bool const open = m_open.value(name);
  ++m_restoring;
  if (host != target)
  {
    host->removeDockWidget(dock);
    dock->setParent(target);
    // A second panel of a control window joins the first one's tabs.
    QDockWidget* first = nullptr;
    if (index >= 0)
      for (QDockWidget* const other :
           target->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (other != dock && !first)
          first = other;
    dock->setFloating(false);
    if (first)
      target->tabifyDockWidget(first, dock);
    else
      target->addDockWidget(Qt::TopDockWidgetArea, dock);
  }
  --m_restoring;
  // Moving into a control window always opens the panel and shows the window. Moving to the main
  // window leaves a closed panel hidden.
  if (index >= 0)
  {
    m_open.insert(name, true);
    dock->show();
    SetControlWindowVisible(index, true);
  }
  else if (!open)
    dock->hide();
  return true;
}

// This manager has no maximized state: the query answers false and the toggle does nothing.
bool TWindowManager::IsAreaMaximized(QWidget const*) const
{
  return false;
}

void TWindowManager::ToggleMaximizedState(QWidget*) {}

TScopedInitEnd_RestoreWindowLayout::TScopedInitEnd_RestoreWindowLayout(bool on) : m_on(on && g_windowManager)
{
  if (m_on)
    g_windowManager->BeginRestore();
}

TScopedInitEnd_RestoreWindowLayout::~TScopedInitEnd_RestoreWindowLayout()
{
  // The manager is tested again because it may have been destroyed during the scope.
  if (m_on && g_windowManager)
    g_windowManager->EndRestore();
}

void TWindowManager::ConfigureMainWindowsForDocumentType(int docType)
{
  if (docType == m_documentType)
    return;
  // Stored before the signal, so a slot that calls back with the same type returns at once.
  m_documentType = docType;
  emit SignalMainWindowsDocumentType(docType);
}
