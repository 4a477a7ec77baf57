/*
 * Answers the plug-in code's framework calls when no user interface is there. Settings, event
 * loops and task errors are passed on to the application's global functions and to
 * TThreadControllerModel, while questions, warnings and screen queries get fixed answers or a log
 * line. GetDefaultPluginFramework hands out the single shared instance, which holds no data of its
 * own.
 */
#include "source/PlugIns/PluginFramework.h"

#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/GuiPresence.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TThreadControllerModel.h"

#include <QDebug>

TFileName THeadlessPluginFramework::GetSettingFile(QString const& relativePath, int scope)
{
  // The leading :: is needed: without it the name would find this member, which would call itself
  // without end.
  return ::GetSettingFile(relativePath, scope);
}

TFileName THeadlessPluginFramework::GetSettingPath(int scope)
{
  return TAppSettings::GetRootPath(scope);
}

bool THeadlessPluginFramework::HasGui()
{
  return false;
}

bool THeadlessPluginFramework::IsQuitting()
{
  return false;
}

void THeadlessPluginFramework::ProcessApplicationEvents()
{
  ::ProcessApplicationEvents("IPluginFramework::ProcessApplicationEvents", 1,
                             QEventLoop::ExcludeUserInputEvents);
}

void THeadlessPluginFramework::WaitWhileProcessingApplicationEvents(int milliseconds)
{
  ::WaitWhileProcessingApplicationEvents(milliseconds);
}

void THeadlessPluginFramework::WaitForThreadWhileProcessingApplicationEvents(QThread* thread,
                                                                             int milliseconds)
{
  ::WaitForThreadWhileProcessingApplicationEvents(thread, milliseconds);
}

void THeadlessPluginFramework::PostWarning(QString const& text)
{
  qWarning().noquote() << "Warning not shown:" << text;
}

bool THeadlessPluginFramework::CallSlotAsync(QObject* target, char const* slot)
{
  return ::CallSlotAsync(target, slot);
}

int THeadlessPluginFramework::ChoiceMessage(QString const& text, QStringList const& buttons,
                                            int defaultButton)
{
  // With no buttons there is no index to give, hence -1. Otherwise a default out of range becomes
  // 0, so with two buttons a default of 5 answers the first.
  if (buttons.isEmpty())
    return -1;
  int const answer = defaultButton >= 0 && defaultButton < buttons.size() ? defaultButton : 0;
  qInfo().noquote() << "Question not shown:" << text << "-> answered" << buttons.at(answer);
  return answer;
}

void THeadlessPluginFramework::ExecuteOnTrigger(TTriggerWindow const&, int intervalMs,
                                                std::function<bool(TTriggerProgress& progress)> trigger)
{
  // One progress object lives through all calls, so the trigger finds its earlier values. The
  // first call comes before any wait, an empty trigger ends at once, and an interval of 0 or less
  // waits 1 ms between calls.
  TTriggerProgress progress;
  while (trigger && !trigger(progress))
    ::WaitWhileProcessingApplicationEvents(intervalMs > 0 ? intervalMs : 1);
}

bool THeadlessPluginFramework::HasTaskController(int threadId)
{
  return TThreadControllerModel::Instance().FindControllerOfThread(threadId) != nullptr;
}

void THeadlessPluginFramework::SetTaskError(int threadId, int error, QString const& text, bool firstErrorWins)
{
  TThreadControllerModel::Instance().SetError(threadId, error, text, firstErrorWins);
}

int THeadlessPluginFramework::GetMainScreenWidth()
{
  return 0;
}

int THeadlessPluginFramework::GetMainScreenHeight()
{
  return 0;
}

QPoint THeadlessPluginFramework::GetMainScreenCenter()
{
  return QPoint();
}

QFont THeadlessPluginFramework::GetFont(int)
{
  return QFont();
}

IPluginFramework& GetDefaultPluginFramework()
{
  static THeadlessPluginFramework headless;
  return headless;
}
