#include "platform/ambrel/TLineEdit.h"

#include <QAction>
#include <QDynamicPropertyChangeEvent>
#include <QMenu>
#include <QStyle>

TLineEdit::TLineEdit(QWidget* parent) : QLineEdit(parent) {}

TLineEdit::~TLineEdit() = default;

void TLineEdit::SetHintSubMenus(QList<THintSubMenu> const& menus)
{
  m_hintMenus = menus;
  UpdateButtons();
}

void TLineEdit::InsertHint(QString const& text)
{
  insert(text);
  emit textEdited(this->text());
}

bool TLineEdit::event(QEvent* event)
{
  if (event->type() == QEvent::DynamicPropertyChange)
    UpdateButtons();
  return QLineEdit::event(event);
}

void TLineEdit::UpdateButtons()
{
  setClearButtonEnabled(property("EraseButton").toBool());
  bool const hint = property("HintButton").toBool() || !m_hintMenus.isEmpty();
  if (hint && !m_hintAction)
  {
    m_hintAction = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    m_hintAction->setObjectName(QStringLiteral("hintButton"));
    connect(m_hintAction, &QAction::triggered, this, &TLineEdit::ShowHintMenu);
  }
  if (m_hintAction)
    m_hintAction->setVisible(hint);
}

void TLineEdit::ShowHintMenu()
{
  QMenu menu(this);
  for (THintSubMenu const& hint : qAsConst(m_hintMenus))
  {
    QMenu* sub = menu.addMenu(hint.title);
    for (QString const& entry : hint.entries)
      sub->addAction(entry, this, [this, entry] { InsertHint(entry); });
  }
  menu.exec(mapToGlobal(rect().bottomRight()));
}
