/*
 * Builds a tabbed ribbon: sections in a stack, each a row of panels with buttons, below a tab bar.
 * The section list is the master from which RebuildTabs derives the tabs, and m_tabSections leads
 * from a tab back to its section because hidden sections have no tab. Tab clicks, titles and the
 * fallback choice all go through SetCurrentSection. The band around the stack scrolls a section
 * that is too wide and gathers layout requests into one posted pass. The minimized state and the
 * quick access position travel through the application settings as a tagged stream.
 */
#include "platform/ambrel/TRibbon.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TBackstageView.h"

#include <QAction>
#include <QCheckBox>
#include <QChildEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Layout 3 arranges the content in a grid, any other value in a single row. Just one of m_grid and
// m_row is created, and the adding methods test which one to use. The title label comes last in
// the outer layout and so stands below the content.
TRibbonPanel::TRibbonPanel(QString const& title, int layout, QWidget* parent)
    : QWidget(parent), m_title(title), m_layout(layout)
{
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->setSpacing(1);
  if (layout == 3)
  {
    m_grid = new QGridLayout;
    m_grid->setSpacing(1);
    outer->addLayout(m_grid);
  }
  else
  {
    m_row = new QHBoxLayout;
    m_row->setSpacing(1);
    outer->addLayout(m_row);
  }
  m_titleLabel = new QLabel(title, this);
  m_titleLabel->setAlignment(Qt::AlignHCenter);
  outer->addWidget(m_titleLabel);
}

TRibbonPanel::~TRibbonPanel() = default;

QString TRibbonPanel::ShownTitle() const
{
  return m_titleLabel->text();
}

// Changes the label alone; m_title is left as it is.
void TRibbonPanel::SetShownTitle(QString const& text, Qt::Alignment alignment)
{
  m_titleLabel->setText(text);
  m_titleLabel->setAlignment(alignment);
  m_titleLabel->update();
}

QToolButton* TRibbonPanel::AddAction(QAction* action, int row, int column)
{
  if (!action)
    return nullptr;
  auto* button = new QToolButton(this);
  button->setDefaultAction(action);
  button->setAutoRaise(true);
  button->setToolButtonStyle(m_layout == 3 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
  // Without a column, the number of buttons so far picks it, two to a column: the first two go to
  // column 0, the next two to column 1. The row still comes from the caller, with a negative one
  // taken as 0.
  if (m_grid)
    m_grid->addWidget(button, std::max(row, 0), column >= 0 ? column : m_buttons.size() / 2);
  else
    m_row->addWidget(button);
  m_buttons.append(button);
  return button;
}

// Puts the widget in the cell named by m_cellX and m_cellY, a negative value counting as 0, or at
// the end of the row when there is no grid. The cell serves one widget and is then reset, so the
// next one needs its own.
void TRibbonPanel::Place(QWidget* widget)
{
  if (m_grid)
    m_grid->addWidget(widget, std::max(m_cellY, 0), std::max(m_cellX, 0));
  else
    m_row->addWidget(widget);
  m_cellX = m_cellY = -1;
}

QToolButton* TRibbonPanel::AddActionKey(QAction* action, int iconSize, Qt::ToolButtonStyle style)
{
  if (!action)
  {
    // The cell is used up even though no button is made; otherwise the next widget would land in
    // the place meant for this one.
    m_cellX = m_cellY = -1;
    return nullptr;
  }
  auto* button = new QToolButton(this);
  SetUpActionButton(button, action, iconSize, style);
  return button;
}

void TRibbonPanel::SetUpActionButton(QToolButton* button, QAction* action, int iconSize,
                                     Qt::ToolButtonStyle style)
{
  button->setDefaultAction(action);
  button->setAutoRaise(true);
  button->setToolButtonStyle(style);
  int const sizes[] = {16, 24, 32};
  // iconSize is an index, not pixels: 0, 1 and 2 give 16, 24 and 32, and a value outside is
  // clamped, so 7 gives 32.
  int const size = sizes[std::clamp(iconSize, 0, 2)];
  button->setIconSize(QSize(size, size));
  Place(button);
  m_buttons.append(button);
}

namespace
{
TRibbonPanel::TPresetMenuProvider& PresetMenuProvider()
{
  // One provider serves all preset buttons. It is constructed on first use, so it can be set
  // before any ribbon exists.
  static TRibbonPanel::TPresetMenuProvider provider;
  return provider;
}
} // namespace

void TRibbonPanel::SetPresetMenuProvider(TPresetMenuProvider provider)
{
  PresetMenuProvider() = std::move(provider);
}

TPresetMenuButton::TPresetMenuButton(QByteArray const& actionName, QWidget* parent)
    : QToolButton(parent), m_actionName(actionName), m_presets(new QMenu(this))
{
  m_presets->setObjectName(QString::fromLatin1(actionName) + QStringLiteral("Presets"));
  // The menu is filled anew each time it opens, so it need not be told when presets change.
  connect(m_presets, &QMenu::aboutToShow, this, &TPresetMenuButton::Refill);
  setMenu(m_presets);
  setPopupMode(QToolButton::MenuButtonPopup);
}

// Asks the provider for the current presets, leaving the menu empty when none is set. A repaint is
// needed only when the menu turns from empty to filled or back, since that alone changes how
// paintEvent draws the arrow.
void TPresetMenuButton::Refill()
{
  m_presets->clear();
  if (PresetMenuProvider())
    PresetMenuProvider()(m_actionName, *m_presets);
  bool const has = !m_presets->isEmpty();
  if (has != m_hasPresets)
  {
    m_hasPresets = has;
    update();
  }
}

bool TPresetMenuButton::event(QEvent* event)
{
  // A preset saved meanwhile shows before the user reaches for the arrow.
  if (event->type() == QEvent::Show || event->type() == QEvent::Enter)
    Refill();
  return QToolButton::event(event);
}

QRect TPresetMenuButton::ArrowRect() const
{
  QStyleOptionToolButton option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
}

void TPresetMenuButton::paintEvent(QPaintEvent* event)
{
  // Plain painting will do when there are presets, and also for a disabled button, which the style
  // draws grey as a whole.
  if (m_hasPresets || !isEnabled())
  {
    QToolButton::paintEvent(event);
    return;
  }
  // The button as it is, its arrow drawn greyed.
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // The arrow's rectangle is taken while the option still describes a button with a menu, before
  // the flags are removed below.
  QRect const arrow =
      style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
  // With the menu flags gone the style is asked for the button alone, which leaves the arrow to
  // the separate call below.
  option.subControls &= ~QStyle::SC_ToolButtonMenu;
  option.features &= ~QStyleOptionToolButton::HasMenu;
  option.activeSubControls &= ~QStyle::SC_ToolButtonMenu;
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
  QStyleOption greyed;
  greyed.initFrom(this);
  greyed.rect = arrow;
  greyed.state &= ~(QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken);
  // Styles draw the arrow in the colour group's text colour: the disabled group's is the grey.
  greyed.palette.setCurrentColorGroup(QPalette::Disabled);
  painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, greyed);
}

