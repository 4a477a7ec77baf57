// The translator loading a table of 5,000 keys in the current format, against expat parsing the same
// bytes with an empty handler; then 1,000,000 lookups of its keys against a
// std::unordered_map<std::u16string, std::u16string> of the same texts. The messenger taking 100,000
// posts with the unique flag over 100 receivers from 4 threads, against the same posts pushed into a
// mutex-guarded std::deque. Rounds run interleaved; the medians and spreads of 9 rounds are the
// figures, with the machine's load beside them. Then a table whose one key is a 32 MB attribute (and
// one of 8 MB), loaded against expat handed the same bytes in one call with empty callbacks.
#include "source/framework/attributes/FMessage.h"
#include "source/framework/attributes/FMessenger.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/files/FXmlParser2.h"
#include "source/framework/translation/Translator.h"

#include "bench/support/BenchStatistics.h"
#include "bench/support/ExpatOneCall.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
using namespace Tolvarine;

constexpr int kRounds = 9;
constexpr int kKeys = 5000;
constexpr int kLookups = 1000000;
constexpr int kPosts = 100000;
constexpr int kReceivers = 100;
// Must divide kPosts if the threads are to do equal work: here each posts 25,000.
constexpr int kThreads = 4;
// With 100 receivers this makes 1,000 different pairs of receiver and ID, so 100,000 posts name
// each pair 100 times and the unique flag has repeats to deal with.
constexpr int kMessageIds = 10;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
  return std::chrono::duration<double>(to - from).count();
}

// Makes one 16-bit unit of each byte and decodes nothing, so it is right for ASCII only. The keys
// and texts of MakeTable must stay ASCII, or they would differ from what a parser reads out of the
// UTF-8 table.
std::u16string Widen(std::string const& text)
{
  return std::u16string(text.begin(), text.end());
}

// keys[i] and texts[i] are the key and the German text of row i in bytes; the three must be filled
// together.
struct Table
{
  std::string bytes;
  std::vector<std::u16string> keys;
  std::vector<std::u16string> texts;
};

// The number in each key makes it unique, so the map built from the table has 5,000 entries as
// well.
Table MakeTable()
{
  Table table;
  table.bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Translation>\n<StringTable>\n";
  char key[96];
  char text[96];
  for (int i = 0; i < kKeys; ++i)
  {
    // Key and text go into the XML as they are, so they must not hold characters such as & or < or
    // a double quote, which would need escaping.
    std::snprintf(key, sizeof key, "Effect %d: process the selected range", i);
    std::snprintf(text, sizeof text, "Effekt %d: den gewaehlten Bereich bearbeiten", i);
    table.bytes +=
        std::string("  <String Key=\"") + key + "\"><us>" + key + "</us><de>" + text + "</de></String>\n";
    table.keys.push_back(Widen(key));
    table.texts.push_back(Widen(text));
  }
  table.bytes += "</StringTable>\n</Translation>\n";
  return table;
}

