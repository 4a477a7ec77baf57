// Installs the application's marker and envelope point icons for the waveform painters.
#include "source/app/TVarneloApplication.h"
#include "source/waveeditor/WaveformIcons.h"

namespace
{
QPixmap MarkerPixmap(int type, bool locked)
{
  // The type indexes both pixmap arrays, so it is checked against their range before either is
  // touched; anything else gives a null pixmap.
  if (!g_varneloApplication || type < 0 || type >= EMarkerTypeCount)
    return QPixmap();
  TApplicationPixmaps const& pixmaps = g_varneloApplication->GetPixmaps();
  return locked ? pixmaps.lockedMarkerPixmaps[type] : pixmaps.markerTypePixmaps[type];
}

QIcon EnvelopePointIcon(int index)
{
  if (!g_varneloApplication)
    return QIcon();
  TApplicationPixmaps const& p = g_varneloApplication->GetPixmaps();
  // The order is the meaning of index: 0 plain, 1 focus, 2 selected, 3 junction, 4 focused
  // junction. The bound below must match the entries.
  QIcon const* const icons[] = {&p.envHandle, &p.envHandleFocus, &p.envHandleSelected, &p.envHandleJunction,
                                &p.envHandleJunctionFocus};
  return index >= 0 && index < 5 ? *icons[index] : QIcon();
}

struct TInstall
{
  TInstall() { SetWaveformIconSource(TWaveformIconSource{&MarkerPixmap, &EnvelopePointIcon}); }
} const s_install;
} // namespace
