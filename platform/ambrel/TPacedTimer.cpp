/*
 * Calls a function at a steady period from one of two sources: the display notifier's beats or a
 * Qt timer of its own. SetBeat picks the source and swaps between them, and NotifierGone drops the
 * pointer first, so that neither the fallback nor the destructor reaches for a notifier that is
 * going.
 */
#include "platform/ambrel/TPacedTimer.h"

#include "platform/ambrel/TDisplayNotifier.h"

#include <QTimerEvent>

TPacedTimer::TPacedTimer(int periodMs, std::function<void()> call, QObject* parent)
    : QObject(parent), m_periodMs(periodMs > 0 ? periodMs : 1), m_call(std::move(call))
{
  m_notifier = TDisplayNotifier::GetApplicationNotifier();
  if (m_notifier)
    m_notifier->AddPacedTimer(this);
  else
    SetBeat(0);
}

TPacedTimer::~TPacedTimer()
{
  if (m_notifier)
    m_notifier->RemovePacedTimer(this);
}

void TPacedTimer::SetBeat(int beatMs)
{
  // A period of 100 on a beat of 25 gives a call each 4 beats; a beat of 30 does not divide it, so
  // 0 selects the own timer.
  int const beat = beatMs > 0 && m_periodMs % beatMs == 0 ? beatMs : 0;
  m_beatMs = beat;
  if (beat != 0)
  {
    m_due = m_notifier->FirstDueOfTimer(m_periodMs / beat);
    m_notifier->LowerNextDue(m_due);
  }
  if (beat != 0 && m_timerId != 0)
  {
    killTimer(m_timerId);
    m_timerId = 0;
  }
  else if (beat == 0 && m_timerId == 0)
    m_timerId = startTimer(m_periodMs, Qt::CoarseTimer);
}

void TPacedTimer::Beat()
{
  // The notifier calls it on its due beats only.
  if (m_beatMs == 0)
    return;
  // Set before the call and counted from the current beat, not from the missed due.
  m_due = m_notifier->m_beatNumber + quint64(m_periodMs / m_beatMs);
  if (m_call)
    m_call();
}

void TPacedTimer::NotifierGone()
{
  m_notifier = nullptr;
  SetBeat(0);
}

void TPacedTimer::timerEvent(QTimerEvent* event)
{
  if (event->timerId() != m_timerId || m_timerId == 0)
  {
    QObject::timerEvent(event);
    return;
  }
  if (m_call)
    m_call();
}
