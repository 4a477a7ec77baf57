// Least form of the Markers tool window until the markers issue builds it: an empty tool panel that
// remembers the marker it was asked to select. Main thread only.
#pragma once

#include "platform/ambrel/TToolPanel.h"

class TMarkersControl : public TToolPanel
{
  Q_OBJECT

public:
  explicit TMarkersControl(QWidget* parent = nullptr);

  // Selects the marker of that unique id in the audio file's or the montage's list.
  void SelectWaveMarkerById(int markerId) { m_selectedWaveMarker = markerId; }
  void SelectMontageMarkerById(int markerId) { m_selectedMontageMarker = markerId; }
  int GetSelectedWaveMarker() const { return m_selectedWaveMarker; }
  int GetSelectedMontageMarker() const { return m_selectedMontageMarker; }

private:
  int m_selectedWaveMarker = 0;
  int m_selectedMontageMarker = 0;
};
