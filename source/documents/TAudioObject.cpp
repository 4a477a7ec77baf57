#include "source/documents/TAudioObject.h"

#include "platform/ambrel/ApplicationEvents.h"
#include "source/transport/TPlaybackEngine.h"

#include <QCoreApplication>

TAudioObject::TAudioObject(TDocManager* manager) : TDocument(manager) {}

TAudioObject::~TAudioObject() = default;

bool TAudioObject::SetUseMasterSection(bool use)
{
  if (use == m_useMasterSection)
    return false;
  m_useMasterSection = use;
  emit SignalUseMasterSection();
  // The route through the Master Section is fixed when playback starts.
  if (g_playbackEngine && g_playbackEngine->IsPlaying(this))
    CallSlotAsync(QCoreApplication::instance(), "_StopThenPlayAgain");
  return true;
}
