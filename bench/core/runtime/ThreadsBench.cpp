// The threading layer against the Qt mechanism a caller would otherwise use, in one process:
// a command thread round trip against a blocking queued call into a worker's event loop, a
// main-thread message posted from a worker and executed by the application object against a
// queued functor call, and SendNotification to 1, 10 and 100 subscribers against a Qt signal with
// as many connected slots (emitted the way moc-generated code emits it).
#include "core/runtime/TCommandThread.h"
#include "core/runtime/TEventPublisher.h"
#include "core/runtime/TEventSubscriber.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr unsigned int kSendTimeoutMs = 7000;
constexpr int kMessagesPerBatch = 2000;

// The application object the queued work goes to; made once, on the benchmark's main thread.
QCoreApplication& Application()
{
  static int argc = 1;
  static char name[] = "core_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* const app = new QCoreApplication(argc, argv);
  return *app;
}

// The host side of the main-thread queue, as the application's event handler does it.
class TMessageHost : public QObject
{
public:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (watched == QCoreApplication::instance() && event->type() == EvExecuteMainThreadVitalMessages::Type())
    {
      g_mainThreadVitalMessageManager.ExecuteAll();
      return true;
    }
    return false;
  }
};

class TCountingCommandThread : public TCommandThread
{
public:
  TCountingCommandThread() : TCommandThread("BenchCommands") {}
  ~TCountingCommandThread() override { StopCommandLoop(); }
  int OnCommand(int, long first, long) override
  {
    count += first;
    return static_cast<int>(count);
  }
  long count = 0;
};

