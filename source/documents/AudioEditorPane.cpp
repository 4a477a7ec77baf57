#include "source/documents/AudioEditorPane.h"

#include "platform/ambrel/ViewList.h"

#include <QList>
#include <QObject>

namespace
{
TActiveViewQuery s_activeViewQuery = nullptr;
} // namespace

IAudioEditorPane* GetFirstEditorPane(TDocument const* document)
{
  QList<QObject*> const views = GetViewObjectsOf(document);
  return views.isEmpty() ? nullptr : dynamic_cast<IAudioEditorPane*>(views.first());
}

bool HasFirstView(TDocument const* document)
{
  return !GetViewObjectsOf(document).isEmpty();
}

IAudioEditorPane* GetActiveEditorPane(TDocument const* document)
{
  QObject* const active = s_activeViewQuery ? s_activeViewQuery() : nullptr;
  if (!active || !GetViewObjectsOf(document).contains(active))
    return nullptr;
  return dynamic_cast<IAudioEditorPane*>(active);
}

void SetActiveViewQuery(TActiveViewQuery query)
{
  s_activeViewQuery = query;
}
