// TWaveView: the editor window of an audio file document. It answers what the document asks of its
// editor (IAudioEditorPane). Main thread only. The panes are not built yet: the view keeps a scroll
// position and a zoom of one frame per pixel, and its memento is empty.
#pragma once

#include "source/documents/AudioEditorPane.h"
#include "source/documents/TPlaybackRequest.h"
#include "source/montage/views/TAudioObjectWidget.h"

class TWave;

class TWaveView : public TAudioObjectWidget, public IAudioEditorPane
{
  Q_OBJECT

public:
  explicit TWaveView(TWave* document, QWidget* parent = nullptr);
  ~TWaveView() override;

  // IAudioEditorPane
  void EnsureFrameVisible(frame_t frame, int mode) override;
  void ScrollToFrame(frame_t frame, bool forced) override;
  frame_t PixelsToFrames(int pixels) const override;
  bool IsViewVisible() const override;
  frame_t TakePendingScrollFrame() override;
  void MoveCursorRemotely(int direction, int mode, double magnitude) override;
  TTimeRulerFormat GetTimeRulerFormat() const override;
  QString FormatPosition(frame_t frame) const override;
  QByteArray GetViewMemento() const override;

  frame_t GetScrollFrame() const { return m_scrollFrame; }
  void SetPendingScrollFrame(frame_t frame) { m_pendingScrollFrame = frame; }

public slots:
  // Plays the document with the range options and answers the key of what plays; with the play
  // actions' query hint it only answers that key. Empty when there is nothing to play.
  QString _Play(QString hint, EPlayRangeOptions options);

private:
  frame_t m_scrollFrame = 0;
  frame_t m_pendingScrollFrame = -1;
};
