/*
 * Opens the dialog either modally on the stack or wrapped in an adapter as a page, and inserts
 * text chosen from a hint menu into whichever kind of field was given.
 */
#include "source/variables/ui/VariablesAndSnippets.h"

#include "platform/ambrel/THintMenu.h"
#include "platform/ambrel/TLineEdit.h"
#include "source/variables/ui/TVariablesAndSnippetsDialog.h"

#include <QCursor>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

bool ShowVariablesAndSnippetsDialog(QWidget* parent, QByteArray const& actionName)
{
  TVariablesAndSnippetsDialog dialog(parent, EStandaloneDialog, actionName);
  return dialog.exec() == QDialog::Accepted;
}

TDialogAdapter* CreateVariablesAndSnippetsPage(QWidget* parent)
{
  // The empty action name selects the first tab.
  return new TDialogAdapter(parent, new TVariablesAndSnippetsDialog(nullptr, EEmbeddedDialog, QByteArray()));
}

void ShowTextEditHintMenu(QWidget* widget, ShAbstractContextData* context)
{
  if (!widget)
    return;
  // A child of the field, which names it to the application's hook; it goes with the field should
  // the field be closed while the menu runs.
  QPointer<THintMenu> const menu = new THintMenu(nullptr, widget);
  if (context)
    menu->SetContextData(*context);
  menu->Prepare(1);
  // Exec runs its own event loop, in which the field may be destroyed; the guarded pointer then
  // turns null and the raw one must not be used.
  QPointer<QWidget> const field(widget);
  QString const text = menu->Exec(QCursor::pos());
  // Deleting null is harmless, so this also holds if the menu went with its field.
  delete menu.data();
  if (!field || text.isEmpty())
    return;
  // TLineEdit is tried before QLineEdit so that it gets its own InsertHint.
  if (auto* const edit = qobject_cast<QTextEdit*>(widget))
  {
    edit->insertPlainText(text);
    edit->ensureCursorVisible();
  }
  else if (auto* const plain = qobject_cast<QPlainTextEdit*>(widget))
  {
    plain->insertPlainText(text);
    plain->ensureCursorVisible();
  }
  else if (auto* const line = qobject_cast<TLineEdit*>(widget))
  {
    line->InsertHint(text);
  }
  else if (auto* const plainLine = qobject_cast<QLineEdit*>(widget))
  {
    plainLine->insert(text);
  }
}
