/*
 * Checks exceptions as value holders, the thrower's throwing and reporting modes, the per-thread
 * bypass of reports, and the handler for failed allocations. The fixture installs a callback that
 * copies every reported exception into a shared list, so a test can count or compare reports after
 * the exception itself is gone. The list is guarded by a mutex because some tests report from a
 * second thread. Counts start from zero in each fixture test, and the numbers expected later in a
 * test build on the earlier ones. The two handler tests need neither callback nor list and stand
 * outside the fixture.
 */
#include "core/runtime/TException.h"

#include <gtest/gtest.h>

#include <QString>
#include <QThread>

#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{
// What a TException holds, in comparable form; null text pointers stand for absent texts.
struct TSeen
{
  unsigned int code = 0;
  bool hasMessage = false;
  std::u16string message;
  bool hasSecondText = false;
  std::u16string secondText;
};

// Copies the texts into strings of its own, so the result outlives e. The values must stay in the
// field order of TSeen. Both text getters have to return a readable pointer even for an absent
// text, since a std::u16string cannot be built from null.
TSeen Seen(TException const& e)
{
  return {e.GetCode(), e.HasMessage(), e.GetMessage(), e.HasSecondText(), e.GetSecondText()};
}

// A null expectation asks for two things: the Has method says false, and the getter still yields
// an empty string. Passing u"" instead of null would demand a text that is present, so absent
// texts must be given as nullptr.
void ExpectHolds(TException const& e, unsigned int code, char16_t const* message, char16_t const* secondText)
{
  EXPECT_EQ(e.GetCode(), code);
  EXPECT_EQ(e.HasMessage(), message != nullptr);
  EXPECT_EQ(std::u16string(e.GetMessage()), message ? message : u"");
  EXPECT_EQ(e.HasSecondText(), secondText != nullptr);
  EXPECT_EQ(std::u16string(e.GetSecondText()), secondText ? secondText : u"");
}

std::mutex g_reportsMutex;
std::vector<TSeen> g_reports;

// Runs on whichever thread raised the report, hence the lock around the shared list. Every report
// is also expected to arrive with flag set.
void RecordReport(TException const& e, bool flag)
{
  EXPECT_TRUE(flag);
  std::lock_guard<std::mutex> lock(g_reportsMutex);
  g_reports.push_back(Seen(e));
}

size_t ReportCount()
{
  std::lock_guard<std::mutex> lock(g_reportsMutex);
  return g_reports.size();
}

class TExceptionTest : public testing::Test
{
protected:
  // Clears the list before the callback goes in, so leftovers of an earlier test cannot be
  // counted. No lock is needed, as no thread of a test is running yet.
  void SetUp() override
  {
    g_reports.clear();
    SetWarnUserCallback(RecordReport);
  }
  void TearDown() override { SetWarnUserCallback(nullptr); }

  // Reports from a fresh thread that has no bypass of its own; returns how many reports it added.
  static size_t ReportFromOtherThread()
  {
    // The count is taken before the thread starts and again after join(), so the new report is
    // already recorded and the difference is exact, whatever was reported before. The thrower must
    // be in report mode: an exception that leaves a thread's function ends the process.
    size_t const before = ReportCount();
    std::thread([] { TExceptionThrower(true).SetAndThrow(u"from another thread"); }).join();
    return ReportCount() - before;
  }
};

// Null and empty texts both count as absent, and each of the two texts is judged separately: u""
// with u"second" keeps the second alone. Narrow texts are read as UTF-8, so the bytes C3 A9 become
// the single character U+00E9. A code is kept even when no text is.
TEST_F(TExceptionTest, ConstructorsKeepNonEmptyTextsOnly)
{
  struct Case
  {
    char const* name;
    // A factory instead of a finished object, so that each constructor runs inside the loop, under
    // the trace that names its case.
    std::function<TException()> make;
    unsigned int code;
    char16_t const* message;
    char16_t const* secondText;
  } const cases[] = {
      {"default", [] { return TException(); }, 0, nullptr, nullptr},
      {"char", [] { return TException("disk full"); }, 0, u"disk full", nullptr},
      {"char utf-8", [] { return TException("caf\xC3\xA9"); }, 0, u"caf\u00E9", nullptr},
      {"char16", [] { return TException(u"disk full"); }, 0, u"disk full", nullptr},
      {"char code", [] { return TException("bad", 7u); }, 7, u"bad", nullptr},
      {"char16 code", [] { return TException(u"bad", 0xFFFFFFFFu); }, 0xFFFFFFFF, u"bad", nullptr},
      {"char16 two", [] { return TException(u"a", u"b"); }, 0, u"a", u"b"},
      {"char two code", [] { return TException("a", "b", 3u); }, 3, u"a", u"b"},
      {"char16 two code", [] { return TException(u"a", u"b", 4u); }, 4, u"a", u"b"},
      {"empty char", [] { return TException(""); }, 0, nullptr, nullptr},
      {"null char", [] { return TException(static_cast<char const*>(nullptr), 2u); }, 2, nullptr, nullptr},
      {"empty first", [] { return TException(u"", u"second"); }, 0, nullptr, u"second"},
      {"null second", [] { return TException(u"first", nullptr, 5u); }, 5, u"first", nullptr},
      {"empty both", [] { return TException("", "", 6u); }, 6, nullptr, nullptr},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    ExpectHolds(c.make(), c.code, c.message, c.secondText);
  }
}

