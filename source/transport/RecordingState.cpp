#include "source/transport/RecordingState.h"

#include "source/documents/WaveFactories.h"

#include <QMutex>
#include <QMutexLocker>

namespace
{
QMutex g_nameMutex;
void const* g_recordedOwner = nullptr;
} // namespace

// The name itself lives with the audio file factory, which refuses to open the file being recorded.
void SetRecordedFileName(TFileName const& name, void const* owner)
{
  QMutexLocker const lock(&g_nameMutex);
  SetRecordingFileName(name);
  g_recordedOwner = owner;
}

void ClearRecordedFileName(void const* owner)
{
  QMutexLocker const lock(&g_nameMutex);
  if (g_recordedOwner != owner)
    return;
  SetRecordingFileName(TFileName());
  g_recordedOwner = nullptr;
}
