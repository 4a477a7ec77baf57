// The program's real main window for a test that walks a user's path: built and shown as the
// program's start-up does (SetUpApplicationWindow), files opened through the command line as a user
// starts the program with them, keys sent where a user's keys go (the focus widget), the real mouse
// and keyboard of the X server (xdotool) where the user sees the widget, screenshots kept in the
// test's working folder. Tests of the application area only (it needs the application).
#pragma once

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TRibbon.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TSaveMode.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/app/TVarneloApplication.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/support/FileSegments.h"
#include "source/mastersection/ui/TMasterSectionFrame.h"
#include "source/mastersection/ui/TMasterSectionSlot.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/montage/TMontage.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/ProcessUntil.h"
#include "support/RibbonLook.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStringList>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

// A document the test made (a montage, say), discarded unchanged when the test ends unless the road
// closed it: declared after the files it plays, so that it goes before them.
struct TDiscardedAtEnd
{
  QPointer<TDocument> document;
  ~TDiscardedAtEnd()
  {
    if (!document)
      return;
    document->_SetChangedStatus(false);
    document->DeleteSelf();
  }
};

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
    // The user leaving after a test does not keep what it changed: a close question answers No.
    TMessageRecorder const discard(EAnswerNo);
    for (TDocument* const document : GetProject().GetDocuments())
      GetProject().CloseView(GetViewsOf(document).value(0));
    m_window->close();
    delete m_window;
    // The audio clipboard's segments come from this harness's factory: it goes with the harness, as
    // it goes when the program quits, so that the next test's cut meets no segment of a gone factory.
    FreeAudioClipboard();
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
    // A dialog or menu that opens while the events run holds its own loop inside this wait: past the
    // bound it is closed and named, so that the test fails there instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { CloseHeldLoops(); });
    guard.start(kWaitMs + 1000);
    return ProcessUntil(condition, kWaitMs);
  }

  // Closes the menu and the modal dialog that hold an event loop of their own, saying which.
  static void CloseHeldLoops()
  {
    for (QWidget* const held : {QApplication::activePopupWidget(), QApplication::activeModalWidget()})
    {
      if (!held)
        continue;
      auto* const box = qobject_cast<QMessageBox*>(held);
      std::printf("closed after the wait's bound: %s \"%s\" %s\n", held->metaObject()->className(),
                  qPrintable(held->windowTitle()), box ? qPrintable(box->text()) : "");
      std::fflush(stdout);
      if (auto* const dialog = qobject_cast<QDialog*>(held))
        dialog->reject();
      else
        held->close();
    }
  }

  // Runs xdotool with the arguments and waits, within the bound, until it ends; true when it succeeded.
  // Whether xdotool's arguments press a mouse button.
  static bool PressesAButton(QStringList const& arguments)
  {
    return arguments.contains(QStringLiteral("click")) || arguments.contains(QStringLiteral("mousedown"));
  }
  // When the harness last had a button pressed. Qt takes a press within the double-click interval of
  // the one before for a double click wherever it lands, and a user's separate clicks are never one:
  // a press waits until that interval has passed.
  static QElapsedTimer& LastPress()
  {
    static QElapsedTimer last;
    return last;
  }

  static bool RunXdoTool(QStringList const& arguments)
  {
    bool const presses = PressesAButton(arguments);
    if (presses)
      AwaitSinglePress();
    struct TPressed
    {
      bool on;
      ~TPressed()
      {
        if (on)
          LastPress().start();
      }
    } const pressed{presses};
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForFinished(kWaitMs))
    {
      std::printf("xdotool %s did not end within the bound\n", qPrintable(arguments.join(' ')));
      xdotool.kill();
      xdotool.waitForFinished();
      return false;
    }
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
  }

  bool Activate()
  {
    m_window->activateWindow();
    return WaitFor([this] { return QApplication::activeWindow() == m_window; });
  }

  // The user waits until the files are read (their peaks built, which a file's view may start only
  // when it first shows): until then a file is busy and an edit is refused with a message.
  static bool WaitUntilFilesRead()
  {
    return WaitFor(
        []
        {
          for (TDocument* const document : GetProject().GetDocuments())
            if (auto const* const audio = qobject_cast<TAudioObject const*>(document);
                audio && audio->IsBeingProcessed())
              return false;
          return true;
        });
  }

  // "varnelo a.wav b.wav": opens the files as the program's command line does and waits for a tab
  // group holding all of them; the user then works in the current tab (its group becomes active and
  // the tab's view has the focus), by default once the files are read. Answers the group, or null
  // when the files never showed.
  TFileTabGroup* OpenFiles(QStringList const& paths, bool untilRead = true)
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
    bool const ready = !untilRead || WaitUntilFilesRead();
    if (!shown || !ready || !Activate())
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
  // The first key the main window's own registry binds to the command, as the user presses it; false
  // when the command has no key.
  bool PressKeyOf(char const* command) const
  {
    QAction* const action = m_window->GetActionRegistry().GetAction(command);
    if (!action || action->shortcut().isEmpty())
      return false;
    int const combined = action->shortcut()[0];
    Press(combined & ~int(Qt::KeyboardModifierMask),
          Qt::KeyboardModifiers(combined & int(Qt::KeyboardModifierMask)));
    return true;
  }
  // Text as a user types it, into the focus widget.
  void Type(QString const& text) const
  {
    QWidget* const target = QApplication::focusWidget() ? QApplication::focusWidget() : m_window;
    QTest::keyClicks(target, text);
  }

  // Whether a press now would make a double click of the harness's last press.
  static bool PressWouldBeADoubleClick()
  {
    return LastPress().isValid() && LastPress().elapsed() <= QApplication::doubleClickInterval() + 50;
  }
  // Waits until a press would be a click of its own; a test that aims a raw gesture (Xdo) waits
  // before it takes the positions, so that nothing moves between aiming and pressing.
  // Prints why a gesture did not start; false.
  static bool Says(char const* why)
  {
    std::printf("%s\n", why);
    std::fflush(stdout);
    return false;
  }
  static bool AwaitSinglePress()
  {
    return ProcessUntil([] { return !PressWouldBeADoubleClick(); }, kWaitMs);
  }
  // The user aims at a widget once it stays where it is: a page that lays itself out again after it
  // shows moves its controls away from under a pointer aimed at once. False when it never settles.
  static bool IsStill(QWidget const* widget)
  {
    // The events run while it waits: a widget deleted meanwhile ends the wait.
    QPointer<QWidget const> const guard(widget);
    if (!guard)
      return false;
    QRect seen;
    QElapsedTimer sameSince;
    int moves = 0;
    bool const still = ProcessUntil(
        [&]
        {
          if (!guard)
            return true;
          QRect const now(widget->mapToGlobal(QPoint()), widget->size());
          if (now != seen || !sameSince.isValid())
          {
            seen = now;
            sameSince.start();
            ++moves;
          }
          return sameSince.elapsed() >= 60;
        },
        kWaitMs);
    if (!still)
      std::printf("%s moved %d times, last at %d,%d %dx%d\n", widget->metaObject()->className(), moves,
                  seen.x(), seen.y(), seen.width(), seen.height());
    return still && guard;
  }
  // What the user sees at a point of the widget (its middle by default) is the widget itself or one
  // of its children: shown, and covered by nothing else.
  static bool IsSeenAt(QWidget const* widget, QPoint at = QPoint(-1, -1))
  {
    if (!widget || !widget->isVisible())
      return false;
    QPoint const local = at.x() < 0 ? widget->rect().center() : at;
    QWidget const* const top = QApplication::widgetAt(widget->mapToGlobal(local));
    return top && (top == widget || widget->isAncestorOf(top));
  }
  // The real mouse (xdotool through the X server) clicks (clicks times) a point of the widget (its
  // middle by default), once the user sees the widget there; false when it is covered or xdotool
  // failed.
  static bool ClickWithMouse(QWidget const* widget, QPoint at = QPoint(-1, -1), int clicks = 1)
  {
    if (!AwaitSinglePress() || !IsStill(widget) || !IsSeenAt(widget, at))
      return false;
    return RunXdoTool(ClickOn(widget, at, clicks));
  }
  // The real mouse drags (left button) from one point of the widget to another through their middle,
  // once the user sees the widget at the first; false when it is covered or xdotool failed.
  static bool DragWithMouse(QWidget const* widget, QPoint from, QPoint to)
  {
    if (!AwaitSinglePress())
      return Says("the last press stays a double click's first");
    if (!IsStill(widget))
      return Says("the widget never stays where it is");
    if (!IsSeenAt(widget, from))
      return Says("the widget is not seen at the drag's start");
    QPoint const a = widget->mapToGlobal(from);
    QPoint const b = widget->mapToGlobal(to);
    QPoint const middle = (a + b) / 2;
    return RunXdoTool({"mousemove", "--sync", QString::number(a.x()), QString::number(a.y()), "mousedown",
                       "1", "mousemove", "--sync", QString::number(middle.x()), QString::number(middle.y()),
                       "mousemove", "--sync", QString::number(b.x()), QString::number(b.y()), "mouseup",
                       "1"});
  }
  // The shown button of that text inside the widget (the first found), or null.
  template<typename TButton = QAbstractButton>
  static TButton* ShownButton(QWidget const* within, QString const& text)
  {
    for (TButton* const button : within->findChildren<TButton*>())
      if (button->isVisible() && button->text() == text)
        return button;
    return nullptr;
  }
  // A backstage page or navigator entry of that text, clicked where its text begins once it stands
  // still.
  static bool ClickBackstageEntry(QWidget const* backstage, QString const& text)
  {
    QToolButton* button = nullptr;
    return WaitFor(
               [&]
               {
                 button = ShownButton<QToolButton>(backstage, text);
                 return button && IsStill(button);
               }) &&
           ClickWithMouse(button, QPoint(12, button->height() / 2));
  }
  // Whether a tab of that text is the current one of a tab group the user sees.
  bool IsTabInFront(QString const& text) const
  {
    for (TFileTabGroup const* const tabs : m_window->GetEditArea()->findChildren<TFileTabGroup*>())
      if (tabs->isVisible() && tabs->currentIndex() >= 0 && tabs->tabText(tabs->currentIndex()) == text)
        return true;
    return false;
  }

  // A point of a montage clip's rectangle clear of its level envelope's line, which runs through the
  // middle of a clip at full level: a press on the line edits the envelope instead of picking the clip.
  static QPoint OffTheLevelLine(QRect const& clip)
  {
    return {clip.center().x(), clip.top() + clip.height() / 4};
  }

  // 440 Hz sines at 44100 Hz made by sox in the folder, one file per name, the first firstSeconds
  // long and each next one a second longer; empty when sox fails.
  static QStringList SoxSines(QString const& folder, QStringList const& names, int channels, int firstSeconds)
  {
    QStringList paths;
    int seconds = firstSeconds;
    for (QString const& name : names)
    {
      paths << QDir(folder).filePath(name);
      if (QProcess::execute(QStringLiteral("sox"),
                            {"-n", "-r", "44100", "-c", QString::number(channels), "-b", "16", paths.last(),
                             "synth", QString::number(seconds++), "sine", "440"}) != 0)
        return {};
    }
    return paths;
  }
  // A montage of two stereo tracks at 44100 Hz and nothing on them, written at the path as the program
  // writes it; false when it cannot be.
  static bool SaveTwoTrackMontage(QString const& path, QString const& title)
  {
    TSamplePattern pattern(EFormatInt16, 2, true, 44100);
    pattern.SetNumChannels(2, 0, 0);
    TMontage montage(pattern, 0, title);
    int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
    TFileName name(path);
    TSaveMode mode(1);
    return montage.InsertNewTrack(1, 2, 0, dispatching) &&
           montage.SaveToFile(nullptr, nullptr, name, mode, QString());
  }
  // A widget of the ribbon's band scrolled into the band's view with its arrows, clicked by the real
  // mouse, as a user brings in a panel the band cannot show whole; false when the arrows cannot.
  static bool ScrollIntoRibbonBand(QWidget const* widget)
  {
    TRibbonBand* band = nullptr;
    for (QWidget* up = widget ? widget->parentWidget() : nullptr; up && !band; up = up->parentWidget())
      band = qobject_cast<TRibbonBand*>(up);
    if (!band)
      return false;
    for (int clicks = 0; clicks < 30; ++clicks)
    {
      // The band lays itself out after a change: what its view shows is judged once it has.
      if (!IsStill(test_support::RibbonBandViewport(band)))
        return false;
      QRect const place(widget->mapTo(test_support::RibbonBandViewport(band), QPoint(0, 0)), widget->size());
      if (test_support::RibbonBandViewport(band)->rect().contains(place))
        return true;
      QToolButton* const arrow = place.left() < 0 ? band->LeftArrow() : band->RightArrow();
      int const before = test_support::RibbonBandScroll(band, band->LeftArrow());
      // Each click a few pixels from the last: xdotool's synced move waits for a motion that a
      // pointer already in place never makes.
      static int alternate = 0;
      QPoint const at(arrow->width() / 2, arrow->height() / 2 + (++alternate % 2 ? 4 : -4));
      if (!arrow->isVisible() || !arrow->isEnabled() || !ClickWithMouse(arrow, at) ||
          !WaitFor([band, before]
                   { return test_support::RibbonBandScroll(band, band->LeftArrow()) != before; }))
        return false;
    }
    return false;
  }
  // A widget inside a scroll area brought into its view by clicks of the real mouse on the scroll
  // bars' page areas, as a user scrolls to a part the window is too small for; true when it is
  // whole in view (also when it is in no scroll area), false when the bars cannot bring it.
  static bool ScrollIntoView(QWidget const* widget)
  {
    QAbstractScrollArea* area = nullptr;
    for (QWidget* up = widget ? widget->parentWidget() : nullptr; up && !area; up = up->parentWidget())
      if (auto* const candidate = qobject_cast<QAbstractScrollArea*>(up))
        if (candidate->viewport()->isAncestorOf(widget))
          area = candidate;
    if (!area)
      return widget != nullptr;
    for (int clicks = 0; clicks < 40; ++clicks)
    {
      QRect const place(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
      QRect const view = area->viewport()->rect();
      bool const sideways = place.left() < view.left() || place.right() > view.right();
      if (!sideways && place.top() >= view.top() && place.bottom() <= view.bottom())
        return true;
      QScrollBar* const bar = sideways ? area->horizontalScrollBar() : area->verticalScrollBar();
      bool const forward = sideways ? place.right() > view.right() : place.bottom() > view.bottom();
      int const before = bar->value();
      // The page area between the handle and the bar's end: the bar's own arrows take its ends.
      int const length = sideways ? bar->width() : bar->height();
      int const thickness = sideways ? bar->height() : bar->width();
      int const along = forward ? length - thickness - 3 : thickness + 3;
      // Each click a few pixels from the last, as in ScrollIntoRibbonBand.
      static int alternate = 0;
      int const across = thickness / 2 + (++alternate % 2 ? 1 : -1);
      QPoint const at = sideways ? QPoint(along, across) : QPoint(across, along);
      if (!bar->isVisible() || !ClickWithMouse(bar, at) ||
          !WaitFor([bar, before] { return bar->value() != before; }))
        return false;
    }
    return false;
  }
  // Clicks the tab of that text in the window's shown tab bars with the mouse, as a user does, and
  // waits until it is in front; false when no shown tab bar has it.
  static bool BringTabToFront(QWidget& window, QString const& text)
  {
    for (QTabBar* const bar : window.findChildren<QTabBar*>())
      if (bar->isVisible())
        for (int i = 0; i < bar->count(); ++i)
          if (bar->tabText(i) == text)
            return ClickWithMouse(bar, bar->tabRect(i).center()) &&
                   WaitFor([bar, i] { return bar->currentIndex() == i; });
    return false;
  }
  // The line editor a table's cell editing opened, or null.
  static QLineEdit* ShownCellEditor(QAbstractItemView const* table)
  {
    for (QLineEdit* const editor : table->viewport()->findChildren<QLineEdit*>())
      if (editor->isVisible())
        return editor;
    return nullptr;
  }
  // The open documents of the class (montages, audio files), in the project's order.
  template<typename TDocumentClass> static QList<TDocumentClass*> DocumentsOf()
  {
    QList<TDocumentClass*> found;
    for (TDocument* const document : GetProject().GetDocuments())
      if (auto* const typed = qobject_cast<TDocumentClass*>(document))
        found << typed;
    return found;
  }
  // The last open document of the class, or null.
  template<typename TDocumentClass> static TDocumentClass* LastDocumentOf()
  {
    QList<TDocumentClass*> const found = DocumentsOf<TDocumentClass>();
    return found.isEmpty() ? nullptr : found.last();
  }

  // The open document of the class whose first file has that name ("take.wav"), or null.
  template<typename TDocumentClass> static TDocumentClass* DocumentNamed(QString const& title)
  {
    for (TDocumentClass* const document : DocumentsOf<TDocumentClass>())
      if (document->GetFileName(0).GetTitleQ() == title)
        return document;
    return nullptr;
  }

  // The File button clicked by the real mouse; true once the backstage shows (or went) as asked.
  bool ClickFileButton(bool shows) const
  {
    return ClickWithMouse(m_window->GetRibbon()->GetMainButton()) &&
           WaitFor([&] { return m_window->GetBackstageView()->isVisible() == shows; });
  }

  // One step of the X server's own mouse and keyboard (xdotool): input gives xdotool's arguments when
  // the step begins ("mousemove ..", "key Return", "type .."; none for a step that only waits), and
  // the step ends once the program has reached what reached says.
  struct TStep
  {
    std::function<QStringList()> input;
    std::function<bool()> reached;
  };

  // Ctrl+N, then the New page's folder of the kind ("AudioMontage") clicked where the user sees it.
  static std::vector<TStep> ShowNewPageFolder(QWidget const* page, TNavigatorMenu* navigator,
                                              QByteArray const& kind)
  {
    return {{[] {
               return QStringList{"key", "ctrl+n"};
             },
             [page] { return page->isVisible(); }},
            {[navigator, kind] { return ClickOn(navigator->ButtonOf(navigator->FindFolderAction(kind))); },
             [navigator, kind] { return navigator->GetActiveFolder() == kind; }}};
  }

  static bool HasXdoTool() { return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(); }
  // Runs xdotool with the arguments; true when it succeeded.
  static bool Xdo(QStringList const& arguments) { return RunXdoTool(arguments); }
  // xdotool's arguments that move the mouse onto a point of the widget and wait until it is there.
  static QStringList MouseMoveTo(QWidget const* widget, QPoint at)
  {
    QPoint const global = widget->mapToGlobal(at);
    return {"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())};
  }

  // Runs the steps one after another from the event loop, so that they go on while a menu or a
  // modal dialog runs a loop of its own; true when every step was reached within the bound. A step
  // not reached in time closes the menu or dialog that may hold the loop, so that the test goes on.
  static bool RunSteps(std::vector<TStep> const& steps)
  {
    size_t next = 0;
    bool failed = false;
    bool waiting = false;
    QDeadlineTimer stepEnd;
    QProcess xdotool;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(
        &timer, &QTimer::timeout,
        [&]
        {
          if (failed)
            return;
          if (waiting)
          {
            if (stepEnd.hasExpired())
            {
              failed = true;
              for (QWidget* held : {QApplication::activePopupWidget(), QApplication::activeModalWidget()})
                if (held)
                  held->close();
              return;
            }
            if (xdotool.state() != QProcess::NotRunning || !steps[next].reached())
              return;
            waiting = false;
            ++next;
          }
          stepEnd.setRemainingTime(kWaitMs);
          if (next >= steps.size())
            return;
          QStringList const arguments = steps[next].input ? steps[next].input() : QStringList();
          if (steps[next].input && arguments.isEmpty())
            failed = true;
          else if (!arguments.isEmpty())
          {
            // A press too soon after the last one waits for a later tick.
            if (PressesAButton(arguments) && PressWouldBeADoubleClick())
              return;
            xdotool.start(QStringLiteral("xdotool"), arguments);
            if (PressesAButton(arguments))
              LastPress().start();
          }
          waiting = !failed;
        });
    timer.start();
    // Each step has its own bound; this one only ends a run whose loop is held elsewhere.
    bool const done =
        ProcessUntil([&] { return failed || next >= steps.size(); }, kWaitMs * int(steps.size() + 1)) &&
        !failed;
    timer.stop();
    xdotool.waitForFinished(kWaitMs);
    if (!done)
      std::printf("user steps: stopped at step %d of %d\n", int(next) + 1, int(steps.size()));
    return done;
  }

  // xdotool's arguments for clicks (a double-click: 2) at a point of a widget the user sees (its
  // centre by default); none while it is hidden.
  static QStringList ClickOn(QWidget const* widget, QPoint point = QPoint(-1, -1), int clicks = 1)
  {
    if (!widget || !widget->isVisible())
      return {};
    QPoint const at = widget->mapToGlobal(point.x() < 0 ? widget->rect().center() : point);
    return {"mousemove", "--sync",   QString::number(at.x()), QString::number(at.y()),
            "click",     "--repeat", QString::number(clicks), "--delay",
            "30",        "1"};
  }

  // Ctrl+F9 until the Master Section tool window shows, its first slot row seen: where the layout
  // shows it at start, the first press hides it and the second shows it again.
  bool ShowMasterSection()
  {
    auto const shown = []
    {
      MasterSection::TWindow* const window = MasterSection::TWindow::Instance();
      return window && window->isVisible();
    };
    int status = 0;
    Window().GetWindowManager().GetTabPanelVisibilityStatus("MasterSectionWindow", &status, nullptr);
    if (status == TWindowManager::EVisibilityFront || status == TWindowManager::EVisibilityCovered)
    {
      Press(Qt::Key_F9, Qt::ControlModifier);
      if (!WaitFor([&shown] { return !shown(); }))
        return false;
    }
    Press(Qt::Key_F9, Qt::ControlModifier);
    if (!WaitFor(shown))
      return false;
    MasterSection::TWindow* const window = MasterSection::TWindow::Instance();
    return WaitFor(
        [window]
        {
          return IsSeenAt(
              window->findChild<MasterSection::TFrame*>()->RowOfSlot(0)->findChild<QLabel*>("NameLabel"));
        });
  }

  // The visible entry with that data in the menu or its sub-menus; holder receives the menu it lies in.
  static QAction* MenuEntryWithData(QMenu* menu, QByteArray const& data, QMenu** holder = nullptr)
  {
    for (QAction* action : menu ? menu->actions() : QList<QAction*>())
    {
      if (!action->isVisible())
        continue;
      if (QMenu* const sub = action->menu())
      {
        if (QAction* const found = MenuEntryWithData(sub, data, holder))
          return found;
      }
      else if (action->data().toByteArray() == data)
      {
        if (holder)
          *holder = menu;
        return action;
      }
    }
    return nullptr;
  }

  // Choosing the entry with that data from the open menu with the keys, as a user does: Right opens
  // each folder on the way to it, Return chooses it; chosen says when the program has taken it.
  static std::vector<TStep> ChooseInOpenMenu(QByteArray const& data, std::function<bool()> const& chosen)
  {
    struct TWalk
    {
      bool returned = false;
      QWidget* from = nullptr;
    };
    auto walk = std::make_shared<TWalk>();
    TStep const step{[data, walk]() -> QStringList
                     {
                       if (walk->returned)
                         return {"sleep", "0"};
                       QMenu* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                       QMenu* holder = nullptr;
                       QAction* const entry = MenuEntryWithData(menu, data, &holder);
                       if (!entry)
                         return {};
                       walk->from = menu;
                       if (holder == menu)
                       {
                         menu->setActiveAction(entry);
                         walk->returned = true;
                         return {"key", "Return"};
                       }
                       for (QAction* action : menu->actions())
                         if (action->isVisible() && action->menu() && MenuEntryWithData(action->menu(), data))
                         {
                           menu->setActiveAction(action);
                           return {"key", "Right"};
                         }
                       return {};
                     },
                     [walk, chosen]
                     {
                       if (walk->returned)
                         return chosen();
                       QWidget* const open = QApplication::activePopupWidget();
                       return open && open != walk->from;
                     }};
    // A folder in a folder in a folder at most, then the entry.
    return std::vector<TStep>(4, step);
  }

  // Choosing a combo's entry (the one with that user data) with the mouse: a click opens its list, a
  // click on the entry picks it.
  static std::vector<TStep> ChooseInCombo(QComboBox* combo, QVariant const& data)
  {
    // The list takes no release for a double-click interval after it opened (the opening click's).
    auto opened = std::make_shared<QElapsedTimer>();
    TStep const open{[combo] { return ClickOn(combo); },
                     [combo, opened]
                     {
                       if (!combo->view()->isVisible())
                         return false;
                       if (!opened->isValid())
                         opened->start();
                       return opened->elapsed() > QApplication::doubleClickInterval() + 100;
                     }};
    TStep const pick{[combo, data]() -> QStringList
                     {
                       QAbstractItemView* const list = combo->view();
                       QModelIndex const entry =
                           combo->model()->index(combo->findData(data), combo->modelColumn());
                       if (!entry.isValid())
                         return {};
                       list->scrollTo(entry);
                       return ClickOn(list->viewport(), list->visualRect(entry).center());
                     },
                     [combo] { return !combo->view()->isVisible(); }};
    return {open, pick};
  }

  // Replacing the text of the focused line edit (a table's cell editor, say) from the keyboard: all of
  // it selected, the new text typed, Return; the last step ends once committed() holds.
  static std::vector<TStep> ReplaceFocusedText(QString const& text, std::function<bool()> const& committed)
  {
    auto const field = [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); };
    return {{[] {
               return QStringList{"key", "ctrl+a"};
             },
             [field] { return field() && field()->selectedText() == field()->text(); }},
            {[text] {
               return QStringList{"type", "--delay", "20", text};
             },
             [field, text] { return field() && field()->text() == text; }},
            {[] {
               return QStringList{"key", "Return"};
             },
             committed}};
  }

  // The whole screen as the user sees it, kept under the test's working folder.
  static QString Screenshot(QString const& name)
  {
    // What the last events changed is painted first.
    QCoreApplication::processEvents();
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
