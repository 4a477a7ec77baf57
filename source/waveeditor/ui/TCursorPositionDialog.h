// TCursorPositionDialog: asks a cursor position in the units of the main time ruler: the time format
// and metrics come from the parent's time format supplier (the main workspace) when it has one. Modal,
// main thread.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/documents/base/FrameTypes.h"
#include "source/waveeditor/ui/Ui_CursorPosition.h"

class TCursorPositionDialog : public TDialog, public Ui::CursorPosition
{
  Q_OBJECT

public:
  TCursorPositionDialog(QWidget* parent, frame_t position);
  ~TCursorPositionDialog() override;

  void UpdateControls() override {}
  // The field's value as a frame count.
  frame_t GetPosition() const;
};

// Runs the dialog over *position (in: the shown position); on acceptance the chosen frame goes to
// *position and the answer is true.
bool RunCursorPositionDialog(QWidget* parent, frame_t* position);