void BM_CommandThreadSendMessageTimeOut(benchmark::State& state)
{
  TCountingCommandThread thread;
  if (!thread.StartThread())
  {
    state.SkipWithError("command thread did not start");
    return;
  }
  unsigned long result = 0;
  for (auto _ : state)
  {
    if (!thread.SendMessageTimeOut(273, 1, 0, kSendTimeoutMs, &result))
      state.SkipWithError("command timed out");
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_CommandThreadSendMessageTimeOut)->UseRealTime();

void BM_QtBlockingQueuedCall(benchmark::State& state)
{
  Application();
  QThread worker;
  QObject receiver;
  receiver.moveToThread(&worker);
  worker.start();
  long count = 0;
  for (auto _ : state)
  {
    int result = 0;
    QMetaObject::invokeMethod(
        &receiver,
        [&]
        {
          ++count;
          result = static_cast<int>(count);
        },
        Qt::BlockingQueuedConnection);
    benchmark::DoNotOptimize(result);
  }
  worker.quit();
  worker.wait();
}
BENCHMARK(BM_QtBlockingQueuedCall)->UseRealTime();

class TCountingMessage : public TAbstractMainThreadVitalMessage
{
public:
  explicit TCountingMessage(int& count) : TAbstractMainThreadVitalMessage(EAutoDeleteItems), m_count(count) {}
  void OnReception() override { ++m_count; }

private:
  int& m_count;
};

// A worker thread that posts a batch whenever it is asked to; the same one serves every batch.
class TPoster
{
public:
  explicit TPoster(std::function<void(int)> post) : m_post(std::move(post)), m_thread([this] { Run(); }) {}
  ~TPoster()
  {
    m_stop = true;
    m_go.release();
    m_thread.join();
  }
  // Returns once the worker has posted n pieces of work.
  void PostBatch(int n)
  {
    m_count = n;
    m_go.release();
    m_posted.acquire();
  }

private:
  void Run()
  {
    for (;;)
    {
      m_go.acquire();
      if (m_stop)
        return;
      m_post(m_count);
      m_posted.release();
    }
  }

  std::function<void(int)> m_post;
  QSemaphore m_go;
  QSemaphore m_posted;
  std::atomic<bool> m_stop{false};
  int m_count = 0;
  std::thread m_thread;
};

// The worker posts a batch, then the main thread handles the posted events until all of it has
// run: the cost of posting across threads and of executing, without two threads contending while
// the event loop polls.
void PostAndExecuteBatches(benchmark::State& state, int& executed, std::function<void(int)> post)
{
  TPoster poster(std::move(post));
  for (auto _ : state)
  {
    executed = 0;
    poster.PostBatch(kMessagesPerBatch);
    while (executed < kMessagesPerBatch)
      QCoreApplication::sendPostedEvents();
  }
  state.SetItemsProcessed(state.iterations() * kMessagesPerBatch);
}

void BM_MainThreadMessagePostAndExecute(benchmark::State& state)
{
  QCoreApplication& app = Application();
  TMessageHost host;
  app.installEventFilter(&host);
  int executed = 0;
  PostAndExecuteBatches(state, executed,
                        [&](int n)
                        {
                          for (int i = 0; i < n; ++i)
                            g_mainThreadVitalMessageManager.PostOrExecute(new TCountingMessage(executed));
                        });
  app.removeEventFilter(&host);
}
BENCHMARK(BM_MainThreadMessagePostAndExecute)->UseRealTime();

// The same work as a functor queued to the application object.
void BM_QtQueuedInvokeAndExecute(benchmark::State& state)
{
  QCoreApplication& app = Application();
  // An equal filter on the application object, so that both sides pass the same dispatch.
  TMessageHost host;
  app.installEventFilter(&host);
  int executed = 0;
  PostAndExecuteBatches(state, executed,
                        [&](int n)
                        {
                          for (int i = 0; i < n; ++i)
                            QMetaObject::invokeMethod(
                                &app, [&] { ++executed; }, Qt::QueuedConnection);
                        });
  app.removeEventFilter(&host);
}
BENCHMARK(BM_QtQueuedInvokeAndExecute)->UseRealTime();

class TCountingSubscriber : public TEventSubscriber
{
public:
  TCountingSubscriber() : TEventSubscriber("bench") {}
  void OnNotification(int, long value, double, void*, TEventPublisher*, int) override { count += value; }
  long count = 0;
};

// Argument 0: subscriber count; argument 1: the publisher is built thread-safe (locks per send).
void BM_SendNotification(benchmark::State& state)
{
  int const subscribers = static_cast<int>(state.range(0));
  TEventPublisher publisher("bench", 0, state.range(1) != 0);
  std::vector<std::unique_ptr<TCountingSubscriber>> receivers;
  for (int i = 0; i < subscribers; ++i)
  {
    receivers.push_back(std::make_unique<TCountingSubscriber>());
    publisher.Subscribe(nullptr, 1, *receivers.back(), true);
  }
  // Subscriptions to other events share the map, as in a document's publisher.
  TCountingSubscriber other;
  for (int event = 2; event < 12; ++event)
    publisher.Subscribe(nullptr, event, other, true);
  for (auto _ : state)
    publisher.SendNotification(1, 1, 0, nullptr, nullptr, 0);
  benchmark::DoNotOptimize(receivers.front()->count);
}
BENCHMARK(BM_SendNotification)->ArgsProduct({{1, 10, 100}, {0, 1}});

void BM_QtSignalToSlots(benchmark::State& state)
{
  int const slotCount = static_cast<int>(state.range(0));
  QObject sender;
  std::vector<std::unique_ptr<QObject>> receivers;
  long count = 0;
  for (int i = 0; i < slotCount; ++i)
  {
    receivers.push_back(std::make_unique<QObject>());
    QObject::connect(&sender, &QObject::destroyed, receivers.back().get(),
                     [&count](QObject* o) { count += o != nullptr; });
  }
  // What moc generates for emitting QObject::destroyed(QObject*), local signal index 0.
  QObject* argument = &sender;
  void* arguments[] = {nullptr, &argument};
  for (auto _ : state)
    QMetaObject::activate(&sender, &QObject::staticMetaObject, 0, arguments);
  benchmark::DoNotOptimize(count);
  // Disconnect first: destroying the sender would emit once more.
  QObject::disconnect(&sender, nullptr, nullptr, nullptr);
}
BENCHMARK(BM_QtSignalToSlots)->Arg(1)->Arg(10)->Arg(100);
} // namespace