// Each way of raising, once in throw mode and once in report mode: both must carry the same texts.
TEST_F(TExceptionTest, ThrowModeThrowsAndReportModeHandsOverTheSameException)
{
  struct Case
  {
    char const* name;
    // Takes the thrower by reference, so one and the same call can be run in both modes.
    std::function<void(TExceptionThrower&)> raise;
    unsigned int code;
    char16_t const* message;
    char16_t const* secondText;
  } const cases[] = {
      {"empty", [](TExceptionThrower& t) { t.SetAndThrow(); }, 0, nullptr, nullptr},
      {"copy", [](TExceptionThrower& t) { t.SetAndThrow(TException(u"m", u"s", 9u)); }, 9, u"m", u"s"},
      {"message", [](TExceptionThrower& t) { t.SetAndThrow(u"m"); }, 0, u"m", nullptr},
      {"QString", [](TExceptionThrower& t) { t.SetAndThrow(QString("q\u00E9")); }, 0, u"q\u00E9", nullptr},
      {"message code", [](TExceptionThrower& t) { t.SetAndThrow(u"m", 12u); }, 12, u"m", nullptr},
      {"QString code", [](TExceptionThrower& t) { t.SetAndThrow(QString("q"), 13u); }, 13, u"q", nullptr},
      {"two", [](TExceptionThrower& t) { t.SetAndThrow(u"m", u"s"); }, 0, u"m", u"s"},
      {"two code", [](TExceptionThrower& t) { t.SetAndThrow(u"m", u"s", 14u); }, 14, u"m", u"s"},
      {"QString two code", [](TExceptionThrower& t) { t.SetAndThrow(QString("q"), QString("r"), 15u); }, 15,
       u"q", u"r"},
      {"empty message", [](TExceptionThrower& t) { t.SetAndThrow(u"", u"s", 16u); }, 16, nullptr, u"s"},
      {"null message", [](TExceptionThrower& t) { t.SetAndThrow(static_cast<char16_t const*>(nullptr)); }, 0,
       nullptr, nullptr},
      {"empty QStrings", [](TExceptionThrower& t) { t.SetAndThrow(QString(), QString(""), 17u); }, 17,
       nullptr, nullptr},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TExceptionThrower thrower(false);
    try
    {
      c.raise(thrower);
      ADD_FAILURE() << "nothing thrown";
    }
    catch (TException const& e)
    {
      ExpectHolds(e, c.code, c.message, c.secondText);
    }
    // Throw mode must not reach the callback as well. Zero is right in every round because the
    // list is emptied at the end of the one before.
    EXPECT_EQ(ReportCount(), 0u);

    TExceptionThrower reporter(true);
    EXPECT_NO_THROW(c.raise(reporter));
    // Fatal on purpose: front() on an empty list would be undefined.
    ASSERT_EQ(ReportCount(), 1u);
    TSeen const& r = g_reports.front();
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.hasMessage, c.message != nullptr);
    EXPECT_EQ(r.message, c.message ? c.message : u"");
    EXPECT_EQ(r.hasSecondText, c.secondText != nullptr);
    EXPECT_EQ(r.secondText, c.secondText ? c.secondText : u"");
    // Ends the life of the element r refers to, so this has to stay the last step of the round.
    g_reports.clear();
  }
}

// Without a callback a report is dropped, but report mode still may not throw. The three calls
// cover text with code, no argument, and QString.
TEST_F(TExceptionTest, ReportModeWithoutCallbackReturnsQuietly)
{
  SetWarnUserCallback(nullptr);
  TExceptionThrower reporter(true);
  EXPECT_NO_THROW(reporter.SetAndThrow(u"dropped", 1u));
  EXPECT_NO_THROW(reporter.SetAndThrow());
  EXPECT_NO_THROW(reporter.SetAndThrow(QString("dropped")));
  EXPECT_EQ(ReportCount(), 0u);
}

TEST_F(TExceptionTest, CopiesAndAssignmentsOwnTheirTexts)
{
  TException copy;
  {
    TException original(u"message", u"second", 21u);
    TException constructed(original);
    copy = original;
    ExpectHolds(constructed, 21, u"message", u"second");
  }
  // The original is gone; the copy must still read its own texts.
  ExpectHolds(copy, 21, u"message", u"second");

  // Assigns the object to itself through an alias. An assignment that freed its texts before
  // copying them would lose them here.
  TException& self = copy;
  copy = self;
  ExpectHolds(copy, 21, u"message", u"second");

  // Assignment replaces everything: the old second text must vanish, not linger beside the new
  // message.
  copy = TException(u"only", 3u);
  ExpectHolds(copy, 3, u"only", nullptr);
  copy = TException();
  ExpectHolds(copy, 0, nullptr, nullptr);
}

