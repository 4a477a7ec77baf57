/*
 * Exercises a publisher that delivers notifications either at once, through SendNotification, or
 * later, through PostNotification and a queue that somebody has to run. Recorders and callback
 * logs note what arrives, and the tests compare those notes with the expected events, values and
 * order. A post goes to the queue set with SetNotificationQueue or, when none is set, to the queue
 * of the posting thread. The fixture empties the main thread's queue around each test, so nothing
 * pending leaks from one into the next. Later tests cover ownership of posted objects, publishers
 * that die with notifications pending, and posting or sending from several threads.
 */
#include "core/runtime/TEventPublisher.h"

#include "MessageCapture.h"
#include "core/runtime/TEventSubscriber.h"
#include "core/runtime/TNotificationQueue.h"
#include "core/runtime/TThread.h"
#include "core/runtime/TThreadEvent.h"
#include "core/runtime/TThreadGlobalData.h"

#include <gtest/gtest.h>

#include <QMutex>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr unsigned long kGenerousMs = 10000;

// One plain notification with its arguments in the order OnNotification gets them. TRecorder fills
// it from a brace list, so reordering the fields means reordering that list too.
struct TReceived
{
  int event;
  long value;
  double number;
  void* data;
  TEventPublisher* publisher;
  int extra;
  // Compares the double exactly, which works because a notification should hand the number through
  // unchanged. The data and publisher fields are compared by address, not by content.
  bool operator==(TReceived const& o) const
  {
    return event == o.event && value == o.value && number == o.number && data == o.data &&
           publisher == o.publisher && extra == o.extra;
  }
};

// An object notification whose payload identifies it on arrival and whose optional counter shows
// when it was deleted. The counter is not owned and must outlive the object; null means deletions
// are not counted.
class TTestObject : public TEventObject
{
public:
  TTestObject(int event, int payload_, std::atomic<int>* deletions_ = nullptr)
      : TEventObject(event), payload(payload_), deletions(deletions_)
  {
  }
  ~TTestObject() override
  {
    if (deletions)
      ++*deletions;
  }
  int payload;
  std::atomic<int>* deletions;
};

// Records what it receives; may run an action on each notification.
class TRecorder : public TEventSubscriber
{
public:
  explicit TRecorder(char const* name = "recorder") : TEventSubscriber(name) {}

  // The lock ends before the action runs. QMutex is not recursive by default, so an action that
  // reaches this recorder again, for example by sending another notification, would otherwise
  // block on itself. The entry is stored first, so it stays recorded even if the action throws.
  void OnNotification(int event, long value, double number, void* data, TEventPublisher* publisher,
                      int extra) override
  {
    {
      QMutexLocker lock(&m_mutex);
      received.push_back({event, value, number, data, publisher, extra});
    }
    if (onNotification)
      onNotification(event);
  }
  // The cast is unchecked, so an object sent to a recorder has to be a TTestObject. The payload is
  // copied because the object itself may be gone soon after the delivery.
  void OnObjectNotification(TEventObject const& object) override
  {
    QMutexLocker lock(&m_mutex);
    objects.push_back(static_cast<TTestObject const&>(object).payload);
  }
  // Takes the lock because some tests count while other threads may still be delivering to the
  // same recorder.
  size_t Count() const
  {
    QMutexLocker lock(&m_mutex);
    return received.size();
  }
  std::vector<int> Events() const
  {
    QMutexLocker lock(&m_mutex);
    std::vector<int> events;
    for (TReceived const& r : received)
      events.push_back(r.event);
    return events;
  }

  // The tests read these vectors directly, without the mutex, so do that just where no other
  // thread can still be delivering.
  std::vector<TReceived> received;
  std::vector<int> objects;
  // Runs inside the delivery, on the delivering thread, and may unsubscribe, post, delete a
  // publisher or throw. It is called for plain notifications, not for object ones.
  std::function<void(int)> onNotification;

private:
  mutable QMutex m_mutex;
};

// Collects what the two free callbacks below receive. It has no lock, so it suits tests that
// deliver from a single thread.
struct TCallbackLog
{
  std::vector<int> events;
  std::vector<long> values;
  std::vector<int> objects;
};

