// What this host answers a VST2 plug-in that calls back: the table every host callback shares (the
// scan's, the checker's, the montage's and, through CB_AudioMasterVstElement, the elements'). The
// values it reads are atomics or the effect's own host record, so it answers on any thread, during the
// effect's creation too, without a lock and without calling back into the plug-in.
#pragma once

#include "platform/tolvarine/Vst2Abi.h"

#include <atomic>
#include <cstdint>

// While true, the capability "shellCategory" is answered yes. True at start.
extern std::atomic<bool> g_answerShellCategory;
// The shell member whose instance is being created, as its decimal id; 0 for none.
extern std::atomic<int64_t> g_currentShellMemberId;

// The number audioMasterGetVendorVersion answers.
constexpr intptr_t kHostVendorVersion = 1000;

// audioMasterVersion 2400; audioMasterCurrentId from g_currentShellMemberId; audioMasterIdle 1 (the
// main thread runs its pending events first); audioMasterGetTime the host record's time information;
// audioMasterGetSampleRate and audioMasterGetBlockSize the rate and block size the host gave the
// plug-in (0 without a host record); audioMasterGetOutputLatency 0; the vendor "Tolvarine", product
// "Varnelo Bavo" and kHostVendorVersion; audioMasterVendorSpecific 1; audioMasterCanDo "sizeWindow"
// and, from g_answerShellCategory, "shellCategory"; audioMasterGetLanguage from the locale; every
// other request 0.
intptr_t Vst2HostCallback(Tolvarine::Vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                          void* ptr, float opt);
