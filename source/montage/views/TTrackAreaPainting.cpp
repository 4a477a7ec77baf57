// The painting of the track area: the cached picture, the rows and clips, the ruler and the cursors.
#include "source/montage/views/TTrackArea.h"

#include <QPaintEvent>
#include <QPainter>

void TTrackArea::paintEvent(QPaintEvent* event)
{
  (void)event;
}

void TTrackArea::DrawTracks(QPainter& painter, QRect const& rect)
{
  (void)painter;
  (void)rect;
}
