/*
 * Draws guids by stepping two seeds in turn and mapping the results onto a 36-character alphabet.
 * One generator, held in a function-local static pointer, keeps the seeds and the draw count
 * between guids; it can be created ahead of time, and a draw that finds none creates it.
 */
#include "source/podcast/PodcastGuid.h"

#include <QByteArray>

#include <ctime>
#include <memory>

namespace
{
struct TGuidGenerator
{
  uint32_t seeds[2];
  uint32_t draws = 0;
};

std::unique_ptr<TGuidGenerator>& Generator()
{
  static std::unique_ptr<TGuidGenerator> generator;
  return generator;
}

// The minimal standard generator (modulus 2^31 - 1) in Schrage's form, which never overflows.
uint32_t NextParkMiller(uint32_t x)
{
  // For x = 127773 the remainder is 0 and the quotient 1, so value is -2836 and adding the modulus
  // gives 2147480811.
  int64_t const value = 16807 * static_cast<int64_t>(x % 127773u) - 2836 * static_cast<int64_t>(x / 127773u);
  return static_cast<uint32_t>(value > 0 ? value : value + 2147483647);
}
} // namespace

void CreatePodcastGuidGenerator(uint32_t firstSeed, uint32_t secondSeed)
{
  Generator().reset(new TGuidGenerator{{firstSeed, secondSeed}, 0});
}

void CreatePodcastGuidGenerator()
{
  static uint32_t counter = 0;
  static int const processMark = 0;
  auto const now = static_cast<uint64_t>(std::time(nullptr));
  auto const mark = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&processMark));
  uint32_t const first = static_cast<uint32_t>(now | mark | ++counter);
  uint32_t const second = static_cast<uint32_t>(now | mark | ++counter);
  CreatePodcastGuidGenerator(first, second);
}

void FreePodcastGuidGenerator()
{
  Generator().reset();
}

TString<char> MakePodcastGuid()
{
  static char const alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  if (!Generator())
    CreatePodcastGuidGenerator();
  TGuidGenerator& generator = *Generator();
  char text[17];
  for (int i = 0; i < 16; ++i)
  {
    // Counted before the choice, so draw 1 steps seeds[0] and draw 2 seeds[1]. From seed 1 the
    // step gives 16807, and 16807 % 36 = 31 picks '5'.
    ++generator.draws;
    uint32_t& seed = generator.seeds[(generator.draws & 1u) ? 0 : 1];
    seed = NextParkMiller(seed);
    text[i] = alphabet[seed % 36u];
  }
  text[16] = 0;
  return TString<char>(QByteArray(text, 16));
}
