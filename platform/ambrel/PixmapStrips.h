// Pictures that hold several frames of one size stacked from top to bottom (the states of a control,
// the frames of a slot): the source rectangle of one frame.
#pragma once

#include <QRect>

class QPixmap;

// Frame index of count: the full width, a count-th of the height; the index is limited to the
// frames there are. A count below 1 means the whole picture.
QRect PixmapSourceRectVert(QPixmap const& pixmap, int count, int index);
