// What the framework offers around its documents beyond TDocManager and TDocument themselves: look-up
// by identity, opening a file as its proper document, the editing bar and the lock that background
// work puts on a document, views, project references, the recent-file history and raising a window.
// Main thread only. Project references are not here yet: nothing references a document.
#pragma once

#include <QUuid>

class QByteArray;
class QDateTime;
class QPoint;
class QWidget;
class TDocManager;
class TDocument;
class TFileName;
class TFilePlacement;

// How a document is inserted: 2 normally, 0 for documents that stay without a window.
enum EVisibility : int
{
  EVisibilityHidden = 0,
  EVisibilityNormal = 2
};

// The listed document of that identity, or null; a condemned one only with alsoCondemned.
TDocument* FindDocument(TDocManager const& manager, QUuid const& id, bool alsoCondemned);
bool IsValidDocument(TDocManager const& manager, QUuid const& id, bool alsoCondemned);

// Opens the file as the document of the kind whose open filter names its extension, puts it into the
// project (shown at the placement unless hidden) and records it in the file history. A file already
// open answers its document (brought forward; alreadyOpen true). Null when no kind opens the file or
// it cannot be opened; the user was told why.
TDocument* OpenProperDocument(TDocManager& manager, QWidget* parent, TFileName const& name,
                              TFilePlacement const& placement, bool* alreadyOpen, QPoint const* position,
                              bool* cancelled, EVisibility visibility);

// Whether any view shows the document.
bool HasAnyView(TDocument const& document);
// Whether another document than except uses the document (TDocument::IsReferenced).
bool IsDocumentReferencedAnywhere(TDocument const& document, TDocument const* except);

// Adds the name to the recently used files of the kind (TFileHistorian::AddRecentFile).
void AddRecentFile(TDocManager& manager, TFileName const& name, QByteArray const& kind,
                   QDateTime const& created, QDateTime const& used, int context);

// Shows the window (restored when minimised) and raises it; with activate it also takes the focus.
void RaiseTopWindow(QWidget* window, bool activate);