void TPresetMenuButton::mousePressEvent(QMouseEvent* event)
{
  // A left press on the greyed arrow is swallowed: it neither opens an empty menu nor triggers the
  // action. Presses elsewhere on the button work as usual.
  if (!m_hasPresets && event->button() == Qt::LeftButton && ArrowRect().contains(event->pos()))
  {
    event->accept();
    return;
  }
  QToolButton::mousePressEvent(event);
}

QToolButton* TRibbonPanel::AddActionWithPresetMenu(QAction* action, int iconSize, Qt::ToolButtonStyle style)
{
  if (!action)
  {
    m_cellX = m_cellY = -1;
    return nullptr;
  }
  // The action's object name is what the provider later receives to find the presets. It is copied
  // here, so it must be set before this call.
  auto* button = new TPresetMenuButton(action->objectName().toLatin1(), this);
  SetUpActionButton(button, action, iconSize, style);
  return button;
}

// Has an effect in row layouts only; a grid panel ignores it.
void TRibbonPanel::AddSeparator()
{
  if (m_row)
    m_row->addSpacing(6);
}

void TRibbonPanel::AddWidget(QWidget* widget)
{
  widget->setParent(this);
  Place(widget);
}

QToolButton* TRibbonPanel::AddMenu(QIcon const& icon, QString const& title, QMenu* menu,
                                   Qt::ToolButtonStyle style)
{
  auto* button = new QToolButton(this);
  button->setIcon(icon);
  button->setText(title);
  button->setToolButtonStyle(style);
  button->setAutoRaise(true);
  // setMenu does not take ownership, so the menu must be kept alive and deleted by its owner.
  button->setMenu(menu);
  button->setPopupMode(QToolButton::InstantPopup);
  Place(button);
  m_buttons.append(button);
  return button;
}

QToolButton* TRibbonPanel::AddActionKeyWithMenu(QAction* action, int iconSize, Qt::ToolButtonStyle style,
                                                QMenu* menu, int popupMode)
{
  QToolButton* const button = AddActionKey(action, iconSize, style);
  if (!button)
    return nullptr;
  if (menu)
    button->setMenu(menu);
  // The number is Qt's popup mode: 0 opens the menu on a long press, 1 by a separate arrow, 2 at
  // once. Others are clamped, so 5 acts as 2.
  button->setPopupMode(QToolButton::ToolButtonPopupMode(std::clamp(popupMode, 0, 2)));
  return button;
}