// The user data given at subscription must point to a TCallbackLog. Function and user data
// together identify the subscription when it is looked up or removed.
void LogCallback(int event, long value, double, void*, void* userData, TEventPublisher*, int)
{
  auto* log = static_cast<TCallbackLog*>(userData);
  log->events.push_back(event);
  log->values.push_back(value);
}

void ObjectCallback(TEventObject const& object, void* userData)
{
  static_cast<TCallbackLog*>(userData)->objects.push_back(static_cast<TTestObject const&>(object).payload);
}

// Every delayed-notification test starts and ends with an empty queue on this thread.
class TEventPublisherTest : public testing::Test
{
protected:
  void SetUp() override { FlushThreadPendingEvents(); }
  void TearDown() override { FlushThreadPendingEvents(); }

  // Counts the calling thread's own queue; notifications posted into a queue set with
  // SetNotificationQueue do not show up here.
  static int Pending() { return CoreThreadData()->notificationQueue->GetCount(); }
};

TEST_F(TEventPublisherTest, SendReachesCallbacksSubscribersAndAllEventSubscribers)
{
  TEventPublisher publisher("doc", 0, false);
  TRecorder one("one");
  TRecorder both("both");
  TCallbackLog log;
  publisher.Subscribe(nullptr, 5, &LogCallback, &log);
  publisher.Subscribe(nullptr, 5, one, false);
  publisher.Subscribe(nullptr, 5, both, false);
  publisher.SubscribeAll(both);
  publisher.Subscribe(nullptr, 6, one, false);

  int data = 0;
  // The value does not fit in 32 bits, so a cut to int on the way to the recipients would show.
  publisher.SendNotification(5, 1234567890123L, 2.5, &data, nullptr, 9);
  EXPECT_EQ(log.events, (std::vector<int>{5}));
  EXPECT_EQ(log.values, (std::vector<long>{1234567890123L}));
  ASSERT_EQ(one.received.size(), 1u);
  EXPECT_EQ(one.received[0], (TReceived{5, 1234567890123L, 2.5, &data, &publisher, 9}));
  // Once through the map and once through the all-event list.
  EXPECT_EQ(both.Events(), (std::vector<int>{5, 5}));

  // Nobody subscribed to 77 by number, so it can arrive through the all-event list alone.
  publisher.SendNotification(77);
  EXPECT_EQ(both.Events(), (std::vector<int>{5, 5, 77}));
  EXPECT_EQ(one.Events(), (std::vector<int>{5}));
  // The count covers both lists: one entry for event 5 and one all-event entry. For the other
  // recorder the two are its entries for events 5 and 6.
  EXPECT_EQ(publisher.UnsubscribeAll(both), 2);
  EXPECT_EQ(publisher.UnsubscribeAll(one), 2);
  EXPECT_EQ(publisher.Unsubscribe(5, &LogCallback, &log), 1);
}

TEST_F(TEventPublisherTest, ExcludedSubscriberIsSkippedAndTheOthersStillReceive)
{
  TEventPublisher publisher("doc", 0, true);
  TRecorder sender("sender");
  TRecorder other("other");
  TCallbackLog log;
  publisher.Subscribe(nullptr, 3, sender, true);
  publisher.Subscribe(nullptr, 3, other, true);
  publisher.Subscribe(nullptr, 3, &LogCallback, &log);
  publisher.SubscribeAll(sender);
  // The excluded recorder is subscribed both by event and to all events, and it must be skipped in
  // both places. The callback has no subscriber to compare with, so it still runs.
  publisher.SendNotification(3, 0, 0, nullptr, &sender, 0);
  EXPECT_EQ(sender.Count(), 0u);
  EXPECT_EQ(other.Count(), 1u);
  EXPECT_EQ(log.events.size(), 1u);
  publisher.UnsubscribeAll(sender);
  publisher.Unsubscribe(3, &LogCallback, &log);
}

