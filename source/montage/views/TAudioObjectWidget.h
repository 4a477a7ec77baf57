// TAudioObjectWidget: the base of the windows that show an audio document (audio file views and
// montage views), on the framework's TView. It knows whether it counts as the active view and looks
// so. Main thread only. Edit cursors are not here yet: a view has no cursor to move.
#pragma once

#include "platform/ambrel/TView.h"

class TAudioObject;

class TAudioObjectWidget : public TView
{
  Q_OBJECT

public:
  explicit TAudioObjectWidget(TAudioObject* document, QWidget* parent = nullptr);
  ~TAudioObjectWidget() override;

  TAudioObject* GetAudioObject() const;

  // Counts the view as the active one (true) or not, and repaints it when that changed.
  void SetActiveView(bool active);
  bool IsActiveView() const { return m_active; }

  // Moves the edit cursor one step in the direction (1 forwards, 2 backwards) at the speed mode and
  // factor. Views have no edit cursor yet: nothing moves.
  void MoveCursorContinuously(int direction, int speedMode, double factor);

private:
  bool m_active = false;
};
