#include "source/transport/TPlaybackEngine.h"

#include "core/files/TAutoSetting.h"
#include "source/audiofile/PlaybackLock.h"
#include "source/documents/TAudioObject.h"

#include <thread>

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

bool TPlaybackEngine::TrySetPlaybackPosition(frame_t position, frame_t secondValue)
{
  uint64_t sequence = m_positionSequence.load(std::memory_order_relaxed);
  // Claiming the odd value makes this the only writer until the even value is stored.
  if ((sequence & 1) != 0 ||
      !m_positionSequence.compare_exchange_strong(sequence, sequence + 1, std::memory_order_relaxed))
    return false;
  // Release stores: a reader that sees either new value also sees the odd sequence (no standalone
  // fence, which ThreadSanitizer cannot follow).
  m_position.store(position, std::memory_order_release);
  m_secondValue.store(secondValue, std::memory_order_release);
  m_positionSequence.store(sequence + 2, std::memory_order_release);
  return true;
}

void TPlaybackEngine::SetPlaybackPosition(frame_t position, frame_t secondValue)
{
  // Another publish holds the sequence for two stores only.
  while (!TrySetPlaybackPosition(position, secondValue))
    std::this_thread::yield();
}

frame_t TPlaybackEngine::GetPlaybackPosition(frame_t* secondValue) const
{
  for (;;)
  {
    uint64_t const before = m_positionSequence.load(std::memory_order_acquire);
    if ((before & 1) != 0)
    {
      std::this_thread::yield();
      continue;
    }
    // Acquire loads: the sequence is read again after the values, and sees any publish they saw.
    frame_t const position = m_position.load(std::memory_order_acquire);
    frame_t const second = m_secondValue.load(std::memory_order_acquire);
    if (m_positionSequence.load(std::memory_order_relaxed) == before)
    {
      if (secondValue)
        *secondValue = second;
      return position;
    }
  }
}

TPlaybackEngine* TPlaybackEngine::GetLoadedObject()
{
  return s_loadedEngine;
}
