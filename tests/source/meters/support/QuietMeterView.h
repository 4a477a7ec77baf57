// A meter view that asks for nothing: for meters measured without a pane.
#pragma once

#include "source/meters/TAbstractAudioMeter.h"

class TQuietView : public IMeterView
{
public:
  void RequestRepaint() override {}
  void ThreadSafeUpdate() override {}
  bool IsLayoutComputed() const override { return true; }
  void MarkLayoutDirty() override {}
};