QToolButton* TRibbonPanel::AddAction(QIcon const& icon, QString const& text, Qt::ToolButtonStyle style,
                                     QMenu* menu, int popupMode)
{
  // Unlike the overload that takes an action, this one creates its own, owned by the panel.
  // Callers reach it through the button's defaultAction to connect to it.
  auto* const action = new QAction(icon, text, this);
  auto* button = new QToolButton(this);
  button->setDefaultAction(action);
  button->setAutoRaise(true);
  button->setToolButtonStyle(style);
  if (menu)
    button->setMenu(menu);
  button->setPopupMode(QToolButton::ToolButtonPopupMode(std::clamp(popupMode, 0, 2)));
  Place(button);
  m_buttons.append(button);
  return button;
}

// Qt makes radio buttons with the same parent exclude each other, so all those added to one panel
// form one group.
QRadioButton* TRibbonPanel::AddRadioButton(QIcon const& icon, QString const& text)
{
  auto* const button = new QRadioButton(text, this);
  button->setIcon(icon);
  Place(button);
  return button;
}

// Wraps picture, caption and widget in one row widget, so that together they take a single cell.
// The widget becomes a child of that row and gets the spare width; without a widget the caption
// stands alone. The returned row is what to hide or show to affect them together.
QWidget* TRibbonPanel::AddWidgetWithCaption(QIcon const& icon, QString const& caption, QWidget* widget,
                                            int alignment)
{
  auto* const row = new QWidget(this);
  auto* const layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  if (!icon.isNull())
  {
    auto* const picture = new QLabel(row);
    picture->setPixmap(icon.pixmap(16, 16));
    layout->addWidget(picture);
  }
  auto* const label = new QLabel(caption, row);
  label->setAlignment(Qt::Alignment(alignment) | Qt::AlignVCenter);
  label->setBuddy(widget);
  layout->addWidget(label);
  if (widget)
  {
    widget->setParent(row);
    layout->addWidget(widget, 1);
  }
  Place(row);
  return row;
}

void TRibbonPanel::SetAllowedVisibility(bool allowed)
{
  setVisible(allowed);
}

// A panel that offers candidate widths asks for the last of them; the others keep the hint of
// their layout.
QSize TRibbonPanel::sizeHint() const
{
  QSize hint = QWidget::sizeHint();
  QList<int> const widths = CandidateWidths();
  if (!widths.isEmpty())
    hint.setWidth(widths.last());
  return hint;
}

QCheckBox* TRibbonPanel::AddCheckBox(QAction* action)
{
  if (!action)
  {
    m_cellX = m_cellY = -1;
    return nullptr;
  }
  auto* box = new QCheckBox(action->text(), this);
  box->setObjectName(action->objectName());
  box->setChecked(action->isChecked());
  box->setEnabled(action->isEnabled());
  // The box is the context object, so the connection ends with it and the lambda does not run on a
  // deleted box.
  connect(action, &QAction::changed, box,
          [box, action]
          {
            box->setChecked(action->isChecked());
            box->setEnabled(action->isEnabled());
          });
  // The action decides: the box shows what it says afterwards.
  connect(box, &QCheckBox::clicked, action,
          [box, action]
          {
            action->trigger();
            // The click has already flipped the box. If the action's state did not change, for
            // instance because it is not checkable, no changed signal would put the box back, so
            // it is set here. setChecked does not emit clicked, so this cannot loop.
            box->setChecked(action->isChecked());
          });
  Place(box);
  return box;
}

// Created without a parent: adding it to the ribbon's stack gives it one. It subscribes to events
// under its own name.
TRibbonSection::TRibbonSection(TRibbon* ribbon, QByteArray const& name, QIcon const& icon,
                               QString const& title, QByteArray const& actionName, int type)
    : QWidget(nullptr), TEventSubscriber(name), m_ribbon(ribbon), m_name(name), m_icon(icon), m_title(title),
      m_actionName(actionName), m_type(type)
{
  setObjectName(QString::fromLatin1(name));
  m_panelsLayout = new QHBoxLayout(this);
  m_panelsLayout->setContentsMargins(2, 0, 2, 0);
  // Never narrower than its panels: in a narrow window the band's end is clipped, where squeezed
  // buttons would draw their texts over each other.
  m_panelsLayout->setSizeConstraint(QLayout::SetMinimumSize);
  m_panelsLayout->addStretch(1);
}

TRibbonSection::~TRibbonSection() = default;

TRibbonPanel* TRibbonSection::AddPanel(QString const& title, int layout)
{
  return AddPanel(new TRibbonPanel(title, layout, this));
}

TRibbonPanel* TRibbonSection::AddPanel(TRibbonPanel* panel)
{
  panel->setParent(this);
  // The stretch from the constructor stays last and keeps the panels to the left. With two panels
  // the count is 3, so a third goes in at index 2, just before the stretch.
  m_panelsLayout->insertWidget(m_panelsLayout->count() - 1, panel);
  m_panels.append(panel);
  return panel;
}

// Panels with candidate widths may want another width now, so their size hints are asked for
// again; the rest need nothing.
void TRibbonSection::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  // The panels alive now (one may have gone).
  for (TRibbonPanel* panel : findChildren<TRibbonPanel*>(QString(), Qt::FindDirectChildrenOnly))
    if (!panel->CandidateWidths().isEmpty())
      panel->updateGeometry();
}

