/*
 * Stores posted MIDI words in a ring and restarts a single-shot timer with each one, so a burst
 * ends in one signal.
 */
#include "platform/ambrel/TMidiCatcher.h"

#include "platform/ambrel/TMidiEvent.h"

TMidiCatcher::TMidiCatcher(QWidget* parent) : QLineEdit(parent)
{
  setReadOnly(true);
  m_pause.setSingleShot(true);
  m_pause.setInterval(kPauseMs);
  connect(&m_pause, &QTimer::timeout, this, &TMidiCatcher::SignalMessagesReceived);
}

TMidiCatcher::~TMidiCatcher() = default;

uint32_t TMidiCatcher::LastMessage(int back) const
{
  if (back >= 0 || -back > m_count)
    return 0;
  // With m_next at 0 and back -1 this gives (0 - 1 + 16) % 16 = 15; adding kKept keeps the index
  // from going negative.
  return m_words[size_t((m_next + back + kKept) % kKept)];
}

void TMidiCatcher::Clear()
{
  m_pause.stop();
  m_count = 0;
  m_next = 0;
  clear();
}

void TMidiCatcher::Catch(uint32_t word)
{
  m_words[size_t(m_next)] = word & 0x00FFFFFFu;
  m_next = (m_next + 1) % kKept;
  if (m_count < kKept)
    ++m_count;
  m_pause.start();
}

bool TMidiCatcher::event(QEvent* e)
{
  if (e->type() == TMidiEvent::Type())
  {
    Catch(static_cast<TMidiEvent*>(e)->GetWord());
    return true;
  }
  return QLineEdit::event(e);
}
