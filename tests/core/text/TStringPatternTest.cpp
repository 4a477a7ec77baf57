/*
 * Checks how TStringPattern shares compiled patterns through a cache and how long the compiled
 * blocks live. GetSD exposes the block, so comparing its address tells whether two patterns share
 * one. FindAt then shows that a pattern still matches after its entry was evicted, cleared or
 * changed by another sharer. Tests on eviction and sharing build their texts with Unique so that
 * they do not meet entries left by others.
 */
#include "core/text/TStringPattern.h"

#include "core/text/PatternTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace PatternTest;

namespace
{
// A pattern text that no other test uses, so that each test sees its own cache entries.
template<class T> std::basic_string<T> Unique(char const* tag, int i)
{
  // For example, tag "lru" and number 3 give "cache-lru-3".
  return Text<T>((std::string("cache-") + tag + "-" + std::to_string(i)).c_str());
}
} // namespace

template<class T> class TStringPatternTest : public ::testing::Test
{
};
TYPED_TEST_SUITE(TStringPatternTest, Widths);

TYPED_TEST(TStringPatternTest, EqualDefinitionsShareOneCompiledBlock)
{
  using T = TypeParam;
  std::basic_string<T> const text = Unique<T>("share", 0) + Text<T>("x*");
  TStringPattern<T> a(text.c_str(), true);
  TStringPattern<T> b(text.c_str(), true);
  ASSERT_TRUE(a.GetSD() && a.GetSD()->m_valid);
  // The second Set finds the entry made by the first, so no second block is compiled.
  EXPECT_EQ(a.GetSD(), b.GetSD());

  // Another case flag, or other meta characters, is another entry.
  TStringPattern<T> insensitive(text.c_str(), false);
  EXPECT_NE(insensitive.GetSD(), a.GetSD());
  TStringPattern<T> literal;
  // The meta characters must be switched off before Set, since they are read when the text is
  // compiled and are part of what identifies an entry.
  literal.SetNoMetaChar();
  literal.Set(text.c_str(), true);
  EXPECT_NE(literal.GetSD(), a.GetSD());
  TStringPattern<T> literalToo;
  literalToo.SetNoMetaChar();
  literalToo.Set(text.c_str(), true);
  EXPECT_EQ(literalToo.GetSD(), literal.GetSD());

  // Changing one of the sharers gives it a private copy; the other keeps the shared block unchanged.
  TStringPatternData<T> const* shared = b.GetSD();
  // The block is shared with a and with the cache, so writing the new character into it would
  // change patterns that did not ask for it.
  b.SetMetaChar(eSpecialStar, T('#'));
  EXPECT_NE(b.GetSD(), shared);
  EXPECT_EQ(a.GetSD(), shared);
  EXPECT_EQ(a.GetSD()->m_metaChars[eSpecialStar], T('*'));
  EXPECT_EQ(b.GetSD()->m_metaChars[eSpecialStar], T('#'));
  TStringPattern<T> again(text.c_str(), true);
  // The cache still holds the unchanged block, so the same text and flag find it again.
  EXPECT_EQ(again.GetSD(), shared);
}

TYPED_TEST(TStringPatternTest, CopiesShareAndEmptyPatternsStayEmpty)
{
  using T = TypeParam;
  TStringPattern<T> const empty;
  TStringPattern<T> copy(empty);
  EXPECT_FALSE(copy.IsInitialized());
  TStringPattern<T> const p(Text<T>("ab+").c_str(), true);
  copy = p;
  EXPECT_EQ(copy.GetSD(), p.GetSD());
  // Assigning an empty pattern drops the shared block. The assignment through the alias then
  // covers self-assignment without a block.
  copy = empty;
  EXPECT_FALSE(copy.IsInitialized());
  TStringPattern<T>& alias = copy;
  copy = alias;
  EXPECT_FALSE(copy.IsInitialized());
}

TYPED_TEST(TStringPatternTest, TheSeventeenthPatternEvictsTheLeastRecentlyUsed)
{
  using T = TypeParam;
  std::vector<TStringPattern<T>> first;
  // Sixteen new entries fill the cache. The vector keeps the patterns alive, so their blocks
  // outlast an eviction.
  for (int i = 0; i < 16; ++i)
    first.emplace_back(Unique<T>("lru", i).c_str(), true);
  // Using entry 0 again makes entry 1 the least recently used one.
  TStringPattern<T> touch(Unique<T>("lru", 0).c_str(), true);
  // Proves that entry 0 was found and not compiled again, which the eviction order below depends
  // on.
  EXPECT_EQ(touch.GetSD(), first[0].GetSD());
  TStringPattern<T> const seventeenth(Unique<T>("lru", 16).c_str(), true);

  TStringPattern<T> zero(Unique<T>("lru", 0).c_str(), true);
  // Entry 0 is looked up before entry 1, because compiling entry 1 again evicts another entry.
  EXPECT_EQ(zero.GetSD(), first[0].GetSD());
  TStringPattern<T> one(Unique<T>("lru", 1).c_str(), true);
  // first[1] still owns the old block, so its address cannot be reused and a different address
  // proves a new compilation.
  EXPECT_NE(one.GetSD(), first[1].GetSD());
  // The pattern that still holds the evicted block keeps working.
  std::basic_string<T> const name = Unique<T>("lru", 1);
  EXPECT_EQ(first[1].FindAt(name.c_str(), 0, nullptr, nullptr), static_cast<int>(name.size()));
}

