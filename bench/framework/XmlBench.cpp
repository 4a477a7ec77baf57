// An attribute tree of 100,000 attributes written and read back through the XML archive on a memory
// stream, against expat parsing the same bytes with an empty handler and xmllint reading them (a
// process timed around, its start included); the framework parser alone on the same bytes shows
// what building the tree adds. Rounds run interleaved; the medians and spreads of 9
// rounds are the figures, with the machine's load beside them. Then documents of one 64 MB and one
// 16 MB attribute value, parsed by the expat-based parser with an empty handler against expat handed
// the same bytes in one call: the ratio to expat, and how the time grows with the token.
#include "source/framework/attributes/FAttributes.h"
#include "source/framework/attributes/FXmlArchive.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/files/FXmlParser.h"
#include "source/framework/files/FXmlParser2.h"

#include "bench/support/BenchStatistics.h"
#include "bench/support/ExpatOneCall.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace Tolvarine;

constexpr int kRounds = 9;
constexpr int kAttributes = 100000;

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
  return std::chrono::duration<double>(to - from).count();
}

// The framework's parser alone, without building a tree.
class EmptyParser : public FXmlParser
{
public:
  // Answers true for each element and keeps nothing of it, so the time measured with this class is
  // that of the parser itself.
  explicit EmptyParser(FStream* stream) : FXmlParser(stream, true) {}
  bool startElement(char8 const*, CmContainer*, bool, void*) override { return true; }
};

// Builds the tree from three kinds in turn: a0 is an integer, a1 a float, a2 a string, a3 an
// integer again, which makes 33,334 integers and 33,333 of each other kind. The caller has to
// release the tree.
FAttributes* BigTree()
{
  auto* tree = new FAttributes;
  char name[32];
  for (int i = 0; i < kAttributes; ++i)
  {
    std::snprintf(name, sizeof name, "a%d", i);
    switch (i % 3)
    {
    case 0:
      tree->SetInt(name, i * 7919ll, FStringIDAttribute::kOptionAppend);
      break;
    case 1:
      // Most of these quotients have no short decimal form (1 / 7.0 is 0.142857...), so the floats
      // make the archive write and read long numbers.
      tree->SetFloatValue(name, i / 7.0, FStringIDAttribute::kOptionAppend);
      break;
    default:
      // The & must be escaped in XML, so every third attribute also takes the writer and the
      // parsers through that work.
      tree->SetString8Value(name, "a value & more", false, FStringIDAttribute::kOptionAppend);
    }
  }
  return tree;
}

void XmlArchiveAgainstExpatAndXmllint(benchmark::State& state)
{
  // Built once and only written from, so each round writes the same tree and the readers get the
  // same document.
  FAttributes* tree = BigTree();
  std::string const path =
      (bench::Folder() + "/xml-bench-" + QString::number(getpid()) + ".xml").toStdString();
  std::vector<double> writing, reading, expat, xmllint, parsing, building;
  for (auto _ : state)
  {
    for (int round = 0; round < kRounds; ++round)
    {
      // One stream serves the whole round: the archive writes it, then each reader gets the same
      // bytes. It must be rewound before every reader, since the one before leaves it at its end.
      auto* stream = new FMemoryStream;
      auto const t0 = std::chrono::steady_clock::now();
      {
        // The scope ends the archive before the clock is read, so whatever it does at its end
        // counts as writing and comes before the rewind.
        FXmlArchive archive(stream);
        if (!WriteDocument(&archive, "x", tree))
          state.SkipWithError("write failed");
      }
      auto const t1 = std::chrono::steady_clock::now();
      stream->rewind();
      // The empty tree is made inside the timed part, so reading covers all that is needed to get
      // from the bytes to a tree.
      auto* back = new FAttributes;
      {
        FXmlArchive archive(stream);
        if (!ReadDocument(&archive, "x", back))
          state.SkipWithError("read failed");
      }
      auto const t2 = std::chrono::steady_clock::now();
      back->release();
      stream->rewind();
      auto* handler = new XmlHandler;
      {
        FXmlParser2 parser(handler);
        if (!parser.parse(stream))
          state.SkipWithError("expat failed");
      }
      auto const t3 = std::chrono::steady_clock::now();
      handler->release();
      stream->rewind();
      // A start time of its own, because the handler is released and the stream rewound since t3.
      // The names t6 and t7 do not follow the order of the steps: both are taken before t4.
      auto const t6 = std::chrono::steady_clock::now();
      {
        EmptyParser parser(stream);
        if (!parser.parse(nullptr))
          state.SkipWithError("parse failed");
      }
      parsing.push_back(Seconds(t6, std::chrono::steady_clock::now()));
      // The same tree built alone: what reading adds beyond the parse.
      auto const t7 = std::chrono::steady_clock::now();
      // The tree is also released inside the timed part, so this figure holds building and freeing
      // together.
      BigTree()->release();
      building.push_back(Seconds(t7, std::chrono::steady_clock::now()));
      // xmllint needs a file, so the bytes are saved first, outside the timed parts. This has to
      // happen before the stream is released, as data() points to what the stream holds.
      if (FILE* file = std::fopen(path.c_str(), "wb"))
      {
        std::fwrite(stream->data(), 1, static_cast<size_t>(stream->size()), file);
        std::fclose(file);
      }
      stream->release();
      auto const t4 = std::chrono::steady_clock::now();
      // With --noout xmllint parses the document but does not print it. A status other than 0
      // means that it failed.
      if (std::system(("xmllint --noout " + path).c_str()) != 0)
        state.SkipWithError("xmllint refused the document");
      auto const t5 = std::chrono::steady_clock::now();
      writing.push_back(Seconds(t0, t1));
      reading.push_back(Seconds(t1, t2));
      expat.push_back(Seconds(t2, t3));
      xmllint.push_back(Seconds(t4, t5));
    }
  }
  std::remove(path.c_str());
  tree->release();
  std::vector<double> readRatios, writeRatios, parseRatios;
  for (size_t i = 0; i < reading.size(); ++i)
  {
    parseRatios.push_back(parsing[i] / expat[i]);
    readRatios.push_back(reading[i] / expat[i]);
    // Writing is set against reading the same tree, not against expat, which has no part in
    // writing.
    writeRatios.push_back(writing[i] / reading[i]);
  }
  state.counters["write_ms"] = bench::Median(writing) * 1000;
  state.counters["read_ms"] = bench::Median(reading) * 1000;
  state.counters["expat_ms"] = bench::Median(expat) * 1000;
  state.counters["xmllint_ms"] = bench::Median(xmllint) * 1000;
  state.counters["read_over_expat"] = bench::Median(readRatios);
  state.counters["read_over_expat_spread"] = bench::Spread(readRatios);
  state.counters["write_over_read"] = bench::Median(writeRatios);
  state.counters["write_over_read_spread"] = bench::Spread(writeRatios);
  state.counters["build_tree_ms"] = bench::Median(building) * 1000;
  state.counters["parse_ms"] = bench::Median(parsing) * 1000;
  state.counters["parse_over_expat"] = bench::Median(parseRatios);
  state.counters["parse_over_expat_spread"] = bench::Spread(parseRatios);
  state.counters["load"] = bench::Load();
}
BENCHMARK(XmlArchiveAgainstExpatAndXmllint)->Iterations(1)->Unit(benchmark::kMillisecond);

