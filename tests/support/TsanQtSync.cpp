// The Qt lock annotations of ThreadSanitizer builds, once per test executable (see TsanQtSync.h);
// empty in every other build.
#define VARNELO_TSAN_QT_SYNC_DEFINITIONS
#include "support/TsanQtSync.h"