void TRibbonSection::ResetLayoutFully()
{
  for (TRibbonPanel* panel : findChildren<TRibbonPanel*>(QString(), Qt::FindDirectChildrenOnly))
    panel->updateGeometry();
  // The panels' hints are renewed first, then the layout is recomputed at once instead of at the
  // next event, so the section's size is up to date when the band asks.
  m_panelsLayout->invalidate();
  m_panelsLayout->activate();
  // The band watches the section's layout requests and fits its scrolling to the new width.
  updateGeometry();
}

void TRibbonSection::OnNotification(int event, long value, double number, void* data,
                                    TEventPublisher* publisher, int extra)
{
  // The event lives on this stack frame and receivers get its address, so they must use it during
  // the signal and copy what they want to keep.
  TGenericEvent generic;
  generic.eventId = event;
  generic.value = value;
  generic.number = number;
  generic.data = data;
  generic.publisher = publisher;
  generic.extra = extra;
  emit SignalGenericEvent(&generic, this);
}

// Changes the flag and the tabs only. Hiding the current section leaves it on display until
// EnsureValidActiveSection or SetCurrentSection picks another.
void TRibbonSection::SetShown(bool shown)
{
  if (shown == m_shown)
    return;
  m_shown = shown;
  if (m_ribbon)
    m_ribbon->SectionsChanged();
}

TQuickAccessBar::TQuickAccessBar(QWidget* parent) : QToolBar(parent)
{
  setObjectName("TQuickAccessBar");
  setIconSize(QSize(16, 16));
  m_customize = new QAction(this);
  m_customize->setObjectName("CustomizeCommandBar");
}

TQuickAccessBar::~TQuickAccessBar() = default;

void TQuickAccessBar::SetAction(QByteArray const& name, QAction* action, bool separatorBefore)
{
  if (!action)
    return;
  // No separator is put at the front of an empty bar.
  if (separatorBefore && !actions().isEmpty())
    addSeparator();
  // The name is kept on the action itself, where FindAction reads it, so an action added again
  // under another name answers to the newer one only.
  action->setProperty("_ambrel_QuickName", name);
  addAction(action);
}

QAction* TQuickAccessBar::FindAction(QByteArray const& name) const
{
  for (QAction* action : actions())
    if (action->property("_ambrel_QuickName").toByteArray() == name)
      return action;
  return nullptr;
}

TRibbonBand::TRibbonBand(QStackedWidget* stack, QWidget* parent) : QWidget(parent), m_stack(stack)
{
  setObjectName("RibbonBand");
  // Sideways the band takes the room it is given, so the widest section never widens the window
  // past the screen; it scrolls instead.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  m_viewport = new QWidget(this);
  m_viewport->setObjectName("RibbonBandViewport");
  // No layout manages the stack or the viewport: Relayout sets both geometries by hand, and the
  // viewport clips whatever part of the stack lies outside it.
  m_stack->setParent(m_viewport);
  auto makeArrow = [this](Qt::ArrowType type, char const* name)
  {
    auto* const arrow = new QToolButton(this);
    arrow->setObjectName(name);
    arrow->setArrowType(type);
    arrow->setAutoRaise(true);
    // Holding an arrow down keeps scrolling, one step for each repeated click.
    arrow->setAutoRepeat(true);
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->hide();
    return arrow;
  };
  m_left = makeArrow(Qt::LeftArrow, "RibbonScrollLeft");
  m_right = makeArrow(Qt::RightArrow, "RibbonScrollRight");
  connect(m_left, &QToolButton::clicked, this, &TRibbonBand::_ScrollLeft);
  connect(m_right, &QToolButton::clicked, this, &TRibbonBand::_ScrollRight);
  connect(m_stack, &QStackedWidget::currentChanged, this,
          [this]
          {
            // An offset belongs to the section it was reached in, so another section starts at its
            // left end.
            m_offset = 0;
            PostRelayout();
          });
  // A panel shown or hidden, or a section added, changes what the band needs.
  m_stack->installEventFilter(this);
  m_viewport->installEventFilter(this);
}

TRibbonBand::~TRibbonBand() = default;

// The tallest section sets the height, not the current one, so the content below the ribbon does
// not move when the user changes tabs.
int TRibbonBand::BandHeight() const
{
  int height = 0;
  for (int i = 0; i < m_stack->count(); ++i)
    height = std::max(height, m_stack->widget(i)->sizeHint().height());
  return height;
}

int TRibbonBand::ContentWidth() const
{
  QWidget const* const section = m_stack->currentWidget();
  return section ? std::max(section->sizeHint().width(), section->minimumSizeHint().width()) : 0;
}

QSize TRibbonBand::sizeHint() const
{
  return QSize(ContentWidth(), BandHeight());
}

// Zero width lets the window shrink below the section's width; the arrows then reach the rest.
QSize TRibbonBand::minimumSizeHint() const
{
  return QSize(0, BandHeight());
}

