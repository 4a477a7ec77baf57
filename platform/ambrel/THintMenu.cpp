#include "platform/ambrel/THintMenu.h"

#include "platform/ambrel/TLineEdit.h"

THintMenu::THintMenu(TLineEdit* lineEdit, QWidget* parent) : QMenu(parent), m_lineEdit(lineEdit)
{
  connect(this, &QMenu::aboutToShow, this, &THintMenu::Prepare);
}

THintMenu::~THintMenu() = default;

void THintMenu::Prepare()
{
  ShAbstractContextData context;
  QObject* target = nullptr;
  emit SignalInitHintMenu(m_lineEdit, this, &context, &target);
  m_contextData = std::move(context);
  m_actionTarget = target;
}
