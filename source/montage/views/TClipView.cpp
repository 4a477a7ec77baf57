/*
 * Pads a clip's name for its name box, leaving room when the clip has plug-ins.
 */
#include "source/montage/views/TClipView.h"

#include "source/montage/TClip.h"

QString TClipView::NameText(TClip const& clip)
{
  QString const name = clip.GetDisplayName();
  if (clip.CountPlugins() > 0)
    return QStringLiteral("      ") + name + QLatin1Char(' ');
  return QLatin1Char(' ') + name + QLatin1Char(' ');
}
