// What a test asks of the TestGain module's editor view, through its controller: the answers of the
// views it makes (and of the current one) and resize requests the view makes of its frame. The view
// logs every call it receives as "view.<call>:<arguments>" (TestPluginLog.h). Main thread.
#pragma once

#include "platform/tolvarine/Vst3Interfaces.h"

namespace Tolvarine
{
class ITestViewControl : public FUnknown
{
public:
  // What getSize answers (at first {0, 0, 400, 300} and 0); onSize sets the size it answers.
  virtual void setSizeAnswer(ViewRect rect, tresult result) = 0;
  // checkSizeConstraint narrows a wider rectangle to this width; 0 leaves every rectangle.
  virtual void setMaximumWidth(int32 width) = 0;
  virtual void setResizable(bool resizable) = 0;
  // Whether the view takes an X11 parent window (at first it does).
  virtual void setTakesX11Window(bool takes) = 0;
  // Whether keys and the wheel are handled (answered 0; at first they are).
  virtual void setHandlesEvents(bool handles) = 0;
  // Whether onSize asks the frame for the size it was given, as views that confirm a size do.
  virtual void setConfirmsOnSize(bool confirms) = 0;
  // The current view asks its frame for the rectangle, on this thread or on a thread of its own;
  // the frame's answer, or kResultFalse without view or frame.
  virtual tresult requestResize(ViewRect rect, bool otherThread) = 0;
  // How often the view's timer and its X11 connection's descriptor ran it since it was attached.
  virtual int32 timerCalls() = 0;
  virtual int32 descriptorCalls() = 0;

  static constexpr FUID iid = MakeFuid(0x54455354, 0x56494557, 0x43545243, 0x00000001);
};
} // namespace Tolvarine
