/*
 * Calls subscribers at regular intervals, grouped by rate in m_rates. Unpaced, each rate's QTimer
 * calls Notify; once SetBeat accepts a beat length those timers stop, and the caller's Beat counts
 * beats, telling the due rates first and then the due paced timers. Due beats are counted on
 * m_beatNumber, and m_nextDue lets a Beat with nothing due end early. A static pointer lets code
 * without a notifier at hand announce a changed document.
 */
#include "platform/ambrel/TDisplayNotifier.h"

#include "platform/ambrel/TPacedTimer.h"

#include <QTimer>

#include <algorithm>
#include <limits>

namespace
{
TDisplayNotifier* s_applicationNotifier = nullptr;
} // namespace

TDisplayNotifier::TDisplayNotifier(QObject* parent) : QObject(parent) {}

void TDisplayNotifier::NotifyDocumentChanged(void* document)
{
  if (s_applicationNotifier)
    s_applicationNotifier->GetPublisher().SendNotification(kDocumentChanged, 0, 0, document);
}

void TDisplayNotifier::SetApplicationNotifier(TDisplayNotifier* notifier)
{
  s_applicationNotifier = notifier;
}

TDisplayNotifier* TDisplayNotifier::GetApplicationNotifier()
{
  return s_applicationNotifier;
}

TDisplayNotifier::~TDisplayNotifier()
{
  if (s_applicationNotifier == this)
    s_applicationNotifier = nullptr;
  // Rates and paced timers are copied and cleared before the calls, so a subscriber that answers
  // with UnsubscribeAll finds no entry and cannot disturb the loop. A subscriber at two rates gets
  // DisplayNotifierGone twice.
  QHash<int, TRate> const rates = m_rates;
  m_rates.clear();
  for (TRate const& rate : rates)
    for (IDisplaySubscriber* subscriber : rate.subscribers)
      subscriber->DisplayNotifierGone();
  QList<TPacedTimer*> const timers = m_pacedTimers;
  m_pacedTimers.clear();
  for (TPacedTimer* timer : timers)
    timer->NotifierGone();
}

bool TDisplayNotifier::Subscribe(IDisplaySubscriber* subscriber, int rate)
{
  if (!subscriber || rate < 1 || rate > kMaxRate || IsSubscribed(subscriber, rate))
    return false;
  TRate& entry = m_rates[rate];
  if (!entry.timer)
  {
    entry.timer = new QTimer(this);
    entry.timer->setInterval(rate * kPeriodPerRateMs);
    // Captures the rate and not the entry, since changes to the hash may move or remove entries.
    connect(entry.timer, &QTimer::timeout, this, [this, rate] { Notify(rate); });
    if (m_beatMs == 0)
      entry.timer->start();
    else
    {
      // Due one full period from now: with a 10 ms beat, rate 2 takes 2 * (40 / 10) = 8 beats, so
      // an entry made at beat 100 is due at 108.
      entry.due = m_beatNumber + quint64(BeatsOf(rate));
      LowerNextDue(entry.due);
    }
  }
  entry.subscribers.append(subscriber);
  return true;
}

void TDisplayNotifier::Unsubscribe(IDisplaySubscriber* subscriber, int rate)
{
  auto it = m_rates.find(rate);
  if (it == m_rates.end())
    return;
  it->subscribers.removeAll(subscriber);
  if (it->subscribers.isEmpty())
  {
    // Deleted later: the timer may be the one whose notification is running.
    it->timer->stop();
    it->timer->deleteLater();
    // An entry thus exists only while it has a subscriber. m_nextDue may stay too low, which costs
    // one Beat that finds nothing due and recomputes it.
    m_rates.erase(it);
  }
}

void TDisplayNotifier::UnsubscribeAll(IDisplaySubscriber* subscriber)
{
  // keys() is a copy, so Unsubscribe may erase entries during the loop.
  for (int const rate : m_rates.keys())
    Unsubscribe(subscriber, rate);
}

