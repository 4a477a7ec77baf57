// The process-wide recording state, read anywhere without locking; written by the recorder thread only.
#pragma once

#include "core/files/TFileName.h"

#include "source/devices/StreamingServices.h"

// The recording-active and monitor-only flags are g_recorderRunning and g_recorderMonitoringOnly
// (StreamingServices.h): "a recording is in progress" means running and not monitoring only.

// The name of the file being recorded (GetRecordingFileName, empty when none; any thread): set, where
// owner identifies the task that records into it.
void SetRecordedFileName(TFileName const& name, void const* owner);
// Clears it, but only while it is still the owner's (a split may have given it to the next part).
void ClearRecordedFileName(void const* owner);
