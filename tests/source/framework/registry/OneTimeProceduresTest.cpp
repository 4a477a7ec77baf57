/*
 * Checks that procedures registered on the init list and on its counterpart are kept by unsigned
 * priority, in order of registration within equal priorities, and run in that order. The lists
 * outlive a single test and point at the records, so the fixture owns the records, looks only at
 * its own and takes them off after each test. The procedures report into one global log, which the
 * run test compares.
 */
#include "source/framework/registry/OneTimeProcedures.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
// The procedures are plain functions without arguments, so they report through a global.
std::vector<std::string> g_ran;

// Takes the test's records off both lists again, so each test sees only what it registered.
class OneTimeProceduresTest : public ::testing::Test
{
protected:
  void TearDown() override
  {
    for (bool init : {true, false})
      if (OneTimeProcedureList* list = OneTimeProcedures(init))
        for (int32 i = list->total() - 1; i >= 0; --i)
          if (owns(list->at(i).record))
            list->removeAt(i);
    g_ran.clear();
  }

  // The list keeps the record's address; emplace_back on a deque leaves earlier elements in place,
  // which a vector does not promise.
  OneTimeProcedure* record()
  {
    m_records.emplace_back();
    return &m_records.back();
  }
  // Compares addresses, since names and priorities may also occur among the framework's entries.
  bool owns(OneTimeProcedure const* candidate) const
  {
    for (OneTimeProcedure const& r : m_records)
      if (&r == candidate)
        return true;
    return false;
  }
  // The names of this test's records in the list's order.
  std::vector<std::string> names(bool init) const
  {
    std::vector<std::string> result;
    if (OneTimeProcedureList* list = OneTimeProcedures(init))
      for (int32 i = 0; i < list->total(); ++i)
        if (owns(list->at(i).record))
          result.push_back(list->at(i).record->name);
    return result;
  }

  std::deque<OneTimeProcedure> m_records; // stable addresses
};

TEST_F(OneTimeProceduresTest, OrdersByUnsignedPriorityKeepingRegistrationOrder)
{
  struct TRow
  {
    char const* name;
    uint32 priority;
  };
  // In a signed comparison 4294967295 would be -1 and come first; here it must come last.
  TRow const rows[] = {{"a50", 50}, {"b50", 50}, {"max", 4294967295u}, {"c10", 10},
                       {"d50", 50}, {"e0", 0},   {"f10", 10},          {"g50", 50}};
  for (TRow const& row : rows)
    EXPECT_TRUE(RegisterOneTimeProcedure(record(), false, nullptr, row.name, row.priority));
  EXPECT_EQ(names(false), (std::vector<std::string>{"e0", "c10", "f10", "a50", "b50", "d50", "g50", "max"}));
  EXPECT_TRUE(names(true).empty());

  // A lookup answers the first record of the priority, whichever it is.
  OneTimeProcedure key;
  key.priority = 50;
  OneTimeProcedureList* list = OneTimeProcedures(false);
  ASSERT_NE(list, nullptr);
  // The framework's own exit procedures of priority 50 were registered before the test's.
  OneTimeProcedure* firstOf50 = nullptr;
  for (int32 i = 0; i < list->total() && !firstOf50; ++i)
    if (list->at(i).priority() == 50)
      firstOf50 = list->at(i).record;
  ASSERT_NE(firstOf50, nullptr);
  // The first of priority 50 is either a framework record or a50, but not the later b50, d50 or
  // g50.
  EXPECT_TRUE(!owns(firstOf50) || std::string(firstOf50->name) == "a50");
  EXPECT_EQ(list->lookup(OneTimeProcedureSorter{&key}).record, firstOf50);
  key.priority = 10;
  EXPECT_STREQ(list->lookup(OneTimeProcedureSorter{&key}).record->name, "c10");
  key.priority = 11;
  // Without a match, lookup gives a sorter with a null record and find gives -1.
  EXPECT_EQ(list->lookup(OneTimeProcedureSorter{&key}).record, nullptr);
  EXPECT_EQ(list->find(OneTimeProcedureSorter{&key}), -1);
}