TEST_F(TEventPublisherTest, ObjectNotificationsUseTheObjectForms)
{
  TEventPublisher publisher("doc", 7, false);
  TRecorder subscriber;
  TCallbackLog log;
  publisher.Subscribe(nullptr, 4, &ObjectCallback, &log);
  publisher.Subscribe(nullptr, 4, subscriber, true);
  publisher.SubscribeAll(subscriber);
  // Sending takes the object by reference and delivers at once, so a local object will do. Posting
  // instead takes a pointer to a heap object.
  TTestObject const object(4, 99);
  publisher.SendNotification(object, nullptr);
  EXPECT_EQ(log.objects, (std::vector<int>{99}));
  // The event number comes from the object, so 99 arrives once through event 4 and once through
  // the all-event list.
  EXPECT_EQ(subscriber.objects, (std::vector<int>{99, 99}));
  EXPECT_TRUE(subscriber.received.empty());
  publisher.Unsubscribe(4, &ObjectCallback, &log);
  publisher.UnsubscribeAll(subscriber);
}

TEST_F(TEventPublisherTest, GroupsEnableDisableAndUnsubscribeTogether)
{
  TEventPublisher publisher("doc", 0, true);
  TSubscriptionGroup group;
  group.SetPublisher(&publisher);
  TRecorder member;
  TRecorder everything;
  TCallbackLog log;
  auto* first = publisher.Subscribe(&group, 1, member, false);
  auto* second = publisher.Subscribe(&group, 2, &LogCallback, &log);
  publisher.SubscribeAll(everything);
  // A new subscription becomes the head of its group, so the list runs from the newest to the
  // oldest.
  EXPECT_EQ(group.GetHead(), second);
  EXPECT_EQ(second->nextInGroup, first);

  group.Enable(false);
  publisher.SendNotification(1);
  publisher.SendNotification(2);
  EXPECT_EQ(member.Count(), 0u);
  EXPECT_TRUE(log.events.empty());
  // This recorder is not in the group, so disabling the group does not touch it: it still gets
  // events 1 and 2.
  EXPECT_EQ(everything.Count(), 2u);

  group.Enable(true);
  publisher.SendNotification(1);
  publisher.SendNotification(2);
  EXPECT_EQ(member.Count(), 1u);
  EXPECT_EQ(log.events.size(), 1u);

  group.Unsubscribe();
  EXPECT_EQ(group.GetHead(), nullptr);
  EXPECT_EQ(publisher.Find(1, member), nullptr);
  EXPECT_EQ(publisher.Find(2, &LogCallback, &log), nullptr);
  publisher.SendNotification(1);
  EXPECT_EQ(member.Count(), 1u);
  publisher.UnsubscribeAll(everything);
}

TEST_F(TEventPublisherTest, UnsubscribeAndFindByIdentity)
{
  TEventPublisher publisher("doc", 0, false);
  TRecorder a("a");
  TRecorder b("b");
  TCallbackLog log;
  TCallbackLog otherLog;
  publisher.Subscribe(nullptr, 8, a, false);
  // The same subscriber may be subscribed twice to one event. Both entries count, which is why the
  // later Unsubscribe returns 2.
  publisher.Subscribe(nullptr, 8, a, false);
  publisher.Subscribe(nullptr, 8, b, false);
  publisher.Subscribe(nullptr, 8, &LogCallback, &log);
  publisher.Subscribe(nullptr, 8, &LogCallback, &otherLog);

  EXPECT_NE(publisher.Find(8, a), nullptr);
  EXPECT_EQ(publisher.Find(9, a), nullptr);
  EXPECT_EQ(publisher.Find(8, &LogCallback, &log)->userData, &log);
  // The user data matches but the function does not, so nothing is found.
  EXPECT_EQ(publisher.Find(8, &ObjectCallback, &log), nullptr);

  EXPECT_EQ(publisher.Unsubscribe(8, a), 2);
  EXPECT_EQ(publisher.Find(8, a), nullptr);
  EXPECT_NE(publisher.Find(8, b), nullptr);
  EXPECT_EQ(publisher.Unsubscribe(8, &LogCallback, &log), 1);
  EXPECT_NE(publisher.Find(8, &LogCallback, &otherLog), nullptr);
  // The temporary subscription serves as a search key: the entry is found by its event and
  // subscriber, not by its address.
  EXPECT_EQ(publisher.Unsubscribe(TVirtualNotificationSubscription(8, b, false)), 1);

  // Look-ups match by identity whatever mode the map is left in.
  long const saved = publisher.SetUniversalFindMode();
  EXPECT_EQ(saved, TEventPublisher::ESubscriberFindMode);
  EXPECT_EQ(publisher.Find(8, a), nullptr);
  // Each setter returns the mode it replaces. Getting the universal mode back here shows that the
  // look-up just before left the mode alone.
  EXPECT_EQ(publisher.SetSubscriberFindMode(), TEventPublisher::EUniversalFindMode);
  publisher.ResetOriginalFindMode(saved);
  EXPECT_EQ(publisher.SetSubscriberFindMode(), TEventPublisher::ESubscriberFindMode);

  auto* single = publisher.Find(8, &LogCallback, &otherLog);
  publisher.Unsubscribe(single);
  EXPECT_EQ(publisher.Find(8, &LogCallback, &otherLog), nullptr);
  auto* all = publisher.SubscribeAll(a);
  publisher.Unsubscribe(all);
  // The recorder has no subscription left, so event 77 could raise this count just through a
  // surviving all-event entry.
  size_t const received = a.Count();
  publisher.SendNotification(77);
  EXPECT_EQ(a.Count(), received) << "the all-event subscription is gone";
}

