#include "source/vst/Vst2Dispatch.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

intptr_t DispatchVst2Command(AEffect* effect, int opcode)
{
  if (!effect || !effect->dispatcher)
    return 0;
  return effect->dispatcher(effect, opcode, 0, 0, nullptr, 0.0f);
}

namespace
{
// The main thread's receiver of the calls handed over from other threads: an object of our own
// class rather than the application object, so that the hand-over passes through our objects' own
// event entry (which the thread checker of the tests follows) and never through the application's.
class TMainThreadReceiver final : public QObject
{
};

QObject* MainThreadReceiver(QCoreApplication* app)
{
  static TMainThreadReceiver* const receiver = [app]
  {
    auto* const made = new TMainThreadReceiver;
    made->moveToThread(app->thread());
    return made;
  }();
  return receiver;
}
} // namespace

intptr_t DispatchVst2CommandOnMainThread(AEffect* effect, int opcode)
{
  QCoreApplication* const app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread())
    return DispatchVst2Command(effect, opcode);
  // A functor rather than the slot by name: an exception thrown on the main thread comes back here
  // instead of leaving its event loop.
  intptr_t result = 0;
  std::exception_ptr failure;
  QMetaObject::invokeMethod(
      MainThreadReceiver(app),
      [&]
      {
        try
        {
          result = DispatchVst2Command(effect, opcode);
        }
        catch (...)
        {
          failure = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (failure)
    std::rethrow_exception(failure);
  return result;
}
