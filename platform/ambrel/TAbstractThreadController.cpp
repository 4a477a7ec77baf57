/*
 * Lets a worker thread be paused, resumed and cancelled from another thread. The worker sleeps in
 * PauseIfRequired on a condition variable; SetPaused and Cancel change an atomic flag and wake it.
 * One mutex guards those changes, both title texts and the document pointer.
 */
#include "platform/ambrel/TAbstractThreadController.h"

#include "platform/ambrel/TDocument.h"

#include <chrono>

TAbstractThreadController::TAbstractThreadController(TDocument* document, QString const& title,
                                                     int visibility, bool option)
    : m_visibility(visibility), m_option(option), m_document(document), m_title(title)
{
}

TAbstractThreadController::~TAbstractThreadController() = default;

void TAbstractThreadController::PauseIfRequired()
{
  std::unique_lock<std::mutex> lock(m_mutex);
  // In slices, so that a lost wake-up never keeps the worker paused for good.
  while (m_paused.load() && !m_cancelled.load())
    m_resumed.wait_for(lock, std::chrono::milliseconds(200));
}

void TAbstractThreadController::SetPaused(bool paused)
{
  {
    // The flag changes under the mutex the worker holds while it tests the flags, so a change
    // cannot slip in between that test and the wait. The notify comes after the lock is released,
    // so the woken worker does not block on it at once.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paused.store(paused);
  }
  m_resumed.notify_all();
}

void TAbstractThreadController::Cancel()
{
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled.store(true);
  }
  m_resumed.notify_all();
}

void TAbstractThreadController::SetExtraTitle(QString const& text)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_extraTitle = text;
}

QString TAbstractThreadController::GetExtraTitle() const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_extraTitle;
}

QString TAbstractThreadController::GetTitle() const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_title;
}

void TAbstractThreadController::SetTitle(QString const& title)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_title = title;
}

TDocument* TAbstractThreadController::GetDocument() const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_document.data();
}
