/*
 * Forwards progress to a globally installed display and turns its cancel answer into an exception.
 */
#include "platform/ambrel/TScopedProgressBar.h"

#include "core/runtime/TException.h"

#include <atomic>

namespace
{
std::atomic<TScopedProgressBar::TDisplay*> s_display{nullptr};
}

void TScopedProgressBar::InstallDisplay(TDisplay* display)
{
  s_display.store(display, std::memory_order_release);
}

TScopedProgressBar::TScopedProgressBar(QObject* parent, int64_t total, QString const& text, int cancelPolicy,
                                       int delayMs)
    : m_display(delayMs < 0 ? nullptr : s_display.load(std::memory_order_acquire)),
      m_cancelPolicy(cancelPolicy)
{
  if (m_display)
    m_display->Show(parent, text, total, delayMs, cancelPolicy != 0);
}

TScopedProgressBar::~TScopedProgressBar()
{
  if (m_display)
    m_display->Hide();
}

void TScopedProgressBar::NotifyProgress(int64_t position)
{
  m_position = position;
  // With policy 0 a false answer is ignored.
  if (m_display && !m_display->Advance(position) && m_cancelPolicy != 0)
    throw TException();
}
