/*
 * Checks the storage behind the string class: buffer sizes, sharing by reference count, copying
 * before a write, and the primitives that edit the buffer directly. Copies share a buffer until
 * one of them writes; default-made and cleared strings share one common empty buffer. Many
 * expectations are exact capacities, so a change to rounding or growth shows up here even if the
 * text stays right. Capacities are in bytes and lengths in units, which is why tables often carry
 * one capacity for each width.
 */
#include "core/text/TString.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Widens unit by unit, which is right for ASCII alone, and stops at the first NUL.
template<class T> std::basic_string<T> Text(char const* ascii)
{
  std::basic_string<T> s;
  for (char const* p = ascii; *p; ++p)
    s.push_back(static_cast<T>(*p));
  return s;
}

// Goes by the stored length, so NUL units inside the text are kept and compared.
template<class T> std::basic_string<T> Content(TString<T> const& s)
{
  return std::basic_string<T>(s.c_str(), static_cast<size_t>(s.GetLength()));
}

// The result is in bytes and includes room for the terminator: 8 means at most 7 units of 8 bits
// or 3 of UTF-16.
template<class T> int Capacity(TString<T> const& s)
{
  return s.GetStringRef()->m_capacity;
}

template<class T> int Count(TString<T> const& s)
{
  return s.GetStringRef()->GetRefCount();
}

// Compares the buffers' identity, not their content, so an empty string with a private buffer
// gives false.
template<class T> bool SharesEmpty(TString<T> const& s)
{
  return s.GetStringRef() == TString<T>::null()->GetStringRef();
}

// Capacity for each width: index 0 is 8-bit, 1 is UTF-16.
template<class T> constexpr int W()
{
  return sizeof(T) == 1 ? 0 : 1;
}
} // namespace

template<class T> class TStringTest : public testing::Test
{
};
using Widths = testing::Types<char, char16_t>;
TYPED_TEST_SUITE(TStringTest, Widths);

// Sizes go up to the next multiple of 8, and 8 is the minimum even for 0 or a negative request.
TEST(TStringLayout, RoundBufferSize)
{
  struct
  {
    int bytes, rounded;
  } const cases[] = {{-1, 8}, {0, 8}, {1, 8}, {8, 8}, {9, 16}, {101, 104}, {202, 208}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(TString<char>::RoundBufferSize(c.bytes), c.rounded);
  }
}

TYPED_TEST(TStringTest, EmptyStringsShareOneBuffer)
{
  using T = TypeParam;
  TString<T> a;
  int const before = Count(a);
  // At least two holders: this string and the permanent empty one.
  EXPECT_GE(before, 2);
  EXPECT_EQ(a.GetLength(), 0);
  ASSERT_NE(a.c_str(), nullptr);
  EXPECT_EQ(a.c_str()[0], T(0));
  EXPECT_TRUE(SharesEmpty(a));
  EXPECT_EQ(Capacity(a), 8);

  {
    // Null, Clear and assigning an empty or null text all lead back to the common buffer, and the
    // three that held "abc" must give up their own.
    TString<T> fromNull(static_cast<T const*>(nullptr));
    TString<T> cleared(Text<T>("abc").c_str());
    cleared.Clear();
    TString<T> assigned(Text<T>("abc").c_str());
    assigned = Text<T>("").c_str();
    TString<T> assignedNull(Text<T>("abc").c_str());
    assignedNull = static_cast<T const*>(nullptr);
    for (TString<T> const* s : {&fromNull, &cleared, &assigned, &assignedNull})
    {
      EXPECT_TRUE(SharesEmpty(*s));
      EXPECT_EQ(s->GetLength(), 0);
    }
    // One reference for each of the four strings; the check after the block shows that their
    // destructors return them.
    EXPECT_EQ(Count(a), before + 4);
  }
  EXPECT_EQ(Count(a), before);

  // A write never lands in the shared buffer.
  TString<T> written;
  // Buffer() must detach first, or the x would appear in each empty string of this width.
  written.Buffer()[0] = T('x');
  // Writing through the pointer does not change the length, so it is set by hand.
  written.SetEnd(1);
  EXPECT_FALSE(SharesEmpty(written));
  EXPECT_EQ(a.c_str()[0], T(0));
  EXPECT_EQ(Count(a), before);

  // An empty but non-null text gets a buffer of its own.
  T const none[] = {0};
  // This differs from assignment, where an empty text goes back to the common buffer.
  TString<T> own(none);
  EXPECT_FALSE(SharesEmpty(own));
  EXPECT_EQ(Capacity(own), 8);
  EXPECT_EQ(Count(own), 1);

  TString<T>::InitStringLib(T());
  TString<T>::InitStringLibReal(T());
  EXPECT_TRUE(SharesEmpty(*TString<T>::null()));
}

