/*
 * Holds the part of a meter that does not depend on what it measures: taking over the manager's
 * format at a reset, and deciding at each tick whether to animate and repaint.
 */
#include "source/meters/TAbstractAudioMeter.h"

TAbstractAudioMeter::TAbstractAudioMeter(TAudioMeterManager& manager, bool animated, IMeterView* view)
    : m_manager(manager), m_view(view), m_animated(animated)
{
}

TAbstractAudioMeter::~TAbstractAudioMeter() = default;

void TAbstractAudioMeter::AdoptManagerFormat()
{
  m_format = m_manager.GetFormat();
  m_stream = m_manager.GetActiveStream();
  m_channelList = m_manager.GetChannelList();
  if (m_view)
    m_view->MarkLayoutDirty();
}

void TAbstractAudioMeter::OnTick(int elapsedMs)
{
  double signature = 0;
  int const ticks = m_tickCounter.load();
  if (m_view)
    m_view->TrackWindowGeometry();
  {
    QMutexLocker const lock(&m_dataMutex);
    if (m_manager.IsTransportIdle())
      ClearPendingFrames();
    if ((m_animated || ticks <= 1) && m_view && m_view->IsLayoutComputed())
      signature = Animate(elapsedMs);
  }
  // After a new block, a meter that is not animated repaints for two ticks. From the third on its
  // signature is 0, so it repaints once more only if the last one was not.
  if ((ticks > 1 || m_animated) && signature == m_lastSignature)
    return;
  if (m_view)
    m_view->RequestRepaint();
  m_lastSignature = signature;
  m_tickCounter.fetch_add(1);
}
