// The framework's list of document views, as plain objects: every view (TView) enters it when it is
// made and leaves it when it is destroyed. Code below the user interface asks here whether a document
// has views, without knowing what a view is. Main thread only.
#pragma once

#include <QList>

class QObject;
class TDocument;

// The view shows the document (null: none); the document is only pointed to and may go first.
void AddToViewList(QObject* view, TDocument* document);
void RemoveFromViewList(QObject* view);

// Every listed view, in creation order.
QList<QObject*> GetViewList();
// The views of a document, in creation order; empty for null.
QList<QObject*> GetViewObjectsOf(TDocument const* document);
// The first of them, or null; builds no list, for callers that ask many times a second.
QObject* GetFirstViewObjectOf(TDocument const* document);
bool IsInViewList(QObject const* view);
