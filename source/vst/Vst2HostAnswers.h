// What this host answers a VST2 plug-in that calls back while it is created or examined: the host's
// version, the id of the shell member being created and whether shells are welcome. The scan sets the
// two values on its thread before it creates an instance; the callback only reads them.
#pragma once

#include "platform/tolvarine/Vst2Abi.h"

#include <QByteArray>

#include <atomic>

// While true, the capability "shellCategory" is answered yes. True at start.
extern std::atomic<bool> g_answerShellCategory;
// The shell member whose instance is being created, in decimal; empty for none.
extern QByteArray g_currentShellMemberId;

// The least host callback: audioMasterVersion 2400, audioMasterCurrentId from g_currentShellMemberId,
// audioMasterCanDo "shellCategory" from g_answerShellCategory, every other request 0.
intptr_t Vst2HostCallback(Tolvarine::Vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                          void* ptr, float opt);
