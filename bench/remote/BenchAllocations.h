// The allocation count of the remote benchmarks: every operator new of the process adds one (the
// replacement lives in RemoteEventBench.cpp, once per executable).
#pragma once

#include <atomic>

extern std::atomic<long> g_allocations;
