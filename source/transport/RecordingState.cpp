#include "source/transport/RecordingState.h"

#include <QMutex>
#include <QMutexLocker>

namespace
{
QMutex g_nameMutex;
TFileName g_recordedName;
void const* g_recordedOwner = nullptr;
} // namespace

TFileName GetRecordedFileName()
{
  QMutexLocker const lock(&g_nameMutex);
  return g_recordedName;
}

void SetRecordedFileName(TFileName const& name, void const* owner)
{
  QMutexLocker const lock(&g_nameMutex);
  g_recordedName = name;
  g_recordedOwner = owner;
}

void ClearRecordedFileName(void const* owner)
{
  QMutexLocker const lock(&g_nameMutex);
  if (g_recordedOwner != owner)
    return;
  g_recordedName = TFileName();
  g_recordedOwner = nullptr;
}
