// TAudioEditingTracker: the claim by which an editing gesture of a view owns the transport while it
// plays; the gesture carries it as a base. TPlaybackHints: what the transport bar hands the views to
// draw (the playback range and the anchor). Main thread only.
#pragma once

#include <QPointer>

#include <cstdint>

class QWidget;
class TTransportBar;

class TAudioEditingTracker
{
public:
  // When widget is a main window with a transport bar, the claim becomes the bar's current one.
  TAudioEditingTracker(QWidget* widget, int32_t first, int32_t second, int32_t third);
  TAudioEditingTracker(TAudioEditingTracker const&) = delete;
  TAudioEditingTracker& operator=(TAudioEditingTracker const&) = delete;
  // Gives up the bar's claim when it is still this one.
  ~TAudioEditingTracker();

  // When this is the bar's claim: stops playback started for the transport (play states 2 to 4),
  // then clears the play state and the claim.
  void Stop();
  // The bar's play state while this is its claim (2 while it plays for this gesture), else 0.
  int32_t GetState() const;

  int32_t m_values[3];

private:
  QPointer<TTransportBar> m_bar;
};

struct TPlaybackHints
{
  enum : int
  {
    ECopyRange = 0x1,
    ECopyAnchor = 0x2
  };

  // The parts of source the mask names; the final word always.
  void Copy(TPlaybackHints const& source, int partMask);

  int64_t rangeStart = 0;
  int64_t rangeEnd = -1;
  int64_t rangeExtra[2] = {0, 0};
  int64_t anchorPosition = -1;
  int64_t anchorExtra[2] = {0, 0};
  int32_t finalWord = 0;
};