// Adding sections or panels sends many layout requests in a row; the flag turns them into one pass
// when control is back in the event loop. It is cleared before the work, so a request raised
// during the pass can post another.
void TRibbonBand::PostRelayout()
{
  if (m_relayoutPosted)
    return;
  m_relayoutPosted = true;
  QMetaObject::invokeMethod(
      this,
      [this]
      {
        m_relayoutPosted = false;
        updateGeometry();
        Relayout();
      },
      Qt::QueuedConnection);
}

bool TRibbonBand::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::LayoutRequest && watched != this)
    PostRelayout();
  // Each section added to the stack is watched as well.
  if (event->type() == QEvent::ChildAdded && watched == m_stack)
    if (auto* const child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
    {
      child->installEventFilter(this);
      PostRelayout();
    }
  // The event is passed on, not consumed: the filter only listens.
  return QWidget::eventFilter(watched, event);
}

void TRibbonBand::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  Relayout();
}

namespace
{
// The panels of the band's current section, left to right.
QList<TRibbonPanel*> ShownPanels(QStackedWidget const* stack)
{
  // Visibility is asked relative to the stack, so the answer holds even while the band itself is
  // hidden. Sorting by position makes the order that of the screen, whatever the order of the
  // list.
  QList<TRibbonPanel*> panels;
  if (auto const* const section = qobject_cast<TRibbonSection const*>(stack->currentWidget()))
    for (TRibbonPanel* const panel : section->Panels())
      if (panel->isVisibleTo(stack))
        panels.append(panel);
  std::sort(panels.begin(), panels.end(),
            [](TRibbonPanel const* a, TRibbonPanel const* b) { return a->x() < b->x(); });
  return panels;
}
} // namespace

// Gives the arrows, the viewport and the stack their geometry from the section's width, the band's
// width and m_offset. It also clamps m_offset, so callers may set it past either end and leave the
// limit to this method.
void TRibbonBand::Relayout()
{
  int const content = ContentWidth();
  bool const scrolls = content > width();
  int arrowWidth = 0;
  if (scrolls)
  {
    arrowWidth = std::max(m_left->sizeHint().width(), 12);
    m_left->setGeometry(0, 0, arrowWidth, this->height());
    m_right->setGeometry(width() - arrowWidth, 0, arrowWidth, this->height());
  }
  m_left->setVisible(scrolls);
  m_right->setVisible(scrolls);
  // With content 900, band 600 and arrows 16 wide, the room is 568 and the offset may run from 0
  // to 332. Without scrolling, shown equals room and the offset is forced to 0.
  int const room = std::max(0, width() - 2 * arrowWidth);
  m_room = room;
  int const shown = std::max(content, room);
  m_offset = std::clamp(m_offset, 0, shown - room);
  m_left->setEnabled(m_offset > 0);
  m_right->setEnabled(m_offset < shown - room);
  // Only whole panels show: one the room would cut at either end stays out of sight until the arrows
  // bring it in, so that no button shows part of its text.
  int visibleLeft = 0;
  int visibleRight = room;
  if (scrolls)
    for (TRibbonPanel const* const panel : ShownPanels(m_stack))
    {
      int const left = panel->mapTo(m_stack, QPoint(0, 0)).x() - m_offset;
      int const right = left + panel->width();
      // Take room 568 and panels at 0-200, 200-450, 450-700 and 700-900. At offset 0 the third
      // crosses the right end and visibleRight becomes 450; at offset 332 the second spans -132 to
      // 118 and visibleLeft becomes 118.
      if (left < visibleLeft && right > visibleLeft)
        visibleLeft = right;
      if (left < visibleRight && right > visibleRight)
        visibleRight = left;
    }
  // A panel wider than the room shows as far as it goes.
  if (visibleRight <= visibleLeft)
  {
    visibleLeft = 0;
    visibleRight = room;
  }
  m_viewport->setGeometry(arrowWidth + visibleLeft, 0, visibleRight - visibleLeft, this->height());
  // Moving the viewport right by visibleLeft would carry the stack with it, so the stack moves
  // back by the same amount. With offset 332 and visibleLeft 118 it sits at -450, and the panel at
  // 450 starts at the viewport's edge.
  m_stack->setGeometry(-m_offset - visibleLeft, 0, shown, this->height());
}

// Scrolls just far enough to show the panel; null or a widget from outside the stack is ignored.
// The first Relayout brings m_room and the offset up to date before they are compared, the second
// applies and clamps the new offset.
void TRibbonBand::EnsurePanelVisible(QWidget const* panel)
{
  if (!panel || !m_stack->isAncestorOf(panel))
    return;
  Relayout();
  int const left = panel->mapTo(m_stack, QPoint(0, 0)).x();
  int const right = left + panel->width();
  int const room = m_room;
  if (right - m_offset > room)
    m_offset = right - room;
  // Tested after the right end, so for a panel wider than the room the left edge wins.
  if (left < m_offset)
    m_offset = left;
  Relayout();
}