// Constructors reserve just enough: units plus terminator, in bytes, rounded up to 8. For 4 units
// that is 5 bytes, giving 8, or 10 bytes, giving 16; for 100 it is 101 and 202, giving 104 and
// 208.
TYPED_TEST(TStringTest, ExactCapacities)
{
  using T = TypeParam;
  struct
  {
    int units;
    int capacity[2];
  } const cases[] = {{0, {8, 8}}, {3, {8, 8}}, {4, {8, 16}}, {7, {8, 16}}, {8, {16, 24}}, {100, {104, 208}}};
  std::basic_string<T> const source(100, T('q'));
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.units);
    int const expected = c.capacity[W<T>()];
    TString<T> counted(source.c_str(), length_t(c.units));
    EXPECT_EQ(Capacity(counted), expected);
    EXPECT_EQ(counted.GetLength(), c.units);
    EXPECT_EQ(Count(counted), 1);

    TString<T> fromText(source.substr(0, static_cast<size_t>(c.units)).c_str());
    EXPECT_EQ(Capacity(fromText), expected);

    // A length on its own reserves room and leaves the string empty.
    TString<T> reserved{length_t(c.units)};
    EXPECT_EQ(Capacity(reserved), expected);
    EXPECT_EQ(reserved.GetLength(), 0);

    // The count type keeps this repeat constructor apart from those that take a length.
    TString<T> repeated(T('z'), count_t(c.units));
    EXPECT_EQ(Capacity(repeated), expected);
    EXPECT_EQ(Content(repeated), std::basic_string<T>(static_cast<size_t>(c.units), T('z')));

    // The flag true asks for a separate buffer, where plain copying would share it.
    TString<T> deep(true, counted);
    EXPECT_EQ(Capacity(deep), expected);
    EXPECT_NE(deep.c_str(), counted.c_str());
  }
  // With the terminator added, -1 units come to 0 bytes, which rounds to the minimum of 8.
  TString<T> minusOne{length_t(-1)};
  EXPECT_EQ(Capacity(minusOne), 8);
}

// The new size is the old length, the added units, a tenth of the old length and the terminator,
// rounded up to 8 in units before the conversion to bytes. Going from 15 to 16 units gives
// 15+1+1+1 = 18, so 24 units: 24 bytes or 48.
TYPED_TEST(TStringTest, AppendGrowsByATenth)
{
  using T = TypeParam;
  // Lengths at which appending one unit at a time first shows a new capacity.
  struct
  {
    int length, capacity;
  } const steps8[] = {{0, 8}, {8, 16}, {16, 24}, {24, 32}, {32, 40}};
  struct
  {
    int length, capacity;
  } const steps16[] = {{0, 8}, {4, 16}, {8, 32}, {16, 48}};

  std::vector<std::pair<int, int>> steps;
  if (W<T>() == 0)
    for (auto const& s : steps8)
      steps.emplace_back(s.length, s.capacity);
  else
    for (auto const& s : steps16)
      steps.emplace_back(s.length, s.capacity);

  TString<T> s;
  T const one[] = {T('a'), 0};
  int const last = steps.back().first;
  size_t next = 0;
  int expected = 0;
  // Checks come before the append, so the first pass sees the untouched empty string.
  for (int length = 0; length <= last; ++length)
  {
    // Between two listed lengths the expected capacity carries over, so growing too early fails as
    // well as growing too late.
    if (next < steps.size() && steps[next].first == length)
      expected = steps[next++].second;
    SCOPED_TRACE(length);
    ASSERT_EQ(s.GetLength(), length);
    ASSERT_EQ(Capacity(s), expected);
    s.Append(one);
  }
  EXPECT_EQ(Content(s), std::basic_string<T>(static_cast<size_t>(last + 1), T('a')));
}

