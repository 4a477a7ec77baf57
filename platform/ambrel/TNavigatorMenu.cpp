/*
 * Builds a vertical menu of folders, their child entries and stable entries, each a QAction with a
 * tool button found through m_buttons. Opening a folder makes it the active one; the first time,
 * its open function is called to supply children through AddChildActions, and later the existing
 * children are shown and one is triggered. m_activeFolder decides which children are visible, and
 * m_lastChildIds which child a folder returns to.
 */
#include "platform/ambrel/TNavigatorMenu.h"

#include <QAction>
#include <QFrame>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
constexpr int kChildIndent = 16;
} // namespace

TNavigatorMenu::TNavigatorMenu(QWidget* parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("navigatorMenu"));
  m_layout = new QVBoxLayout(this);
  m_layout->setContentsMargins(4, 8, 4, 8);
  m_layout->setSpacing(2);
  m_layout->addStretch(1);
}

TNavigatorMenu::~TNavigatorMenu() = default;

QToolButton* TNavigatorMenu::AddButton(QAction* action, int insertAt, bool child)
{
  auto* const button = new QToolButton(this);
  // The button takes text, icon, checked and enabled state from the action and triggers it on a
  // click, so other code changes only the action.
  button->setDefaultAction(action);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  if (child)
    button->setContentsMargins(kChildIndent, 0, 0, 0);
  // The stretch stays last.
  if (insertAt < 0)
    insertAt = m_layout->count() - 1;
  m_layout->insertWidget(insertAt, button);
  m_buttons.insert(action, button);
  return button;
}

// The pointer leads into m_folders, so it must not be kept across AddStableFolder, which appends
// to that list.
TNavigatorMenu::TFolder* TNavigatorMenu::Folder(QByteArray const& key)
{
  for (TFolder& folder : m_folders)
    if (folder.key == key)
      return &folder;
  return nullptr;
}

TNavigatorMenu::TFolder const* TNavigatorMenu::Folder(QByteArray const& key) const
{
  for (TFolder const& folder : m_folders)
    if (folder.key == key)
      return &folder;
  return nullptr;
}

QAction* TNavigatorMenu::AddStableFolder(QByteArray const& key, QIcon const& icon, QString const& text,
                                         TGroupSpec const& group, TFolderFunction open)
{
  auto* const action = new QAction(icon, text, this);
  action->setData(key);
  action->setCheckable(true);
  action->setProperty("_ambrel_GroupStyle", group.style);
  TFolder folder;
  folder.key = key;
  folder.action = action;
  folder.open = std::move(open);
  m_folders.append(folder);
  AddButton(action, -1, false);
  // The key is captured and not a TFolder pointer, as later folders may move the entries.
  connect(action, &QAction::triggered, this, [this, key]() { TriggerFolderAction(key, true); });
  return action;
}

QAction* TNavigatorMenu::AddStableAction(QByteArray const& key, QIcon const& icon, QString const& text,
                                         TGroupSpec const& group)
{
  auto* const action = new QAction(icon, text, this);
  action->setObjectName(QString::fromLatin1(key));
  action->setData(key);
  action->setProperty("_ambrel_GroupStyle", group.style);
  m_stable.append(action);
  AddButton(action, -1, false);
  return action;
}

void TNavigatorMenu::AddSeparator()
{
  auto* const line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  m_layout->insertWidget(m_layout->count() - 1, line);
}

// Only the action is made here; its button appears when the action is passed to AddChildActions.
QAction* TNavigatorMenu::CreateActionAndButton(QVariant const& id, QIcon const& icon, QString const& text,
                                               TGroupSpec const& group, bool checkable)
{
  auto* const action = new QAction(icon, text, this);
  action->setData(id);
  action->setCheckable(checkable);
  action->setProperty("_ambrel_GroupStyle", group.style);
  return action;
}

// Replaces the folder's children. The new list must not contain actions from the previous one,
// because those are deleted. An unknown key changes nothing, and the actions passed stay without
// buttons.
void TNavigatorMenu::AddChildActions(QByteArray const& key, QList<QAction*> const& children, bool)
{
  TFolder* const folder = Folder(key);
  if (!folder)
    return;
  for (QAction* const old : qAsConst(folder->children))
  {
    delete m_buttons.take(old);
    // Deleted later, since this call may come from a signal that the old action is still emitting.
    old->deleteLater();
  }
  folder->children = children;
  // Children go directly below their folder. With folders at 0 and 1, two children of the first
  // take 1 and 2, and the second folder moves to 3.
  int at = m_layout->indexOf(m_buttons.value(folder->action)) + 1;
  for (QAction* const child : children)
  {
    AddButton(child, at++, true);
    // Checkable children of one folder exclude each other.
    if (child->isCheckable())
      connect(child, &QAction::triggered, this,
              [this, child]()
              {
                for (TFolder const& f : qAsConst(m_folders))
                  if (f.children.contains(child))
                    for (QAction* const other : f.children)
                      if (other != child && other->isCheckable())
                        other->setChecked(false);
                // A click on the child already chosen has just unchecked it; this checks it again,
                // so one stays chosen. setChecked does not emit triggered, so the handler does not
                // call itself.
                child->setChecked(true);
              });
  }
  // Also hides the new buttons when the folder filled is not the active one.
  ShowChildren();
}

