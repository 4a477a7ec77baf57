#include "source/transport/TPlaybackEngine.h"

#include "core/files/TAutoSetting.h"
#include "source/documents/TAudioObject.h"

TPlaybackEngine* g_playbackEngine = nullptr;
std::atomic<uint64_t> g_playbackProblemTimeStamp{0};

namespace
{
TPlaybackEngine* s_loadedEngine = nullptr;
// Created when the settings are loaded, so that it exists before anything that plays.
TGlobalObject<TPlaybackEngine> s_playbackSetting("Playback", &s_loadedEngine);
} // namespace

TPlaybackEngine::TPlaybackEngine() = default;

TPlaybackEngine::~TPlaybackEngine()
{
  if (g_playbackEngine == this)
    g_playbackEngine = nullptr;
}

bool TPlaybackEngine::IsPlaying(TAudioObject const* document) const
{
  return document && m_isPlaying && m_playingDocument == document;
}

TAudioObject* TPlaybackEngine::GetPlayingDocument() const
{
  return m_playingDocument;
}

void TPlaybackEngine::SetRestartFlag(bool restart)
{
  TScopedCriticalSection const lock(m_mutex);
  m_restart = restart;
}

TPlaybackEngine* TPlaybackEngine::GetLoadedObject()
{
  return s_loadedEngine;
}
