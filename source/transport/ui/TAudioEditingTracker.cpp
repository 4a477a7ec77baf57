/*
 * Ties an editing gesture to the transport bar by storing this object as the bar's current claim,
 * and compares that claim with itself before stopping, clearing or reading, so a tracker displaced
 * by a newer one leaves the bar alone.
 */
#include "source/transport/ui/TAudioEditingTracker.h"

#include "source/transport/Playback.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/workspace/TMainWorkspace.h"

TAudioEditingTracker::TAudioEditingTracker(QWidget* widget, int32_t first, int32_t second, int32_t third)
    : m_values{first, second, third}
{
  // For a widget other than the main workspace m_bar stays null, which makes Stop do nothing and
  // GetState return 0.
  if (widget && widget == GetMainWorkspace())
    m_bar = FindTransportBar(widget);
  if (m_bar)
    m_bar->SetCurrentClaim(this);
}

TAudioEditingTracker::~TAudioEditingTracker()
{
  if (m_bar && m_bar->GetCurrentClaim() == this)
    m_bar->SetCurrentClaim(nullptr);
  m_bar.clear();
}

void TAudioEditingTracker::Stop()
{
  if (!m_bar || m_bar->GetCurrentClaim() != this)
    return;
  int const state = m_bar->GetPlayState();
  if (state >= 2 && state <= 4)
    StopPlayback();
  m_bar->SetPlayState(0);
  m_bar->SetCurrentClaim(nullptr);
}

int32_t TAudioEditingTracker::GetState() const
{
  return m_bar && m_bar->GetCurrentClaim() == this ? m_bar->GetPlayState() : 0;
}

void TPlaybackHints::Copy(TPlaybackHints const& source, int partMask)
{
  // Parts outside the mask keep their old values.
  if (partMask & ECopyRange)
  {
    rangeStart = source.rangeStart;
    rangeEnd = source.rangeEnd;
    rangeExtra[0] = source.rangeExtra[0];
    rangeExtra[1] = source.rangeExtra[1];
  }
  if (partMask & ECopyAnchor)
  {
    anchorPosition = source.anchorPosition;
    anchorExtra[0] = source.anchorExtra[0];
    anchorExtra[1] = source.anchorExtra[1];
  }
  finalWord = source.finalWord;
}
