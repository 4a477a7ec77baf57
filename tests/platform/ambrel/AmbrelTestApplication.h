// The application object of the framework tests: a TGuiApplication (offscreen) whose settings and
// single-instance folders lie in a temporary folder, recording the hooks it is called through.
#pragma once

#include "core/files/TFileName.h"
#include "platform/ambrel/TGuiApplication.h"

#include <QStringList>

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

  int canQuitCalls = 0;
  bool lastMayAsk = false;
  bool allowQuit = true;
  int stopAllCalls = 0;
  QStringList copiedFrom;
  QStringList copiedTo;
  QList<QStringList> tokenLists;
  int tokenResult = 0;
};

TTestApplication& TestApp();
