/*
 * Shows registered actions in a two-level tree, categories above actions, and lets the user change
 * their keys. Each row keeps the address of its model item, and ItemOf turns a row back into that
 * item. Assign, clear and reset all meet in Change, which looks for a clash, sets the keys in the
 * registry, then stores them and takes them back if storing fails. Rows and key field are filled
 * from the registry, so they show what is in force.
 */
#include "platform/ambrel/TCustomizeShortcutDialog.h"

#include "platform/ambrel/TActionModelItem.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/UserShortcuts.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace
{
// The role in column 0 under which a row keeps its item's address as a plain integer. The row does
// not own the item.
constexpr int kItemRole = Qt::UserRole + 1;
// The options bit of an editor shown inside a page.
constexpr int kEmbeddedOption = 0x10;
// The text of keys the action's family fixes (numbered shortcuts): shown, never changed here.
constexpr char kFixedKeyText[] = "_ambrel_FixedKeyText";
} // namespace

// A row without the role's data yields 0 and so a null pointer, the same answer as for a null row.
TActionModelItem* TCustomizeShortcutDialog::ItemOf(QTreeWidgetItem const* row)
{
  return row ? reinterpret_cast<TActionModelItem*>(row->data(0, kItemRole).value<quintptr>()) : nullptr;
}

// The root is held by a unique_ptr from here on, so the caller must not delete it. Options 28 is
// 0x1C, which contains 0x10, so the dialog is made embedded; options 12 (0x0C) would make it a
// window.
TCustomizeShortcutDialog::TCustomizeShortcutDialog(
    QWidget* parent, QString const& title, TActionModelItem* root,
    std::vector<std::unique_ptr<TActionRegistry>> extraRegistries, int options, EShortcutContext context)
    : TDialog(parent, (options & kEmbeddedOption) ? EEmbeddedDialog : EStandaloneDialog,
              ModalModelessFlags(EModal)),
      m_root(root), m_extraRegistries(std::move(extraRegistries)), m_context(context)
{
  setObjectName(QStringLiteral("CustomizeShortcuts"));
  setWindowTitle(title);
  auto* const layout = new QGridLayout(this);
  m_tree = new QTreeWidget(this);
  m_tree->setObjectName(QStringLiteral("m_commands"));
  m_tree->setColumnCount(2);
  m_tree->setHeaderLabels({tr("Command"), tr("Shortcut")});
  m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  m_tree->setUniformRowHeights(true);
  layout->addWidget(m_tree, 0, 0);

  auto* const keys = new QHBoxLayout;
  auto* const label = new QLabel(tr("Shortcut:"), this);
  m_keyEdit = new QKeySequenceEdit(this);
  m_keyEdit->setObjectName(QStringLiteral("m_keys"));
  label->setBuddy(m_keyEdit);
  m_assign = new QPushButton(tr("Assign"), this);
  m_assign->setObjectName(QStringLiteral("m_assign"));
  m_clear = new QPushButton(tr("Clear"), this);
  m_clear->setObjectName(QStringLiteral("m_clear"));
  m_reset = new QPushButton(tr("Reset"), this);
  m_reset->setObjectName(QStringLiteral("m_reset"));
  m_reset->setToolTip(tr("Give the command its original shortcut again"));
  keys->addWidget(label);
  keys->addWidget(m_keyEdit, 1);
  keys->addWidget(m_assign);
  keys->addWidget(m_clear);
  keys->addWidget(m_reset);
  layout->addLayout(keys, 1, 0);
  m_message = new QLabel(this);
  m_message->setObjectName(QStringLiteral("m_message"));
  m_message->setWordWrap(true);
  layout->addWidget(m_message, 2, 0);

  // Filling the tree need not make a row current, so the signal alone cannot be relied on for the
  // first state. SelectionChanged is therefore called by hand after FillTree, which disables the
  // key field and the buttons while no action is selected.
  connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { SelectionChanged(); });
  connect(m_assign, &QPushButton::clicked, this, &TCustomizeShortcutDialog::_Assign);
  connect(m_clear, &QPushButton::clicked, this, &TCustomizeShortcutDialog::_Clear);
  connect(m_reset, &QPushButton::clicked, this, &TCustomizeShortcutDialog::_Reset);
  FillTree();
  SelectionChanged();
}

