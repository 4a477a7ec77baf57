#include "source/montage/views/TMontageSignaler.h"

TMontageSignaler g_montageSignaler;
