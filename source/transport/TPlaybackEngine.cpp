#include "source/transport/TPlaybackEngine.h"

#include "core/files/TAutoSetting.h"
#include "source/audiofile/PlaybackLock.h"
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
    SetProcessEngine(nullptr);
}

void TPlaybackEngine::SetProcessEngine(TPlaybackEngine* engine)
{
  g_playbackEngine = engine;
  SetPlaybackLockMutex(engine ? &engine->m_mutex : nullptr);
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

void TPlaybackEngine::SetPlayingState(TAudioObject* document, bool playing)
{
  bool changed = false;
  {
    TScopedCriticalSection const lock(m_mutex);
    changed = m_isPlaying != playing;
    m_playingDocument = document;
    m_isPlaying = playing;
    m_isStopping = false;
  }
  if (!playing)
    SetPlaybackPosition(-1, -1);
  if (changed)
    emit SignalPlayStopChange(playing);
}

void TPlaybackEngine::StopPlayingState()
{
  bool wasPlaying = false;
  {
    TScopedCriticalSection const lock(m_mutex);
    wasPlaying = m_isPlaying;
    m_isPlaying = false;
    m_isStopping = false;
    m_playingDocument = nullptr;
  }
  SetPlaybackPosition(-1, -1);
  if (wasPlaying)
    emit SignalPlayStopChange(false);
  SetRestartFlag(false);
}

void TPlaybackEngine::SetPlaybackPosition(frame_t position, frame_t secondValue)
{
  m_secondValue.store(secondValue);
  m_position.store(position);
}

frame_t TPlaybackEngine::GetPlaybackPosition(frame_t* secondValue) const
{
  frame_t const position = m_position.load();
  if (secondValue)
    *secondValue = m_secondValue.load();
  return position;
}

TPlaybackEngine* TPlaybackEngine::GetLoadedObject()
{
  return s_loadedEngine;
}
