/*
 * Checks the search for a free file name against a fake client that holds a set of taken names and
 * records what it is asked. The algorithm puts its candidates to the client, first for acceptance
 * and then for existence, and writes the name found, or "?" on refusal, into the caller's string.
 * Comparing the recorded questions fixes the path of the search as well as its result.
 */
#include "source/framework/objects/UniqueFilename.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
std::string Narrow(String const& text)
{
  String copy(text);
  // A null text becomes an empty string, because std::string cannot be built from a null pointer.
  return copy.text8() ? copy.text8() : "";
}

// Names taken are a set; every question is recorded.
class TFakeClient : public IUniqueFilenameClient
{
public:
  explicit TFakeClient(std::set<std::string> taken, bool acceptAll = true)
      : m_taken(std::move(taken)), m_acceptAll(acceptAll)
  {
  }
  bool exists(String const& baseName, String const& extension) override
  {
    std::string const name = Narrow(baseName);
    asked.push_back(name);
    extensions.insert(Narrow(extension));
    return m_taken.count(name) != 0;
  }
  // Leaves asked alone, so that list holds existence questions and nothing else.
  bool isAcceptable(String const& baseName, String const& extension) override
  {
    extensions.insert(Narrow(extension));
    (void)baseName;
    return m_acceptAll;
  }

  std::vector<std::string> asked;
  std::set<std::string> extensions;

private:
  std::set<std::string> m_taken;
  bool m_acceptAll;
};

TEST(UniqueFilenameTest, FindsTheNextFreeNumber)
{
  struct TCase
  {
    char const* base;
    bool strip;
    std::set<std::string> taken;
    char const* result;
    std::vector<std::string> asked; // empty: not checked
  };
  std::set<std::string> upTo99{"take"};
  for (int i = 1; i <= 99; ++i)
    upTo99.insert("take-" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  // In the third row the numbers double, 1, 2, 4, 8, until 8 is free; the gap between 4 and 8 is
  // then halved: 6 is free, 5 is taken, so 6 wins. With strip on, "take-03" is numbered from
  // "take", while "2024" and "take3" have no dash and stay whole. For "take-7" the bare "take" is
  // free, yet the answer is a numbered name.
  TCase const cases[] = {
      {"take", false, {}, "take", {"take"}},
      {"take", false, {"take", "take-01"}, "take-02", {"take", "take-01", "take-02"}},
      {"take",
       false,
       {"take", "take-01", "take-02", "take-03", "take-04", "take-05"},
       "take-06",
       {"take", "take-01", "take-02", "take-04", "take-08", "take-06", "take-05"}},
      {"take-03", true, {"take-03", "take", "take-01"}, "take-02", {}},
      {"take-03", false, {"take-03", "take", "take-01"}, "take-03-01", {}},
      {"take-7", true, {"take-7", "take-01"}, "take-02", {}},
      {"2024", true, {"2024"}, "2024-01", {}},
      {"take3", true, {"take3"}, "take3-01", {}},
      {"take", false, upTo99, "take-100", {}},
  };
  for (TCase const& c : cases)
  {
    // A new client for each row, so the recorded questions start empty.
    TFakeClient client(c.taken);
    UniqueFilenameAlgorithm algorithm(c.strip);
    String result;
    EXPECT_TRUE(algorithm.findUniqueName(&client, String(c.base), String(".wav"), result)) << c.base;
    EXPECT_EQ(Narrow(result), c.result) << c.base;
    if (!c.asked.empty())
    {
      EXPECT_EQ(client.asked, c.asked) << c.base;
    }
    EXPECT_EQ(client.extensions, std::set<std::string>{".wav"});
  }
}

TEST(UniqueFilenameTest, RefusalsGiveAQuestionMark)
{
  TFakeClient refuses({}, false);
  UniqueFilenameAlgorithm algorithm(false);
  // Holds a value beforehand, to show that a refusal overwrites it.
  String result("before");
  EXPECT_FALSE(algorithm.findUniqueName(&refuses, String("take"), String(".wav"), result));
  EXPECT_EQ(Narrow(result), "?");
  EXPECT_TRUE(refuses.asked.empty());
  EXPECT_FALSE(algorithm.findUniqueName(nullptr, String("take"), String(".wav"), result));
  EXPECT_EQ(Narrow(result), "?");

  // Accepts the base, refuses every numbered name.
  class TBaseOnly : public TFakeClient
  {
  public:
    // The base is acceptable but taken, which forces the search on to numbered names, and these
    // are then refused.
    TBaseOnly() : TFakeClient({"take"}) {}
    bool isAcceptable(String const& baseName, String const&) override { return Narrow(baseName) == "take"; }
  } baseOnly;
  EXPECT_FALSE(algorithm.findUniqueName(&baseOnly, String("take"), String(".wav"), result));
  EXPECT_EQ(Narrow(result), "?");
}

TEST(UniqueFilenameTest, NumbersKeepAtLeastTwoDigits)
{
  struct TCase
  {
    uint32 number;
    char const* name;
  };
  // Two digits are a minimum width, not a limit: the largest uint32 is written with all ten.
  TCase const cases[] = {
      {1, "take-01"}, {9, "take-09"}, {10, "take-10"}, {100, "take-100"}, {4294967295u, "take-4294967295"}};
  for (TCase const& c : cases)
  {
    String candidate;
    UniqueFilenameAlgorithm::MakeNumberedName(String("take"), c.number, candidate);
    EXPECT_EQ(Narrow(candidate), c.name);
  }
}
} // namespace
} // namespace Tolvarine
