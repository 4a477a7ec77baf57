/*
 * One static list, kept in insertion order, pairs each view with its document, and the queries
 * scan it. The lists returned are separate copies, so callers may add or remove views while
 * walking them.
 */
#include "platform/ambrel/ViewList.h"

#include "platform/ambrel/TDocument.h"

#include <QPointer>

namespace
{
struct TViewEntry
{
  // Compared by address only, never dereferenced here.
  QObject* view;
  // Becomes null when the document is destroyed; the entry stays until its view is removed.
  QPointer<TDocument> document;
};

QList<TViewEntry>& Entries()
{
  static QList<TViewEntry> entries;
  return entries;
}
} // namespace

void AddToViewList(QObject* view, TDocument* document)
{
  Entries().append(TViewEntry{view, document});
}

void RemoveFromViewList(QObject* view)
{
  QList<TViewEntry>& entries = Entries();
  // Backwards, so a removal does not shift entries still to be visited.
  for (int i = entries.size() - 1; i >= 0; --i)
    if (entries.at(i).view == view)
      entries.removeAt(i);
}

QList<QObject*> GetViewList()
{
  QList<QObject*> views;
  for (TViewEntry const& entry : Entries())
    views.append(entry.view);
  return views;
}

QList<QObject*> GetViewObjectsOf(TDocument const* document)
{
  QList<QObject*> views;
  // Without this, null would match views that have no document or whose document is gone.
  if (!document)
    return views;
  for (TViewEntry const& entry : Entries())
    if (entry.document.data() == document)
      views.append(entry.view);
  return views;
}

QObject* GetFirstViewObjectOf(TDocument const* document)
{
  if (!document)
    return nullptr;
  for (TViewEntry const& entry : Entries())
    if (entry.document.data() == document)
      return entry.view;
  return nullptr;
}

bool IsInViewList(QObject const* view)
{
  if (!view)
    return false;
  for (TViewEntry const& entry : Entries())
    if (entry.view == view)
      return true;
  return false;
}
