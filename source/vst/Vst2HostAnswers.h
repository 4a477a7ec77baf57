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

// The number audioMasterGetVendorVersion answers: the program's version as major * 1000 + minor * 100 +
// patch.
extern intptr_t const kHostVendorVersion;
// The block size of montage chains, which their plug-ins are told once opened.
constexpr int32_t kMontageChainBlockSize = 2048;

// audioMasterVersion 2400; audioMasterCurrentId from g_currentShellMemberId; audioMasterIdle 1 (the
// main thread runs its pending events first); audioMasterGetTime the host record's time information;
// audioMasterGetSampleRate and audioMasterGetBlockSize the rate and block size the host gave the
// plug-in (0 without a host record); audioMasterGetOutputLatency 0; the vendor "Tolvarine", product
// "Varnelo Bavo" and kHostVendorVersion; audioMasterVendorSpecific 1; audioMasterCanDo "sizeWindow"
// and, from g_answerShellCategory, "shellCategory"; audioMasterGetLanguage from the locale; every
// other request 0.
intptr_t Vst2HostCallback(Tolvarine::Vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                          void* ptr, float opt);

// The host callback of plug-ins in montage chains (editor contexts 2, 3 and 4), on any thread, also
// while the effect is created: audioMasterPinConnected from the channels the chain connection gave
// the plug-in's montage object (0 for every pin without one); audioMasterGetSampleRate the rate the
// object streams at (44100 without one) and audioMasterGetBlockSize 2048, neither calling back into
// the plug-in (Switch and the stream's preparation send them); audioMasterGetOutputLatency from the
// installed hook (0 without); audioMasterSizeWindow resizes a live editor's window (1), 0 without
// editor; every other request from the shared table.
intptr_t CB_AudioMasterVstMontage(Tolvarine::Vst2::AEffect* effect, int32_t opcode, int32_t index,
                                  intptr_t value, void* ptr, float opt);
// The frames the streaming engine's queued playback buffers hold; installed by who can read them.
// Returns the hook it replaces.
using FnOutputLatencyFrames = int32_t (*)();
FnOutputLatencyFrames SetOutputLatencyHook(FnOutputLatencyFrames frames);