// A recipient that throws ends that notification: the exception stays inside, is logged once, and
// the recipients after it (the all-event ones too) are skipped; the next notification reaches all.
TEST_F(TEventPublisherTest, ThrowingRecipientSkipsTheRemainingRecipients)
{
  TEventPublisher publisher("doc", 0, false);
  std::vector<std::string> order;
  bool throwing = true;
  TRecorder recorders[5] = {TRecorder("first"), TRecorder("thrower"), TRecorder("last"),
                            TRecorder("allThrower"), TRecorder("allAfter")};
  char const* const names[5] = {"first", "thrower", "last", "allThrower", "allAfter"};
  // Recorders 0 to 2 listen to event 1 and recorders 3 and 4 to all events; 1 and 3 throw, so each
  // list has a thrower with somebody subscribed after it.
  for (int i = 0; i < 5; ++i)
  {
    bool const throws = i == 1 || i == 3;
    // The name and the throws flag are copied because they change with each pass of the loop. The
    // throwing switch is shared by reference, so clearing it later stops both throwers.
    recorders[i].onNotification = [&order, &throwing, name = names[i], throws](int)
    {
      order.push_back(name);
      if (throws && throwing)
        throw std::runtime_error("broken view");
    };
    if (i < 3)
      publisher.Subscribe(nullptr, 1, recorders[i], true);
    else
      publisher.SubscribeAll(recorders[i]);
  }
  auto warnings = [](TMessageCapture const& capture)
  {
    int n = 0;
    for (TCapturedMessage const& message : capture.Messages())
      n += message.category == "Log.Events" && message.type == QtWarningMsg;
    return n;
  };

  {
    TMessageCapture capture;
    EXPECT_NO_THROW(publisher.SendNotification(1));
    ASSERT_FALSE(order.empty());
    // Just the last entry is checked: the test does not fix which of the other event 1 recorders
    // run before the thrower.
    EXPECT_EQ(order.back(), "thrower") << "nobody after the thrower, no all-event recipient either";
    EXPECT_EQ(warnings(capture), 1);
  }
  {
    // Without per-event recipients the all-event thrower ends the list.
    order.clear();
    TMessageCapture capture;
    EXPECT_NO_THROW(publisher.SendNotification(2));
    EXPECT_EQ(order, (std::vector<std::string>{"allThrower"}));
    EXPECT_EQ(warnings(capture), 1);
  }
  order.clear();
  throwing = false;
  publisher.SendNotification(1);
  // With nobody throwing, event 1 reaches its three subscribers and the two all-event ones.
  EXPECT_EQ(order.size(), 5u);
  for (int i = 3; i < 5; ++i)
    publisher.UnsubscribeAll(recorders[i]);
}

