#include "source/app/SessionBusAhead.h"

#include <QDBusConnection>

TSessionBusAhead::~TSessionBusAhead()
{
  if (m_thread.joinable())
    m_thread.join();
}

void TSessionBusAhead::Start()
{
  if (m_thread.joinable())
    return;
  // Qt keeps the one session bus connection of the process (made or failed) for every later caller.
  m_thread = std::thread([] { QDBusConnection::sessionBus(); });
}
