/*
 * Answers which audio document is active by calling two installed function pointers, one for the
 * active and one for the last active document. Nothing is cached, so each question runs the query
 * again.
 */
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

TActiveAudioObjectQuery SetActiveAudioObjectQuery(TActiveAudioObjectQuery query)
{
  TActiveAudioObjectQuery const previous = s_query;
  s_query = query;
  return previous;
}

bool HasActiveAudioObject()
{
  return GetActiveAudioObject() != nullptr;
}

// The last document is asked for only when none is active.
TAudioObject* GetActiveOrLastAudioObject()
{
  if (TAudioObject* active = GetActiveAudioObject())
    return active;
  return s_lastQuery ? s_lastQuery() : nullptr;
}

TActiveAudioObjectQuery SetLastAudioObjectQuery(TActiveAudioObjectQuery query)
{
  TActiveAudioObjectQuery const previous = s_lastQuery;
  s_lastQuery = query;
  return previous;
}