TEST_F(OneTimeProceduresTest, TheFrameworksRegistrationsReadInTheirOrder)
{
  struct TRow
  {
    bool init;
    char const* name;
    uint32 priority;
  };
  TRow const rows[] = {
      {true, "FNFileSystem", 50},      {false, "FNMonitor", 25},       {true, "FUrlFileHandler", 50},
      {true, "FUrlHttpHandler", 50},   {true, "FUrlHttpsHandler", 50}, {true, "FXmlParser", 0},
      {true, "FComponentRegistry", 0}, {false, "NMessenger", 50},      {true, "NUrlMsgHandler", 50},
      {false, "NSocket", 50},          {true, "NStream", 50},          {false, "NStream", 50},
  };
  // The procedures are null because only the order is checked and nothing is run.
  for (TRow const& row : rows)
    EXPECT_TRUE(RegisterOneTimeProcedure(record(), row.init, nullptr, row.name, row.priority));
  EXPECT_EQ(names(true),
            (std::vector<std::string>{"FXmlParser", "FComponentRegistry", "FNFileSystem", "FUrlFileHandler",
                                      "FUrlHttpHandler", "FUrlHttpsHandler", "NUrlMsgHandler", "NStream"}));
  EXPECT_EQ(names(false), (std::vector<std::string>{"FNMonitor", "NMessenger", "NSocket", "NStream"}));
}

TEST_F(OneTimeProceduresTest, GrowsBySixtyFourPlaces)
{
  // Make the list, then fill every place it has.
  ASSERT_TRUE(RegisterOneTimeProcedure(record(), true, nullptr, "p", 7));
  OneTimeProcedureList* list = OneTimeProcedures(true);
  ASSERT_NE(list, nullptr);
  // Other records may already take places, so the test measures from the present capacity instead
  // of assuming 64.
  int32 const places = list->capacity();
  EXPECT_EQ(places % 64, 0);
  EXPECT_EQ(list->growStep(), 64);
  std::vector<std::string> expected{"p"};
  for (uint32 priority = 1; list->total() < places; ++priority)
  {
    // Priorities cycle through 1000 to 1004, so later records are inserted between earlier ones,
    // but behind "p" with its 7.
    ASSERT_TRUE(RegisterOneTimeProcedure(record(), true, nullptr, "q", 1000 + priority % 5));
    expected.push_back("q");
  }
  EXPECT_EQ(list->capacity(), places);
  // One more takes the list from 64 places to 128 (or on by another 64), the order kept.
  ASSERT_TRUE(RegisterOneTimeProcedure(record(), true, nullptr, "first", 0));
  EXPECT_EQ(list->capacity(), places + 64);
  expected.insert(expected.begin(), "first");
  EXPECT_EQ(names(true), expected);
  // Checks the whole list, including entries that are not this test's.
  uint32 previous = 0;
  for (int32 i = 0; i < list->total(); ++i)
  {
    EXPECT_LE(previous, list->at(i).priority());
    previous = list->at(i).priority();
  }
}

// Each N makes a separate function, so a procedure leaves its own mark in the log.
template<int N> bool Succeeds()
{
  g_ran.push_back("ok" + std::to_string(N));
  return true;
}
bool Fails()
{
  g_ran.push_back("fails");
  return false;
}

TEST_F(OneTimeProceduresTest, RunGoesOnAfterAFailureAndCountsIt)
{
  RegisterOneTimeProcedure(record(), true, &Succeeds<2>, "two", 20);
  RegisterOneTimeProcedure(record(), true, &Fails, "fails", 10);
  RegisterOneTimeProcedure(record(), true, &Succeeds<1>, "one", 5);
  RegisterOneTimeProcedure(record(), false, &Succeeds<3>, "three", 1);
  // Priorities 5, 10 and 20 decide the order, not the registration. The answer is the number of
  // failures, and "ok2" shows that the run went on after one.
  EXPECT_EQ(RunOneTimeProcedures(true), 1);
  EXPECT_EQ(g_ran, (std::vector<std::string>{"ok1", "fails", "ok2"}));
  g_ran.clear();
  EXPECT_EQ(RunOneTimeProcedures(false), 0);
  EXPECT_EQ(g_ran, (std::vector<std::string>{"ok3"}));
}

TEST_F(OneTimeProceduresTest, RefusesAMissingRecord)
{
  EXPECT_FALSE(RegisterOneTimeProcedure(nullptr, true, &Fails, "none", 1));
}
} // namespace
} // namespace Tolvarine
