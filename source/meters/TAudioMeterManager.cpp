#include "source/meters/TAudioMeterManager.h"

TAudioMeterManager* g_audioMeterManager = nullptr;
