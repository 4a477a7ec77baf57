// Reading memory-mapped file data safely. A mapped file that shrinks under its map (another program
// truncates it) turns every access to the lost pages into a bus error that would end the process;
// a read run through RunMappedRead ends early instead and reports it, so the caller can fall back to
// ordinary file reads. The read function must only load and store plain memory: no locks, no
// allocation, no objects whose destructors must run, since a fault leaves it in the middle.
#pragma once

#pragma GCC visibility push(default)

// Runs read(context) on this thread; false when a bus error ended it early. Nested runs are allowed.
// Wait-free after the first call in the process (which installs the handler).
bool RunMappedRead(void (*read)(void* context), void* context);

#pragma GCC visibility pop
