/*
 * Finds the editor interface behind a document's views. The view lists come from ViewList.h, the
 * active view from an installed query, and AsEditorPane turns a view object into the interface.
 */
#include "source/documents/AudioEditorPane.h"

#include "platform/ambrel/ViewList.h"

#include <QList>
#include <QObject>

namespace
{
TActiveViewQuery s_activeViewQuery = nullptr;
TEditorPaneCast s_editorPaneCast = nullptr;
} // namespace

IAudioEditorPane* AsEditorPane(QObject* view)
{
  if (!view)
    return nullptr;
  // The cross-cast walks the view's whole class tree, many times a second for the transport bar.
  if (s_editorPaneCast)
    if (IAudioEditorPane* const pane = s_editorPaneCast(view))
      return pane;
  // Also reached when the installed cast answers null, so other view classes are still found.
  return dynamic_cast<IAudioEditorPane*>(view);
}

void SetEditorPaneCast(TEditorPaneCast cast)
{
  s_editorPaneCast = cast;
}

IAudioEditorPane* GetFirstEditorPane(TDocument const* document)
{
  return AsEditorPane(GetFirstViewObjectOf(document));
}

// True for a view of any class, even where GetFirstEditorPane gives null.
bool HasFirstView(TDocument const* document)
{
  return GetFirstViewObjectOf(document) != nullptr;
}

IAudioEditorPane* GetActiveEditorPane(TDocument const* document)
{
  QObject* const active = s_activeViewQuery ? s_activeViewQuery() : nullptr;
  // The active view may show another document.
  if (!active || !GetViewObjectsOf(document).contains(active))
    return nullptr;
  return AsEditorPane(active);
}

void SetActiveViewQuery(TActiveViewQuery query)
{
  s_activeViewQuery = query;
}
