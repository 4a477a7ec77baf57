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
  return dynamic_cast<IAudioEditorPane*>(GetFirstViewObjectOf(document));
}

bool HasFirstView(TDocument const* document)
{
  return GetFirstViewObjectOf(document) != nullptr;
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