TEST_F(TEventPublisherTest, RecipientMayDeleteItsOwnSubscriptionDuringDelivery)
{
  TEventPublisher publisher("doc", 0, true);
  TRecorder leaving("leaving");
  TRecorder staying("staying");
  TRecorder allLeaving("allLeaving");
  publisher.Subscribe(nullptr, 2, leaving, false);
  publisher.Subscribe(nullptr, 2, staying, false);
  TVirtualNotificationSubscription* all = publisher.SubscribeAll(allLeaving);
  // The recorder removes the very entry being delivered, so the walk over the recipients must not
  // depend on that entry afterwards. The second send shows that it is gone and that the other
  // recorder is still reached.
  leaving.onNotification = [&](int) { publisher.Unsubscribe(2, leaving); };
  allLeaving.onNotification = [&](int) { publisher.Unsubscribe(all); };
  publisher.SendNotification(2);
  publisher.SendNotification(2);
  EXPECT_EQ(leaving.Count(), 1u);
  EXPECT_EQ(allLeaving.Count(), 1u);
  EXPECT_EQ(staying.Count(), 2u);
  publisher.UnsubscribeAll(staying);
}

TEST_F(TEventPublisherTest, DestructionDeletesAutoSubscriptionsAndDumpsTheRest)
{
  TRecorder forgetful("forgetful");
  TRecorder tidy("tidy");
  // Declared outside the block so that it is still capturing when the publisher's destructor
  // writes its messages.
  TMessageCapture capture;
  {
    TEventPublisher publisher("Wave 1", 0, true);
    publisher.Subscribe(nullptr, 12, forgetful, false);
    publisher.Subscribe(nullptr, 13, tidy, true);
    publisher.SubscribeAll(tidy);
  }
  std::vector<TCapturedMessage> const messages = capture.Messages();
  // One warning names the publisher and one info line gives the event of the subscription left
  // behind. Event 13, subscribed with true, and the all-event subscription are not reported.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].type, QtWarningMsg);
  EXPECT_EQ(messages[0].text, QStringLiteral("DumpSubscription \"Wave 1\""));
  EXPECT_EQ(messages[1].type, QtInfoMsg);
  EXPECT_EQ(messages[1].text, QStringLiteral("12"));

  capture.Clear();
  {
    TEventPublisher publisher("Clean", 0, false);
    publisher.Subscribe(nullptr, 12, tidy, true);
  }
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(TEventPublisherTest, DelayedNotificationRunsOnlyWhenTheQueueIsProcessed)
{
  TEventPublisher publisher("doc", 0, false);
  TRecorder subscriber;
  publisher.Subscribe(nullptr, 7, subscriber, true);
  int data = 0;
  EXPECT_TRUE(publisher.PostNotification(7, 11, 0.5, &data, nullptr, 3, false));
  EXPECT_EQ(subscriber.Count(), 0u);
  EXPECT_EQ(Pending(), 1);
  ProcessThreadPendingEvents();
  ASSERT_EQ(subscriber.Count(), 1u);
  // The data pointer arrives as it was posted, so whatever it points to has to live until the
  // queue is run.
  EXPECT_EQ(subscriber.received[0], (TReceived{7, 11, 0.5, &data, &publisher, 3}));
  EXPECT_EQ(Pending(), 0);
  ProcessThreadPendingEvents();
  EXPECT_EQ(subscriber.Count(), 1u);

  std::atomic<int> deletions{0};
  // A successful post hands the object over: it is deleted once, after its delivery, and the
  // caller must not delete it.
  EXPECT_TRUE(publisher.PostNotification(new TTestObject(7, 5, &deletions), nullptr, false));
  ProcessThreadPendingEvents();
  EXPECT_EQ(subscriber.objects, (std::vector<int>{5}));
  EXPECT_EQ(deletions.load(), 1);
}

TEST_F(TEventPublisherTest, CoalescingReplacesThePendingOneInPlace)
{
  TEventPublisher publisher("doc", 0, false);
  TEventPublisher neighbour("other", 0, false);
  TRecorder subscriber;
  publisher.Subscribe(nullptr, 7, subscriber, true);
  publisher.Subscribe(nullptr, 8, subscriber, true);
  neighbour.Subscribe(nullptr, 7, subscriber, true);

  struct TCase
  {
    bool coalesce;
    std::vector<long> values;
  };
  // A post replaces a pending one of the same publisher and event and keeps its place. With
  // coalescing, 1 becomes 2, then the object, then 3, still ahead of 100 and 200, while the
  // neighbour's own event 7 stays. Without it, the five posts come out in posting order.
  TCase const cases[] = {{true, {3, 100, 200}}, {false, {1, 100, 200, 2, 3}}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "coalesce " << c.coalesce);
    subscriber.received.clear();
    publisher.PostNotification(7, 1, 0, nullptr, nullptr, 0, c.coalesce);
    publisher.PostNotification(8, 100, 0, nullptr, nullptr, 0, c.coalesce);
    neighbour.PostNotification(7, 200, 0, nullptr, nullptr, 0, c.coalesce);
    publisher.PostNotification(7, 2, 0, nullptr, nullptr, 0, c.coalesce);
    std::atomic<int> deletions{0};
    // An object notification of the same publisher and event is replaced as well.
    if (c.coalesce)
      publisher.PostNotification(new TTestObject(7, 1, &deletions), nullptr, true);
    publisher.PostNotification(7, 3, 0, nullptr, nullptr, 0, c.coalesce);
    // Checked before the queue runs: the replaced object is deleted at once, without being
    // delivered.
    EXPECT_EQ(deletions.load(), c.coalesce ? 1 : 0);
    EXPECT_EQ(Pending(), static_cast<int>(c.values.size()));
    ProcessThreadPendingEvents();
    std::vector<long> values;
    for (TReceived const& r : subscriber.received)
      values.push_back(r.value);
    EXPECT_EQ(values, c.values);
  }
}

