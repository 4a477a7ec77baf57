#include "platform/ambrel/THintMenu.h"

#include "platform/ambrel/TCaptionStyle.h"
#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TMenu.h"

#include <QAction>

namespace
{
void AddEntries(TMenu& menu, THintSubMenu const& sub)
{
  for (int i = 0; i < sub.entries.size(); ++i)
  {
    QString const label = sub.labels.value(i);
    QAction* const action = menu.AddAction(label.isEmpty() ? sub.entries.at(i) : label);
    action->setData(sub.entries.at(i));
  }
  QList<QAction*> commands;
  for (QByteArray const& name : sub.commands)
    if (QAction* const action = g_guiApp ? g_guiApp->GetApplicationAction(name) : nullptr)
      commands << action;
  if (commands.isEmpty())
    return;
  if (!menu.isEmpty())
    menu.AddSeparator();
  for (QAction* const action : commands)
    menu.AddAction(action);
}
} // namespace

THintMenu::THintMenu(TLineEdit* lineEdit, QWidget* parent) : QMenu(parent), m_lineEdit(lineEdit)
{
  connect(this, &QMenu::aboutToShow, this, [this] { Prepare(0); });
}

THintMenu::~THintMenu() = default;

void THintMenu::Prepare(int kind)
{
  ShAbstractContextData context = m_lineEdit ? m_lineEdit->GetContextData() : m_contextData;
  QObject* target = nullptr;
  emit SignalInitHintMenu(m_lineEdit, this, &context, &target);
  m_contextData = std::move(context);
  m_actionTarget = target;
  m_subMenus.clear();
  if (m_lineEdit)
    for (THintSubMenu const& sub : m_lineEdit->GetHintSubMenus())
      m_subMenus << sub;
  if (m_contextData)
    for (THintSubMenu const& sub : m_contextData->GetHintSubMenus())
      m_subMenus << sub;
  if (g_guiApp)
    g_guiApp->FillHintMenu(m_lineEdit ? m_lineEdit.data() : parentWidget(), this, kind, &m_contextData);
}

void THintMenu::FillMenu(TMenu& menu) const
{
  if (m_subMenus.size() == 1)
  {
    THintSubMenu const& sub = m_subMenus.first();
    if (!sub.title.isEmpty())
      TCaptionStyle::Setup(&menu, TCaptionStyle::kHorizontal, sub.title, 0);
    AddEntries(menu, sub);
    return;
  }
  for (THintSubMenu const& sub : m_subMenus)
  {
    if (sub.title.isEmpty())
    {
      menu.AddSeparator();
      continue;
    }
    auto* const child = new TMenu(sub.title, &menu);
    child->setIcon(sub.icon);
    AddEntries(*child, sub);
    menu.addMenu(child);
  }
}

QString THintMenu::Exec(QPoint const& globalPos) const
{
  if (m_subMenus.isEmpty())
    return QString();
  TMenu menu(1, nullptr);
  FillMenu(menu);
  // The menu may outlive this object (a cell editor closed meanwhile): only the chosen action is read.
  QAction* const chosen = menu.Exec(globalPos, false, true);
  return chosen ? chosen->data().toString() : QString();
}
