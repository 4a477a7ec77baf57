/*
 * Gives the reference pitch its storage and its starting value.
 */
#include "source/preferences/A3Pitch.h"

double g_a3Pitch = 440.0;
