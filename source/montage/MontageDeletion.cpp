/*
 * Gives one global int its storage, with zero as starting value.
 */
#include "source/montage/MontageDeletion.h"

int g_montageDeletionCount = 0;
