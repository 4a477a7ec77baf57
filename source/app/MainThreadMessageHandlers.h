// The application's handling of its main-thread messages (source/render/MainThreadMessages.h): it
// opens written files, places finished outputs into the documents, bars and frees documents around
// render jobs. The handlers are installed wherever this layer is linked. An open request that arrives
// while another opening is under way waits in the queue of deferred open requests. Main thread only.
#pragma once

#include "core/files/TFileNameList.h" // before Qt's headers

#include <cstdint>

// Deferred open requests, oldest first; the nesting depth of the open handlers; when the last request
// was replayed (GetMacMilliseconds).
extern TFileNameList g_pendingOpenRequests;
extern int g_openWaveFileDepth;
extern uint64_t g_lastOpenReplayTime;

// From the regular tasks: replays the oldest deferred request, once more than kOpenReplayIntervalMs
// have passed since the last replay; the replayed request leaves the Master Section use as it is.
void ReplayDeferredOpenRequest();
// The same on another clock (milliseconds).
void ReplayDeferredOpenRequest(uint64_t (*clock)());
