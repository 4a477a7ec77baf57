#include "source/documents/ActiveAudioObject.h"

namespace
{
TActiveAudioObjectQuery s_query = nullptr;
TActiveAudioObjectQuery s_lastQuery = nullptr;
} // namespace

TAudioObject* GetActiveAudioObject()
{
  return s_query ? s_query() : nullptr;
}

void SetActiveAudioObjectQuery(TActiveAudioObjectQuery query)
{
  s_query = query;
}

bool HasActiveAudioObject()
{
  return GetActiveAudioObject() != nullptr;
}

TAudioObject* GetActiveOrLastAudioObject()
{
  if (TAudioObject* active = GetActiveAudioObject())
    return active;
  return s_lastQuery ? s_lastQuery() : nullptr;
}

void SetLastAudioObjectQuery(TActiveAudioObjectQuery query)
{
  s_lastQuery = query;
}
