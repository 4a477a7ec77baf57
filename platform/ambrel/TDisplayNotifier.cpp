#include "platform/ambrel/TDisplayNotifier.h"

#include "platform/ambrel/TPacedTimer.h"

#include <QTimer>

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
    connect(entry.timer, &QTimer::timeout, this, [this, rate] { Notify(rate); });
    if (m_beatMs == 0)
      entry.timer->start();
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
    m_rates.erase(it);
  }
}

void TDisplayNotifier::UnsubscribeAll(IDisplaySubscriber* subscriber)
{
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
  int const beat = beatMs > 0 && kPeriodPerRateMs % beatMs == 0 ? beatMs : 0;
  if (beat == m_beatMs)
    return;
  m_beatMs = beat;
  for (TRate& entry : m_rates)
  {
    entry.beats = 0;
    if (m_beatMs == 0)
      entry.timer->start();
    else
      entry.timer->stop();
  }
  for (TPacedTimer* timer : qAsConst(m_pacedTimers))
    timer->SetBeat(m_beatMs);
}

void TDisplayNotifier::Beat()
{
  if (m_beatMs == 0)
    return;
  // The due rates first: a subscriber told may subscribe or unsubscribe at any rate.
  m_dueRates.clear();
  for (auto it = m_rates.begin(); it != m_rates.end(); ++it)
    if (++it->beats >= it.key() * (kPeriodPerRateMs / m_beatMs))
    {
      it->beats = 0;
      m_dueRates.append(it.key());
    }
  for (int const rate : qAsConst(m_dueRates))
    Notify(rate);
  // A call may destroy its own or another paced timer.
  QList<TPacedTimer*> const timers = m_pacedTimers;
  for (TPacedTimer* timer : timers)
    if (m_pacedTimers.contains(timer))
      timer->Beat();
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
  for (IDisplaySubscriber* subscriber : subscribers)
    if (IsSubscribed(subscriber, rate))
      subscriber->DisplayNotification(rate);
}
