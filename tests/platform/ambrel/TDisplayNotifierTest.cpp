#include "platform/ambrel/TDisplayNotifier.h"
#include "support/ProcessUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <functional>

namespace
{
class TSubscriber : public IDisplaySubscriber
{
public:
  void DisplayNotification(int code) override
  {
    codes << code;
    if (onNotification)
      onNotification();
  }
  void DisplayNotifierGone() override { ++gone; }

  QList<int> codes;
  int gone = 0;
  std::function<void()> onNotification;
};

} // namespace

TEST(TDisplayNotifierTest, SubscribersHearTheirRateUntilTheyUnsubscribe)
{
  TDisplayNotifier notifier;
  TSubscriber a;
  TSubscriber b;
  EXPECT_TRUE(notifier.Subscribe(&a, 1));
  EXPECT_FALSE(notifier.Subscribe(&a, 1));
  EXPECT_FALSE(notifier.Subscribe(&a, 0));
  EXPECT_FALSE(notifier.Subscribe(&a, TDisplayNotifier::kMaxRate + 1));
  EXPECT_TRUE(notifier.Subscribe(&b, 1));
  // The first one told takes the second one off: the second is not told any more.
  a.onNotification = [&] { notifier.Unsubscribe(&b, 1); };
  EXPECT_TRUE(ProcessUntil([&] { return a.codes.size() >= 2; }));
  EXPECT_TRUE(b.codes.isEmpty());
  EXPECT_EQ(a.codes.first(), 1);

  a.onNotification = [&] { notifier.Unsubscribe(&a, 1); };
  int const heard = a.codes.size();
  EXPECT_TRUE(ProcessUntil([&] { return a.codes.size() > heard; }));
  QDeadlineTimer const deadline(200);
  while (!deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(a.codes.size(), heard + 1);
}

TEST(TDisplayNotifierTest, SubscribersStillThereAreToldWhenItEnds)
{
  TSubscriber a;
  {
    TDisplayNotifier notifier;
    notifier.Subscribe(&a, 5);
  }
  EXPECT_EQ(a.gone, 1);
}
