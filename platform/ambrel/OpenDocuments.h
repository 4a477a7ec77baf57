// The document manager's user-facing opens: the open dialog of one document kind and the files the
// user copied in the file manager. Each chosen file opens as its document through
// OpenProperDocument (an open file answers its document). Main thread only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;
class TDocFactory;
class TDocManager;
class TDocument;
class TFileName;

// Lets the user choose files of the factory's kind (several when multiSelection) starting in
// startPath (the factory's open folder when empty) and opens them (openMode 1), each put into the
// project, shown, or without a window when hiddenDoc. The opened documents go to opened in the
// order chosen; *wasOpen tells whether the first one was open before. With warnOnError a file that
// the kind does not open is named in an exclamation; without it, it is skipped silently. Answers how
// many documents were opened; 0 when the user cancelled.
int LetUserOpenDocuments(TDocManager& manager, QWidget* parent, TDocFactory* factory,
                         TFileName const& startPath, QList<TDocument*>* opened, bool hiddenDoc, bool* wasOpen,
                         bool warnOnError, bool multiSelection, int openMode,
                         QString const& caption = QString());

// The local files that the clipboard's data names: "text/uri-list" or the file manager's
// "x-special/gnome-copied-files" ("copy" or "cut", then one URL a line). Only file URLs of
// existing regular files count; each once, in order.
QStringList ClipboardFileNames(QMimeData const* data);
// Opens every file that the system clipboard names as its document; how many were opened.
int OpenClipboardFiles(TDocManager& manager, QWidget* parent);

// The open dialog, replaceable for tests: (parent, caption, folder, filter, several) → chosen paths.
using TOpenFilesDialog =
    std::function<QStringList(QWidget*, QString const&, QString const&, QString const&, bool)>;
// Installs a dialog (an empty function restores the file dialog); answers the one it replaces.
TOpenFilesDialog SetOpenFilesDialog(TOpenFilesDialog dialog);