void TRibbonBand::_ScrollLeft()
{
  // The last panel cut at the left end comes in whole.
  QList<TRibbonPanel*> const panels = ShownPanels(m_stack);
  // Searched from the right, to step back one panel at a time: at offset 332 with panels starting
  // at 0, 200, 450 and 700, the one at 200 is found and the offset becomes 200.
  for (int i = panels.size() - 1; i >= 0; --i)
    if (panels.at(i)->x() < m_offset)
    {
      EnsurePanelVisible(panels.at(i));
      return;
    }
  m_offset = 0;
  Relayout();
}

void TRibbonBand::_ScrollRight()
{
  // The first panel cut at the right end comes in whole; one wider than the band moves on by the
  // band's width.
  int const room = m_room;
  int const end = m_offset + room;
  QList<TRibbonPanel*> const panels = ShownPanels(m_stack);
  for (TRibbonPanel* const panel : panels)
  {
    int const right = panel->x() + panel->width();
    if (right <= end)
      continue;
    // With room 568 and offset 0, a panel at 450-700 is the first past the end and gives 700 - 568
    // = 132. One wider than the room is brought to its left edge instead.
    int target = panel->width() <= room ? right - room : panel->x();
    // A panel wider than the room may already start at or before the offset; its target would then
    // not advance, and the arrow would seem dead.
    if (target <= m_offset)
      target = m_offset + room;
    // The last panel goes to the band's very end, margin included.
    if (panel == panels.last() && panel->width() <= room)
      target = ContentWidth();
    // A target beyond the end, such as the full content width, is cut back by Relayout.
    m_offset = target;
    Relayout();
    return;
  }
  m_offset = ContentWidth();
  Relayout();
}

TRibbon::TRibbon(QWidget* parent) : QWidget(parent)
{
  setObjectName("TRibbon");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->setSpacing(2);
  m_tabs = new QTabBar(this);
  m_tabs->setObjectName("RibbonTabs");
  m_tabs->setDrawBase(false);
  m_tabs->setExpanding(false);
  m_quickAccessBar = new TQuickAccessBar(this);
  m_quickAccessBar->hide();
  top->addWidget(m_tabs);
  top->addStretch(1);
  top->addWidget(m_quickAccessBar);
  // The top row must stay the first item of this layout: AddMainButton and TabRowHeight find it by
  // index 0.
  layout->addLayout(top);
  m_stack = new QStackedWidget(this);
  m_stack->setObjectName("RibbonSections");
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  m_band = new TRibbonBand(m_stack, this);
  auto* band = new QHBoxLayout;
  band->setSpacing(0);
  band->addWidget(m_band, 1);
  m_logoLabel = new QLabel(this);
  m_logoLabel->setObjectName("RibbonLogo");
  m_logoLabel->setAlignment(Qt::AlignCenter);
  m_logoLabel->hide();
  band->addWidget(m_logoLabel, 0, Qt::AlignVCenter);
  layout->addLayout(band);
  connect(m_tabs, &QTabBar::currentChanged, this,
          [this](int tab)
          {
            // While the tabs are being rebuilt their numbers do not match m_tabSections yet, so
            // changes are ignored then.
            if (!m_rebuilding && tab >= 0 && tab < m_tabSections.size())
              SetCurrentSection(m_tabSections.at(tab), false);
          });
  connect(m_tabs, &QTabBar::tabBarDoubleClicked, this, [this](int) { SetMinimized(!m_minimized); });
}

// Saving here still calls the registered writers, so whatever they refer to must outlive the
// ribbon.
TRibbon::~TRibbon()
{
  StoreConfig();
}

namespace
{
char const kConfigRoot[] = "RibbonState";
char const kConfigGroup[] = "rib";
QString const kConfigSetting = QStringLiteral("Ribbon/State");

// The stream reads the bytes in place: they live as long as it does.
struct TConfigBytes
{
  QByteArray m_bytes;
};

// The base order matters: TConfigBytes comes first, so the bytes exist before the stream starts
// reading them and go only after it.
class TConfigInputStream : private TConfigBytes, public TTaggedInputStream
{
public:
  explicit TConfigInputStream(QByteArray const& bytes)
      : TConfigBytes{bytes},
        TTaggedInputStream(ETaggedMode, m_bytes, EVerifyChecksum, EAutoDeleteItems, ENoException)
  {
  }
};
} // namespace

// Stored bytes are used only if the stream has data, is valid and carries the expected root name.
// Anything else, including a TException while opening, ends in a stream without data, so the
// caller gets an object and not null.
std::unique_ptr<TTaggedInputStream> TRibbon::CreateConfigInputStream(QByteArray const& bytes)
{
  if (!bytes.isEmpty())
  {
    try
    {
      auto stream = std::make_unique<TConfigInputStream>(bytes);
      if (stream->HasData() && stream->IsValid() && QByteArray(stream->m_rootName.c_str()) == kConfigRoot)
        return stream;
    }
    catch (TException const&)
    {
    }
  }
  return std::make_unique<TTaggedInputStream>(ETaggedMode, ENoException);
}

