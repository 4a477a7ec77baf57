// TLevelMeter: the level meter behind the level meter pane. Per meter block it measures, for one or two
// channels, the sample peak, runs of clipped samples and a running mean square (the VU value), and for
// a stereo pair the balance between the channels. Measured blocks wait in a short ring until they are
// due on screen; each display tick moves the shown values (falling peak bars, held peaks, the VU level
// with its recent range, the balance marks). Settings come from its own TLevelMeterConfig.
// AnalyseBlock runs on the producing thread and allocates nothing; the rest on the main thread.
#pragma once

#include "source/meters/TAbstractAudioMeter.h"
#include "source/meters/TLevelMeterConfig.h"

#include <cstdint>
#include <vector>

struct TPeakMeterChannel
{
  float maximum = 0;
  float falling = 0;
  float lastPeak = 0;
  float held = 0;
  int32_t holdMs = 0; // time left before the held value is released
  int32_t longestClipRun = 0;
  int32_t clipRun = 0;
  bool holdRestarted = false;
};

struct TVuMeterChannel
{
  double meanSquare = 0, a = 0, b = 0;
  double upper = 0, envA = 0, envB = 0;
  double lower = 0;
  float maximum = 0;
  float level = 0;
  int32_t holdMs = 0;
  bool holdRestarted = false;
};

struct TLevelMeterState
{
  TPeakMeterChannel peak[2];
  TVuMeterChannel vu[2];
  TPeakMeterChannel panPeak[2];
  TVuMeterChannel panVu[2];
  int32_t channelCount = 0;
};

// The result of one analysed block.
struct TLevelMeterFrame
{
  float peak[2] = {0, 0};
  float peakRatio[2] = {0, 0};
  float vuMaximum[2] = {0, 0};
  float vuRatio[2] = {0, 0};
  float vuMinimum[2] = {3.4028235e38f, 3.4028235e38f};
  int64_t position = 0;
};

class TLevelMeter : public TAbstractAudioMeter
{
public:
  // Without a configuration the defaults.
  TLevelMeter(TAudioMeterManager& manager, IMeterView* view, TLevelMeterConfig const* config = nullptr);
  ~TLevelMeter() override;

  void Reset(bool repaint) override;
  void AnalyseBlock(float const* const* channels, int count, int64_t position) override;
  void TakeSnapshot() override;
  double Animate(int elapsedMs) override;
  void ClearPendingFrames() override;

  // Main thread: takes effect at the next reset.
  TLevelMeterConfig& GetConfig() { return m_config; }
  TLevelMeterConfig const& GetConfig() const { return m_config; }
  void SetConfig(TLevelMeterConfig const& config) { m_config = config; }
  // The state a pane paints: the display copy while frozen, else the live state (paint mutex held).
  TLevelMeterState const& GetShownState() const;
  int GetPendingCount() const { return m_pendingCount; }

  // A sample above it, or below -1, is clipped: the float two steps below 1.
  static constexpr float kClipThreshold = 0.99999988f;

private:
  TLevelMeterState m_live;
  TLevelMeterState m_display;
  std::vector<TLevelMeterFrame> m_pending; // sized by Reset, so the analysis never allocates
  int m_pendingCount = 0;
  int m_pendingWrite = 0;
  TLevelMeterConfig m_config;
};
