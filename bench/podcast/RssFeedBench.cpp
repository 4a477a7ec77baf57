// A feed of 2,000 episodes with 2 KiB descriptions written by the RSS writer, against a std::string
// appended from the same pieces, side by side in each round. The ratio of the medians is the figure.
#include "bench/support/BenchStatistics.h"
#include "source/podcast/TRssGenerator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
// At 2048 bytes each, the descriptions alone come to 4,096,000 bytes per feed.
constexpr int kEpisodes = 2000;

// The fields own their text, so the pointers from c_str() stay valid while a feed is written, and
// both writers read the same strings.
struct TEpisode
{
  std::string title, description, guid, link, date, media;
};

// The list is built on the first call and shared afterwards, so that first call has to happen
// before any timing starts.
std::vector<TEpisode> const& Episodes()
{
  static std::vector<TEpisode> const episodes = []
  {
    std::vector<TEpisode> list;
    std::string prose;
    // The sentence has 78 characters, so 27 copies reach 2106 and the resize trims them to exactly
    // 2048.
    while (prose.size() < 2048)
      prose += "In this episode we talk about mixing, mastering and the loudness of podcasts. ";
    prose.resize(2048);
    for (int i = 0; i < kEpisodes; ++i)
    {
      std::string const n = std::to_string(i);
      list.push_back({"Episode " + n, prose, "guid-" + n, "http://example.com/episodes/" + n + ".html",
                      "Tue, 05 Mar 2024 09:07:03 +0100", "http://example.com/media/" + n + ".mp3"});
    }
    return list;
  }();
  return episodes;
}

// Level 0 addresses the channel, and the episodes use levels 1 to 2000. The values passed here
// must stay in step with WriteWithString, or the size check in the benchmark fails.
size_t WriteWithGenerator()
{
  std::unique_ptr<TRssGenerator> writer(TRssGenerator::Create(false));
  writer->AddElement(0, TRssGenerator::kTitle, "My show", nullptr, 0, 0);
  writer->AddElement(0, TRssGenerator::kDescription, "About things", nullptr, 0, 0);
  writer->AddElement(0, TRssGenerator::kLink, "http://example.com/", nullptr, 0, 0);
  writer->AddElement(0, TRssGenerator::kPubDate, "Tue, 05 Mar 2024 09:07:03 +0100", nullptr, 0, 0);
  writer->AddElement(0, TRssGenerator::kGenerator, "varnelo", nullptr, 0, 0);
  writer->AddElement(0, TRssGenerator::kLastBuildDate, "Tue, 05 Mar 2024 09:07:03 +0100", nullptr, 0, 0);
  writer->AddElement(0, TRssGenerator::kImage, "http://example.com/cover.png", nullptr, 144, 144);
  int level = 0;
  for (TEpisode const& e : Episodes())
  {
    // Raised before the first element, so that episode 0 goes to level 1 and not into the
    // channel's level 0.
    ++level;
    writer->AddElement(level, TRssGenerator::kTitle, e.title.c_str(), nullptr, 0, 0);
    writer->AddElement(level, TRssGenerator::kDescription, e.description.c_str(), nullptr, 0, 0);
    writer->AddElement(level, TRssGenerator::kGuid, e.guid.c_str(), nullptr, 0, 0);
    writer->AddElement(level, TRssGenerator::kLink, e.link.c_str(), nullptr, 0, 0);
    writer->AddElement(level, TRssGenerator::kPubDate, e.date.c_str(), nullptr, 0, 0);
    writer->AddElement(level, TRssGenerator::kEnclosure, e.media.c_str(), nullptr, 12345678, 0);
  }
  uint32_t size = 0;
  // Finish has to run before the return, as it fills in size.
  benchmark::DoNotOptimize(writer->Finish(size));
  return size;
}

