// The system's small reproducible pseudo-random generator (the minimal standard generator,
// 16807 * s mod 2^31 - 1), seeded shuffles built on it, and random UUIDs.
// A TRandomizer belongs to one thread; the UUID functions may be called from any thread.
#pragma once

#include "core/text/TString.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>

#pragma GCC visibility push(default)

class TSlotSequence;
class TDoubleList;

class TRandomizer
{
public:
  // A seed of 0 or less is taken from the library clock.
  explicit TRandomizer(int seed);
  TRandomizer(TRandomizer const&) = default;
  TRandomizer& operator=(TRandomizer const&) = default;

  void SetSeed(int seed);

  // state mod n after one step; 0 without a step for n = 0.
  unsigned int Get(unsigned int n);
  // low .. high inclusive; low without a step when the range covers all 32-bit values.
  unsigned int GetInRange(unsigned int low, unsigned int high);
  // Below n, small values more likely than large ones.
  unsigned int GetLog(unsigned int n);
  // [0, 1), from the floating state only.
  double Get();

  // max(count, length) alphanumeric characters.
  QString GetRandomString(int count, int length);
  // '0' digit, 'H' hex digit, 'A' upper-case and 'a' lower-case letter; other characters copied.
  TString<char> GetRandomString(char const* pattern);

  // A random permutation of 0 .. n-1.
  void FillArrayWithUniqueUnsortedIndexes(int* a, int n);
  void FillArrayWithUniqueUnsortedIndexes(unsigned char* a, int n);

  int GetState() const { return m_state; }

private:
  unsigned int Step();
  void Seed(int seed, bool secondReading);

  double m_floatState = 0;
  int32_t m_state = 0;
};

// Seeded shuffles: the same seed always gives the same order.
void Shuffle(TSlotSequence& sequence, int seed);
void Shuffle(TDoubleList& list, int seed);

// One step of the generator on x, in signed arithmetic.
int Compute32bitKey(int x);

QUuid NewUuid();
// The braced, lower-case text form of 38 characters.
QByteArray NewUuidAsString();

#pragma GCC visibility pop
