// The program's real main window for a test that walks a user's path: built and shown as the
// program's start-up does (SetUpApplicationWindow), files opened through the command line as a user
// starts the program with them, keys sent where a user's keys go (the focus widget), screenshots
// kept in the test's working folder. Tests of the application area only (it needs the application).
#pragma once

#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "source/app/TVarneloApplication.h"
#include "source/documents/support/FileSegments.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/ProcessUntil.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QTest>

#include <cstdio>

class TMainWindowHarness
{
public:
  // What the X server, the window manager and the program do in their own time; the bound only
  // ends a broken run.
  static constexpr int kWaitMs = 60000;

  TMainWindowHarness()
  {
    m_previousSegments = GetSegmentFactory();
    SetSegmentFactory(&m_segments);
    m_window = new TMainWorkspace;
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->SetUpApplicationWindow();
    m_shown = QTest::qWaitForWindowExposed(m_window) && Activate();
  }

  ~TMainWindowHarness()
  {
    for (TDocument* const document : GetProject().GetDocuments())
      GetProject().CloseView(GetViewsOf(document).value(0));
    m_window->close();
    delete m_window;
    QCoreApplication::processEvents();
    SetSegmentFactory(m_previousSegments);
  }

  TMainWindowHarness(TMainWindowHarness const&) = delete;
  TMainWindowHarness& operator=(TMainWindowHarness const&) = delete;

  // False when the window never showed or never became active: the test cannot go on.
  bool IsShown() const { return m_shown; }
  TMainWorkspace& Window() const { return *m_window; }

  template<typename TCondition> static bool WaitFor(TCondition condition)
  {
    return ProcessUntil(condition, kWaitMs);
  }

  bool Activate()
  {
    m_window->activateWindow();
    return WaitFor([this] { return QApplication::activeWindow() == m_window; });
  }

  // "varnelo a.wav b.wav": opens the files as the program's command line does and waits for a tab
  // group holding all of them; the user then works in the current tab (its group becomes active and
  // the tab's view has the focus). Answers the group, or null when the files never showed.
  TFileTabGroup* OpenFiles(QStringList const& paths)
  {
    g_varneloApplication->ProcessCommandLineTokens(paths);
    TFileTabGroup* tabs = nullptr;
    bool const shown = WaitFor(
        [&]
        {
          for (TFileTabGroup* group : m_window->GetEditArea()->findChildren<TFileTabGroup*>())
            if (group->count() >= paths.size())
              tabs = group;
          return tabs != nullptr;
        });
    if (!shown || !Activate())
      return nullptr;
    tabs->currentWidget()->setFocus();
    if (!WaitFor([&] { return m_window->GetEditArea()->ActiveTabGroup() == tabs; }))
      return nullptr;
    return tabs;
  }

  // A key as a user types it: it goes to the widget that has the focus, else to the window.
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
  {
    QWidget* const target = QApplication::focusWidget() ? QApplication::focusWidget() : m_window;
    QTest::keyClick(target, Qt::Key(key), modifiers);
  }

  // The whole screen as the user sees it, kept under the test's working folder.
  static QString Screenshot(QString const& name)
  {
    QPixmap const shot = QGuiApplication::primaryScreen()->grabWindow(0);
    QString const file = QDir::current().absoluteFilePath(name);
    if (!shot.save(file))
      return {};
    std::printf("screenshot: %s\n", qPrintable(file));
    return file;
  }

private:
  TFileSegmentFactory m_segments;
  IAudioFileSegmentFactory* m_previousSegments = nullptr;
  TMainWorkspace* m_window = nullptr;
  bool m_shown = false;
};
