#include "core/files/DescriptorWrites.h"

#include <cerrno>
#include <unistd.h>

bool WriteFully(int fd, void const* data, long long n, long long* written)
{
  char const* p = static_cast<char const*>(data);
  long long done = 0;
  bool ok = true;
  while (done < n)
  {
    ssize_t const w = ::write(fd, p + done, static_cast<size_t>(n - done));
    if (w < 0)
    {
      if (errno == EINTR)
        continue;
      ok = false;
      break;
    }
    if (w == 0)
    {
      errno = ENOSPC;
      ok = false;
      break;
    }
    done += w;
  }
  if (written)
    *written = done;
  return ok;
}