// For a size of 3 the document is <r><value v="abc"/></r>. The value holds letters only, so there
// is nothing to unescape and the length of the token alone makes the work. The reserved 64 bytes
// cover the 20 around the value, so the string does not move while it grows.
std::string LongAttributeDocument(size_t size)
{
  std::string document = "<r><value v=\"";
  document.reserve(size + 64);
  for (size_t i = 0; i < size; ++i)
    document += char('a' + i % 26);
  document += "\"/></r>";
  return document;
}

// Seconds for FXmlParser2 over a memory stream of the document.
double Parser2Seconds(std::string const& document, benchmark::State& state)
{
  // The size must fit an int32; the 64 MiB document does. The pointer loses its const only to suit
  // the constructor: the document is used again in later rounds and must not be changed.
  auto* stream = new FMemoryStream(const_cast<char*>(document.data()), int32(document.size()));
  auto* handler = new XmlHandler;
  auto const t0 = std::chrono::steady_clock::now();
  {
    // Making and destroying the parser is part of the time; the stream and the handler are made
    // before it and released after it.
    FXmlParser2 parser(handler);
    if (!parser.parse(stream))
      state.SkipWithError("parser refused the document");
  }
  auto const t1 = std::chrono::steady_clock::now();
  handler->release();
  stream->release();
  return Seconds(t0, t1);
}

double ExpatSeconds(std::string const& document, benchmark::State& state)
{
  bool ok = false;
  // No encoding is named, just as the parser above is made without one, so both sides have to find
  // it from the document.
  double const seconds = bench::ExpatOneCallSeconds(document, nullptr, ok);
  if (!ok)
    state.SkipWithError("expat refused the document");
  return seconds;
}

void LongAttributeAgainstExpatInOneCall(benchmark::State& state)
{
  // Built once for all rounds. The values are 64 MiB and 16 MiB long, a factor of 4.
  std::string const large = LongAttributeDocument(64u << 20);
  std::string const small = LongAttributeDocument(16u << 20);
  std::vector<double> ours, expat, oursSmall, expatSmall;
  for (auto _ : state)
  {
    for (int round = 0; round < kRounds; ++round)
    {
      // Each parse is followed at once by expat on the same document, so both halves of a ratio
      // are taken under much the same load.
      ours.push_back(Parser2Seconds(large, state));
      expat.push_back(ExpatSeconds(large, state));
      oursSmall.push_back(Parser2Seconds(small, state));
      expatSmall.push_back(ExpatSeconds(small, state));
    }
  }
  std::vector<double> ratios, smallRatios, growth;
  for (size_t i = 0; i < ours.size(); ++i)
  {
    ratios.push_back(ours[i] / expat[i]);
    smallRatios.push_back(oursSmall[i] / expatSmall[i]);
    // About 4 when the time grows in step with the length of the value. A parser that went over
    // the collected part again for each new piece would come nearer to 16.
    growth.push_back(ours[i] / oursSmall[i]);
  }
  state.counters["ours_64mb_ms"] = bench::Median(ours) * 1000;
  state.counters["ours_64mb_spread_ms"] = bench::Spread(ours) * 1000;
  state.counters["expat_64mb_ms"] = bench::Median(expat) * 1000;
  state.counters["expat_64mb_spread_ms"] = bench::Spread(expat) * 1000;
  state.counters["ours_16mb_ms"] = bench::Median(oursSmall) * 1000;
  state.counters["expat_16mb_ms"] = bench::Median(expatSmall) * 1000;
  state.counters["over_expat_64mb"] = bench::Median(ratios);
  state.counters["over_expat_64mb_spread"] = bench::Spread(ratios);
  state.counters["over_expat_16mb"] = bench::Median(smallRatios);
  state.counters["over_expat_16mb_spread"] = bench::Spread(smallRatios);
  state.counters["64mb_over_16mb"] = bench::Median(growth);
  state.counters["64mb_over_16mb_spread"] = bench::Spread(growth);
  state.counters["load"] = bench::Load();
}
BENCHMARK(LongAttributeAgainstExpatInOneCall)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
