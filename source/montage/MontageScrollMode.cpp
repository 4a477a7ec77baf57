/*
 * Gives the shared scroll mode its storage and initial value.
 */
#include "source/montage/MontageScrollMode.h"

int g_montageScrollMode = 1;
