// TDisplayNotifier: regular display notifications for views that follow playback or activity.
// A subscriber at rate r is told every r x 40 ms, with r as the code, while the event loop runs.
// Main thread only; subscribers stay the caller's and must unsubscribe before they go. Its event
// publisher ("DisplayNotifier") tells who listens that a document changed (kDocumentChanged with the
// document as data); the application's notifier is reachable without the application object.
#pragma once

#include "core/runtime/TEventPublisher.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QVector>

class QTimer;
class TPacedTimer;

class IDisplaySubscriber
{
public:
  virtual ~IDisplaySubscriber() = default;
  virtual void DisplayNotification(int code) = 0;
  // The notifier ends while the subscriber is still subscribed.
  virtual void DisplayNotifierGone() = 0;
};

class TDisplayNotifier : public QObject
{
  Q_OBJECT

public:
  // Rates from 1 to kMaxRate.
  static constexpr int kMaxRate = 50;
  static constexpr int kPeriodPerRateMs = 40;

  // The event of a changed document: its audio after an edit, an undo or a revert, or its peaks.
  static constexpr int kDocumentChanged = 7;

  explicit TDisplayNotifier(QObject* parent = nullptr);
  ~TDisplayNotifier() override;

  TEventPublisher& GetPublisher() { return m_publisher; }
  // Sends kDocumentChanged with the document through the application's notifier, when there is one.
  static void NotifyDocumentChanged(void* document);
  // The application sets its notifier for its lifetime (null when it goes).
  static void SetApplicationNotifier(TDisplayNotifier* notifier);
  static TDisplayNotifier* GetApplicationNotifier();

  // Once per subscriber and rate; false for a rate out of range or a repeated subscription.
  bool Subscribe(IDisplaySubscriber* subscriber, int rate);
  // Safe during a notification: the subscriber is not told again.
  void Unsubscribe(IDisplaySubscriber* subscriber, int rate);
  // Every rate; a subscriber calls it before it goes.
  void UnsubscribeAll(IDisplaySubscriber* subscriber);
  bool IsSubscribed(IDisplaySubscriber* subscriber, int rate) const;

  // A regular timer of the caller's own can pace the rates, so that their notifications share its
  // wakes: from SetBeat each Beat stands for beatMs (a divisor of kPeriodPerRateMs) and the rates'
  // own timers rest; SetBeat(0) gives them back. Other beat lengths keep the own timers. The paced
  // timers of the application's notifier (TPacedTimer) follow the same beat.
  void SetBeat(int beatMs);
  void Beat();

private:
  friend class TPacedTimer;
  void AddPacedTimer(TPacedTimer* timer);
  void RemovePacedTimer(TPacedTimer* timer);

  struct TRate
  {
    QTimer* timer = nullptr;
    QList<IDisplaySubscriber*> subscribers;
    // The beat of the next notification, while paced.
    quint64 due = 0;
  };
  void Notify(int rate);
  // The beats of a rate's period.
  int BeatsOf(int rate) const { return rate * (kPeriodPerRateMs / m_beatMs); }
  // The beat a paced timer added now is first due: one added while the rates are told counts this
  // beat already, as the timers' turn of it follows.
  quint64 FirstDueOfTimer(int periodBeats) const;
  void LowerNextDue(quint64 due);
  void FindNextDue();

  QHash<int, TRate> m_rates;
  int m_beatMs = 0;
  // Beats since the notifier was made; a beat before m_nextDue has nothing due and returns at once.
  quint64 m_beatNumber = 0;
  quint64 m_nextDue = 0;
  // 1 while a beat tells its rates, 2 while it calls its paced timers.
  int m_beatPhase = 0;
  QVector<int> m_dueRates;
  QList<TPacedTimer*> m_pacedTimers;
  TEventPublisher m_publisher{"DisplayNotifier"};
};
