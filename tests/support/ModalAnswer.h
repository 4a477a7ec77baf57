// Answers the next modal dialog or pop-up menu of a kind from the event loop, while the program's own
// loop holds it: the test looks at it and then clicks or keys it as a user would.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

template<class TKind> TKind* HeldModal()
{
  return qobject_cast<TKind*>(std::is_base_of<QMenu, TKind>::value ? QApplication::activePopupWidget()
                                                                   : QApplication::activeModalWidget());
}

// Looks for it every few milliseconds until it shows; past the bound the test fails and whatever
// holds a loop is closed, so that the test goes on. With inFront, a dialog counts once it is shown
// and the active window, as the user sees it before typing into it: one that shows without the focus
// (the window system handed it back to another window) is activated, as the user's click into it
// would.
template<class TKind, class F> void AnswerModal(F answer, int boundMs = 20000, bool inFront = false)
{
  auto* const timer = new QTimer(qApp);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout,
                   [timer, answer, inFront, deadline = QDeadlineTimer(boundMs)]
                   {
                     QWidget* const held = std::is_base_of<QMenu, TKind>::value
                                               ? QApplication::activePopupWidget()
                                               : QApplication::activeModalWidget();
                     TKind* found = HeldModal<TKind>();
                     if (found && inFront && (!found->isVisible() || !found->isActiveWindow()))
                     {
                       if (found->isVisible())
                         found->activateWindow();
                       found = nullptr;
                     }
                     if (!found && !deadline.hasExpired())
                       return;
                     timer->stop();
                     timer->deleteLater();
                     if (found)
                       answer(found);
                     else
                     {
                       ADD_FAILURE() << "no " << TKind::staticMetaObject.className()
                                     << (inFront ? " came to the front" : " showed");
                       if (held)
                         held->close();
                     }
                   });
  timer->start();
}

// A modal dialog answered once it is shown in front (see AnswerModal).
template<class TKind, class F> void AnswerModalInFront(F answer, int boundMs = 20000)
{
  AnswerModal<TKind>(answer, boundMs, true);
}

// Answers every one of that kind that shows while it lives, once each time it shows; for fixtures
// whose code under test may or may not ask.
template<class TKind> class TModalAnswerer
{
public:
  explicit TModalAnswerer(std::function<void(TKind*)> answer) : answer(std::move(answer))
  {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout,
                     [this]
                     {
                       TKind* const found = HeldModal<TKind>();
                       if (found != m_answered)
                         m_answered = nullptr;
                       if (!found || found == m_answered)
                         return;
                       m_answered = found;
                       ++asked;
                       this->answer(found);
                     });
    m_timer.start();
  }
  std::function<void(TKind*)> answer;
  // How many times one showed.
  int asked = 0;

private:
  QTimer m_timer;
  QPointer<TKind> m_answered;
};
