/*
 * Holds the scroll mode as a process-wide variable, 1 until something changes it.
 */
#include "source/montage/MontageViewOptions.h"

int g_montageScrollMode = 1;
