// A montage window for a track area that asks it nothing: the benchmarks measure the area alone.
#pragma once

#include "source/montage/views/ITrackAreaWindow.h"

// Requests from the area to scroll, zoom, relayout or update an action end here in empty bodies,
// so none of them feeds back into the area during a measurement. The two queries give fixed
// answers.
class TQuietTrackAreaWindow : public ITrackAreaWindow
{
public:
  void UpdateHorizontalScrollBar(int64_t, int) override {}
  void ResetHorizontalZoomWheel(double, frame_t) override {}
  void BeginNavigationStep(bool, bool) override {}
  void EndNavigationStep() override {}
  void ClickTrackZoomButton(bool) override {}
  void StepVerticalScrollBar(bool) override {}
  void StepVerticalZoomWheel(bool) override {}
  void PageStepHorizontalZoomWheel(bool, int) override {}
  void StepHorizontalScrollBar(bool) override {}
  void EnableHorizontalAutoScroll(QWidget*, QRect const&) override {}
  void DisableHorizontalAutoScroll() override {}
  void SetCornerMinimumHeight(int) override {}
  // Both references must be written, as the caller reads them back; -1 in each stands for no
  // remembered tracks.
  void GetRememberedTracks(int& first, int& count) const override { first = count = -1; }
  void UpdateVerticalScrollBar(int, int, int) override {}
  void RelayoutTrackHeaders() override {}
  void UpdateAction(char const*) override {}
  bool IsCoveredByBackstage() const override { return false; }
};
