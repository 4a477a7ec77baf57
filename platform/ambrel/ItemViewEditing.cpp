/*
 * Helps with editors that live inside item views: their colours, whether one is open, and writing
 * back what they hold before the view changes.
 */
#include "platform/ambrel/ItemViewEditing.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QPalette>
#include <QWidget>

void SetItemViewEditorPalette(QWidget* editor)
{
  if (!editor)
    return;
  QWidget* view = editor->parentWidget();
  // An editor usually sits in the view's viewport, so the view is found by climbing, not as the
  // direct parent.
  while (view && !qobject_cast<QAbstractItemView*>(view))
    view = view->parentWidget();
  QPalette palette = editor->palette();
  // Without a view above it the editor keeps its own colours.
  QPalette const source = view ? view->palette() : palette;
  palette.setColor(QPalette::Base, source.color(QPalette::Base));
  palette.setColor(QPalette::Text, source.color(QPalette::Text));
  palette.setColor(QPalette::Highlight, source.color(QPalette::Highlight));
  palette.setColor(QPalette::HighlightedText, source.color(QPalette::HighlightedText));
  editor->setPalette(palette);
  editor->setAutoFillBackground(true);
}

namespace
{
// Never instantiated: deriving only grants the right to name the protected state(), which is then
// called on the given view.
struct TItemViewState : QAbstractItemView
{
  static bool IsEditing(QAbstractItemView const* view)
  {
    return view && (view->*(&TItemViewState::state))() == QAbstractItemView::EditingState;
  }
};
} // namespace

bool IsItemViewEditing(QAbstractItemView const* view)
{
  return TItemViewState::IsEditing(view);
}

void CommitPersistentEditorBeforeClosingOrReset(QAbstractItemView* view)
{
  QAbstractItemModel const* const model = view ? view->model() : nullptr;
  for (int row = 0; model && row < model->rowCount(); ++row)
    for (int column = 0; column < model->columnCount(); ++column)
    {
      QModelIndex const index = model->index(row, column);
      // Only top-level cells are visited, and those without a widget are skipped.
      if (QWidget* const editor = view->indexWidget(index))
      {
        QAbstractItemDelegate* const delegate = view->itemDelegate(index);
        // Commit comes first, while the editor still holds its text.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
      }
    }
}