TYPED_TEST(TStringPatternTest, InvalidTextsAreRefusedAndNotCached)
{
  using T = TypeParam;
  std::basic_string<T> const text = Text<T>("(cache-invalid");
  TStringPattern<T> a;
  // The group is never closed, so Set fails. The pattern still gets a block with the refused text,
  // marked as invalid, and matches nothing.
  EXPECT_FALSE(a.Set(text.c_str(), true));
  ASSERT_TRUE(a.IsInitialized());
  EXPECT_FALSE(a.GetSD()->m_valid);
  EXPECT_TRUE(std::basic_string<T>(a.GetSD()->m_text.c_str()) == text);
  EXPECT_EQ(a.FindAt(text.c_str(), 0, nullptr, nullptr), -1);
  TStringPattern<T> b;
  EXPECT_FALSE(b.Set(text.c_str(), true));
  // Both patterns are alive, so different blocks show that the failed one was not taken from the
  // cache.
  EXPECT_NE(a.GetSD(), b.GetSD());
  // Setting a valid text afterwards makes the pattern usable again.
  EXPECT_TRUE(a.Set(Text<T>("cache-valid").c_str(), true));
  EXPECT_EQ(a.FindAt(Text<T>("cache-valid").c_str(), 0, nullptr, nullptr), 11);
  // A null text is refused like an invalid one.
  EXPECT_FALSE(a.Set(nullptr, true));
}

TYPED_TEST(TStringPatternTest, MetaCharacterChangesWaitForTheNextSet)
{
  using T = TypeParam;
  TStringPattern<T> p(Text<T>("a*").c_str(), true);
  p.SetNoMetaChar();
  // The block compiled earlier is still in use, so the star still repeats and all three units
  // match. After the next Set the same text stands for a literal "a*".
  EXPECT_EQ(p.FindAt(Text<T>("aaa").c_str(), 0, nullptr, nullptr), 3);
  EXPECT_TRUE(p.Set(Text<T>("a*").c_str(), true));
  EXPECT_EQ(p.FindAt(Text<T>("aaa").c_str(), 0, nullptr, nullptr), -1);
  EXPECT_EQ(p.FindAt(Text<T>("a*").c_str(), 0, nullptr, nullptr), 2);

  TStringPattern<T> q(Text<T>("a#").c_str(), true);
  q.SetMetaChar(eSpecialStar, T('#'));
  // The "#" was compiled as an ordinary character, so "aaa" does not contain the pattern until the
  // text is set again.
  EXPECT_EQ(q.FindAt(Text<T>("aaa").c_str(), 0, nullptr, nullptr), -1);
  q.Set(Text<T>("a#").c_str(), true);
  EXPECT_EQ(q.FindAt(Text<T>("aaa").c_str(), 0, nullptr, nullptr), 3);
}

TYPED_TEST(TStringPatternTest, ParseBypassesTheCacheAndSetMayReuseItsOwnText)
{
  using T = TypeParam;
  std::basic_string<T> const text = Unique<T>("parse", 0);
  TStringPattern<T> parsed;
  ASSERT_TRUE(parsed.Parse(text.c_str()));
  TStringPattern<T> const set(text.c_str(), true);
  // Had Parse stored its result in the cache, Set would have found that block here.
  EXPECT_NE(parsed.GetSD(), set.GetSD());

  // The text handed to Set may be the pattern's own, which the compilation replaces.
  TStringPattern<T> self(text.c_str(), true);
  // The other case flag asks for a different entry, so the block that owns the argument gets
  // replaced during the call.
  EXPECT_TRUE(self.Set(self.GetSD()->m_text.c_str(), false));
  EXPECT_EQ(self.FindAt(text.c_str(), 0, nullptr, nullptr), static_cast<int>(text.size()));
}

TYPED_TEST(TStringPatternTest, ThreadsCompileAndMatchThroughTheSharedCache)
{
  using T = TypeParam;
  // More distinct patterns than the cache holds, so entries are evicted while others still match.
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back(
        [t, &failures]
        {
          for (int round = 0; round < 300; ++round)
          {
            // 7 and 24 have no common factor, so each thread runs through all 24 names, shifted by
            // its own number. That is more than the 16 entries the cache holds.
            int const i = (round * 7 + t) % 24;
            std::basic_string<T> const name = Unique<T>("threads", i);
            // The case flag alternates as well, and threads with even and odd numbers use opposite
            // flags for the same name. This doubles the number of distinct definitions.
            TStringPattern<T> const p((name + Text<T>("x*")).c_str(), round % 2 == 0);
            // Copying and releasing patterns in several threads also puts the shared ownership of
            // the blocks under load.
            TStringPattern<T> const copy(p);
            // The star takes both "x" units, so the match is two longer than the name.
            if (copy.FindAt((name + Text<T>("xx")).c_str(), 0, nullptr, nullptr) !=
                static_cast<int>(name.size()) + 2)
              ++failures;
          }
        });
  // The threads refer to the local counter, so they must have ended before it is read and goes out
  // of scope.
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST(TStringPatternCacheTest, ClearingTheCachesAtLibraryEndLeavesPatternsWorking)
{
  TStringPattern<char> const p("cache-clear", true);
  // The pattern p holds its block across this call, so clearing the cache must give up the cache's
  // share without destroying the block.
  ClearPatternMatchingCaches();
  EXPECT_EQ(p.FindAt("cache-clear", 0, nullptr, nullptr), 11);
  TStringPattern<char> const q("cache-clear", true);
  EXPECT_EQ(q.GetSD(), p.GetSD());
}
