#include "source/documents/MontageDeletion.h"

int g_montageDeletionCount = 0;
