// Writing a whole buffer to a descriptor: the one loop behind every write of the file layer.
// Reentrant; the descriptor belongs to the caller.
#pragma once

// Writes n bytes, retrying interrupted and partial writes. *written (when given) receives the bytes
// that reached the file, on failure too. False with errno set on failure; a write that takes
// nothing counts as a full disk (ENOSPC).
bool WriteFully(int fd, void const* data, long long n, long long* written = nullptr);
