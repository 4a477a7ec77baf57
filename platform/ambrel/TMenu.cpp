/*
 * Extends QMenu with a type-to-filter field, entries that toggle without closing the menu, stored
 * state functions and optional cached painting. Text typed into the field or onto the menu ends up
 * in the field, whose textChanged signal walks the entries and sets their visibility. Cached
 * painting rests on a generation counter that rises with changes of entries and look and serves as
 * the cache key.
 */
#include "platform/ambrel/TMenu.h"

#include "platform/ambrel/TAmbrelImage.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWidgetAction>

namespace
{
bool StaysUnfiltered(QAction const* action)
{
  return action->isSeparator() || action->property("_ambrel_noFilter").toBool() ||
         qobject_cast<QWidgetAction const*>(action);
}

// True when an entry of the menu is left visible.
bool FilterEntries(QMenu& menu, QString const& text)
{
  // Entries that stay unfiltered do not count here, so a sub-menu left with nothing but separators
  // is hidden.
  bool anyLeft = false;
  for (QAction* action : menu.actions())
  {
    if (StaysUnfiltered(action))
      continue;
    bool visible = false;
    // The recursion stands first because || would otherwise skip it for an empty text, and the
    // sub-menu's entries would stay hidden after the filter is cleared.
    if (QMenu* sub = action->menu())
      visible = FilterEntries(*sub, text) || text.isEmpty();
    else
      visible = text.isEmpty() || action->text().remove(QLatin1Char('&')).contains(text, Qt::CaseInsensitive);
    action->setVisible(visible);
    anyLeft = anyLeft || visible;
  }
  return anyLeft;
}
} // namespace

TMenu::TMenu(QString const& title, QWidget* parent) : QMenu(title, parent)
{
  connect(this, &QMenu::aboutToShow, this, &TMenu::AboutToShow);
}

TMenu::TMenu(int context, QWidget* parent) : QMenu(parent), m_context(context)
{
  connect(this, &QMenu::aboutToShow, this, &TMenu::AboutToShow);
}

void TMenu::AboutToShow()
{
  if (!property("_ambrel_PreventAutoEnablingMenu").toBool())
    emit SignalAboutToBeAutoEnabled();
}

TMenu::~TMenu() = default;

void TMenu::SetPaintCached(bool cached)
{
  m_paintCached = cached;
  m_paintCache.Clear();
}

QByteArray TMenu::PaintKey() const
{
  // A highlighted entry follows the mouse, and a list shorter than its entries scrolls: such
  // states are painted as they come.
  if (!m_paintCached || activeAction() || height() < sizeHint().height())
    return QByteArray();
  return QByteArray(reinterpret_cast<char const*>(&m_paintGeneration), int(sizeof(m_paintGeneration)));
}

void TMenu::paintEvent(QPaintEvent* event)
{
  if (!m_paintCached)
  {
    QMenu::paintEvent(event);
    return;
  }
  // The qualified call reaches Qt's own painting; a virtual call would come back here and recurse.
  m_paintCache.Paint(event, [this](QPaintEvent* own) { QMenu::paintEvent(own); });
}

void TMenu::actionEvent(QActionEvent* event)
{
  // Added, removed or changed (text, check, enabled, visible): the entries paint differently.
  ++m_paintGeneration;
  QMenu::actionEvent(event);
}

void TMenu::changeEvent(QEvent* event)
{
  ++m_paintGeneration;
  QMenu::changeEvent(event);
}

QAction* TMenu::Exec(QPoint const& pos, bool noPreselection, bool)
{
  // With a null action Qt puts the menu's corner at pos; with an active entry it places the menu
  // so that this entry lies there.
  return exec(pos, noPreselection ? nullptr : activeAction());
}

QLineEdit* TMenu::AddFilterField()
{
  if (m_filter)
    return m_filter;
  auto* action = new QWidgetAction(this);
  auto* field = new QLineEdit(this);
  field->setObjectName(QStringLiteral("_ambrel_filter"));
  field->setPlaceholderText(tr("Filter"));
  action->setDefaultWidget(field);
  addAction(action);
  m_filter = field;
  connect(field, &QLineEdit::textChanged, this, &TMenu::ApplyFilter);
  return field;
}

void TMenu::ApplyFilter(QString const& text)
{
  // Blanks alone count as an empty text and show the entries again; " cut " filters like "cut".
  FilterEntries(*this, text.trimmed());
}

void TMenu::keyPressEvent(QKeyEvent* event)
{
  // Typing onto the menu goes to its filter; the menu keeps the keys that move and choose.
  if (m_filter && !m_filter->hasFocus())
  {
    QString const text = event->text();
    if (event->key() == Qt::Key_Backspace && !m_filter->text().isEmpty())
    {
      m_filter->backspace();
      return;
    }
    // Enter and Escape carry control characters, which are not printable, and go on to QMenu. A
    // space is printable, so it filters instead of choosing the entry.
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
    {
      m_filter->insert(text);
      return;
    }
  }
  QMenu::keyPressEvent(event);
}

void TMenu::hideEvent(QHideEvent* event)
{
  // Clearing emits textChanged, which runs ApplyFilter with an empty text, so the next opening
  // starts with the filtered entries shown again.
  if (m_filter && !m_filter->text().isEmpty())
    m_filter->clear();
  QMenu::hideEvent(event);
}

void TMenu::mouseReleaseEvent(QMouseEvent* event)
{
  QAction* const action = m_sticky ? actionAt(event->pos()) : nullptr;
  if (action && action->isCheckable() && action->isEnabled() && !action->menu() && !action->isSeparator())
  {
    action->trigger();
    // Qt's triggered signal of the menu would otherwise come only with the close.
    emit triggered(action);
    event->accept();
    return;
  }
  QMenu::mouseReleaseEvent(event);
}

QAction* TMenu::AddAndConnectCheckableAction(QString const& text, bool* flag)
{
  QAction* const action = addAction(text);
  action->setCheckable(true);
  // A null flag gives an unchecked entry bound to nothing. The flag is read just once, so later
  // changes made elsewhere do not reach the entry.
  action->setChecked(flag && *flag);
  if (flag)
    connect(action, &QAction::triggered, this, [flag](bool checked) { *flag = checked; });
  return action;
}

void TMenu::AddCheckFunctions(std::function<void()> function)
{
  if (!function)
    return;
  // Runs in both modes, and before the move below, which may leave function empty.
  function();
  if (m_storeCheckFunctions)
    m_checkFunctions.push_back(std::move(function));
}

void TMenu::_ExecuteCheckFunctions()
{
  // A function may rebuild the menu and clear the list: run over a copy.
  std::vector<std::function<void()>> const functions = m_checkFunctions;
  for (auto const& function : functions)
    function();
}

TCompositeMenu::TCompositeMenu(QWidget* parent) : TMenu(QString(), parent) {}

TCompositeMenu::~TCompositeMenu() = default;

QAction* TCompositeMenu::AddWidget(QWidget* widget)
{
  auto* const action = new QWidgetAction(this);
  // The action owns its default widget, so the widget is destroyed with it.
  action->setDefaultWidget(widget);
  addAction(action);
  return action;
}

QAction* AddNamedAction(TMenu& menu, char const* icon, QString const& text, char const* objectName)
{
  auto* action = new QAction(text, &menu);
  if (icon && *icon)
    action->setIcon(Icon(QString::fromLatin1(icon)));
  action->setObjectName(QString::fromLatin1(objectName));
  menu.AddAction(action);
  return action;
}
