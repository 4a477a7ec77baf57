// The dialog of the user's text variables and snippets in its two forms, and the hint menu of text
// fields that offers the variables and snippets of a context. Main thread only.
#pragma once

#include "platform/ambrel/TAbstractContextData.h"

#include <QByteArray>

class QWidget;
class TDialogAdapter;

// Runs the variables-and-snippets dialog modally over the parent, on the tab that the action names:
// "ActEditCustomVariables" (the user's variables), "ActEditAutoVariables" (the automatic variables) or
// "ActEditTextSnippets" (the snippets). True when the user accepted it, and so committed the edits.
bool ShowVariablesAndSnippetsDialog(QWidget* parent, QByteArray const& actionName);
// The dialog as a page (the options' embedded form), committed through its adapter.
TDialogAdapter* CreateVariablesAndSnippetsPage(QWidget* parent);
// The hint menu of a text field (QTextEdit, QPlainTextEdit or QLineEdit) with the context's sub-menus,
// at the mouse; the chosen text goes in at the field's cursor. Nothing shows when there is nothing to
// offer. The context may be null. The one menu of text variables for fields without a hint button of
// their own (the meta-data texts' variable buttons); a TLineEdit's button builds the same menu.
void ShowTextEditHintMenu(QWidget* widget, ShAbstractContextData* context);
