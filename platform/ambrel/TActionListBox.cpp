/*
 * Fills a list widget with actions and runs the chosen one by double-click, Enter or the button.
 * Each row stores its index into m_actions, whose guarded pointers turn null when an owner deletes
 * an action. SetActionNames resolves names to actions and ends in SetActions.
 */
#include "platform/ambrel/TActionListBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QFont>
#include <QListWidget>

namespace
{
constexpr int kActionRole = Qt::UserRole + 1;
} // namespace

TActionListBox::TActionListBox(QListWidget* list, QAbstractButton* runButton)
    : QObject(list), m_list(list), m_button(runButton)
{
  connect(m_list, &QListWidget::currentRowChanged, this, &TActionListBox::_CurrentChanged);
  connect(m_list, &QListWidget::itemActivated, this, [this]() { RunCurrent(); });
  if (m_button)
    connect(m_button, &QAbstractButton::clicked, this, [this]() { RunCurrent(); });
}

void TActionListBox::SetActions(QList<QAction*> const& actions)
{
  m_list->clear();
  m_actions.clear();
  int first = -1;
  for (QAction* const action : actions)
  {
    if (!action)
      continue;
    auto* const item = new QListWidgetItem(action->icon(), action->text());
    // Taken before the append below, so the size is the index this action is about to get. Null
    // actions were skipped, so rows and m_actions stay in step.
    item->setData(kActionRole, m_actions.size());
    if (action->isSeparator())
    {
      // A header: bold, never chosen.
      QFont bold = m_list->font();
      bold.setBold(true);
      item->setFont(bold);
      // Without the selectable flag the user cannot choose the row.
      item->setFlags(Qt::ItemIsEnabled);
    }
    else
    {
      item->setToolTip(action->toolTip());
      if (!action->isEnabled())
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
      else if (first < 0)
        first = m_list->count();
    }
    m_actions.append(action);
    m_list->addItem(item);
  }
  // With no enabled action first is still -1, which leaves the list without a current row.
  m_list->setCurrentRow(first);
  // Called directly because the list emits no signal when the current row stays the same, and the
  // button must still follow the new actions.
  _CurrentChanged();
}

void TActionListBox::SetActionNames(QList<QByteArray> const& names,
                                    std::function<QAction*(QByteArray const&)> const& find)
{
  // The separators of the previous call are this object's own; found actions are not deleted here.
  qDeleteAll(m_separators);
  m_separators.clear();
  QList<QAction*> actions;
  for (QByteArray const& name : names)
  {
    if (name == "-")
    {
      auto* const separator = new QAction(this);
      separator->setSeparator(true);
      m_separators.append(separator);
      actions.append(separator);
    }
    else if (QAction* const action = find ? find(name) : nullptr)
      actions.append(action);
  }
  SetActions(actions);
}

QAction* TActionListBox::ActionOf(QListWidgetItem const* item) const
{
  if (!item)
    return nullptr;
  int const i = item->data(kActionRole).toInt();
  return i >= 0 && i < m_actions.size() ? m_actions.at(i).data() : nullptr;
}

QAction* TActionListBox::GetCurrentAction() const
{
  QAction* const action = ActionOf(m_list->currentItem());
  return action && !action->isSeparator() ? action : nullptr;
}

bool TActionListBox::RunCurrent()
{
  QAction* const action = GetCurrentAction();
  if (!action || !action->isEnabled())
    return false;
  action->trigger();
  return true;
}

void TActionListBox::_CurrentChanged()
{
  if (m_button)
  {
    QAction* const action = GetCurrentAction();
    m_button->setEnabled(action && action->isEnabled());
  }
}

void StretchMinimumWidth(QWidget* widget, double factor)
{
  // Adding 0.5 rounds to the nearest pixel: a hint of 85 with factor 1.5 gives 127.5, then 128.
  if (widget)
    widget->setMinimumWidth(int(widget->sizeHint().width() * factor + 0.5));
}
