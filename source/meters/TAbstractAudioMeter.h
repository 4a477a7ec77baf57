// TAbstractAudioMeter: what every meter a TAudioMeterManager feeds is: it measures meter blocks on the
// producing thread, keeps what it measured until it is due on screen, and moves its display state on
// the main thread's ticks. A meter lives in its pane (reached through IMeterView, so the meters stay
// below the user interface); the pane's owner registers it with a manager.
// Locks: the paint mutex is held while the pane paints and while the manager resets the meter; the
// data mutex guards what the producing thread hands over. Neither is held across blocking work.
#pragma once

#include "source/documents/base/TSamplePattern.h"
#include "source/meters/TAudioMeterManager.h"

#include <QRecursiveMutex>

#include <atomic>

// The pane as a meter sees it.
class IMeterView
{
public:
  virtual ~IMeterView() = default;
  // Main thread.
  virtual void RequestRepaint() = 0;
  // Any thread.
  virtual void ThreadSafeUpdate() = 0;
  virtual bool IsLayoutComputed() const = 0;
  virtual void MarkLayoutDirty() = 0;
  // Main thread, at every display tick before the meter moves: the pane follows its window.
  virtual void TrackWindowGeometry() {}
};

class TAbstractAudioMeter
{
public:
  TAbstractAudioMeter(TAudioMeterManager& manager, bool animated, IMeterView* view);
  virtual ~TAbstractAudioMeter();
  TAbstractAudioMeter(TAbstractAudioMeter const&) = delete;
  TAbstractAudioMeter& operator=(TAbstractAudioMeter const&) = delete;

  // Called by the manager with its mutex and this meter's paint mutex held.
  virtual void Reset(bool repaint) = 0;
  // Producing thread: count frames of every channel of the format; null channels end the stream.
  virtual void AnalyseBlock(float const* const* channels, int count, int64_t position) = 0;
  // Main thread: the live state becomes the display copy (a frozen manager shows it).
  virtual void TakeSnapshot() = 0;
  // Main thread: advances the display by the elapsed time; a value that changes whenever anything
  // shown changed.
  virtual double Animate(int elapsedMs) = 0;
  virtual void ClearPendingFrames() = 0;
  void MarkFormatChanged() { m_formatChanged = true; }
  void ClearFormatChanged() { m_formatChanged = false; }

  // Main thread: one display tick (animate, then repaint when something changed).
  void OnTick(int elapsedMs);

  QRecursiveMutex& GetPaintMutex() { return m_paintMutex; }
  QRecursiveMutex& GetDataMutex() { return m_dataMutex; }
  // The manager's format and channels as of the last reset.
  TSamplePattern const& GetFormat() const { return m_format; }
  TMeterChannelList const& GetChannelList() const { return m_channelList; }
  int GetMeteredStream() const { return m_stream; }
  bool IsFormatChanged() const { return m_formatChanged; }

protected:
  // In Reset: takes the manager's format, stream and channel list and asks the pane for a new layout.
  void AdoptManagerFormat();
  // At the end of AnalyseBlock: the next tick repaints.
  void MarkAnalysed() { m_tickCounter.store(0); }

  TAudioMeterManager& m_manager;
  IMeterView* m_view;

private:
  QRecursiveMutex m_paintMutex;
  QRecursiveMutex m_dataMutex;
  TSamplePattern m_format;
  TMeterChannelList m_channelList;
  bool m_formatChanged = false;
  bool m_animated;
  std::atomic<int> m_tickCounter{0};
  double m_lastSignature = 0;
  int m_stream = 0;
};
