/*
 * Turns a line edit into a read-only box with at most one trailing icon action, and reports a
 * click on it with the button's position at that moment.
 */
#include "platform/ambrel/TLabelBox.h"

#include <QAction>
#include <QToolButton>

TLabelBox::TLabelBox(QWidget* parent) : TLineEdit(parent)
{
  setReadOnly(true);
  setFocusPolicy(Qt::NoFocus);
}

TLabelBox::~TLabelBox() = default;

void TLabelBox::SetRightIcon(QIcon const& icon)
{
  // Deleting the action also takes its button and connection away, so repeated calls do not pile
  // up icons.
  delete m_rightAction;
  m_rightAction = nullptr;
  if (icon.isNull())
    return;
  m_rightAction = addAction(icon, QLineEdit::TrailingPosition);
  connect(m_rightAction, &QAction::triggered, this,
          [this] { emit SignalRightButtonPressed(RightButtonGlobalRect()); });
}

// The null test on m_rightAction keeps a button without a default action from matching.
QRect TLabelBox::RightButtonGlobalRect() const
{
  // The line edit shows its actions as tool buttons among its children.
  for (QToolButton const* button : findChildren<QToolButton*>())
    if (button->defaultAction() == m_rightAction && m_rightAction)
      return QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
  return QRect(mapToGlobal(QPoint(0, 0)), size());
}
