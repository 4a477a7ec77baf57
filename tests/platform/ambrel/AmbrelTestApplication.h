// The application object of the framework tests: a TGuiApplication (offscreen) whose settings and
// single-instance folders lie in a temporary folder, recording the hooks it is called through.
#pragma once

#include "core/files/TFileName.h"
#include "platform/ambrel/TGuiApplication.h"

#include <QStringList>
#include <QTimerEvent>

#include <functional>

class TTestApplication : public TGuiApplication
{
public:
  using TGuiApplication::TGuiApplication;

  bool CanQuitCurrentActivities(bool mayAskUser) override
  {
    ++canQuitCalls;
    lastMayAsk = mayAskUser;
    return allowQuit;
  }
  void StopAllActivities() override { ++stopAllCalls; }
  void CopyOldVersionSettings(TFileName const& oldFolder, TFileName const& newFolder) override
  {
    copiedFrom << oldFolder.qString();
    copiedTo << newFolder.qString();
  }
  int ProcessCommandLineTokens(QStringList const& tokens) override
  {
    tokenLists << tokens;
    return tokenResult;
  }

  // A beat of its own, driven as the program drives it: a timer of the application calls Beat, and a
  // task's nested event loop makes it start that timer anew.
  void StartBeat(int beatMs)
  {
    BeginBeat(beatMs);
    m_beatMs = beatMs;
    m_beatTimerId = startTimer(beatMs);
  }
  void StopBeat()
  {
    if (m_beatTimerId != 0)
      killTimer(m_beatTimerId);
    m_beatTimerId = 0;
    EndBeat();
  }
  void RearmBeatTimer() override
  {
    killTimer(m_beatTimerId);
    m_beatTimerId = startTimer(m_beatMs);
  }
  void DoRegularTasks() override
  {
    TGuiApplication::DoRegularTasks();
    ++regularTaskRuns;
    if (regularTask)
    {
      std::function<void()> const task = std::move(regularTask);
      regularTask = nullptr;
      task();
    }
  }
  void DoEverySecond() override { ++everySecondRuns; }

  int beats = 0;
  int regularTaskRuns = 0;
  int everySecondRuns = 0;
  // Run once inside the next regular task.
  std::function<void()> regularTask;

  int canQuitCalls = 0;
  bool lastMayAsk = false;
  bool allowQuit = true;
  int stopAllCalls = 0;
  QStringList copiedFrom;
  QStringList copiedTo;
  QList<QStringList> tokenLists;
  int tokenResult = 0;

protected:
  void timerEvent(QTimerEvent* event) override
  {
    if (m_beatTimerId != 0 && event->timerId() == m_beatTimerId)
    {
      ++beats;
      Beat();
      return;
    }
    TGuiApplication::timerEvent(event);
  }

private:
  int m_beatMs = 0;
  int m_beatTimerId = 0;
};

TTestApplication& TestApp();
