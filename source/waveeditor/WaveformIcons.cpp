/*
 * Keeps its own copy of the installed icon functions and forwards lookups to them; an index out of
 * range or an unset function gives a null icon.
 */
#include "source/waveeditor/WaveformIcons.h"

namespace
{
TWaveformIconSource s_source;
}

void SetWaveformIconSource(TWaveformIconSource const& source)
{
  s_source = source;
}

QPixmap WaveformMarkerPixmap(int type, bool locked)
{
  if (type < 0 || type > 16 || !s_source.markerPixmap)
    return QPixmap();
  return s_source.markerPixmap(type, locked);
}

QIcon WaveformEnvelopeIcon(int index)
{
  if (index < 0 || index > 4 || !s_source.envelopePointIcon)
    return QIcon();
  return s_source.envelopePointIcon(index);
}