std::unique_ptr<TTaggedInputStream> TRibbon::CreateConfigInputStream() const
{
  QByteArray bytes;
  if (g_app)
    bytes = g_app->GetAppSettings().GetSettings().value(kConfigSetting).toByteArray();
  return CreateConfigInputStream(bytes);
}

// Without the ribbon's group the current state stays. A stored position outside 0 to 2 is ignored,
// while the minimized state goes through SetMinimized, which updates the widgets and signals only
// a real change.
void TRibbon::RestoreConfig(TTaggedInputStream& stream)
{
  TTaggedInputStream::TScopedGroup group(stream, kConfigGroup, 0);
  if (!group.Exists())
    return;
  int const position = stream.GetValue(m_quickAccessBarPos, "qab");
  if (position >= 0 && position <= 2)
    _SetQuickAccessBarPos(position);
  SetMinimized(stream.GetValue(m_minimized, "min"));
}

void TRibbon::RegisterWriteStateTask(TConfigWriter writer)
{
  // An empty writer is not kept, because SaveConfig calls them without a check.
  if (writer)
    m_configWriters.append(std::move(writer));
}

QByteArray TRibbon::SaveConfig() const
{
  try
  {
    TTaggedOutputStream stream(ETaggedMode, kConfigRoot, EAutoDeleteItems);
    {
      // The inner scope closes the ribbon's group before the writers run, so their data does not
      // end up inside it.
      TTaggedOutputStream::TScopedGroup group(stream, kConfigGroup, 0);
      stream.SetValue(m_minimized, "min");
      stream.SetValue(m_quickAccessBarPos, "qab");
    }
    for (TConfigWriter const& writer : m_configWriters)
      writer(stream);
    return stream.GetAsByteArray();
  }
  catch (TException const&)
  {
    // Empty bytes mean failure; StoreConfig then leaves the earlier setting in place.
    return QByteArray();
  }
}

void TRibbon::StoreConfig() const
{
  if (!g_app)
    return;
  QByteArray const bytes = SaveConfig();
  if (bytes.isEmpty())
    return;
  // Setting a value marks the settings file changed whatever it was: an equal one is not set.
  QSettings& settings = g_app->GetAppSettings().GetSettings();
  if (settings.value(kConfigSetting).toByteArray() != bytes)
    settings.setValue(kConfigSetting, bytes);
}

TRibbonSection* TRibbon::AddSection(QByteArray const& name, QIcon const& icon, QString const& title,
                                    QByteArray const& actionName, int type)
{
  return AddSection(new TRibbonSection(this, name, icon, title, actionName, type));
}

TRibbonSection* TRibbon::AddSection(TRibbonSection* section)
{
  // A valid insert index places the section there and moves on by one, so sections added in a row
  // keep their order: from index 2 they land at 2, 3 and so on. Any other value appends. Stack and
  // list are changed alike, so one index serves both.
  if (m_insertIndex >= 0 && m_insertIndex <= m_sections.size())
  {
    m_stack->insertWidget(m_insertIndex, section);
    m_sections.insert(m_insertIndex, section);
    // The current section has moved one place to the right, and its index has to follow.
    if (m_current >= m_insertIndex)
      ++m_current;
    ++m_insertIndex;
  }
  else
  {
    m_stack->addWidget(section);
    m_sections.append(section);
  }
  RebuildTabs();
  return section;
}

// Fails for an index without a section and, unless forced, for a hidden section; force shows it
// first. State, stack and tabs are all updated before the signals go out, so receivers see the new
// section as current. Choosing the current section again refreshes it and signals as well.
bool TRibbon::SetCurrentSection(int index, bool force)
{
  TRibbonSection* section = SectionAt(index);
  if (!section || (!force && !section->IsShown()))
    return false;
  if (force && !section->IsShown())
    section->SetShown(true);
  m_current = index;
  m_stack->setCurrentWidget(section);
  section->RefreshContent();
  RebuildTabs();
  emit section->SignalActivated();
  emit SignalCurrentSectionChanged(index);
  return true;
}

// Hidden sections are passed over, and of several shown ones with the same title the first wins.
bool TRibbon::ActivateNamedSection(QString const& title, bool)
{
  if (title.isEmpty())
    return false;
  for (int i = 0; i < m_sections.size(); ++i)
    if (m_sections.at(i)->IsShown() && m_sections.at(i)->Title() == title)
      return SetCurrentSection(i, false);
  return false;
}

