// A fake editor view that also records what the document asks of its main pane's range display.
#pragma once

#include "source/documents/WavePlayRequests.h"
#include "source/documents/support/WaveFixture.h"

class TRangeView : public TFakeView, public IWaveRangeDisplay
{
public:
  using TFakeView::TFakeView;
  void ShowFrameRange(frame_t first, frame_t last, int percent) override
  {
    calls << QStringLiteral("range %1 %2 %3").arg(first).arg(last).arg(percent);
  }
  void SetZoomFactor(double zoom) override { calls << QStringLiteral("zoom %1").arg(zoom); }
  void ScrollToFrame(frame_t frame, bool forced) override { TFakeView::ScrollToFrame(frame, forced); }
  void ShowRange(frame_t first, frame_t last, int mode) override
  {
    calls << QStringLiteral("show %1 %2 %3").arg(first).arg(last).arg(mode);
  }
};
