/*
 * Holds the switch that ReloadRenderedSequencerFile reads before it refreshes montages.
 */
#include "source/documents/MontageMediaResize.h"

bool g_autoResizeOnResizedMedia = true;