// Keeps a current section that is shown. Otherwise it takes the first that is shown and enabled,
// then the first shown one even if disabled; with none shown, nothing changes.
void TRibbon::EnsureValidActiveSection()
{
  TRibbonSection* current = CurrentSection();
  if (current && current->IsShown())
    return;
  for (int i = 0; i < m_sections.size(); ++i)
    if (m_sections.at(i)->IsShown() && m_sections.at(i)->isEnabled())
    {
      SetCurrentSection(i, false);
      return;
    }
  for (int i = 0; i < m_sections.size(); ++i)
    if (m_sections.at(i)->IsShown())
    {
      SetCurrentSection(i, false);
      return;
    }
}

void TRibbon::SetMinimized(bool minimized)
{
  if (minimized == m_minimized)
    return;
  m_minimized = minimized;
  m_band->setVisible(!minimized);
  // The logo stands beside the band, not in it, so it has to be hidden and brought back
  // separately.
  m_logoLabel->setVisible(m_logoShown && !m_logo.isNull() && !minimized);
  emit SignalMinimizeChanged(minimized);
}

// Turn it on before adding or changing many sections: RebuildTabs then returns at once, and
// turning it off rebuilds the tabs a single time.
void TRibbon::SetSkipLayout(bool skip)
{
  m_skipLayout = skip;
  if (!skip)
    RebuildTabs();
}

void TRibbon::SetShowBackstageViewAction(TBackstageView* view)
{
  // Without the main button there is nothing to connect, so AddMainButton has to come first.
  if (!m_mainButton)
    return;
  // The ribbon serves one view at a time. The old connections go first, or one click would toggle
  // two views; null just disconnects.
  disconnect(m_backstageConnection);
  disconnect(m_backstageTabConnection);
  if (!view)
    return;
  m_backstageConnection =
      connect(m_mainButton->defaultAction(), &QAction::triggered, view, &TBackstageView::_Toggle);
  // tabBarClicked also fires for the tab that is already current, where currentChanged would stay
  // silent and the view would remain open.
  m_backstageTabConnection = connect(m_tabs, &QTabBar::tabBarClicked, view, &TBackstageView::_Hide);
}

int TRibbon::TabRowHeight() const
{
  QLayoutItem* const row = layout()->itemAt(0);
  // QRect's bottom is the last row inside it: a row 28 high at the top has bottom 27, so 28 is the
  // first position below.
  return row->geometry().bottom() + 1;
}

QToolButton* TRibbon::AddMainButton(QIcon const& icon, QString const& text)
{
  // The button is made once; later calls return it unchanged and ignore their icon and text.
  if (!m_mainButton)
  {
    m_mainButton = new QToolButton(this);
    m_mainButton->setObjectName("RibbonMainButton");
    auto* top = static_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(0)->layout());
    top->insertWidget(0, m_mainButton);
    m_mainButton->setDefaultAction(new QAction(icon, text, m_mainButton));
  }
  return m_mainButton;
}

void TRibbon::SetLogoPixmap(QPixmap const& pixmap, int margin, bool show)
{
  m_logo = pixmap;
  m_logoLabel->setPixmap(pixmap);
  m_logoLabel->setContentsMargins(margin, margin, margin, margin);
  // The wish is remembered so that SetMinimized can bring the logo back when the ribbon opens
  // again.
  m_logoShown = show;
  m_logoLabel->setVisible(show && !pixmap.isNull() && !m_minimized);
}

QMenu* TRibbon::CreateBarPositionMenu(QWidget* parent)
{
  auto* menu = new QMenu(parent);
  AddBarPositionMenuItems(menu);
  return menu;
}

int TRibbon::BackstageViewTopPos() const
{
  return m_tabs->geometry().bottom() + 1;
}

void TRibbon::_SetQuickAccessBarPos(int position)
{
  m_quickAccessBarPos = position;
}

void TRibbon::SectionsChanged()
{
  RebuildTabs();
}

void TRibbon::RebuildTabs()
{
  if (m_skipLayout)
    return;
  // Removing and adding tabs makes the tab bar emit currentChanged. Without this flag the handler
  // would call SetCurrentSection, which rebuilds the tabs in turn. It is cleared only after the
  // current tab has been set.
  m_rebuilding = true;
  while (m_tabs->count() > 0)
    m_tabs->removeTab(0);
  m_tabSections.clear();
  int currentTab = -1;
  for (int i = 0; i < m_sections.size(); ++i)
  {
    TRibbonSection* section = m_sections.at(i);
    if (!section->IsShown())
      continue;
    int const tab = m_tabs->addTab(section->GetIcon(), section->Title());
    // A section of type 1 keeps a usable tab even while the section itself is disabled.
    m_tabs->setTabEnabled(tab, section->isEnabled() || section->GetType() == 1);
    // One entry per tab, in tab order: with sections 0 and 2 shown and 1 hidden the list is 0, 2,
    // so tab 1 leads to section 2.
    m_tabSections.append(i);
    if (i == m_current)
      currentTab = tab;
  }
  // When the current section is hidden it has no tab, and m_current is left alone.
  if (currentTab >= 0)
    m_tabs->setCurrentIndex(currentTab);
  m_rebuilding = false;
}
