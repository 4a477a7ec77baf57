// Makes every write that would take a file beyond a size fail (EFBIG), as a full disk would, for as
// long as the object lives. Process-wide: keep the window short and report results after it ends.
#pragma once

#include <csignal>
#include <sys/resource.h>

class TFileSizeLimit
{
public:
  explicit TFileSizeLimit(rlim_t bytes)
  {
    m_saved = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    m_active = m_saved && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~TFileSizeLimit()
  {
    if (m_saved)
      ::setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_handler);
  }
  TFileSizeLimit(TFileSizeLimit const&) = delete;
  TFileSizeLimit& operator=(TFileSizeLimit const&) = delete;

  bool IsActive() const { return m_active; }

private:
  rlimit m_old{};
  void (*m_handler)(int) = nullptr;
  bool m_saved = false;
  bool m_active = false;
};
