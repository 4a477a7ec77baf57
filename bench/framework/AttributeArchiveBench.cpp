// A tree of 100,000 attributes (integers, floats and 16-bit texts of 20 characters, in 100 members
// of 1,000 each) written through the binary attribute archive into a memory stream and read back,
// against a loop that writes the same names, kinds and values with the typed streamer and reads them
// back into a vector. Interleaved round by round; the ratio (ours / the loop's) of each round, its
// median and spread over 9 rounds are the figures, with the machine's load beside them.
#include "source/framework/attributes/FArchive.h"
#include "source/framework/attributes/FAttributes.h"
#include "source/framework/files/FMemoryStream.h"

#include "bench/support/BenchStatistics.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
using namespace Tolvarine;

// An odd number of rounds, so that the median is a round's own value.
constexpr int kRounds = 9;
constexpr int kMembers = 100;
constexpr int kPerMember = 1000;
constexpr int kTextLength = 20;

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
  return std::chrono::duration<double>(to - from).count();
}

std::string Name(int i)
{
  return "attribute" + std::to_string(i);
}

// The alphabet rotated by i, so neighbouring texts differ: Text(2) runs from c to v. It repeats
// after 26.
std::u16string Text(int i)
{
  std::u16string text(kTextLength, u'a');
  for (int k = 0; k < kTextLength; ++k)
    text[size_t(k)] = char16_t(u'a' + (i + k) % 26);
  return text;
}

// The caller owns the tree and has to release it. Names repeat from member to member but are
// unique within one; the integers are unique in the whole tree, from 0 to 99,999.
FAttributes* BuildTree()
{
  auto* tree = new FAttributes;
  for (int m = 0; m < kMembers; ++m)
  {
    auto* member = new FAttributes;
    for (int i = 0; i < kPerMember; ++i)
    {
      std::string const name = Name(i);
      // Of the 1,000 attributes in a member, 334 are integers, 333 floats and 333 texts.
      // WriteReference has to choose by the same rule, or the two sides would carry different
      // data.
      switch (i % 3)
      {
      case 0:
        member->SetInt(name.c_str(), int64(m) * kPerMember + i, FStringIDAttribute::kOptionAppend);
        break;
      case 1:
        member->SetFloatValue(name.c_str(), i * 0.5, FStringIDAttribute::kOptionAppend);
        break;
      default:
        member->SetString16Value(name.c_str(), Text(i).c_str(), false, FStringIDAttribute::kOptionAppend);
      }
    }
    tree->SetAttributes(("member" + std::to_string(m)).c_str(), member, true);
  }
  return tree;
}

// One attribute as read back. The kind tells which of the three values is filled: 1 the integer, 4
// the real, anything else the text.
struct TValue
{
  std::string name;
  uint16 kind = 0;
  int64 integer = 0;
  double real = 0;
  std::u16string text;
};

// Layout: the member count, then for each member its name, its attribute count and the attributes
// as name, kind and value. Nothing marks the fields, so ReadReference must read them in exactly
// this order.
void WriteReference(FMemoryStream* stream)
{
  stream->writeInt32(kMembers);
  for (int m = 0; m < kMembers; ++m)
  {
    stream->writeStr8(("member" + std::to_string(m)).c_str());
    stream->writeInt32(kPerMember);
    for (int i = 0; i < kPerMember; ++i)
    {
      stream->writeStr8(Name(i).c_str());
      uint16 const kind = i % 3 == 0 ? 1 : i % 3 == 1 ? 4 : 8;
      stream->writeInt16u(kind);
      if (kind == 1)
        stream->writeInt64(int64(m) * kPerMember + i);
      else if (kind == 4)
        stream->writeDouble(i * 0.5);
      else
      {
        std::u16string const text = Text(i);
        // The length goes first because the text has no terminator; the reader sizes its string
        // from it.
        stream->writeInt32(int32(text.size()));
        for (char16_t c : text)
          stream->writeInt16u(uint16(c));
      }
    }
  }
}

std::string ReadName(FMemoryStream* stream)
{
  char8* text = stream->readStr8();
  std::string name = text ? text : "";
  // The streamer hands over a buffer that the caller must free with delete[].
  delete[] text;
  return name;
}