// For UTF-16 the rounding is done in units: 115 becomes 120 units and so 240 bytes, where rounding
// the 230 bytes would give 232.
TEST(TStringGrowth, TableOfInsertions)
{
  // Starting from an exact buffer of `length` units, insert `count` units.
  struct
  {
    int length, count, capacity8, capacity16;
  } const cases[] = {
      {103, 1, 120, 240},    // 8-bit 104 -> 8-bit grows: 103+1+10+1 = 115 -> 120
      {1000, 8, 1112, 2224}, // 1000+8+100+1 = 1109 -> 1112 units
      {1000, 7, 1008, 2224}, // 8-bit still fits: 1007 < 1008
      {5, 0, 8, 16},         // nothing inserted, nothing grows
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.length << "+" << c.count);
    std::string const base(static_cast<size_t>(c.length), 'b');
    std::string const more(static_cast<size_t>(c.count), 'm');
    // Exact construction fixes the starting capacity, on which the point of growth depends.
    TString<char> a(base.c_str(), length_t(c.length));
    a.InsertMemory(a.GetLength(), more.c_str(), c.count);
    EXPECT_EQ(Capacity(a), c.capacity8);
    EXPECT_EQ(std::string(a.c_str()), base + more);

    std::u16string const base16(static_cast<size_t>(c.length), u'b');
    std::u16string const more16(static_cast<size_t>(c.count), u'm');
    TString<char16_t> w(base16.c_str(), length_t(c.length));
    w.InsertMemory(w.GetLength(), more16.c_str(), c.count);
    EXPECT_EQ(Capacity(w), c.capacity16);
    EXPECT_EQ(std::u16string(w.c_str()), base16 + more16);
  }
}

// Follows the count through a sequence: 2 after a copy, 3 after an assignment, 2 once the copy is
// appended to and 1 once the assigned string asks for its writable buffer. Each departure must
// leave the remaining holders' text alone.
TYPED_TEST(TStringTest, CopyOnWrite)
{
  using T = TypeParam;
  TString<T> original(Text<T>("hello").c_str());
  TString<T> copy(original);
  EXPECT_EQ(copy.c_str(), original.c_str());
  EXPECT_EQ(Count(original), 2);

  TString<T> assigned;
  assigned = original;
  EXPECT_EQ(Count(original), 3);

  copy.Append(Text<T>(" world").c_str());
  EXPECT_EQ(Content(original), Text<T>("hello"));
  EXPECT_EQ(Content(copy), Text<T>("hello world"));
  EXPECT_EQ(Count(copy), 1);
  EXPECT_EQ(Count(original), 2);

  // Buffer() on a shared string copies first; the header and the capacity come along.
  int const capacity = Capacity(original);
  T* p = assigned.Buffer();
  EXPECT_NE(p, original.c_str());
  EXPECT_EQ(Capacity(assigned), capacity);
  EXPECT_EQ(Count(original), 1);
  p[0] = T('j');
  EXPECT_EQ(Content(assigned), Text<T>("jello"));
  EXPECT_EQ(Content(original), Text<T>("hello"));

  // Private strings write in place.
  T const* before = original.c_str();
  // With a single holder there is nobody to protect, so a writable pointer must not cost a copy or
  // a move.
  EXPECT_EQ(original.Buffer(), before);

  // The flag false shares the buffer, the counterpart of the deep copy made with true.
  TString<T> shallow(false, original);
  EXPECT_EQ(shallow.c_str(), original.c_str());
}

