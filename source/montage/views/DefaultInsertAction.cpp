/*
 * Holds the one shared value; it starts with nothing pending.
 */
#include "source/montage/views/DefaultInsertAction.h"

int g_montageDefaultInsertAction = 0;