void ReadReference(FMemoryStream* stream, std::vector<TValue>& values)
{
  int32 members = 0;
  stream->readInt32(members);
  for (int m = 0; m < members; ++m)
  {
    // The member's name is dropped, but it must be read to bring the stream to the count behind
    // it.
    ReadName(stream);
    int32 count = 0;
    stream->readInt32(count);
    for (int i = 0; i < count; ++i)
    {
      TValue value;
      value.name = ReadName(stream);
      stream->readInt16u(value.kind);
      if (value.kind == 1)
        stream->readInt64(value.integer);
      else if (value.kind == 4)
        stream->readDouble(value.real);
      else
      {
        int32 length = 0;
        stream->readInt32(length);
        value.text.resize(size_t(length));
        for (int32 k = 0; k < length; ++k)
        {
          uint16 c = 0;
          stream->readInt16u(c);
          value.text[size_t(k)] = char16_t(c);
        }
      }
      values.push_back(std::move(value));
    }
  }
}

// Both vectors must be equally long, with one round at the same index in each. The ratio is taken
// per round before the median: times of 2, 3 and 10 against 1, 2 and 5 give 2, 1.5 and 2, so 2,
// while the medians alone would give 3 / 2.
void Report(benchmark::State& state, char const* name, std::vector<double> const& ours,
            std::vector<double> const& reference)
{
  std::vector<double> ratios;
  for (size_t i = 0; i < ours.size(); ++i)
    ratios.push_back(ours[i] / reference[i]);
  state.counters[std::string(name) + "_ours_ms"] = bench::Median(ours) * 1000;
  state.counters[std::string(name) + "_reference_ms"] = bench::Median(reference) * 1000;
  state.counters[std::string(name) + "_ratio_median"] = bench::Median(ratios);
  state.counters[std::string(name) + "_ratio_spread"] = bench::Spread(ratios);
}

void AttributeTreeThroughBinaryArchive(benchmark::State& state)
{
  FAttributes* tree = BuildTree();
  std::vector<double> ourWrite, ourRead, refWrite, refRead;
  for (auto _ : state)
  {
    for (int round = 0; round < kRounds; ++round)
    {
      auto* stream = new FMemoryStream;
      auto const t0 = std::chrono::steady_clock::now();
      {
        // The scope ends the archive before t1, so whatever its destructor does counts as writing.
        FSimpleArchive writer(stream, true);
        benchmark::DoNotOptimize(tree->Write(&writer));
      }
      auto const t1 = std::chrono::steady_clock::now();
      // Rewinding falls into the read time here and in the reference alike.
      stream->rewind();
      {
        auto* read = new FAttributes;
        FSimpleArchive reader(stream, false);
        benchmark::DoNotOptimize(read->Read(&reader));
        // Freeing the tree is timed as part of reading, just as the reference's vector is
        // destroyed before t5.
        read->release();
      }
      auto const t2 = std::chrono::steady_clock::now();
      stream->release();

      // A fresh stream for each side, so that neither writes into memory the other has already
      // grown.
      auto* plain = new FMemoryStream;
      auto const t3 = std::chrono::steady_clock::now();
      WriteReference(plain);
      auto const t4 = std::chrono::steady_clock::now();
      plain->rewind();
      {
        std::vector<TValue> values;
        ReadReference(plain, values);
        benchmark::DoNotOptimize(values.data());
      }
      auto const t5 = std::chrono::steady_clock::now();
      plain->release();

      ourWrite.push_back(Seconds(t0, t1));
      ourRead.push_back(Seconds(t1, t2));
      refWrite.push_back(Seconds(t3, t4));
      refRead.push_back(Seconds(t4, t5));
    }
  }
  tree->release();
  Report(state, "write", ourWrite, refWrite);
  Report(state, "read", ourRead, refRead);
  state.counters["load"] = bench::Load();
}
// One iteration already holds all nine rounds. The time printed for it sums both sides, so the
// counters are the result.
BENCHMARK(AttributeTreeThroughBinaryArchive)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
