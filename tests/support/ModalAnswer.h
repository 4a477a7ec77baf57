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
// holds a loop is closed, so that the test goes on.
template<class TKind, class F> void AnswerModal(F answer, int boundMs = 20000)
{
  auto* const timer = new QTimer(qApp);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout,
                   [timer, answer, deadline = QDeadlineTimer(boundMs)]
                   {
                     QWidget* const held = std::is_base_of<QMenu, TKind>::value
                                               ? QApplication::activePopupWidget()
                                               : QApplication::activeModalWidget();
                     TKind* const found = HeldModal<TKind>();
                     if (!found && !deadline.hasExpired())
                       return;
                     timer->stop();
                     timer->deleteLater();
                     if (found)
                       answer(found);
                     else
                     {
                       ADD_FAILURE() << "no " << TKind::staticMetaObject.className() << " showed";
                       if (held)
                         held->close();
                     }
                   });
  timer->start();
}

// Answers the next modal dialog of a kind once it is shown and in front, as the user sees it before
// typing into it. A dialog that shows without becoming the active window (the window system handed
// the focus back to another) is activated, as the user's click into it would. Past the bound the
// test fails and the dialog that holds the loop is closed, so that the test goes on instead of hanging.
template<class TKind, class F> void AnswerModalInFront(F answer, int boundMs = 20000)
{
  auto* const timer = new QTimer(qApp);
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout,
                   [timer, answer, deadline = QDeadlineTimer(boundMs)]
                   {
                     TKind* const found = qobject_cast<TKind*>(QApplication::activeModalWidget());
                     bool const shown = found && found->isVisible();
                     if (shown && !found->isActiveWindow())
                       found->activateWindow();
                     bool const inFront = shown && found->isActiveWindow();
                     if (!inFront && !deadline.hasExpired())
                       return;
                     timer->stop();
                     timer->deleteLater();
                     if (inFront)
                       answer(found);
                     else
                     {
                       ADD_FAILURE() << "no " << TKind::staticMetaObject.className() << " came to the front";
                       if (QWidget* const held = QApplication::activeModalWidget())
                         held->close();
                     }
                   });
  timer->start();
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