TEST_F(TEventPublisherTest, PostExcludingTheOnlySubscriberPostsNothing)
{
  TEventPublisher publisher("doc", 0, false);
  TRecorder only("only");
  TRecorder stranger("stranger");
  publisher.Subscribe(nullptr, 4, only, true);
  EXPECT_FALSE(publisher.PostNotification(4, 0, 0, nullptr, &only, 0, false));
  EXPECT_EQ(Pending(), 0);
  auto* object = new TTestObject(4, 1);
  EXPECT_FALSE(publisher.PostNotification(object, &only, false));
  // A refused post leaves the object with the caller, who has to delete it.
  delete object;

  // Excluding somebody who is not subscribed leaves a recipient, so the notification is queued.
  EXPECT_TRUE(publisher.PostNotification(4, 0, 0, nullptr, &stranger, 0, false));
  EXPECT_EQ(Pending(), 1);
  TRecorder second("second");
  publisher.Subscribe(nullptr, 4, second, true);
  EXPECT_TRUE(publisher.PostNotification(4, 0, 0, nullptr, &only, 0, false));
  ProcessThreadPendingEvents();
  EXPECT_EQ(only.Count(), 1u);
  // Recipients are determined when the queue runs, not at the post. The second recorder therefore
  // also gets the first notification, posted before it subscribed, while the exclusion still keeps
  // the other one at 1.
  EXPECT_EQ(second.Count(), 2u);
}

TEST_F(TEventPublisherTest, DestroyedPublisherDropsItsPendingNotifications)
{
  TRecorder subscriber;
  TEventPublisher survivor("survivor", 0, false);
  survivor.Subscribe(nullptr, 1, subscriber, true);
  std::atomic<int> deletions{0};
  {
    auto doomed = std::make_unique<TEventPublisher>("doomed", 0, true);
    doomed->Subscribe(nullptr, 1, subscriber, true);
    doomed->PostNotification(1, 10, 0, nullptr, nullptr, 0, false);
    // Posted between the two doomed ones, so the clean-up has to pick entries out by publisher and
    // cannot just cut off one end of the queue.
    survivor.PostNotification(1, 20, 0, nullptr, nullptr, 0, false);
    doomed->PostNotification(new TTestObject(1, 30, &deletions), nullptr, false);
    EXPECT_EQ(Pending(), 3);
    // Destruction takes two of the three notifications out and deletes the posted object without
    // delivering it.
    doomed.reset();
  }
  EXPECT_EQ(deletions.load(), 1);
  EXPECT_EQ(Pending(), 1);
  ProcessThreadPendingEvents();
  ASSERT_EQ(subscriber.Count(), 1u);
  EXPECT_EQ(subscriber.received[0].value, 20);
}