void TranslatorAgainstExpatAndUnorderedMap(benchmark::State& state)
{
  Table const table = MakeTable();
  // The keys asked for are copies of their own, so every lookup compares texts.
  std::vector<std::u16string> const asked = table.keys;
  std::vector<double> loading, parsing, lookups, mapLookups;
  for (auto _ : state)
  {
    for (int round = 0; round < kRounds; ++round)
    {
      // A new translator in every round, so no load meets the keys of the round before. It is made
      // and set up before the clock starts.
      auto* translator = new Translator;
      translator->setCurrentLanguage("de");
      translator->setActive(true);
      auto const t0 = Clock::now();
      if (translator->loadTable(table.bytes.data(), int32(table.bytes.size()), nullptr) != kResultOk)
        state.SkipWithError("load failed");
      auto const t1 = Clock::now();

      auto* handler = new XmlHandler;
      auto* parser = new FXmlParser2(handler, "UTF-8");
      // The constructor wants a pointer that is not const, but all rounds share this one table;
      // nothing may write through the stream.
      auto* stream = new FMemoryStream(const_cast<char*>(table.bytes.data()), int32(table.bytes.size()));
      auto const t2 = Clock::now();
      if (!parser->parse(stream))
        state.SkipWithError("expat failed");
      auto const t3 = Clock::now();
      stream->release();
      parser->release();
      handler->release();

      // Using a character of every result, and then the sum, keeps the compiler from dropping the
      // lookups. Reading text[1] needs a text of at least one character; here it is the 'f' of
      // "Effekt".
      size_t sum = 0;
      auto const t4 = Clock::now();
      for (int i = 0; i < kLookups; ++i)
      {
        // The index goes round the 5,000 keys in table order, so each key is looked up 200 times.
        // The map below is asked in the same order.
        char16 const* text = translator->lookup(asked[size_t(i % kKeys)].c_str());
        sum += size_t(text[1]);
      }
      auto const t5 = Clock::now();
      benchmark::DoNotOptimize(sum);
      delete translator;

      // Filled before its clock starts: only the finds are compared with the lookups, not the
      // building of the map.
      std::unordered_map<std::u16string, std::u16string> map;
      for (int i = 0; i < kKeys; ++i)
        map.emplace(table.keys[size_t(i)], table.texts[size_t(i)]);
      sum = 0;
      auto const t6 = Clock::now();
      for (int i = 0; i < kLookups; ++i)
      {
        // The result is used without a check against end(), which holds because every key asked
        // for was put into the map above.
        auto const found = map.find(asked[size_t(i % kKeys)]);
        sum += size_t(found->second[1]);
      }
      auto const t7 = Clock::now();
      benchmark::DoNotOptimize(sum);

      // Only these four intervals are kept. Setup and cleanup lie in the gaps between them, such
      // as t1 to t2 and t3 to t4, and count for neither side.
      loading.push_back(Seconds(t0, t1));
      parsing.push_back(Seconds(t2, t3));
      lookups.push_back(Seconds(t4, t5));
      mapLookups.push_back(Seconds(t6, t7));
    }
  }
  std::vector<double> loadRatios, lookupRatios;
  for (size_t i = 0; i < loading.size(); ++i)
  {
    // The ratio is taken within a round, so a slow spell of the machine that hits both sides
    // cancels out: 12 ms over 4 ms and 24 ms over 8 ms both give 3.
    loadRatios.push_back(loading[i] / parsing[i]);
    lookupRatios.push_back(lookups[i] / mapLookups[i]);
  }
  state.counters["load_ms"] = bench::Median(loading) * 1000;
  state.counters["expat_ms"] = bench::Median(parsing) * 1000;
  state.counters["load_over_expat"] = bench::Median(loadRatios);
  state.counters["load_over_expat_spread"] = bench::Spread(loadRatios);
  state.counters["lookups_ms"] = bench::Median(lookups) * 1000;
  state.counters["map_ms"] = bench::Median(mapLookups) * 1000;
  state.counters["lookups_over_map"] = bench::Median(lookupRatios);
  state.counters["lookups_over_map_spread"] = bench::Spread(lookupRatios);
  state.counters["load"] = bench::Load();
}
BENCHMARK(TranslatorAgainstExpatAndUnorderedMap)->Iterations(1)->Unit(benchmark::kMillisecond);

// Makes a table with one row whose key has the given number of letters, running from a to z again
// and again. The space is reserved first, so appending the key does not move the string.
std::string LongKeyTable(size_t size)
{
  std::string table =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Translation>\n<StringTable>\n<String Key=\"";
  table.reserve(size + 128);
  for (size_t i = 0; i < size; ++i)
    table += char('a' + i % 26);
  table += "\"><de>Lang</de></String>\n</StringTable>\n</Translation>\n";
  return table;
}

// Times loadTable alone, on a new translator. A failed load marks the benchmark as failed, yet a
// time is still returned, so the vectors of the caller keep equal lengths.
double LoadSeconds(std::string const& table, benchmark::State& state)
{
  auto* translator = new Translator;
  translator->setCurrentLanguage("de");
  translator->setActive(true);
  auto const t0 = Clock::now();
  // The size is passed as an int32, so a table must stay below 2 GiB; the largest one here is a
  // little over 32 MiB.
  if (translator->loadTable(table.data(), int32(table.size()), nullptr) != kResultOk)
    state.SkipWithError("load failed");
  auto const t1 = Clock::now();
  delete translator;
  return Seconds(t0, t1);
}

double ExpatSeconds(std::string const& document, benchmark::State& state)
{
  // Starts as false, so the document counts as refused unless the call reports success.
  bool ok = false;
  double const seconds = bench::ExpatOneCallSeconds(document, "UTF-8", ok);
  if (!ok)
    state.SkipWithError("expat refused the document");
  return seconds;
}