// A range is cut to what the source has: offset 4 with INT_MAX gives "ef". The limit must come
// from the remaining length, since 4 + INT_MAX does not fit an int. An offset past the end or a
// negative count gives an empty string.
TYPED_TEST(TStringTest, ConstructorsAndRanges)
{
  using T = TypeParam;
  auto const abcdef = Text<T>("abcdef");
  TString<T> s(abcdef.c_str());

  struct
  {
    int offset, count;
    char const* expected;
  } const ranges[] = {{0, 3, "abc"}, {2, 2, "cd"},     {4, INT_MAX, "ef"}, {0, INT_MAX, "abcdef"},
                      {6, 1, ""},    {7, INT_MAX, ""}, {3, 0, ""},         {3, -5, ""}};
  for (auto const& r : ranges)
  {
    SCOPED_TRACE(testing::Message() << r.offset << "," << r.count);
    TString<T> sub(s, offset_t(r.offset), length_t(r.count));
    EXPECT_EQ(Content(sub), Text<T>(r.expected));
    EXPECT_EQ(Count(sub), 1);
    // Even an empty range gets its own buffer instead of the common empty one.
    EXPECT_FALSE(SharesEmpty(sub));
  }

  TString<T> counted(abcdef.c_str(), offset_t(1), length_t(3));
  EXPECT_EQ(Content(counted), Text<T>("bcd"));

  // Counted copies keep NUL units.
  T const withNul[] = {T('a'), 0, T('b')};
  TString<T> nul(withNul, length_t(3));
  EXPECT_EQ(nul.GetLength(), 3);
  EXPECT_EQ(nul.c_str()[2], T('b'));
  EXPECT_EQ(nul.c_str()[3], T(0));
  // The end pointer addresses the terminator, found from the length and not from the first NUL.
  EXPECT_EQ(nul.c_end(), nul.c_str() + 3);

  // The string comes from the heap and belongs to the caller, who deletes it.
  TString<T>* made = TString<T>::New(abcdef.c_str());
  EXPECT_EQ(Content(*made), abcdef);
  delete made;
}

// Either text may be null and then adds nothing; two nulls give the common empty buffer.
TYPED_TEST(TStringTest, TwoTextConstructor)
{
  using T = TypeParam;
  auto const a = Text<T>("abcdefg");
  auto const b = Text<T>("x");
  T const* none = nullptr;

  TString<T> both(none, none);
  EXPECT_TRUE(SharesEmpty(both));
  TString<T> left(a.c_str(), none);
  EXPECT_EQ(Content(left), a);
  EXPECT_EQ(Capacity(left), W<T>() == 0 ? 8 : 16);
  TString<T> right(none, b.c_str());
  EXPECT_EQ(Content(right), b);

  // a is sized exactly, then b is appended under the growth rule.
  TString<T> joined(a.c_str(), b.c_str());
  EXPECT_EQ(Content(joined), Text<T>("abcdefgx"));
  // Seven units fit exactly at first; adding one asks for 7+1+0+1 = 9, rounded to 16 units, which
  // is 16 or 32 bytes.
  EXPECT_EQ(Capacity(joined), W<T>() == 0 ? 16 : 32);
}

// The source may lie inside the string's own buffer, so its units must be copied before that
// buffer is released or overwritten. The offsets 2 and 1 make source and target overlap without
// being equal.
TYPED_TEST(TStringTest, AssignmentToItself)
{
  using T = TypeParam;
  TString<T> s(Text<T>("abcdef").c_str());
  TString<T>& same = s;
  s = same;
  EXPECT_EQ(Content(s), Text<T>("abcdef"));
  s = s.c_str();
  EXPECT_EQ(Content(s), Text<T>("abcdef"));
  s = s.c_str() + 2;
  EXPECT_EQ(Content(s), Text<T>("cdef"));

  s.Set(s.c_str() + 1, 2);
  EXPECT_EQ(Content(s), Text<T>("de"));
}

// The old content does not count towards the size: 8 units need 0+8+0+1 = 9, rounded to 16 units,
// so UTF-16 takes 32 bytes where a constructor takes 24.
TYPED_TEST(TStringTest, SetSizesAsAnInsertionIntoEmpty)
{
  using T = TypeParam;
  struct
  {
    int units;
    int capacity[2];
  } const cases[] = {{1, {8, 8}}, {3, {8, 8}}, {4, {8, 16}}, {7, {8, 16}}, {8, {16, 32}}, {100, {104, 208}}};
  std::basic_string<T> const source(100, T('s'));
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.units);
    TString<T> s(Text<T>("old").c_str());
    s.Set(source.c_str(), c.units);
    EXPECT_EQ(Capacity(s), c.capacity[W<T>()]);
    EXPECT_EQ(Content(s), source.substr(0, static_cast<size_t>(c.units)));
  }
  TString<T> s(Text<T>("old").c_str());
  s.Set(source.c_str(), 0);
  // A count of 0 drops the old buffer and returns to the common one.
  EXPECT_TRUE(SharesEmpty(s));
}

