/*
 * Builds the key as path, g_dash and the number in decimal.
 */
#include "source/transport/PlaybackKeys.h"

#include "core/files/TFileName.h"
#include "core/text/QStringUtilities.h"

QString MakePlaybackKey(TFileName const& name, int number)
{
  return name.qString() + g_dash + QString::number(number);
}
