#include "source/montage/TMontage.h"
#include "source/montage/views/TTrackArea.h"

#include <algorithm>

void TTrackArea::AdaptZoomToWidth(int width)
{
  if (width <= 0 || m_visibleEnd < m_visibleStart)
    return;
  SetRange({m_visibleStart, m_visibleStart + PixelsToLength(width) - 1}, false, true);
}

void TTrackArea::SetInitialRange(frame_t start, frame_t end, int width)
{
  if (width <= 0 || !m_montage)
    return;
  frame_t const rate = std::max<frame_t>(1, m_montage->m_sampleRate);
  if (end - start + 1 < rate / 10)
  {
    start = 0;
    end = std::max<frame_t>(m_montage->GetLengthWithMargin(), 10 * rate) - 1;
  }
  SetRange({start, end}, true, false);
}
