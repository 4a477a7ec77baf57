// TSessionBusAhead: opens the process's session bus connection on a thread of its own: the first
// window shown asks for it (the accessibility bridge) and would otherwise wait on the main thread
// while the bus is found. Main thread; the application object outlives it, and the destructor waits
// for that thread. Only the program links QtDBus, so no other process maps it for this.
#pragma once

#include <thread>

class TSessionBusAhead
{
public:
  TSessionBusAhead() = default;
  TSessionBusAhead(TSessionBusAhead const&) = delete;
  TSessionBusAhead& operator=(TSessionBusAhead const&) = delete;
  ~TSessionBusAhead();

  // Once only; later calls do nothing.
  void Start();

private:
  std::thread m_thread;
};
