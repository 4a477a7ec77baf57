#include "source/documents/ActiveAudioObject.h"

namespace
{
TActiveAudioObjectQuery s_query = nullptr;
} // namespace

TAudioObject* GetActiveAudioObject()
{
  return s_query ? s_query() : nullptr;
}

void SetActiveAudioObjectQuery(TActiveAudioObjectQuery query)
{
  s_query = query;
}
