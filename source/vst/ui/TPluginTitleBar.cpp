/*
 * Builds and paints the 20 px strip that stands in for the system frame of a plug-in window, and
 * turns mouse input on it into activation, folding and placement. BuildTitleBar creates the bar,
 * stores its actions and labels in the window's fields and wires both directions: the buttons call
 * the window's slots, and the window's fold signal sets the fold button. Mouse events on the two
 * labels reach the bar's handlers through its event filter, once the window's mover has let them
 * pass. The menu position and the last pressed window are kept at file level, shared by all
 * plug-in windows.
 */
#include "source/vst/ui/TPluginTitleBar.h"

#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TWindowMover.h"
#include "source/remote/RemoteEq.h"
#include "source/vst/ui/TPluginWindow.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace
{
// The null point, (0, 0), means that no menu runs; the window's RestoreWindowState tests it with
// isNull().
QPoint s_pendingMenuPosition;
QPointer<TPluginWindow> s_lastClickedWindow;

QString Tr(char const* text)
{
  return QCoreApplication::translate("TPluginWindow", text);
}

// The bar's named icons, read once (the bars of every window share them).
QIcon BarIcon(QString const& name)
{
  static QHash<QString, QIcon> icons;
  auto found = icons.constFind(name);
  if (found == icons.constEnd())
    found = icons.insert(name, Icon(TIconColorKey(name)));
  return found.value();
}

// Off is the open window and On the folded one, since the fold action's check mark follows the
// window's m_folded.
QIcon ShadeIcon()
{
  // Built once from the two named icons, as the window's fold state shows it.
  static QIcon const icon = []
  {
    QIcon made;
    made.addPixmap(Pixmap(TIconColorKey(QStringLiteral("window 16"))), QIcon::Normal, QIcon::Off);
    made.addPixmap(Pixmap(TIconColorKey(QStringLiteral("minus 16"))), QIcon::Normal, QIcon::On);
    return made;
  }();
  return icon;
}
} // namespace

QPoint PendingPluginMenuPosition()
{
  return s_pendingMenuPosition;
}

// Set by the window while one of its plug-in menus runs.
void SetPendingPluginMenuPosition(QPoint const& position)
{
  s_pendingMenuPosition = position;
}

QWidget* GetWidgetForScreenCapture()
{
  return s_lastClickedWindow.data();
}

bool IsControlPressed()
{
  // The system's own state, else what the last input event carried (platforms without a query).
  Qt::KeyboardModifiers const held =
      QGuiApplication::queryKeyboardModifiers() | QGuiApplication::keyboardModifiers();
  return held.testFlag(Qt::ControlModifier);
}

QString PluginWindowTitleText(bool chainOrNoElement, int slot, QString const& pluginName,
                              QString const& presetName, bool controlsInWindow)
{
  if (chainOrNoElement)
    return QCoreApplication::translate("MasterSection", "Master Section");
  if (controlsInWindow || presetName.isEmpty())
    return QStringLiteral("%1:%2").arg(slot + 1).arg(pluginName);
  // Both names go in with one arg() call, so a plug-in name that itself contains "%3" is not taken
  // for the preset's place. Slot 0 with "Reverb" and "Hall" gives "1:Reverb (Hall)".
  return QStringLiteral("%1:%2 (%3)").arg(slot + 1).arg(pluginName, presetName);
}

QSize TTitleLabel::minimumSizeHint() const
{
  QSize hint = QLabel::minimumSizeHint();
  hint.setWidth(20);
  return hint;
}

TTitleBarAsCommandBar::TTitleBarAsCommandBar(TPluginWindow* window) : QToolBar(window), m_window(window)
{
  setObjectName(QStringLiteral("TitleBar"));
}

TTitleBarAsCommandBar::~TTitleBarAsCommandBar() = default;

void TTitleBarAsCommandBar::SetWindowKind(int kind)
{
  if (kind == m_kind)
    return;
  m_kind = kind;
  update();
}

QSize TTitleBarAsCommandBar::sizeHint() const
{
  // The height is fixed whatever the buttons ask for. The window's BarHeight starts from this
  // hint, so a different height here changes the size of the whole window.
  return QSize(QToolBar::sizeHint().width(), kHeight);
}

QSize TTitleBarAsCommandBar::minimumSizeHint() const
{
  return QSize(QToolBar::minimumSizeHint().width(), kHeight);
}

bool TTitleBarAsCommandBar::eventFilter(QObject* watched, QEvent* event)
{
  // A press on a label of the bar is a press on the bar.
  if (watched != this && watched->parent() == this && qobject_cast<QLabel*>(watched))
  {
    // Null for events that are not mouse events, such as paint or resize; those take the last
    // branch to the base class.
    auto* const mouse = dynamic_cast<QMouseEvent*>(event);
    if (mouse && event->type() == QEvent::MouseButtonPress)
      mousePressEvent(mouse);
    else if (mouse && event->type() == QEvent::MouseMove)
      mouseMoveEvent(mouse);
    else if (mouse && event->type() == QEvent::MouseButtonRelease)
      mouseReleaseEvent(mouse);
    else if (mouse && event->type() == QEvent::MouseButtonDblClick)
      mouseDoubleClickEvent(mouse);
    else
      return QToolBar::eventFilter(watched, event);
    // The label itself does not get the four forwarded kinds. The event is passed on unchanged, so
    // its local position is still relative to the label, not to the bar.
    return true;
  }
  return QToolBar::eventFilter(watched, event);
}