bool TDisplayNotifier::IsSubscribed(IDisplaySubscriber* subscriber, int rate) const
{
  auto it = m_rates.constFind(rate);
  return it != m_rates.constEnd() && it->subscribers.contains(subscriber);
}

void TDisplayNotifier::SetBeat(int beatMs)
{
  // Only divisors of 40 give whole beats per rate: 20 is kept, while 30 leaves a remainder of 10
  // and becomes 0, the rates' own timers.
  int const beat = beatMs > 0 && kPeriodPerRateMs % beatMs == 0 ? beatMs : 0;
  if (beat == m_beatMs)
    return;
  m_beatMs = beat;
  for (auto it = m_rates.begin(); it != m_rates.end(); ++it)
  {
    if (m_beatMs == 0)
      it->timer->start();
    else
    {
      it->due = m_beatNumber + quint64(BeatsOf(it.key()));
      it->timer->stop();
    }
  }
  for (TPacedTimer* timer : qAsConst(m_pacedTimers))
    timer->SetBeat(m_beatMs);
  FindNextDue();
}

void TDisplayNotifier::Beat()
{
  if (m_beatMs == 0)
    return;
  // Most beats of an idle window have nothing due: they end here.
  if (++m_beatNumber < m_nextDue)
    return;
  // The due rates first: a subscriber told may subscribe or unsubscribe at any rate.
  m_dueRates.clear();
  for (auto it = m_rates.begin(); it != m_rates.end(); ++it)
    if (it->due <= m_beatNumber)
    {
      it->due = m_beatNumber + quint64(BeatsOf(it.key()));
      m_dueRates.append(it.key());
    }
  m_beatPhase = 1;
  for (int const rate : qAsConst(m_dueRates))
    Notify(rate);
  m_beatPhase = 2;
  // A call may destroy its own or another paced timer.
  QList<TPacedTimer*> const timers = m_pacedTimers;
  for (TPacedTimer* timer : timers)
    if (m_pacedTimers.contains(timer) && timer->m_due <= m_beatNumber)
      timer->Beat();
  m_beatPhase = 0;
  FindNextDue();
}

// A period of 4 beats at beat 10 gives 14, or 13 while the rates are told. A period of 1 then
// gives 10 itself, which the same Beat still serves, as it copies m_pacedTimers only after the
// rates.
quint64 TDisplayNotifier::FirstDueOfTimer(int periodBeats) const
{
  return m_beatNumber + quint64(periodBeats) - (m_beatPhase == 1 ? 1 : 0);
}

void TDisplayNotifier::LowerNextDue(quint64 due)
{
  if (due < m_nextDue)
    m_nextDue = due;
}

void TDisplayNotifier::FindNextDue()
{
  // The maximum means that nothing is due, so Beat returns early until a new due beat lowers it.
  quint64 next = std::numeric_limits<quint64>::max();
  if (m_beatMs != 0)
  {
    for (TRate const& entry : qAsConst(m_rates))
      next = std::min(next, entry.due);
    for (TPacedTimer const* timer : qAsConst(m_pacedTimers))
      if (timer->IsPaced())
        next = std::min(next, timer->m_due);
  }
  m_nextDue = next;
}

void TDisplayNotifier::AddPacedTimer(TPacedTimer* timer)
{
  m_pacedTimers.append(timer);
  timer->SetBeat(m_beatMs);
}

void TDisplayNotifier::RemovePacedTimer(TPacedTimer* timer)
{
  m_pacedTimers.removeAll(timer);
}

void TDisplayNotifier::Notify(int rate)
{
  auto it = m_rates.constFind(rate);
  if (it == m_rates.constEnd())
    return;
  // A subscriber may unsubscribe itself or others while it is told.
  QList<IDisplaySubscriber*> const subscribers = it->subscribers;
  // IsSubscribed compares only the pointer, so a subscriber that has left since the copy is
  // skipped without being touched.
  for (IDisplaySubscriber* subscriber : subscribers)
    if (IsSubscribed(subscriber, rate))
      subscriber->DisplayNotification(rate);
}