// Positions outside the text are clamped: -3 inserts at the front and 99 at the end.
TYPED_TEST(TStringTest, InsertMemory)
{
  using T = TypeParam;
  struct
  {
    int position;
    char const* expected;
  } const cases[] = {{0, "XYabcd"}, {2, "abXYcd"}, {4, "abcdXY"}, {99, "abcdXY"}, {-3, "XYabcd"}};
  auto const xy = Text<T>("XY");
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.position);
    TString<T> s(Text<T>("abcd").c_str());
    // A second holder forces the insertion to work on a private copy; the check below shows that
    // the original text did not move.
    TString<T> shared(s);
    s.InsertMemory(c.position, xy.c_str(), 2);
    EXPECT_EQ(Content(s), Text<T>(c.expected));
    EXPECT_EQ(Content(shared), Text<T>("abcd"));
  }

  // Units taken from the string's own buffer survive its growth.
  TString<T> self(Text<T>("abcdefgh").c_str());
  // The source "efgh" lies behind the insertion point in the same buffer, so both growing and
  // shifting the tail could disturb it before it is copied.
  self.InsertMemory(1, self.c_str() + 4, 4);
  EXPECT_EQ(Content(self), Text<T>("aefghbcdefgh"));
  self.Append(self.c_str());
  EXPECT_EQ(Content(self), Text<T>("aefghbcdefghaefghbcdefgh"));

  TString<T> empty;
  empty.InsertMemory(0, xy.c_str(), 0);
  // Inserting nothing must not detach from the common buffer.
  EXPECT_TRUE(SharesEmpty(empty));
}

TYPED_TEST(TStringTest, BufferPrimitives)
{
  using T = TypeParam;
  // Write through Buffer(), then take the length from the terminator.
  TString<T> s{length_t(10)};
  T* p = s.Buffer();
  p[0] = T('a');
  p[1] = T('b');
  p[2] = T('c');
  p[3] = 0;
  // A negative argument means that the length is found by scanning for the terminator just
  // written, so the NUL has to be stored first.
  s.SetEnd(-1);
  EXPECT_EQ(s.GetLength(), 3);
  EXPECT_EQ(Content(s), Text<T>("abc"));

  // SetEnd cuts or takes over, but only within the capacity.
  TString<T> sixteen(Text<T>("abc").c_str());
  // 15 units or 7 units, each with a terminator, come to 16 bytes, so both widths go on with the
  // same capacity.
  sixteen.EnsureBufferSize(W<T>() == 0 ? 15 : 7);
  ASSERT_EQ(Capacity(sixteen), 16);
  int const fits = W<T>() == 0 ? 15 : 7;
  TString<T> probe(sixteen);
  // One unit more than fits leaves no room for the terminator, so the call is ignored.
  probe.SetEnd(fits + 1);
  EXPECT_EQ(probe.GetLength(), 3);
  EXPECT_EQ(probe.c_str(), sixteen.c_str()); // still shared: nothing happened
  // Detaches from the string it was copied from, whose text is checked at the end of this part.
  T* q = probe.Buffer();
  for (int i = 3; i < fits; ++i)
    q[i] = T('z');
  probe.SetEnd(fits);
  EXPECT_EQ(probe.GetLength(), fits);
  EXPECT_EQ(probe.c_str()[fits], T(0));
  probe.SetEnd(1);
  EXPECT_EQ(Content(probe), Text<T>("a"));
  EXPECT_EQ(Content(sixteen), Text<T>("abc"));

  // EnsureBufferSize: exact size, length unchanged, no shrinking.
  TString<T> e(Text<T>("abc").c_str());
  TString<T> eShared(e);
  // The tenth of slack used for appending is not added here: 101 bytes give 104, and 202 give 208.
  e.EnsureBufferSize(100);
  EXPECT_EQ(Capacity(e), W<T>() == 0 ? 104 : 208);
  EXPECT_EQ(Content(e), Text<T>("abc"));
  EXPECT_EQ(Count(e), 1);
  // A smaller request is met already, so the larger buffer stays.
  e.EnsureBufferSize(2);
  EXPECT_EQ(Capacity(e), W<T>() == 0 ? 104 : 208);

  // FreeUnusedMemory returns the slack.
  e.FreeUnusedMemory();
  // "abc" with its terminator takes 4 or 8 bytes, so both widths end at the minimum.
  EXPECT_EQ(Capacity(e), 8);
  EXPECT_EQ(Content(e), Text<T>("abc"));

  // DuplicateBuffer: a private copy with at least the capacity asked for.
  struct
  {
    unsigned units;
    int capacity[2];
  } const dups[] = {{0, {8, 8}}, {static_cast<unsigned>(-1), {8, 8}}, {2, {8, 8}}, {20, {24, 48}}};
  for (auto const& d : dups)
  {
    SCOPED_TRACE(d.units);
    TString<T> a(Text<T>("abc").c_str());
    TString<T> b(a);
    // Requests smaller than the text, 0 and -1 among them, still keep all of it; 20 units need 21
    // or 42 bytes, rounded to 24 and 48.
    b.DuplicateBuffer(d.units);
    EXPECT_NE(a.c_str(), b.c_str());
    EXPECT_EQ(Capacity(b), d.capacity[W<T>()]);
    EXPECT_EQ(Content(b), Text<T>("abc"));
    EXPECT_EQ(Count(a), 1);
  }

  TString<T> r(Text<T>("abc").c_str());
  r.ReallocBuffer(33);
  // 33 units and a terminator make 34 or 68 bytes, rounded to 40 and 72.
  EXPECT_EQ(Capacity(r), W<T>() == 0 ? 40 : 72);
  EXPECT_EQ(Content(r), Text<T>("abc"));
}

