// The framework's command that opens a named file as a document of one kind: the file the sending
// action carries, else the files the user chooses in the kind's open dialog. Main thread only.
#pragma once

class QAction;
class QWidget;

// Opens the file that the action carries (its custom-action argument, else its data) as a document
// of the EDocType value: an existing file of the kind opens (an open one only comes forward: never a
// second copy); a missing file (or a folder) or one the kind does not open is named in a message and nothing
// opens. An action without a file (or none at all) lets the user choose files of the kind through
// its open filter (LetUserOpenDocuments). A type without a factory does nothing. Answers how many
// documents opened or came forward.
int OpenSpecifiedFile(QAction const* action, int docType, QWidget* parent);