void LongKeyTableAgainstExpatInOneCall(benchmark::State& state)
{
  // Both tables are built once, outside the rounds. Their keys differ by a factor of 4, which the
  // growth figure below relies on.
  std::string const large = LongKeyTable(32u << 20);
  std::string const small = LongKeyTable(8u << 20);
  std::vector<double> loading, parsing, smallLoading, smallParsing;
  for (auto _ : state)
  {
    for (int round = 0; round < kRounds; ++round)
    {
      loading.push_back(LoadSeconds(large, state));
      parsing.push_back(ExpatSeconds(large, state));
      smallLoading.push_back(LoadSeconds(small, state));
      smallParsing.push_back(ExpatSeconds(small, state));
    }
  }
  std::vector<double> ratios, smallRatios, growth;
  for (size_t i = 0; i < loading.size(); ++i)
  {
    ratios.push_back(loading[i] / parsing[i]);
    smallRatios.push_back(smallLoading[i] / smallParsing[i]);
    // Shows how the time grows with the key: about 4 when it grows in step with the length, about
    // 16 when it grows with its square.
    growth.push_back(loading[i] / smallLoading[i]);
  }
  state.counters["load_32mb_ms"] = bench::Median(loading) * 1000;
  state.counters["load_32mb_spread_ms"] = bench::Spread(loading) * 1000;
  state.counters["expat_32mb_ms"] = bench::Median(parsing) * 1000;
  state.counters["expat_32mb_spread_ms"] = bench::Spread(parsing) * 1000;
  state.counters["load_8mb_ms"] = bench::Median(smallLoading) * 1000;
  state.counters["expat_8mb_ms"] = bench::Median(smallParsing) * 1000;
  state.counters["load_over_expat_32mb"] = bench::Median(ratios);
  state.counters["load_over_expat_32mb_spread"] = bench::Spread(ratios);
  state.counters["load_over_expat_8mb"] = bench::Median(smallRatios);
  state.counters["32mb_over_8mb"] = bench::Median(growth);
  state.counters["32mb_over_8mb_spread"] = bench::Spread(growth);
  state.counters["load"] = bench::Load();
}
BENCHMARK(LongKeyTableAgainstExpatInOneCall)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each thread posts its quarter; all start together. Answers the time from the start to the last join.
template<class PostFunction> double PostFromThreads(PostFunction post)
{
  // Each thread reports here and then waits for go, so the clock starts only when all four are
  // running and their creation is not timed.
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back(
        [&, t]
        {
          ready.fetch_add(1);
          while (!go.load())
            std::this_thread::yield();
          // Thread 1 takes the posts 1, 5, 9 and so on. Each index falls to exactly one thread, so
          // no message is posted twice, but post itself is shared and must bear calls from all
          // threads at once.
          for (int i = t; i < kPosts; i += kThreads)
            post(i);
        });
  while (ready.load() < kThreads)
    std::this_thread::yield();
  auto const t0 = Clock::now();
  go.store(true);
  // The threads use post, ready and go by reference, so all must be joined before this function
  // returns.
  for (std::thread& thread : threads)
    thread.join();
  return Seconds(t0, Clock::now());
}

void MessengerAgainstLockedDeque(benchmark::State& state)
{
  // Only the addresses of these elements are used, to tell the receivers apart; their values are
  // never read.
  int receivers[kReceivers] = {};
  char ids[kMessageIds][16];
  for (int i = 0; i < kMessageIds; ++i)
    std::snprintf(ids[i], sizeof ids[i], "kChanged%d", i);
  auto receiverOf = [&](int i) -> void* { return &receivers[i % kReceivers]; };
  // The ID changes after each full pass over the receivers. For i = 1234 the receiver is number 34
  // and the ID is 12 % 10 = 2, "kChanged2"; i = 2234 gives the same pair again.
  auto idOf = [&](int i) -> char const* { return ids[(i / kReceivers) % kMessageIds]; };
  std::vector<double> messenger, deque;
  for (auto _ : state)
  {
    for (int round = 0; round < kRounds; ++round)
    {
      std::vector<FMessage*> messages;
      // All messages are made before the threads start, here and for the deque, so neither figure
      // holds their allocation.
      for (int i = 0; i < kPosts; ++i)
        messages.push_back(new FMessage(idOf(i)));
      auto* posted = new FMessenger;
      messenger.push_back(
          PostFromThreads([&](int i) { posted->Post(receiverOf(i), messages[size_t(i)], true, 0); }));
      // The queue is emptied and the messenger deleted after the time is taken, so the figure
      // covers the posting alone.
      posted->CancelMessages(nullptr, nullptr);
      delete posted;

      messages.clear();
      for (int i = 0; i < kPosts; ++i)
        messages.push_back(new FMessage(idOf(i)));
      std::mutex lock;
      std::deque<std::pair<void*, FMessage*>> queue;
      deque.push_back(PostFromThreads(
          [&](int i)
          {
            std::lock_guard<std::mutex> hold(lock);
            queue.emplace_back(receiverOf(i), messages[size_t(i)]);
          }));
      for (auto& entry : queue)
        entry.second->release();
    }
  }
  std::vector<double> ratios;
  for (size_t i = 0; i < messenger.size(); ++i)
    ratios.push_back(messenger[i] / deque[i]);
  state.counters["messenger_ms"] = bench::Median(messenger) * 1000;
  state.counters["deque_ms"] = bench::Median(deque) * 1000;
  state.counters["messenger_over_deque"] = bench::Median(ratios);
  state.counters["messenger_over_deque_spread"] = bench::Spread(ratios);
  state.counters["load"] = bench::Load();
}
BENCHMARK(MessengerAgainstLockedDeque)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