// This body runs before the members are destroyed, while the tree widget itself is deleted later
// by the QWidget base. Without the clear, rows would for a moment hold addresses of items that
// m_root has already deleted.
TCustomizeShortcutDialog::~TCustomizeShortcutDialog()
{
  // The rows point into the tree of items: they go first.
  m_tree->clear();
}

// Rereads just the key column of the existing action rows. Categories or actions added to the
// model afterwards get no row here.
void TCustomizeShortcutDialog::UpdateControls()
{
  for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
  {
    QTreeWidgetItem* const category = m_tree->topLevelItem(i);
    for (int j = 0; j < category->childCount(); ++j)
      UpdateRow(category->child(j));
  }
}

QString TCustomizeShortcutDialog::GetMessage() const
{
  return m_message->text();
}

// Appends rows without clearing the tree, so it is run once, from the constructor. A null root
// leaves the tree empty.
void TCustomizeShortcutDialog::FillTree()
{
  if (!m_root)
    return;
  for (int i = 0; i < m_root->GetChildCount(); ++i)
  {
    TActionModelItem* const category = m_root->GetChild(i);
    auto* const categoryRow = new QTreeWidgetItem(m_tree, {category->GetText()});
    categoryRow->setIcon(0, category->GetIcon());
    categoryRow->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(category)));
    // Enabled but not selectable: a category can be opened and closed, but it is no target for the
    // key buttons.
    categoryRow->setFlags(Qt::ItemIsEnabled);
    for (int j = 0; j < category->GetChildCount(); ++j)
    {
      TActionModelItem* const action = category->GetChild(j);
      auto* const row = new QTreeWidgetItem(categoryRow, {action->GetText()});
      row->setIcon(0, action->GetIcon());
      row->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(action)));
      UpdateRow(row);
    }
  }
}

// The fixed text of the action wins over the registry's keys. An item without a QAction still
// shows its registry keys, although SelectedAction will not offer it for editing.
void TCustomizeShortcutDialog::UpdateRow(QTreeWidgetItem* row)
{
  TActionModelItem const* const item = ItemOf(row);
  if (!item || !item->IsAction() || !item->GetRegistry())
    return;
  QAction const* const action = item->GetAction();
  QVariant const fixed = action ? action->property(kFixedKeyText) : QVariant();
  row->setText(1,
               fixed.isValid()
                   ? fixed.toString()
                   : item->GetRegistry()->GetActionKeys(item->GetName()).toString(QKeySequence::NativeText));
}

// Callers use GetAction() on the result without a check of their own, so an item without a QAction
// must count as no selection.
TActionModelItem* TCustomizeShortcutDialog::SelectedAction() const
{
  TActionModelItem* const item = ItemOf(m_tree->currentItem());
  return item && item->IsAction() && item->GetAction() ? item : nullptr;
}

// An action with fixed keys is still looked up and its registry keys put into the field, but field
// and buttons are disabled. Moving to another row also wipes the last message.
void TCustomizeShortcutDialog::SelectionChanged()
{
  TActionModelItem const* const item = SelectedAction();
  bool const editable = item && !item->GetAction()->property(kFixedKeyText).isValid();
  m_keyEdit->setEnabled(editable);
  m_assign->setEnabled(editable);
  m_clear->setEnabled(editable);
  m_reset->setEnabled(editable);
  m_keyEdit->setKeySequence(item ? item->GetRegistry()->GetActionKeys(item->GetName()) : QKeySequence());
  ShowMessage(QString());
}