TEST_F(TEventPublisherTest, PublisherDeletedByAHandlerLosesItsRemainingNotifications)
{
  TRecorder subscriber;
  auto* doomed = new TEventPublisher("doomed", 0, false);
  TEventPublisher survivor("survivor", 0, false);
  doomed->Subscribe(nullptr, 1, subscriber, true);
  survivor.Subscribe(nullptr, 2, subscriber, true);
  // The run has already taken the doomed publisher's notifications out of the queue.
  subscriber.onNotification = [&](int event)
  {
    if (event == 2)
    {
      delete doomed;
      // The handler sees event 2 twice, for values 3 and 4. Clearing the pointer turns the second
      // delete into a no-op.
      doomed = nullptr;
    }
  };
  survivor.PostNotification(2, 3, 0, nullptr, nullptr, 0, false);
  doomed->PostNotification(1, 1, 0, nullptr, nullptr, 0, false);
  doomed->PostNotification(1, 2, 0, nullptr, nullptr, 0, false);
  survivor.PostNotification(2, 4, 0, nullptr, nullptr, 0, false);
  ProcessThreadPendingEvents();
  std::vector<long> values;
  for (TReceived const& r : subscriber.received)
    values.push_back(r.value);
  // Value 3 triggers the deletion, the doomed publisher's 1 and 2 are then skipped, and the run
  // goes on to 4.
  EXPECT_EQ(values, (std::vector<long>{3, 4}));
  EXPECT_EQ(Pending(), 0);
}

TEST_F(TEventPublisherTest, PostsFromAHandlerWaitForTheNextRun)
{
  TEventPublisher publisher("doc", 0, false);
  TRecorder subscriber;
  publisher.Subscribe(nullptr, 1, subscriber, true);
  publisher.Subscribe(nullptr, 2, subscriber, true);
  subscriber.onNotification = [&](int event)
  {
    if (event == 1)
      publisher.PostNotification(2, 0, 0, nullptr, nullptr, 0, true);
  };
  publisher.PostNotification(1, 0, 0, nullptr, nullptr, 0, false);
  ProcessThreadPendingEvents();
  // A run handles what was queued when it began, so a handler that posts again cannot keep the
  // same run going for ever.
  EXPECT_EQ(subscriber.Events(), (std::vector<int>{1}));
  EXPECT_EQ(Pending(), 1);
  ProcessThreadPendingEvents();
  EXPECT_EQ(subscriber.Events(), (std::vector<int>{1, 2}));
}

TEST_F(TEventPublisherTest, FlushDropsWithoutRunning)
{
  TEventPublisher publisher("doc", 0, false);
  TRecorder subscriber;
  publisher.Subscribe(nullptr, 1, subscriber, true);
  publisher.PostNotification(1, 0, 0, nullptr, nullptr, 0, false);
  publisher.PostNotification(1, 0, 0, nullptr, nullptr, 0, false);
  FlushThreadPendingEvents();
  ProcessThreadPendingEvents();
  EXPECT_EQ(subscriber.Count(), 0u);

  TNotificationQueue queue;
  publisher.SetNotificationQueue(&queue);
  publisher.PostNotification(1, 0, 0, nullptr, nullptr, 0, false);
  EXPECT_EQ(queue.GetCount(), 1);
  FlushPendingEvents(queue);
  EXPECT_EQ(queue.GetCount(), 0);
  // The queue is declared after the publisher and so is destroyed first; the publisher must not
  // keep pointing to it.
  publisher.SetNotificationQueue(nullptr);
}

// Worker threads post into the publisher's own queue; the main thread runs it.
TEST_F(TEventPublisherTest, SeveralPostingThreadsAgainstOneQueueOwner)
{
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  // Declared before the publisher, so it outlives it and is still there when the publisher is
  // destroyed.
  TNotificationQueue queue;
  TEventPublisher publisher("shared", 0, true);
  publisher.SetNotificationQueue(&queue);
  TRecorder subscriber;
  publisher.Subscribe(nullptr, 1, subscriber, true);
  std::vector<std::thread> posters;
  std::atomic<int> done{0};
  // The thread number is captured by value because the loop changes it while the threads run. It
  // is coded into the posted value: 1203 is post 203 of thread 2.
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back(
        [&, t]
        {
          for (int i = 0; i < kEach; ++i)
            publisher.PostNotification(1, t * kEach + i, 0, nullptr, nullptr, 0, false);
          ++done;
        });
  while (done.load() < kThreads)
    ProcessPendingEvents(queue);
  for (auto& t : posters)
    t.join();
  // Posts made after the last run in the loop may still be waiting when the final thread reports
  // itself done. After the joins nothing more can arrive, so this run takes the rest.
  ProcessPendingEvents(queue);
  ASSERT_EQ(subscriber.Count(), static_cast<size_t>(kThreads * kEach));
  std::vector<long> next(kThreads, 0);
  bool ordered = true;
  for (TReceived const& r : subscriber.received)
  {
    long const t = r.value / kEach;
    // Posts of different threads may interleave freely, but those of one thread must arrive in
    // order, without gaps or repeats.
    ordered = ordered && r.value % kEach == next[t];
    next[t] = r.value % kEach + 1;
  }
  EXPECT_TRUE(ordered);
  EXPECT_FALSE(queue.HasPending());
}

