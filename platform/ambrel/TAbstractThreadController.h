// The base of the controllers that follow a worker thread from the user interface (a render job's
// queue controller among them): the thread it was connected to, the document and title the task list
// shows, and the user's pause and cancel. The worker calls PauseIfRequired and IsCancelled; the main
// thread pauses, resumes, cancels and sets the titles. Every member may be used from any thread.
#pragma once

#include "core/runtime/TThread.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>

class TDocument;

class TAbstractThreadController
{
public:
  TAbstractThreadController() = default;
  // visibility: an EVisibility (0 hidden); option: the task may be paused and cancelled by the user.
  TAbstractThreadController(TDocument* document, QString const& title, int visibility, bool option);
  virtual ~TAbstractThreadController();
  TAbstractThreadController(TAbstractThreadController const&) = delete;
  TAbstractThreadController& operator=(TAbstractThreadController const&) = delete;

  // Remembers the thread's unique id (0 for null).
  virtual void ConnectToThread(TThread* thread) { m_threadId = thread ? int(thread->GetUniqueId()) : 0; }
  int GetConnectedThreadId() const { return m_threadId; }

  // Blocks the worker while the task is paused; returns at once when it is not or once cancelled.
  virtual void PauseIfRequired();
  void SetPaused(bool paused);
  bool IsPaused() const { return m_paused.load(); }
  // Also ends a pause, so that the worker sees the cancel.
  void Cancel();
  bool IsCancelled() const { return m_cancelled.load(); }

  // The text shown after the title (a region's name while it renders).
  void SetExtraTitle(QString const& text);
  QString GetExtraTitle() const;
  QString GetTitle() const;
  void SetTitle(QString const& title);
  TDocument* GetDocument() const;
  bool IsVisible() const { return m_visibility.load() != 0; }
  bool GetOption() const { return m_option; }
  // Frames total of the task and the fraction done (0 to 1); a total of 0 when the task tells none.
  virtual std::pair<int64_t, double> GetProgress() const { return {0, 0.0}; }
  // The task takes its input from the audio device: playback and recording must wait for it.
  virtual bool IsPlaybackAntagonist() const { return false; }

private:
  int m_threadId = 0;
  mutable std::mutex m_mutex;
  std::condition_variable m_resumed;
  std::atomic<bool> m_paused{false};
  std::atomic<bool> m_cancelled{false};
  std::atomic<int> m_visibility{2};
  bool m_option = false;
  QPointer<TDocument> m_document;
  QString m_title;
  QString m_extraTitle;
};
