/*
 * Keeps a stack of running works and shows one modal dialog for the innermost of them. Show pushes
 * a scope and starts its clock; Advance stores the position, creates the dialog once the delay has
 * passed and runs pending events at intervals; Hide pops the scope and either restores the outer
 * one or deletes the dialog. Each Show therefore needs its Hide. Cancelling interrupts nothing: it
 * sets a flag that Advance reports as false, and the work has to stop by itself.
 */
#include "platform/ambrel/TProgressWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Often enough that the windows follow the pointer and the bar moves smoothly; rarely enough that
// running the events costs the work nothing noticeable.
constexpr int kEventsEveryMs = 30;
constexpr int kBarSteps = 1000;

bool OnMainThread()
{
  // Before the application object exists this is false, so Show, Advance and Hide do nothing.
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

QWidget* OwnerWindow(QObject* parent)
{
  if (auto* const widget = qobject_cast<QWidget*>(parent))
    return widget->window();
  return QApplication::activeWindow();
}
} // namespace

TProgressWindow::TProgressWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_caption(new QLabel(this)), m_bar(new QProgressBar(this)), m_cancel(nullptr)
{
  setObjectName(QStringLiteral("ProgressWindow"));
  setWindowModality(Qt::ApplicationModal);
  m_caption->setObjectName(QStringLiteral("m_caption"));
  // A long caption (a file's path) wraps instead of widening the window past the screen.
  m_caption->setWordWrap(true);
  m_bar->setObjectName(QStringLiteral("m_bar"));
  m_bar->setRange(0, kBarSteps);
  m_bar->setValue(0);
  auto* const buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  m_cancel = buttons->button(QDialogButtonBox::Cancel);
  m_cancel->setObjectName(QStringLiteral("m_cancel"));
  connect(m_cancel, &QPushButton::clicked, this, &TProgressWindow::reject);
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(m_caption);
  layout->addWidget(m_bar);
  layout->addWidget(buttons);
  setMinimumWidth(fontMetrics().averageCharWidth() * 50);
}

void TProgressWindow::SetCaption(QString const& caption)
{
  m_caption->setText(caption);
  setWindowTitle(caption);
}

void TProgressWindow::SetProgress(int64_t position, int64_t total)
{
  // The bar counts in int, so 64-bit sizes are scaled to its 1000 steps: 3 of 4 billion bytes
  // gives 0.75 and step 750. A total of zero or less leaves the bar empty instead of dividing by
  // zero.
  double const fraction = total > 0 ? double(std::clamp<int64_t>(position, 0, total)) / double(total) : 0.0;
  m_bar->setValue(int(fraction * kBarSteps));
}

void TProgressWindow::SetCancellable(bool cancellable)
{
  m_cancellable = cancellable;
  m_cancel->setVisible(cancellable);
}

void TProgressWindow::reject()
{
  // The work closes the window when it has unwound; until then the window stays.
  if (m_cancellable)
  {
    // The mark is not cleared while the window lives, so a cancel during nested work also reaches
    // a cancellable outer scope at its next Advance.
    m_cancelled = true;
    m_cancel->setEnabled(false);
  }
}

void TProgressWindow::closeEvent(QCloseEvent* event)
{
  event->ignore();
  reject();
}

TProgressWindowDisplay::TProgressWindowDisplay() = default;
TProgressWindowDisplay::~TProgressWindowDisplay()
{
  CloseWindow();
}

void TProgressWindowDisplay::CloseWindow()
{
  delete m_window.data();
  m_window = nullptr;
}

namespace
{
int g_delayOverrideMs = -1;
} // namespace

int TProgressWindowDisplay::OverrideDelay(int delayMs)
{
  int const previous = g_delayOverrideMs;
  g_delayOverrideMs = delayMs;
  return previous;
}

void TProgressWindowDisplay::Show(QObject* parent, QString const& text, int64_t total, int delayMs,
                                  bool cancellable)
{
  if (!OnMainThread())
    return;
  // A negative delay is exempt from the override; its window appears at the first Advance, since
  // the elapsed time is never below it.
  if (g_delayOverrideMs >= 0 && delayMs >= 0)
    delayMs = g_delayOverrideMs;
  m_scopes.push_back({parent, text, total, delayMs, cancellable, 0, {}});
  m_scopes.back().started.start();
  // A window already on screen is taken over at once, without waiting for the new scope's delay.
  if (m_window)
  {
    m_window->SetCaption(text);
    m_window->SetCancellable(cancellable);
    m_window->SetProgress(0, total);
  }
}

void TProgressWindowDisplay::ShowWindowFor(TScope const& scope)
{
  m_window = new TProgressWindow(OwnerWindow(scope.parent));
  m_window->SetCaption(scope.text);
  m_window->SetCancellable(scope.cancellable);
  m_window->SetProgress(scope.position, scope.total);
  m_window->show();
  m_window->raise();
  m_window->activateWindow();
}

bool TProgressWindowDisplay::Advance(int64_t position)
{
  if (!OnMainThread() || m_scopes.empty())
    return true;
  TScope& scope = m_scopes.back();
  scope.position = position;
  if (!m_window)
  {
    if (scope.started.elapsed() < scope.delayMs)
      return true;
    ShowWindowFor(scope);
    // Forces the update below to run now, so that the new window gets painted even if the last
    // events ran under 30 ms ago.
    m_sinceEvents.invalidate();
  }
  if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= kEventsEveryMs)
  {
    m_window->SetProgress(position, scope.total);
    // The windows repaint and the user's Cancel arrives; the window is modal, so nothing else of the
    // user's reaches the program meanwhile.
    QCoreApplication::processEvents();
    // Restarted after the events, so the time spent handling them does not count towards the next
    // interval.
    m_sinceEvents.start();
  }
  // The window is tested again because the events may have destroyed it along with its owner.
  return !(m_window && scope.cancellable && m_window->HasCancelled());
}

void TProgressWindowDisplay::Hide()
{
  if (!OnMainThread() || m_scopes.empty())
    return;
  m_scopes.pop_back();
  if (m_scopes.empty())
  {
    CloseWindow();
    return;
  }
  if (m_window)
  {
    TScope const& outer = m_scopes.back();
    m_window->SetCaption(outer.text);
    m_window->SetCancellable(outer.cancellable);
    m_window->SetProgress(outer.position, outer.total);
  }
}
