/*
 * Checks a seeded pseudo-random generator and what is drawn from it: numbers, ranges, strings,
 * index permutations and shuffles of two container types, with UUID creation tested last. Exact
 * values pin the start of the sequence, while the other draws are tested by their properties.
 * Several tests run two generators from one seed in lockstep, so that a later mismatch shows that
 * a call took a different number of steps. The helpers ahead of the tests flatten shuffled
 * containers into strings and vectors that compare directly.
 */
#include "core/runtime/TRandomizer.h"

#include "core/runtime/TDoubleList.h"
#include "core/runtime/TObject.h"
#include "core/runtime/TSlotSequence.h"

#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <thread>
#include <vector>

namespace
{
struct TNamed : TListElement
{
  explicit TNamed(char c) : name(c) {}
  char name;
};

// Reads the names from head to tail through the next links. The cast is unchecked, so the list may
// hold TNamed nodes only.
std::string Names(TDoubleList const& list)
{
  std::string names;
  for (TListElement* e = list.head; e; e = e->next)
    names += static_cast<TNamed*>(e)->name;
  return names;
}

// Fills slot i with the value i before shuffling, so the result is the permutation itself:
// values[i] tells which slot moved to i. With n = 0 nothing is inserted and the vector is empty.
std::vector<int> ShuffledInts(int n, int seed)
{
  TSlotSequence slots(int(sizeof(int)), 20, 20, ENoAutoDelete, nullptr);
  for (int i = 0; i < n; ++i)
    slots.InsertSlot(&i, i);
  Shuffle(slots, seed);
  std::vector<int> values(n);
  for (int i = 0; i < n; ++i)
    values[i] = *static_cast<int*>(slots.GetSlot(i));
  return values;
}
} // namespace

TEST(TRandomizer, MinimalStandardSequence)
{
  // The limit equals the modulus and the states stay below it, so the remainder is the raw state:
  // 1 * 16807 = 16807, then 16807 * 16807 = 282475249.
  TRandomizer random(1);
  EXPECT_EQ(random.Get(2147483647u), 16807u);
  EXPECT_EQ(random.Get(2147483647u), 282475249u);
  EXPECT_EQ(random.Get(2147483647u), 1622650073u);

  // The 10000th state from seed 1 is the generator's published check value.
  TRandomizer check(1);
  // A limit of 1 can only give 0; the call matters for the step it takes.
  for (int i = 0; i < 10000; ++i)
    check.Get(1);
  EXPECT_EQ(check.GetState(), 1043618065);

  EXPECT_EQ(Compute32bitKey(1), 16807);
  // Zero times the multiplier stays zero, yet the expected key is the modulus itself, so a key of
  // 0 does not come out.
  EXPECT_EQ(Compute32bitKey(0), 2147483647);
  EXPECT_EQ(Compute32bitKey(16807), 282475249);
}

TEST(TRandomizer, SameSeedSameSequence)
{
  TRandomizer a(12345), b(12345);
  for (int i = 0; i < 100; ++i)
  {
    // Integer and floating-point draws are interleaved to show that both advance the state
    // reproducibly.
    ASSERT_EQ(a.Get(1000u), b.Get(1000u));
    ASSERT_EQ(a.Get(), b.Get());
  }
  TRandomizer copy(a);
  EXPECT_EQ(copy.Get(99u), a.Get(99u));
  EXPECT_EQ(copy.Get(), a.Get());
}

TEST(TRandomizer, ClockSeeds)
{
  TRandomizer first(0);
  EXPECT_GT(first.GetState(), 0);
  // An odd state cannot be zero, a value from which multiplication would never get away.
  EXPECT_EQ(first.GetState() & 1, 1);
  // Normally different a few milliseconds later; retry a while in case the clock has not moved.
  bool differed = false;
  for (int attempt = 0; attempt < 200 && !differed; ++attempt)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A negative seed takes the clock just as 0 does.
    TRandomizer later(-7);
    differed = later.GetState() != first.GetState();
  }
  EXPECT_TRUE(differed);
}

TEST(TRandomizer, StepFreeCalls)
{
  TRandomizer a(42), b(42);
  EXPECT_EQ(a.Get(0u), 0u);
  EXPECT_EQ(a.Get(1000u), b.Get(1000u)); // Get(0) did not step

  // The width is 4 - 5 + 1 = 0, so the low bound comes back and no step is taken.
  EXPECT_EQ(a.GetInRange(5, 4), 5u);
  // The width 4294967295 - 0 + 1 wraps to 0 in 32 bits, which makes the full range behave like an
  // empty one.
  EXPECT_EQ(a.GetInRange(0, 4294967295u), 0u);
  EXPECT_EQ(a.Get(1000u), b.Get(1000u));

  EXPECT_EQ(a.GetInRange(3, 3), 3u);
  // A range of width 1 has one possible result but still consumes a draw, so b has to take one too
  // before the two can agree again.
  b.Get(1u);
  EXPECT_EQ(a.Get(1000u), b.Get(1000u)); // GetInRange(3, 3) stepped once
}

