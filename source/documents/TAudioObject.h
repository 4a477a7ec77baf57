// TAudioObject: the document base shared by audio file documents and montages, on the framework's
// TDocument: its sample format, edit cursor, the Master Section use flag, the flag of a temporary copy
// made for a render job, and the notifications it sends its views. Main thread only.
#pragma once

#include "platform/ambrel/TDocument.h"
#include "source/documents/FrameTypes.h"
#include "source/documents/TSamplePattern.h"

#include <QByteArray>

class TAudioObjectWidget;

class TAudioObject : public TDocument, public TSamplePattern
{
  Q_OBJECT

public:
  explicit TAudioObject(TDocManager* manager = nullptr);
  ~TAudioObject() override;

  bool GetUseMasterSection() const { return m_useMasterSection; }
  // When the value changes: stores it, emits SignalUseMasterSection and, while the document is being
  // played, asks the application to stop and play again ("_StopThenPlayAgain", asynchronously), so
  // that playback takes the new route. True when it changed.
  bool SetUseMasterSection(bool use);

  // A temporary copy of a document that a render job works on; deleted when the job ends.
  bool IsRenderCopy() const { return m_isRenderCopy; }
  void SetRenderCopy(bool renderCopy) { m_isRenderCopy = renderCopy; }

  // The edit cursor (frames).
  frame_t GetCursorPosition() const { return m_cursorPosition; }
  void SetCursorPosition(frame_t position) { m_cursorPosition = position; }
  // The playback position while the document is being played, else the edit cursor (frames).
  virtual frame_t GetCurrentPosition() const;
  // Where playback starts again after a restart (-1: none).
  frame_t GetRestartPosition() const { return m_restartPosition; }
  void SetRestartPosition(frame_t position) { m_restartPosition = position; }

  // The framework knows the document's views (its view list); the first one is the main view.
  bool HasView() const;
  // The first view as a TAudioObjectWidget, or null. The view layer installs how a view is recognised
  // (SetMainWidgetCast); without it there is none.
  TAudioObjectWidget* GetMainWidget() const;
  using TMainWidgetCast = TAudioObjectWidget* (*)(QObject* view);
  static void SetMainWidgetCast(TMainWidgetCast cast);
  // Sends the views the notification (SignalViewNotification, which views follow).
  void NotifyViews(int hint, frame_t value = 0, frame_t secondValue = 0);
  // 1003 (playback shown) or 1004 (not shown).
  void NotifyPlayingState(bool shown);
  // 1005 with the position and the second value, or 1006 when the position is negative.
  void NotifyPlaybackPosition(frame_t position, frame_t secondValue);

  // A remote-control parameter of the document's context changed. "CursorForwards" and
  // "CursorBackwards" start (value not 0) or stop (value 0) the application's continuous cursor motion;
  // other names are not handled yet.
  virtual void OnRemoteParameter(QByteArray const& name, double value);

signals:
  void SignalUseMasterSection();
  // hint: 1003 playing state shown, 1004 not shown, 1005 playback position (value) with a second
  // value, 1006 no playback position.
  void SignalViewNotification(int hint, frame_t value, frame_t secondValue);

private:
  frame_t m_cursorPosition = 0;
  frame_t m_restartPosition = -1;
  bool m_useMasterSection = true;
  bool m_isRenderCopy = false;
};