bool TNavigatorMenu::TriggerFolderAction(QByteArray const& key, bool)
{
  TFolder* const folder = Folder(key);
  if (!folder)
    return false;
  m_activeFolder = key;
  // Covers the clicked folder as well: clicking the open folder unchecks its action, and this puts
  // the mark back.
  for (TFolder const& f : qAsConst(m_folders))
    f.action->setChecked(f.key == key);
  if (!folder->populated && folder->open)
  {
    // Set before the call, so that opening the same folder again from inside open takes the other
    // branch. On this first opening no child is triggered here; open or the caller has to choose
    // one.
    folder->populated = true;
    folder->open(key);
  }
  else
  {
    ShowChildren();
    TriggerCheckableChildAction(QVariant());
  }
  emit SignalFolderOpened(key);
  return true;
}

bool TNavigatorMenu::TriggerParentAndChild(QByteArray const& key, QVariant const& childId, bool animated)
{
  if (!Folder(key))
    return false;
  // Opening a folder shows its last child: make it the wanted one, so that it is shown only once.
  if (childId.isValid())
    m_lastChildIds[key] = childId;
  if (!TriggerFolderAction(key, animated))
    return false;
  // On a later opening the child is normally checked by now, and triggering it again would run its
  // handlers twice. On a first opening it may still need the trigger below.
  QAction const* const child = FindChildAction(childId);
  if (child && child->isChecked())
    return true;
  return TriggerCheckableChildAction(childId);
}

void TNavigatorMenu::ShowChildren()
{
  for (TFolder const& f : qAsConst(m_folders))
    for (QAction* const child : f.children)
      if (QToolButton* const button = m_buttons.value(child))
        button->setVisible(f.key == m_activeFolder);
}

// Picks a child of the active folder in three steps: the id given, else the last one stored, else
// the first child that is enabled and checkable. If the stored id is 7 and that child is disabled,
// the first usable one is taken. False means that there was none to trigger.
bool TNavigatorMenu::TriggerCheckableChildAction(QVariant const& id)
{
  TFolder const* const folder = Folder(m_activeFolder);
  if (!folder)
    return false;
  QVariant wanted = id;
  if (!wanted.isValid())
    wanted = m_lastChildIds.value(m_activeFolder);
  QAction* chosen = nullptr;
  for (QAction* const child : folder->children)
    if (wanted.isValid() && child->data() == wanted && child->isEnabled() && child->isCheckable())
      chosen = child;
  if (!chosen)
    for (QAction* const child : folder->children)
      if (child->isEnabled() && child->isCheckable())
      {
        chosen = child;
        break;
      }
  if (!chosen)
    return false;
  chosen->trigger();
  // Triggering toggles a checkable action, so one that was checked before may come out unchecked.
  if (!chosen->isChecked())
    chosen->setChecked(true);
  return true;
}

void TNavigatorMenu::StoreLastChildId(QVariant const& id)
{
  // Stored under the active folder, so the folder must be opened first. The click handler set up
  // in AddChildActions does not store the id.
  if (!m_activeFolder.isEmpty())
    m_lastChildIds.insert(m_activeFolder, id);
}

// Searches all folders in order and returns the first match, so ids should be unique across
// folders and not just within one.
QAction* TNavigatorMenu::FindChildAction(QVariant const& id) const
{
  for (TFolder const& f : m_folders)
    for (QAction* const child : f.children)
      if (child->data() == id)
        return child;
  return nullptr;
}

QAction* TNavigatorMenu::FindFolderAction(QByteArray const& key) const
{
  TFolder const* const folder = Folder(key);
  return folder ? folder->action : nullptr;
}

// Finds only entries made by AddStableAction; folders are looked up with FindFolderAction.
QAction* TNavigatorMenu::FindStableAction(QByteArray const& key) const
{
  for (QAction* const action : m_stable)
    if (action->data().toByteArray() == key)
      return action;
  return nullptr;
}

void TNavigatorMenu::EnableChildAction(QVariant const& id, bool enable)
{
  if (QAction* const action = FindChildAction(id))
    action->setEnabled(enable);
}

QToolButton* TNavigatorMenu::ButtonOf(QAction const* action) const
{
  return m_buttons.value(action);
}

void TNavigatorMenu::UpdateMenuWidth(bool)
{
  int width = 0;
  // Buttons of closed folders count too, so the width holds for whichever folder is opened. A
  // child with a hint of 80 and its indent of 16 needs 96; with the layout's margins of 4 on both
  // sides the minimum is 104.
  for (QToolButton* const button : m_buttons)
    width = qMax(width, button->sizeHint().width() + button->contentsMargins().left());
  setMinimumWidth(width + m_layout->contentsMargins().left() + m_layout->contentsMargins().right());
}
