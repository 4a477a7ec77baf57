// A plug-in framework double that records what the plug-in code asks of it: warnings, task errors
// and questions; the threads with a task controller are the test's to set.
#pragma once

#include "source/PlugIns/PluginFramework.h"

#include <QSet>
#include <QStringList>

#include <mutex>

class TRecordingPluginFramework : public THeadlessPluginFramework
{
public:
  struct TTaskError
  {
    int threadId;
    int error;
    QString text;
    bool operator==(TTaskError const& o) const
    {
      return threadId == o.threadId && error == o.error && text == o.text;
    }
  };

  void PostWarning(QString const& text) override
  {
    std::lock_guard<std::mutex> lock(mutex);
    warnings << text;
  }
  bool HasTaskController(int threadId) override
  {
    std::lock_guard<std::mutex> lock(mutex);
    return controlledThreads.contains(threadId);
  }
  // The first error of a task wins when asked, as the framework's controllers keep it.
  void SetTaskError(int threadId, int error, QString const& text, bool firstErrorWins) override
  {
    std::lock_guard<std::mutex> lock(mutex);
    for (TTaskError& e : taskErrors)
    {
      if (e.threadId == threadId)
      {
        if (!firstErrorWins)
          e = {threadId, error, text};
        return;
      }
    }
    taskErrors.push_back({threadId, error, text});
  }
  int ChoiceMessage(QString const& text, QStringList const&, int) override
  {
    std::lock_guard<std::mutex> lock(mutex);
    questions << text;
    return choice;
  }

  QStringList Warnings()
  {
    std::lock_guard<std::mutex> lock(mutex);
    return warnings;
  }

  std::mutex mutex;
  QSet<int> controlledThreads;
  QStringList warnings;
  std::vector<TTaskError> taskErrors;
  QStringList questions;
  int choice = 0;
};
