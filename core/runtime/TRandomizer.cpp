/*
 * Keeps two independent number streams behind one seed: an integer state that Step advances and a
 * floating state that the argument-free Get advances. Seed sets both, while drawing from one
 * leaves the other alone. Bounded numbers, strings, permutations and shuffles draw on the integer
 * stream, so an extra or missing step changes the values that follow.
 */
#include "core/runtime/TRandomizer.h"

#include "core/runtime/TDoubleList.h"
#include "core/runtime/TObject.h"
#include "core/runtime/TSlotSequence.h"
#include "core/runtime/TTimer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr int32_t kModulus = 2147483647;
constexpr double kE = 2.718281828459045;
constexpr double kPi = 3.141592653589793;

constexpr char kDigits[] = "0123456789";
constexpr char kHex[] = "0123456789ABCDEF";
constexpr char kUpper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char kLower[] = "abcdefghijklmnopqrstuvwxyz";
constexpr char kAlphanumerics[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Fisher-Yates: as k falls from n to 2, a random element of the first k is swapped into place k-1.
// Byte elements stay distinct for n up to 256.
template<typename T> void FillIndexes(TRandomizer& random, T* a, int n)
{
  if (n <= 0)
    return;
  for (int i = 0; i < n; ++i)
    a[i] = static_cast<T>(i);
  for (int k = n; k >= 2; --k)
    std::swap(a[random.Get(static_cast<unsigned int>(k))], a[k - 1]);
}
} // namespace

TRandomizer::TRandomizer(int seed)
{
  Seed(seed, true);
}

void TRandomizer::SetSeed(int seed)
{
  Seed(seed, false);
}

void TRandomizer::Seed(int seed, bool secondReading)
{
  if (seed <= 0)
  {
    // The set low bit rules out state 0, which Step would turn into 2147483647 and then repeat for
    // good. A negative result still works, as Step reads the state as unsigned.
    seed = static_cast<int32_t>(GetMsCount32() | 1u);
    if (seed <= 0 && secondReading)
      seed = static_cast<int32_t>(GetMsCount32() | 1u);
  }
  m_state = seed;
  m_floatState = static_cast<double>(static_cast<uint32_t>(seed)) * kE;
}

// Schrage's method: no overflow for any 32-bit state.
unsigned int TRandomizer::Step()
{
  uint32_t const s = static_cast<uint32_t>(m_state);
  uint32_t const hi = s / 127773u;
  uint32_t const lo = s % 127773u;
  // The difference may wrap and turn negative in the cast: s = 1 gives 16807, s = 127773 gives
  // -2836 and so the state 2147480811.
  int32_t const t = static_cast<int32_t>(16807u * lo - 2836u * hi);
  m_state = t > 0 ? t : t + kModulus;
  return static_cast<unsigned int>(m_state);
}

unsigned int TRandomizer::Get(unsigned int n)
{
  if (n == 0)
    return 0;
  return Step() % n;
}

unsigned int TRandomizer::GetInRange(unsigned int low, unsigned int high)
{
  unsigned int const range = high - low + 1u;
  // The range 0 .. 4294967295 wraps to 0, which must not reach the modulo below.
  if (range == 0)
    return low;
  return low + Step() % range;
}

// Draws a bound from 1 .. n, then a value below it. For n = 4, 0 comes up in about 52% of cases
// and 3 in about 6%. n = 0 takes one step, not two, and gives 0.
unsigned int TRandomizer::GetLog(unsigned int n)
{
  unsigned int bound = 1;
  if (n == 0)
    Step();
  else
  {
    bound = Step() % n + 1;
    Step();
  }
  return static_cast<unsigned int>(m_state) % bound;
}

double TRandomizer::Get()
{
  double const x = m_floatState * 10.0 * kPi + kE;
  m_floatState = x - std::floor(x);
  return m_floatState;
}

QString TRandomizer::GetRandomString(int count, int length)
{
  QString result;
  result.reserve(std::max(length, 0));
  int const total = std::max(count, length);
  for (int i = 0; i < total; ++i)
    result.append(QLatin1Char(kAlphanumerics[Get(62)]));
  return result;
}

TString<char> TRandomizer::GetRandomString(char const* pattern)
{
  if (!pattern)
    return TString<char>();
  TString<char> result(pattern);
  int const length = result.GetLength();
  char* text = result.Buffer();
  // One pass in place: a drawn character, such as an A from the hex table, is not taken for a
  // placeholder again. Only placeholders cost a step.
  for (int i = 0; i < length; ++i)
  {
    switch (text[i])
    {
    case '0':
      text[i] = kDigits[Step() % 10];
      break;
    case 'H':
      text[i] = kHex[Step() & 15];
      break;
    case 'A':
      text[i] = kUpper[Step() % 26];
      break;
    case 'a':
      text[i] = kLower[Step() % 26];
      break;
    default:
      break;
    }
  }
  return result;
}

void TRandomizer::FillArrayWithUniqueUnsortedIndexes(int* a, int n)
{
  FillIndexes(*this, a, n);
}

void TRandomizer::FillArrayWithUniqueUnsortedIndexes(unsigned char* a, int n)
{
  FillIndexes(*this, a, n);
}

void Shuffle(TSlotSequence& sequence, int seed)
{
  TRandomizer random(seed);
  int const count = sequence.count;
  int const size = sequence.slotSize;
  for (int i = 0; i + 1 < count; ++i)
  {
    int const r = static_cast<int>(random.Get(static_cast<unsigned int>(count - i)));
    auto* a = static_cast<unsigned char*>(sequence.GetSlot(r));
    auto* b = static_cast<unsigned char*>(sequence.GetSlot(count - 1 - i));
    // swap_ranges needs ranges that do not overlap, so a slot drawn against itself is skipped.
    if (a != b)
      std::swap_ranges(a, a + size, b);
  }
}

void Shuffle(TDoubleList& list, int seed)
{
  TRandomizer random(seed);
  int const count = list.count;
  TListElement* visited = list.tail;
  for (int i = 0; i < count && visited; ++i)
  {
    TListElement* const previous = visited->previous;
    TListElement* const other = list[static_cast<int>(random.Get(static_cast<unsigned int>(count - i)))];
    list.Swap(visited, other);
    visited = previous;
  }
}

// Agrees with Step for positive x. A negative x keeps its sign through / and %: -1 gives -16807,
// then 2147466840.
int Compute32bitKey(int x)
{
  int64_t const t = 16807LL * (x % 127773) - 2836LL * (x / 127773);
  int32_t const low = static_cast<int32_t>(static_cast<uint32_t>(t));
  if (low > 0)
    return low;
  return static_cast<int32_t>(static_cast<uint32_t>(t + kModulus));
}

QUuid NewUuid()
{
  return QUuid::createUuid();
}

QByteArray NewUuidAsString()
{
  return QUuid::createUuid().toByteArray();
}
