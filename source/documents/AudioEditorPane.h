// What an audio document asks of its editor view, without knowing the view: the services of the view's
// main pane, the view's memento, the remote cursor moves and the pending scroll. The editor views
// implement the interface; the documents find it on the framework's views (ViewList.h). The user
// interface installs how the active view is found. Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QByteArray>
#include <QString>

class IMarkerPositionSnap;
class QObject;
class TDocument;
struct TTimeRulerFormat;
struct TWaveControlSnapshot;

class IAudioEditorPane
{
public:
  // Keeps the frame visible: -1 centred, 0 with a margin at the left, 1 with a margin at the right.
  virtual void EnsureFrameVisible(frame_t frame, int mode) = 0;
  virtual void ScrollToFrame(frame_t frame, bool forced) = 0;
  virtual frame_t PixelsToFrames(int pixels) const = 0;
  virtual bool IsViewVisible() const = 0;
  // The frame a scroll waits for (-1 none); taking it clears it.
  virtual frame_t TakePendingScrollFrame() = 0;
  // A remote control moves the cursor: direction 1 forwards, 2 backwards, 0 none.
  virtual void MoveCursorRemotely(int direction, int mode, double magnitude) = 0;
  virtual TTimeRulerFormat GetTimeRulerFormat() const = 0;
  virtual QString FormatPosition(frame_t frame) const = 0;
  // The view's state for the document memento (opaque to the document).
  virtual QByteArray GetViewMemento() const = 0;
  // The main pane's cursor, selection, channels, visible range and vertical zoom; false for a view
  // without a main pane (the default).
  virtual bool GetControlSnapshot(TWaveControlSnapshot& snapshot) const
  {
    (void)snapshot;
    return false;
  }
  // Puts the snapshot's selection, visible range and cursor on the main pane without recording a
  // navigation step; nothing by default.
  virtual void ApplyControlSnapshot(TWaveControlSnapshot const& snapshot) { (void)snapshot; }
  // What adjusts a marker made by hand in this view (its main pane); none by default.
  virtual IMarkerPositionSnap const* GetMarkerPositionSnap() const { return nullptr; }

protected:
  ~IAudioEditorPane() = default;
};

// The editor view interface of the object, or null; as dynamic_cast, faster for the views that
// install their own cast (it answers null for any other object).
IAudioEditorPane* AsEditorPane(QObject* view);
using TEditorPaneCast = IAudioEditorPane* (*)(QObject*);
void SetEditorPaneCast(TEditorPaneCast cast);
// The editor view interface of the document's first view, or null.
IAudioEditorPane* GetFirstEditorPane(TDocument const* document);
bool HasFirstView(TDocument const* document);
// The editor view interface of the active view when it shows the document, or null.
IAudioEditorPane* GetActiveEditorPane(TDocument const* document);
using TActiveViewQuery = QObject* (*)();
void SetActiveViewQuery(TActiveViewQuery query);
