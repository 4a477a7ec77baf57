// The plug-in checker program's framework: it links no application framework, so this answers what a
// module being questioned can reach (its idle calls, the module table's unload timers) and nothing
// more. No settings root (the program is told its exchange folder), nobody to ask, no screen.
#include "core/runtime/TThread.h"
#include "source/PlugIns/PluginFramework.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <cstdlib>

namespace
{
class TCheckerPluginFramework : public IPluginFramework
{
public:
  TFileName GetSettingFile(QString const&, int) override { return TFileName(); }
  TFileName GetSettingPath(int) override { return TFileName(); }
  bool HasGui() override { return false; }
  bool IsQuitting() override { return false; }
  void ProcessApplicationEvents() override
  {
    if (IsMainThread())
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  void WaitWhileProcessingApplicationEvents(int milliseconds) override
  {
    if (milliseconds <= 0)
      return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
  }
  void WaitForThreadWhileProcessingApplicationEvents(QThread* thread, int milliseconds) override
  {
    if (milliseconds <= 0 || !thread)
      return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    if (!thread->isFinished())
      loop.exec();
  }
  void PostWarning(QString const& text) override { qWarning().noquote() << "Warning not shown:" << text; }
  // Nothing the checker links posts slots.
  bool CallSlotAsync(QObject*, char const*) override { return false; }
  int ChoiceMessage(QString const&, QStringList const& buttons, int defaultButton) override
  {
    if (buttons.isEmpty())
      return -1;
    return defaultButton >= 0 && defaultButton < buttons.size() ? defaultButton : 0;
  }
  void ExecuteOnTrigger(TTriggerWindow const&, int intervalMs,
                        std::function<bool(TTriggerProgress& progress)> trigger) override
  {
    TTriggerProgress progress;
    while (trigger && !trigger(progress))
      WaitWhileProcessingApplicationEvents(intervalMs > 0 ? intervalMs : 1);
  }
  bool HasTaskController(int) override { return false; }
  void SetTaskError(int, int, QString const&, bool) override {}
  int GetMainScreenWidth() override { return 0; }
  int GetMainScreenHeight() override { return 0; }
  QPoint GetMainScreenCenter() override { return QPoint(); }
  // The program links no QtGui, so it can make no font; nothing it runs asks for one.
  QFont GetFont(int) override
  {
    qFatal("The plug-in checker has no fonts");
    std::abort();
  }
};
} // namespace

IPluginFramework& GetDefaultPluginFramework()
{
  static TCheckerPluginFramework framework;
  return framework;
}
