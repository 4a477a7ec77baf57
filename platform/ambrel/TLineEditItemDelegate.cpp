/*
 * Opens a cell editor that carries the delegate's hint-button setting and context. The view passed
 * along with the name request is recovered from the delegate's own parent.
 */
#include "platform/ambrel/TLineEditItemDelegate.h"

#include "platform/ambrel/ItemViewEditing.h"
#include "platform/ambrel/TLineEdit.h"

#include <QAbstractItemView>

TLineEditItemDelegate::TLineEditItemDelegate(QAbstractItemView* view, bool hintButton,
                                             ShAbstractContextData const& context)
    : QStyledItemDelegate(view), m_hintButton(hintButton), m_context(context)
{
}

TLineEditItemDelegate::~TLineEditItemDelegate() = default;

QWidget* TLineEditItemDelegate::createEditor(QWidget* parent, QStyleOptionViewItem const&,
                                             QModelIndex const& index) const
{
  auto* const editor = new TLineEdit(parent);
  QString name;
  // The receiver fills name through the reference, so it has to run before emit returns; a queued
  // answer would come too late for the test below.
  emit SignalWantObjectName(qobject_cast<QAbstractItemView*>(this->parent()), index, name);
  if (!name.isEmpty())
    editor->setObjectName(name);
  editor->setFrame(false);
  editor->setProperty("HintButton", m_hintButton);
  editor->SetContextData(m_context);
  SetItemViewEditorPalette(editor);
  return editor;
}