void TTitleBarAsCommandBar::mousePressEvent(QMouseEvent* event)
{
  QWidget::mousePressEvent(event);
  m_window->activateWindow();
  m_window->setFocus(Qt::OtherFocusReason);
  // This one changes on a title bar press alone, while g_lastPluginWindow also follows activation
  // in the window's changeEvent.
  s_lastClickedWindow = m_window;
  g_lastPluginWindow = m_window;
  // Remote control refreshes the EQ's lamps for the plug-in the user turns to.
  if (TPluginUi* const editor = m_window->GetEditor())
    CheckCorvaneEqPlugin(editor->GetPluginRef().GetId());
}

void TTitleBarAsCommandBar::mouseMoveEvent(QMouseEvent* event)
{
  QToolBar::mouseMoveEvent(event);
}

void TTitleBarAsCommandBar::mouseReleaseEvent(QMouseEvent* event)
{
  QToolBar::mouseReleaseEvent(event);
  m_window->KeepTitleBarOnScreen();
}

// The base handler is left out because its default is to call mousePressEvent, which has already
// run for the first click. Without an editor the fold action is disabled and ToggleShading does
// nothing.
void TTitleBarAsCommandBar::mouseDoubleClickEvent(QMouseEvent* /*event*/)
{
  m_window->ToggleShading();
  m_window->activateWindow();
}

void TTitleBarAsCommandBar::paintEvent(QPaintEvent* /*event*/)
{
  ModernStyleData const& style = GetModernStyleData();
  QColor const frame = style.Color(EStyleDark);
  // Read afresh at each paint; the window's changeEvent calls update() on the bar when activation
  // changes, or the colour would lag behind.
  bool const active = QApplication::activeWindow() == m_window;
  QColor const background = active ? style.Color(EStyleHighlight) : style.Color(EStyleButton);
  QPainter painter(this);
  painter.fillRect(rect(), frame);
  painter.setRenderHint(QPainter::Antialiasing);
  // The frame colour underneath shows as the 1 px edge; only the top corners are round in the bar.
  painter.setPen(Qt::NoPen);
  painter.setBrush(background);
  // The shape is 10 px taller than the bar so that its lower curves are clipped. In a 300 x 20 bar
  // it spans y = 1 to 31, and the bottom rounding starts at 25.5, below the visible part.
  painter.drawRoundedRect(QRectF(1.0, 1.0, width() - 2.0, height() + 10.0), 5.5, 5.5);
}

// Meant to run once per window: BuildDecorations calls it only while m_titleBar is null. The
// buttons and labels appear in the order in which they are added here.
TTitleBarAsCommandBar* BuildTitleBar(TPluginWindow* window)
{
  auto* const bar = new TTitleBarAsCommandBar(window);
  window->m_titleBar = bar;
  bar->setAllowedAreas(Qt::TopToolBarArea);
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(12, 12));
  bar->setContentsMargins(0, 0, 0, 0);

  QAction* const close = bar->addAction(BarIcon(QStringLiteral("cancel 16")), QString());
  close->setObjectName(QStringLiteral("TitleBarClose"));
  close->setToolTip(Tr("Close"));
  QObject::connect(close, &QAction::triggered, window, &TPluginWindow::_ClickClose);

  QAction* const help = bar->addAction(BarIcon(QStringLiteral("help 16")), QString());
  help->setObjectName(QStringLiteral("TitleBarHelp"));
  QObject::connect(help, &QAction::triggered, window, &TPluginWindow::_OpenHelp);
  window->m_helpAction = help;

  QAction* const shade = bar->addAction(ShadeIcon(), QString());
  shade->setObjectName(QStringLiteral("TitleBarFold"));
  shade->setCheckable(true);
  shade->setToolTip(Tr("Fold/Unfold Window"));
  // triggered comes from the user's click and not from setChecked, so the connection back from
  // SignalUpdatedShading can set the check mark without starting another fold.
  QObject::connect(shade, &QAction::triggered, window, &TPluginWindow::_SetShading);
  QObject::connect(window, &TPluginWindow::SignalUpdatedShading, shade, &QAction::setChecked);
  window->m_shadeAction = shade;

  auto* const iconLabel = new QLabel(bar);
  iconLabel->setMinimumWidth(0);
  iconLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* const titleLabel = new TTitleLabel(bar);
  titleLabel->setObjectName(QStringLiteral("TitleLabel"));
  titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  window->m_iconLabel = iconLabel;
  window->m_titleLabel = titleLabel;
  // Qt calls the filter installed last first, so these two calls have to stay above the mover's.
  iconLabel->installEventFilter(bar);
  titleLabel->installEventFilter(bar);
  // The window's mover drags the frameless window by the bar and its labels; it sees their events
  // before the bar does.
  bar->installEventFilter(window->m_mover);
  iconLabel->installEventFilter(window->m_mover);
  titleLabel->installEventFilter(window->m_mover);
  // Needs m_titleLabel, which is assigned above; without it the call returns at once and the title
  // keeps the default ink.
  window->UpdateTitleColours();
  bar->addWidget(iconLabel);
  bar->addWidget(titleLabel);

  QAction* const menu = bar->addAction(BarIcon(QStringLiteral("plugin 12")), QString());
  menu->setObjectName(QStringLiteral("TitleBarPluginMenu"));
  // The tool bar makes the button for the action itself. It is fetched because pressed, unlike the
  // action's triggered, comes when the mouse goes down.
  if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(menu)))
  {
    button->setToolTip(Tr("Plug-in Menu"));
    button->setObjectName(QStringLiteral("PluginMenuButton"));
    // Queued: the button's press is handled before the menu runs.
    QObject::connect(button, &QToolButton::pressed, window, &TPluginWindow::_ClickPluginMenu,
                     Qt::QueuedConnection);
    window->m_pluginMenuButton = button;
  }
  // The break puts the bars added later, such as the tab row, on a line below the title.
  window->addToolBar(Qt::TopToolBarArea, bar);
  window->addToolBarBreak(Qt::TopToolBarArea);
  return bar;
}