// The running total is the thread to follow: 0 while suppressed, 1 after the argument-less form, 2
// after the other thread, 3 once the guard has ended, still 3 after the other thread's own bypass,
// and 4 at the end.
TEST_F(TExceptionTest, BypassSuppressesReportsOnItsOwnThreadOnly)
{
  TExceptionThrower reporter(true);
  {
    TBypassExceptionMessages bypass(true);
    reporter.SetAndThrow(u"suppressed");
    reporter.SetAndThrow(u"suppressed", u"too", 2u);
    reporter.SetAndThrow(TException("suppressed"));
    EXPECT_EQ(ReportCount(), 0u);

    // The argument-less form does not look at the bypass list.
    reporter.SetAndThrow();
    EXPECT_EQ(ReportCount(), 1u);

    EXPECT_EQ(ReportFromOtherThread(), 1u);
  }
  reporter.SetAndThrow(u"reported again");
  EXPECT_EQ(ReportCount(), 3u);

  // And the other way round: a bypass on another thread leaves this one alone.
  std::thread(
      [&]
      {
        TBypassExceptionMessages bypass(true);
        TExceptionThrower(true).SetAndThrow(u"suppressed there");
      })
      .join();
  EXPECT_EQ(ReportCount(), 3u);
  reporter.SetAndThrow(u"reported here");
  EXPECT_EQ(ReportCount(), 4u);
}

// A guard built with false neither lists the thread nor, when it ends, takes it off the list. The
// second half proves the latter: outer's suppression survives the end of an inactive guard inside
// it.
TEST_F(TExceptionTest, InactiveBypassChangesNothing)
{
  TExceptionThrower reporter(true);
  {
    TBypassExceptionMessages inactive(false);
    reporter.SetAndThrow(u"reported");
  }
  EXPECT_EQ(ReportCount(), 1u);

  TBypassExceptionMessages outer(true);
  {
    TBypassExceptionMessages inactive(false);
  }
  reporter.SetAndThrow(u"still suppressed");
  EXPECT_EQ(ReportCount(), 1u);
}

// A thread is listed once, so the inner guard's end lifts the outer guard's suppression too.
TEST_F(TExceptionTest, NestedBypassEndsWithTheInnerGuard)
{
  TExceptionThrower reporter(true);
  TBypassExceptionMessages outer(true);
  {
    TBypassExceptionMessages inner(true);
    reporter.SetAndThrow(u"suppressed");
    EXPECT_EQ(ReportCount(), 0u);
  }
  // outer is still alive at this point, yet its suppression is gone.
  reporter.SetAndThrow(u"reported");
  EXPECT_EQ(ReportCount(), 1u);
}

TEST_F(TExceptionTest, RemovingAThreadsBypassEndsItsSuppression)
{
  TExceptionThrower reporter(true);
  TBypassExceptionMessages bypass(true);
  RemoveExceptionMessageBypass(nullptr); // not listed: nothing happens
  reporter.SetAndThrow(u"suppressed");
  EXPECT_EQ(ReportCount(), 0u);

  // The list is keyed by Qt's thread id passed as a pointer, so this call lifts the suppression
  // while the guard that set it still exists.
  RemoveExceptionMessageBypass(static_cast<void*>(QThread::currentThreadId()));
  reporter.SetAndThrow(u"reported");
  EXPECT_EQ(ReportCount(), 1u);
}

TEST(TExceptionHandlerTest, NewHandlerInstalledAtLoadThrowsOutOfMemory)
{
  std::new_handler const handler = std::get_new_handler();
  ASSERT_NE(handler, nullptr);
  try
  {
    handler();
    ADD_FAILURE() << "nothing thrown";
  }
  catch (TException const& e)
  {
    ExpectHolds(e, 0, u"Out of memory", nullptr);
  }
  // Calling the initialisation again must leave the same handler in place.
  InitExceptionHandler();
  EXPECT_EQ(std::get_new_handler(), handler);
}

TEST(TExceptionHandlerTest, FailedNewThrowsOutOfMemory)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' operator new reports and aborts instead of calling the handler";
#else
  // 2 to the power 62 bytes is more than any allocation can get, so operator new turns to the
  // handler, whose exception passes through new to the catch below. The volatile size and pointer
  // keep the compiler from judging the size in advance or dropping the new and delete as a pair.
  volatile size_t huge = size_t(1) << 62;
  try
  {
    char* volatile p = new char[huge];
    delete[] p;
    ADD_FAILURE() << "allocation succeeded";
  }
  catch (TException const& e)
  {
    ExpectHolds(e, 0, u"Out of memory", nullptr);
  }
#endif
}
} // namespace
