/*
 * Defines the single global signaller, constructed during the program's static initialisation.
 */
#include "source/waveeditor/TWaveSignaler.h"

TWaveSignaler g_waveSignaler;
