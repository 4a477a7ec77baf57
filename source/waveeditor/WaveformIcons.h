// The icons the waveform painters draw, looked up through functions the application installs: one
// pixmap per marker type (0-16), normal and locked, and five envelope point icons (plain, plain of
// the active envelope, flag 8, flags 6, flags 6 of the active envelope). Without them no icon is
// drawn. Main thread.
#pragma once

#include <QIcon>
#include <QPixmap>

struct TWaveformIconSource
{
  QPixmap (*markerPixmap)(int type, bool locked) = nullptr;
  QIcon (*envelopePointIcon)(int index) = nullptr;
};

void SetWaveformIconSource(TWaveformIconSource const& source);
// A null pixmap for a type outside 0-16 or without a source.
QPixmap WaveformMarkerPixmap(int type, bool locked);
QIcon WaveformEnvelopeIcon(int index);
