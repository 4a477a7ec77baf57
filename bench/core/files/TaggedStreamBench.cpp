// Tagged-stream writing and reading of 100000 values against QDataStream writing and reading the
// same values. The values stand in groups of ten (as a document's objects do), half ints, half
// doubles; the tagged side writes and reads them by tag, with the header, CRC and tree checks.
// Throughput counts the value bytes (6 bytes per value on average) on both sides.
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <QByteArray>
#include <QDataStream>

#include <benchmark/benchmark.h>

namespace
{
constexpr int kValues = 100000;
constexpr int kPerGroup = 10;
constexpr int kGroups = kValues / kPerGroup;
char const* const kTags[kPerGroup] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
constexpr int64_t kValueBytes = int64_t(kValues / 2) * 4 + int64_t(kValues / 2) * 8;

void WriteTagged(TTaggedOutputStream& out)
{
  int root = out.m_currentGroup;
  for (int g = 0; g < kGroups; ++g)
  {
    out.MoveDown("E", g);
    for (int k = 0; k < kPerGroup; k += 2)
    {
      out.SetValue(g + k, kTags[k]);
      out.SetValue(g * 0.5 + k, kTags[k + 1]);
    }
    out.m_currentGroup = root;
  }
  out.CloseWriting();
}

QByteArray const& TaggedBytes()
{
  static QByteArray const bytes = []
  {
    TTaggedOutputStream out(ETaggedMode, "Bench", EAutoDeleteItems);
    WriteTagged(out);
    return out.GetAsByteArray();
  }();
  return bytes;
}

QByteArray const& DataStreamBytes()
{
  static QByteArray const bytes = []
  {
    QByteArray b;
    QDataStream out(&b, QIODevice::WriteOnly);
    for (int g = 0; g < kGroups; ++g)
      for (int k = 0; k < kPerGroup; k += 2)
        out << qint32(g + k) << (g * 0.5 + k);
    return b;
  }();
  return bytes;
}

void BM_TaggedWrite(benchmark::State& state)
{
  for (auto _ : state)
  {
    TTaggedOutputStream out(ETaggedMode, "Bench", EAutoDeleteItems);
    WriteTagged(out);
    benchmark::DoNotOptimize(out.GetSize());
  }
  state.SetBytesProcessed(state.iterations() * kValueBytes);
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_TaggedRead(benchmark::State& state)
{
  QByteArray const& bytes = TaggedBytes();
  for (auto _ : state)
  {
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    double sum = 0;
    for (int g = 0; g < kGroups; ++g)
    {
      // The calling pattern of every reader: save the group and the search cache, restore them.
      int group = in.m_currentGroup;
      int lastNode = in.m_lastFoundNode;
      int lastGroup = in.m_lastFoundGroup;
      if (!in.MoveDown("E", g))
        state.SkipWithError("group missing");
      for (int k = 0; k < kPerGroup; k += 2)
      {
        sum += in.GetValue(0, kTags[k]);
        sum += in.GetValue(0.0, kTags[k + 1]);
      }
      in.m_currentGroup = group;
      in.m_lastFoundNode = lastNode;
      in.m_lastFoundGroup = lastGroup;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * kValueBytes);
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_QDataStreamWrite(benchmark::State& state)
{
  for (auto _ : state)
  {
    QByteArray b;
    QDataStream out(&b, QIODevice::WriteOnly);
    for (int g = 0; g < kGroups; ++g)
      for (int k = 0; k < kPerGroup; k += 2)
        out << qint32(g + k) << (g * 0.5 + k);
    benchmark::DoNotOptimize(b.size());
  }
  state.SetBytesProcessed(state.iterations() * kValueBytes);
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_QDataStreamRead(benchmark::State& state)
{
  QByteArray const& bytes = DataStreamBytes();
  for (auto _ : state)
  {
    QDataStream in(bytes);
    double sum = 0;
    for (int i = 0; i < kValues / 2; ++i)
    {
      qint32 n;
      double d;
      in >> n >> d;
      sum += n + d;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * kValueBytes);
  state.SetItemsProcessed(state.iterations() * kValues);
}
} // namespace

BENCHMARK(BM_TaggedWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QDataStreamWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaggedRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QDataStreamRead)->Unit(benchmark::kMillisecond);
