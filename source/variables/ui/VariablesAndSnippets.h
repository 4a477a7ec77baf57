// The user's text variables and snippets and the automatic variables, and the dialog that edits them.
// Main thread only. The dialog is not here yet: asking for it is logged and nothing opens.
#pragma once

#include <QByteArray>

class QWidget;

// Opens the variables-and-snippets dialog modally over the parent, on the page that the action names:
// "ActEditCustomVariables" (the user's variables), "ActEditAutoVariables" (the automatic variables) or
// "ActEditTextSnippets" (the snippets).
void OpenVariablesAndSnippetsDialog(QWidget* parent, QByteArray const& actionName);