TEST_F(TEventPublisherTest, PendingNotificationsInAnOwnQueueDieWithThePublisher)
{
  TNotificationQueue queue;
  TRecorder subscriber;
  {
    TEventPublisher publisher("doomed", 0, true);
    publisher.SetNotificationQueue(&queue);
    publisher.Subscribe(nullptr, 1, subscriber, true);
    // The post is made on another thread yet lands in the queue set on the publisher, not in that
    // thread's own.
    std::thread poster([&] { publisher.PostNotification(1, 0, 0, nullptr, nullptr, 0, false); });
    poster.join();
    EXPECT_EQ(queue.GetCount(), 1);
  }
  EXPECT_FALSE(queue.HasPending());
  ProcessPendingEvents(queue);
  EXPECT_EQ(subscriber.Count(), 0u);
}

TEST_F(TEventPublisherTest, EachThreadHasItsOwnQueueDroppedWhenItEnds)
{
  TEventPublisher publisher("doc", 0, true);
  TRecorder subscriber;
  publisher.Subscribe(nullptr, 1, subscriber, true);
  std::atomic<TNotificationQueue*> workerQueue{nullptr};
  std::atomic<size_t> seenInside{0};
  std::thread worker(
      [&]
      {
        workerQueue = CoreThreadData()->notificationQueue;
        publisher.PostNotification(1, 5, 0, nullptr, nullptr, 0, false);
        publisher.PostNotification(1, 6, 0, nullptr, nullptr, 0, false);
        ProcessThreadPendingEvents();
        // The worker runs its own queue, so these two deliveries happen on the worker thread
        // before it ends.
        seenInside = subscriber.Count();
        // Left pending: deleted with the thread's data.
        publisher.PostNotification(1, 7, 0, nullptr, nullptr, 0, false);
      });
  worker.join();
  // Just the addresses are compared; the worker's queue must not be dereferenced once its thread
  // has ended.
  EXPECT_NE(workerQueue.load(), CoreThreadData()->notificationQueue);
  EXPECT_EQ(seenInside.load(), 2u);
  EXPECT_EQ(Pending(), 0);
  ProcessThreadPendingEvents();
  // Still 2: the notification with value 7 was dropped with the worker's queue and did not move
  // over to this thread.
  EXPECT_EQ(subscriber.Count(), 2u);
}

TEST_F(TEventPublisherTest, ThreadSafePublisherDeliversFromSeveralThreads)
{
  constexpr int kThreads = 4;
  constexpr int kEach = 1000;
  TEventPublisher publisher("shared", 0, true);
  TRecorder steady("steady");
  publisher.Subscribe(nullptr, 1, steady, false);
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t)
    senders.emplace_back(
        [&]
        {
          // Each thread adds and removes its own recorder around each send, so the subscription
          // list keeps changing while other threads deliver from it.
          TRecorder transient("transient");
          for (int i = 0; i < kEach; ++i)
          {
            publisher.Subscribe(nullptr, 1, transient, false);
            publisher.SendNotification(1, i);
            publisher.Unsubscribe(1, transient);
          }
          // A lower bound, because sends of other threads may also arrive between this thread's
          // Subscribe and Unsubscribe. The steady recorder stays subscribed throughout, so its
          // count is exact: 4 x 1000.
          EXPECT_GE(transient.Count(), static_cast<size_t>(kEach));
        });
  for (auto& t : senders)
    t.join();
  EXPECT_EQ(steady.Count(), static_cast<size_t>(kThreads * kEach));
  publisher.UnsubscribeAll(steady);
}
} // namespace
