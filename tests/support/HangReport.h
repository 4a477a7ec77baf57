// A test that hangs is killed by ctest without a word of where it stood. This listener watches each
// test from a thread of its own: one still running after the bound (VARNELO_TEST_HANG_SECONDS, 240 by
// default, below ctest's 300) gets every thread's stack printed by gdb where it is installed, and the
// process ends with a failure, so that the log of a run says where it hung.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

class THangReport : public testing::EmptyTestEventListener
{
public:
  THangReport() : m_bound(BoundFromEnvironment()), m_watcher([this] { Watch(); }) {}

  ~THangReport() override
  {
    {
      std::lock_guard<std::mutex> const lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    m_watcher.join();
  }

  // Installs one report for the whole run; gtest owns it from then on.
  static void Install() { testing::UnitTest::GetInstance()->listeners().Append(new THangReport); }

  void OnTestStart(testing::TestInfo const& test) override
  {
    std::lock_guard<std::mutex> const lock(m_mutex);
    m_name = std::string(test.test_suite_name()) + "." + test.name();
    m_deadline = std::chrono::steady_clock::now() + m_bound;
    m_running = true;
  }

  void OnTestEnd(testing::TestInfo const&) override
  {
    std::lock_guard<std::mutex> const lock(m_mutex);
    m_running = false;
  }

private:
  static std::chrono::seconds BoundFromEnvironment()
  {
    char const* const text = std::getenv("VARNELO_TEST_HANG_SECONDS");
    long const seconds = text ? std::strtol(text, nullptr, 10) : 0;
    return std::chrono::seconds(seconds > 0 ? seconds : 240);
  }

  void Watch()
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop)
    {
      m_wake.wait_for(lock, std::chrono::seconds(1));
      if (m_stop || !m_running || std::chrono::steady_clock::now() < m_deadline)
        continue;
      std::fprintf(stderr, "\n%s still runs after %lld s: the stacks of every thread follow\n",
                   m_name.c_str(), static_cast<long long>(m_bound.count()));
      std::fflush(stderr);
      PrintStacks();
      std::fflush(stdout);
      std::_Exit(3);
    }
  }

  // gdb attaches to this process and prints each thread's stack to this process's output.
  static void PrintStacks()
  {
    std::string const pid = std::to_string(::getpid());
    // Where the kernel lets a process be traced only by its ancestors, this one lets its child in.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    char const* const arguments[] = {
        "gdb", "-p", pid.c_str(), "-batch", "-nx", "-ex", "thread apply all bt 40", nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "gdb", nullptr, nullptr, const_cast<char* const*>(arguments), environ) != 0)
    {
      std::fprintf(stderr, "(gdb is not installed: no stacks)\n");
      return;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
  }

  std::chrono::seconds const m_bound;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::string m_name;
  std::chrono::steady_clock::time_point m_deadline;
  bool m_running = false;
  bool m_stop = false;
  std::thread m_watcher;
};