TEST(TRandomizer, RangesAndBias)
{
  TRandomizer random(7);
  int small = 0, large = 0;
  for (int i = 0; i < 10000; ++i)
  {
    unsigned int const v = random.GetInRange(10, 20);
    ASSERT_GE(v, 10u);
    ASSERT_LE(v, 20u);
    unsigned int const log = random.GetLog(100);
    ASSERT_LT(log, 100u);
    (log < 50 ? small : large)++;
    double const d = random.Get();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  // An even spread would put about 5000 in each half. This needs at least 6667 of the 10000 draws
  // below 50, which shows the bias towards small values.
  EXPECT_GT(small, 2 * large);
  EXPECT_EQ(random.GetLog(0), 0u);
}

TEST(TRandomizer, RandomStrings)
{
  TRandomizer random(99);
  // In the pattern 0 becomes a digit, H an upper-case hex digit, A an upper-case and a a
  // lower-case letter; I, D and the dashes are copied.
  TString<char> const id = random.GetRandomString("ID-00-HH-Aa");
  ASSERT_EQ(id.GetLength(), 11);
  std::string const s(id.c_str());
  EXPECT_EQ(s.substr(0, 3), "ID-");
  EXPECT_EQ(s[5], '-');
  EXPECT_EQ(s[8], '-');
  EXPECT_TRUE(isdigit(s[3]) && isdigit(s[4]));
  EXPECT_TRUE(isxdigit(s[6]) && isxdigit(s[7]) && !islower(s[6]) && !islower(s[7]));
  EXPECT_TRUE(isupper(s[9]));
  EXPECT_TRUE(islower(s[10]));

  // The larger of the two numbers gives the length, whichever comes first.
  EXPECT_EQ(random.GetRandomString(4, 10).size(), 10);
  QString const ten = random.GetRandomString(10, 4);
  EXPECT_EQ(ten.size(), 10);
  for (QChar c : ten)
    EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128);
}

TEST(TRandomizer, UniqueIndexes)
{
  TRandomizer random(5);
  // The -1 is no valid index, so an element left unwritten would show up after sorting.
  std::vector<int> ints(1000, -1);
  random.FillArrayWithUniqueUnsortedIndexes(ints.data(), 1000);
  std::vector<int> sorted = ints;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> expected(1000);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(sorted, expected);
  EXPECT_NE(ints, expected);

  // 256 is the largest count whose indexes, 0 to 255, still fit an unsigned char.
  std::vector<unsigned char> bytes(256);
  random.FillArrayWithUniqueUnsortedIndexes(bytes.data(), 256);
  std::sort(bytes.begin(), bytes.end());
  for (int i = 0; i < 256; ++i)
    ASSERT_EQ(bytes[i], i);

  TRandomizer a(3), b(3);
  int one = -1;
  a.FillArrayWithUniqueUnsortedIndexes(&one, 1);
  EXPECT_EQ(one, 0);
  EXPECT_EQ(a.Get(1000u), b.Get(1000u)); // n = 1 draws nothing
  a.FillArrayWithUniqueUnsortedIndexes(&one, 0);
  EXPECT_EQ(one, 0);
}

// The shuffle works from the last slot down. On {0, 1, 2} the first draw swaps slot 2 with slot 1,
// giving {0, 2, 1}; the second picks slot 1 for itself and changes nothing.
TEST(Shuffle, SlotSequence)
{
  // Seed 1 draws 16807 % 3 = 1, then 282475249 % 2 = 1.
  EXPECT_EQ(ShuffledInts(3, 1), (std::vector<int>{0, 2, 1}));

  std::vector<int> const a = ShuffledInts(200, 77);
  EXPECT_EQ(a, ShuffledInts(200, 77));
  EXPECT_NE(a, ShuffledInts(200, 78));
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 200; ++i)
    ASSERT_EQ(sorted[i], i);
  EXPECT_EQ(ShuffledInts(1, 5), (std::vector<int>{0}));
  EXPECT_TRUE(ShuffledInts(0, 5).empty());
}

TEST(Shuffle, DoubleList)
{
  auto make = [](TDoubleList& list, char const* names)
  {
    for (char const* p = names; *p; ++p)
      list.Append(new TNamed(*p));
  };
  TDoubleList list(EAutoDeleteItems);
  make(list, "ABC");
  // The draws are 16807 % 3 = 1, 282475249 % 2 = 1 and 1622650073 % 1 = 0.
  Shuffle(list, 1);
  // C swaps with index 1, then B (C's predecessor before that swap) with index 1, then C with 0.
  EXPECT_EQ(Names(list), "CBA");

  TDoubleList x(EAutoDeleteItems), y(EAutoDeleteItems);
  make(x, "abcdefghijklmnopqrstuvwxyz");
  make(y, "abcdefghijklmnopqrstuvwxyz");
  Shuffle(x, 1234);
  Shuffle(y, 1234);
  EXPECT_EQ(Names(x), Names(y));
  std::string names = Names(x);
  EXPECT_NE(names, "abcdefghijklmnopqrstuvwxyz");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(x.GetCount(), 26);
  // Shuffling must leave both ends closed, since Names stops at a null next.
  EXPECT_EQ(x.head->previous, nullptr);
  EXPECT_EQ(x.tail->next, nullptr);

  TDoubleList empty;
  Shuffle(empty, 3);
  EXPECT_EQ(empty.GetCount(), 0);
}

TEST(Uuids, RandomAndBraced)
{
  QUuid const a = NewUuid(), b = NewUuid();
  EXPECT_FALSE(a.isNull());
  EXPECT_NE(a, b);
  EXPECT_EQ(a.version(), QUuid::Random);

  QByteArray const text = NewUuidAsString();
  // 32 hex digits, 4 dashes and 2 braces make 38.
  ASSERT_EQ(text.size(), 38);
  EXPECT_EQ(text[0], '{');
  EXPECT_EQ(text[37], '}');
  EXPECT_EQ(text, text.toLower());
  EXPECT_FALSE(QUuid(text).isNull());
}