TYPED_TEST(TStringTest, AdoptingConstructors)
{
  using T = TypeParam;
  TString<T> made(Text<T>("kept").c_str());
  TStringRef* ref = made.GetStringRef();
  // These constructors take over a reference without adding one, so each needs an extra count to
  // match its destructor.
  ref->AddRef(); // the reference handed over
  {
    TString<T> adopted(ref);
    EXPECT_EQ(Count(made), 2);
    TString<T> again(TSubString<T>{const_cast<T*>(made.c_str())});
    // Added after construction, but before the block ends and the destructor gives it back.
    ref->AddRef();
    EXPECT_EQ(Count(made), 3);
    EXPECT_EQ(Content(again), Text<T>("kept"));
  }
  // Both adopted references are gone and the original holder is left; a missing count would have
  // freed the buffer under it.
  EXPECT_EQ(Count(made), 1);
}

// The length comes from the array, so the NUL in the middle does not cut the text.
TEST(TStringLayout, ByteArrayKeepsEveryByte)
{
  QByteArray const bytes("a\0b", 3);
  TString<char> s(bytes);
  EXPECT_EQ(s.GetLength(), 3);
  EXPECT_EQ(std::string(s.c_str(), 3), std::string("a\0b", 3));
}

TEST(TStringLayout, OversizedRequestsThrowAndKeepTheText)
{
  TString<char16_t> w(u"keep");
  // With the terminator this is 0x80000000 units, and doubling that for UTF-16 wraps to 0 in 32
  // bits. The request must be refused before the old buffer is given up.
  EXPECT_THROW(w.EnsureBufferSize(0x7FFFFFFFu), int);
  EXPECT_EQ(std::u16string(w.c_str()), u"keep");
  TString<char> a("keep");
  // For 8-bit text nothing is doubled, but the size is still far beyond what an int capacity can
  // hold.
  EXPECT_THROW(a.EnsureBufferSize(0xFFFFFFF0u), int);
  EXPECT_EQ(std::string(a.c_str()), "keep");
}

// Each pass raises and lowers the count of one shared text and of the common empty buffer, through
// construction, assignment and destruction. A single lost update among the 80000 passes would
// leave a final count off.
TEST(TStringLayout, CountsAreAtomicAcrossThreads)
{
  TString<char> shared("shared between threads");
  TString<char16_t> empty;
  int const emptyBefore = Count(empty);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back(
        [&shared]
        {
          for (int i = 0; i < 20000; ++i)
          {
            TString<char> copy(shared);
            TString<char> second;
            second = copy;
            TString<char16_t> blank;
          }
        });
  // The counts are meaningful only after all threads have ended and their copies are destroyed.
  for (auto& t : threads)
    t.join();
  EXPECT_EQ(Count(shared), 1);
  EXPECT_EQ(Count(empty), emptyBefore);
}
