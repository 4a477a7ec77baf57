/*
 * Collects suggestion sub-menus and turns them into a TMenu whose chosen entry is either returned
 * as text or run as a slot. Prepare rebuilds the shared state (sub-menus, context, action target),
 * FillMenu only reads it, and Exec builds a fresh TMenu from it. Exec does not call Prepare, and
 * aboutToShow fires only when the THintMenu itself is shown, so a caller of Exec has to prepare
 * first.
 */
#include "platform/ambrel/THintMenu.h"

#include "platform/ambrel/TCaptionStyle.h"
#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TMenu.h"

#include <QAction>
#include <QMetaObject>

namespace
{
// Fills the menu from the sub-menu: its entries, then its application commands after a separator.
void SetSubMenu(TMenu& menu, THintSubMenu const& sub)
{
  for (int i = 0; i < sub.entries.size(); ++i)
  {
    // value() yields an empty string past the end, so labels may be shorter than entries.
    QString const label = sub.labels.value(i);
    QAction* const action = menu.AddAction(label.isEmpty() ? sub.entries.at(i) : label);
    // A slot name goes into a property instead of the data, so RunHintSlot can tell it from text
    // to insert.
    if (sub.actionKind == THintSubMenu::EActionRunSlot)
      action->setProperty("_ambrel_hintSlot", sub.entries.at(i));
    else
      action->setData(sub.entries.at(i));
    if (!sub.hints.value(i).isEmpty())
    {
      action->setStatusTip(sub.hints.at(i));
      action->setToolTip(sub.hints.at(i));
    }
  }
  // Names are resolved before anything is added, so unknown commands leave no stray separator
  // behind.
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

bool RunHintSlot(QAction const& chosen, QObject* target)
{
  QString const slot = chosen.property("_ambrel_hintSlot").toString();
  if (slot.isEmpty())
    return false;
  // Still true without a target: the entry was a slot, and false would make Exec treat it as an
  // ordinary entry.
  if (!target)
    return true;
  // "_Name" or "_Name(true)" / "_Name(false)": the one argument a hint slot may take.
  int const open = slot.indexOf(QLatin1Char('('));
  // For "_Name(true)" open is 5, the name is "_Name" and the rest "true)" gives true; any other
  // argument gives false.
  QByteArray const name = (open < 0 ? slot : slot.left(open)).toLatin1();
  if (open < 0)
    QMetaObject::invokeMethod(target, name.constData());
  else
  {
    bool const value = slot.mid(open + 1).startsWith(QLatin1String("true"));
    QMetaObject::invokeMethod(target, name.constData(), Q_ARG(bool, value));
  }
  return true;
}

THintMenu::THintMenu(TLineEdit* lineEdit, QWidget* parent) : QMenu(parent), m_lineEdit(lineEdit)
{
  connect(this, &QMenu::aboutToShow, this, [this] { Prepare(0); });
}

THintMenu::~THintMenu() = default;

void THintMenu::Prepare(int kind)
{
  // Listeners work on this local copy. Without a line edit it starts from the context kept by the
  // previous run.
  ShAbstractContextData context = m_lineEdit ? m_lineEdit->GetContextData() : m_contextData;
  QObject* target = nullptr;
  // Listeners may insert sub-menus of their own ahead of the field's and the context's.
  m_subMenus.clear();
  if (m_lineEdit)
    emit m_lineEdit->SignalWantHintMenu(m_lineEdit, this, &context, &target);
  // Both signals share the same two pointers, so a listener here sees, and may replace, what the
  // field's listeners set.
  emit SignalInitHintMenu(m_lineEdit, this, &context, &target);
  m_contextData = std::move(context);
  m_actionTarget = target;
  if (m_lineEdit)
    for (THintSubMenu const& sub : m_lineEdit->GetHintSubMenus())
      m_subMenus << sub;
  if (m_contextData)
    for (THintSubMenu const& sub : m_contextData->GetHintSubMenus())
      m_subMenus << sub;
  // The hook comes last: a context it swaps in does not add its own sub-menus in this pass.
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
    SetSubMenu(menu, sub);
    return;
  }
  for (THintSubMenu const& sub : m_subMenus)
  {
    // Among several sub-menus an untitled one gives just the line; its entries are not listed.
    if (sub.title.isEmpty())
    {
      menu.AddSeparator();
      continue;
    }
    auto* const child = new TMenu(sub.title, &menu);
    child->setIcon(sub.icon);
    SetSubMenu(*child, sub);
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
  if (chosen && RunHintSlot(*chosen, m_actionTarget))
    return QString();
  return chosen ? chosen->data().toString() : QString();
}