// Appends one complete element with its line end. The text is copied without escaping, so it must
// already be valid XML, or free of the CDATA end mark when cdata is set. The channel title "My
// show" with one tab comes to 37 bytes, line end included.
void Element(std::string& out, char const* tabs, char const* name, std::string const& text, bool cdata,
             char const* attributes = nullptr)
{
  out += tabs;
  out += '<';
  out += name;
  if (attributes)
  {
    out += ' ';
    out += attributes;
  }
  out += '>';
  if (cdata)
    out += "<![CDATA[";
  out += text;
  if (cdata)
    out += "]]>";
  out += "</";
  out += name;
  out += ">\r\n";
}

// Spells out the whole feed by hand, including tabs and CRLF line ends, since each byte counts in
// the size comparison. The string grows without a reserve, so its reallocations are part of the
// measured time.
size_t WriteWithString()
{
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<rss version=\"2.0\">\r\n<channel>\r\n";
  Element(out, "\t", "title", "My show", true);
  Element(out, "\t", "description", "About things", true);
  Element(out, "\t", "link", "http://example.com/", false);
  Element(out, "\t", "pubDate", "Tue, 05 Mar 2024 09:07:03 +0100", false);
  Element(out, "\t", "generator", "varnelo", false);
  Element(out, "\t", "lastBuildDate", "Tue, 05 Mar 2024 09:07:03 +0100", false);
  out += "\t<image>\r\n";
  Element(out, "\t\t", "url", "http://example.com/cover.png", false);
  // The image block repeats the channel's title and link, which the generator's kImage call is not
  // given.
  Element(out, "\t\t", "title", "My show", true);
  Element(out, "\t\t", "link", "http://example.com/", false);
  Element(out, "\t\t", "width", std::to_string(144), false);
  Element(out, "\t\t", "height", std::to_string(144), false);
  out += "\t</image>\r\n";
  bool open = false;
  for (TEpisode const& e : Episodes())
  {
    // An item is closed when the next one begins; the closing text after the loop ends the last
    // one. That text is unconditional and therefore needs at least one episode.
    if (open)
      out += "\t</item>\r\n";
    out += "\t<item>\r\n";
    open = true;
    Element(out, "\t\t", "title", e.title, true);
    Element(out, "\t\t", "description", e.description, true);
    // RSS treats a guid as a permanent link unless told otherwise, and values such as guid-0 are
    // not URLs.
    Element(out, "\t\t", "guid", e.guid, false, "isPermaLink=\"false\"");
    Element(out, "\t\t", "link", e.link, false);
    Element(out, "\t\t", "pubDate", e.date, false);
    out += "\t\t<enclosure url=\"";
    out += e.media;
    out += "\" length=\"";
    out += std::to_string(12345678);
    out += "\" type=\"audio/mpeg\"/>\r\n";
  }
  out += "\t</item>\r\n</channel>\r\n</rss>\r\n";
  benchmark::DoNotOptimize(out.data());
  return out.size();
}

// Times a single call of write. Its local objects are destroyed before the clock is read again, so
// freeing the generator or the string is included.
template<typename F> double Milliseconds(F const& write, size_t& size)
{
  auto const start = std::chrono::steady_clock::now();
  size = write();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_RssFeedAgainstString(benchmark::State& state)
{
  // Builds the shared list now; otherwise the first generator sample would also pay for creating
  // 2000 episodes.
  Episodes();
  std::vector<double> ours, reference;
  size_t oursSize = 0, referenceSize = 0;
  for (auto _ : state)
    for (int round = 0; round < bench::Rounds(); ++round)
    {
      // Each round adds one sample to both vectors, so they end up equally long, with 4 times
      // bench::Rounds() entries.
      ours.push_back(Milliseconds(WriteWithGenerator, oursSize));
      reference.push_back(Milliseconds(WriteWithString, referenceSize));
    }
  // Compares the sizes from the last round. Equal sizes show that both sides produced the same
  // amount of output, but say nothing about the bytes themselves.
  if (oursSize != referenceSize)
    state.SkipWithError("the two feeds differ in size");
  state.counters["feed_bytes"] = static_cast<double>(oursSize);
  bench::ReportAgainst(state, ours, "string", reference);
}
BENCHMARK(BM_RssFeedAgainstString)->Iterations(4)->Unit(benchmark::kMillisecond);
} // namespace