void TCustomizeShortcutDialog::_Assign()
{
  QKeySequence const keys = m_keyEdit->keySequence();
  // An empty sequence is what _Clear passes to Change, so an empty field is stopped here;
  // otherwise Assign would silently remove the shortcut.
  if (keys.isEmpty())
  {
    ShowMessage(tr("Press the keys of the new shortcut in the field first."));
    return;
  }
  Change(keys, false);
}

void TCustomizeShortcutDialog::_Clear()
{
  Change(QKeySequence(), false);
}

// The defaults pass the same clash check as typed keys: if another action has taken them
// meanwhile, the reset is refused.
void TCustomizeShortcutDialog::_Reset()
{
  TActionModelItem const* const item = SelectedAction();
  if (item)
    Change(item->GetRegistry()->GetDefaultActionKeys(item->GetName()), true);
}

void TCustomizeShortcutDialog::Change(QKeySequence const& keys, bool forget)
{
  TActionModelItem const* const item = SelectedAction();
  // The buttons are disabled for such actions, but the slots are public and can be called
  // directly, so the condition is tested again.
  if (!item || item->GetAction()->property(kFixedKeyText).isValid())
    return;
  TActionRegistry& registry = *item->GetRegistry();
  QByteArray const& name = item->GetName();
  QAction* clash = nullptr;
  // The live context leaves the decision to the registry. Otherwise each other action of the same
  // registry is compared by its whole sequence: Ctrl+K clashes with Ctrl+K, but not with Ctrl+K,
  // Ctrl+C. Empty keys are not compared, so several actions may be without a shortcut.
  if (m_context == EShortcutContextLive)
    clash = registry.FindKeyClash(name, keys);
  else if (!keys.isEmpty())
    for (QByteArray const& other : registry.GetActionNames())
      if (other != name && registry.GetActionKeys(other) == keys)
      {
        clash = registry.GetAction(other);
        break;
      }
  if (clash)
  {
    // A temporary item over the clashing action's object name supplies the text shown to the user.
    TActionModelItem const named(clash->objectName().toLatin1(), nullptr, 0, true, &registry);
    ShowMessage(tr("%1 is already the shortcut of \"%2\". The shortcut was not changed.")
                    .arg(keys.toString(QKeySequence::NativeText), named.GetText()));
    m_keyEdit->setKeySequence(registry.GetActionKeys(name));
    return;
  }
  // Taken before the registry is changed, since it is what a failed save puts back.
  QKeySequence const previous = registry.GetActionKeys(name);
  registry.SetActionKeys(name, keys);
  // A registry without a name cannot keep the user's keys: they last until the program ends.
  if (!registry.GetName().isEmpty())
  {
    // Clear and reset differ here: clear stores an empty sequence as the user's choice, reset
    // removes the stored entry.
    bool const kept = forget ? ForgetUserShortcut(registry.GetName(), name)
                             : StoreUserShortcut(registry.GetName(), name, keys);
    if (!kept)
    {
      registry.SetActionKeys(name, previous);
      ShowMessage(tr("The shortcut could not be saved in the settings. It was not changed."));
      m_keyEdit->setKeySequence(previous);
      return;
    }
  }
  // Needed for clear and reset, whose keys did not come from the field. The current row is the one
  // SelectedAction read, so updating it is enough.
  m_keyEdit->setKeySequence(keys);
  UpdateRow(m_tree->currentItem());
  ShowMessage(QString());
}

void TCustomizeShortcutDialog::ShowMessage(QString const& text)
{
  m_message->setText(text);
}

// The adapter makes the dialog its child, so deleting the adapter also deletes the dialog, its
// items and the extra registries.
TDialogAdapter* CreateCustomizeShortcutDialog(QWidget* parent, QString const& title, TActionModelItem* root,
                                              std::vector<std::unique_ptr<TActionRegistry>> extraRegistries,
                                              int options, EShortcutContext context)
{
  return new TDialogAdapter(parent, new TCustomizeShortcutDialog(
                                        parent, title, root, std::move(extraRegistries), options, context));
}
