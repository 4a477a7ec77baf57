/*
 * The body is empty, so the call changes nothing at any time.
 */
#include "source/workspace/ReopenHandler.h"

void InstallReopenHandler() {}
