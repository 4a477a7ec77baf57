// A 64 MiB body fetched from a local python3 http.server on 127.0.0.1 through the "http" URL handler
// and read through its stream, against curl (else python3 urllib.request) fetching the same file from
// the same server, a process timed around, its start included. Rounds run interleaved; the medians
// and spreads of 9 rounds are the figures, with the machine's load beside them.
#include "source/framework/files/FUrl.h"
#include "source/framework/files/FUrlHandler.h"
#include "source/framework/registry/OneTimeProcedures.h"

#include "bench/support/BenchStatistics.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace Tolvarine;

constexpr int kRounds = 9;
// The cast comes before the shift, so the shift is done in 64 bits: 67,108,864 bytes, which is 64
// blocks of the 1 MiB written below.
constexpr int64 kBodyBytes = int64(64) << 20;

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
  return std::chrono::duration<double>(to - from).count();
}

// Runs the first listed procedure of that name and answers its result. A record without a name or
// a procedure is passed over; false also means that there is no list or no match.
bool RunInitProcedure(char const* name)
{
  if (OneTimeProcedureList* list = OneTimeProcedures(true))
    for (int32 i = 0; i < list->total(); ++i)
      if (OneTimeProcedure* record = list->at(i).record)
        if (record->name && std::strcmp(record->name, name) == 0 && record->procedure)
          return record->procedure();
  return false;
}

// The bytes of the body, 0 when the open failed.
int64 FetchThroughHandler(std::string const& text)
{
  auto* url = new FUrl(String(text.c_str()));
  int64 total = 0;
  // The order matters: the handler is asked for only after resolveHandler has succeeded, and the
  // stream only after open has.
  if (url->resolveHandler() && url->getHandler()->open())
  {
    FUrlHandler* handler = url->getHandler();
    FStream* stream = handler->getStream();
    std::vector<char> buffer(1 << 16);
    // The loop ends at 0 or at a negative result, which is not added. A broken transfer thus gives
    // a smaller total, which the caller finds by comparing it with kBodyBytes.
    for (int64 got = 0; (got = stream->readRaw(buffer.data(), int64(buffer.size()))) > 0;)
      total += got;
    stream->release();
    handler->close();
  }
  url->release();
  return total;
}

void HttpHandlerAgainstCurl(benchmark::State& state)
{
  // Must come before the first URL is resolved. The procedures run in this order, and the second
  // is not run when the first fails.
  if (!RunInitProcedure("NStream") || !RunInitProcedure("FUrlHttpHandler"))
  {
    state.SkipWithError("the init procedures did not run");
    return;
  }
  QString const folder = bench::Folder() + "/http-bench-" + QString::number(getpid());
  QByteArray const name = "body.bin";
  std::system(("mkdir -p '" + folder.toStdString() + "'").c_str());
  {
    // The scope closes the file, and so flushes it, before the server starts; the server must see
    // the full length.
    QFile file(folder + "/" + name);
    if (!file.open(QIODevice::WriteOnly))
    {
      state.SkipWithError("no room for the body");
      return;
    }
    QByteArray block(1 << 20, '\0');
    for (int i = 0; i < block.size(); ++i)
      block[i] = char(i * 7919 >> 3);
    for (int64 written = 0; written < kBodyBytes; written += block.size())
      file.write(block);
  }
  QProcess server;
  server.setProcessChannelMode(QProcess::MergedChannels);
  // Port 0 lets the system choose a free port, so the number has to be read from the server's
  // output. With -u Python doesn't buffer that line, which could otherwise stay unseen in the
  // pipe.
  server.start("/usr/bin/python3",
               {"-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", folder, "0"});
  QByteArray out;
  int port = 0;
  QElapsedTimer timer;
  timer.start();
  // "Serving HTTP on 127.0.0.1 port N (...)".
  while (port == 0 && timer.elapsed() < 10000 && server.state() != QProcess::NotRunning)
  {
    // Waits 200 ms at most, so that the loop can check its limit of 10 seconds and whether the
    // server still runs.
    server.waitForReadyRead(200);
    out += server.readAll();
    // For "... port 8000 (" at + 6 skips " port " to the first digit, and end is the space after
    // the number. While that space has not arrived end is -1, so half a number is never taken for
    // the port.
    int const at = out.indexOf(" port ");
    int const end = at >= 0 ? out.indexOf(' ', at + 6) : -1;
    if (end > at)
      port = out.mid(at + 6, end - at - 6).toInt();
  }
  if (port == 0)
  {
    state.SkipWithError("http.server did not start");
    return;
  }
  std::string const text = "http://127.0.0.1:" + std::to_string(port) + "/" + name.toStdString();
  // Chosen once, so all rounds run the same tool and the label in the report fits it.
  bool const haveCurl = std::system("command -v curl > /dev/null 2>&1") == 0;
  std::string const reference =
      haveCurl ? "curl -s -o /dev/null '" + text + "'"
               : "/usr/bin/python3 -c \"import sys, urllib.request\nr = urllib.request.urlopen(sys.argv[1])\n"
                 "while r.read(65536): pass\" '" +
                     text + "'";
  std::vector<double> ours, theirs;
  for (auto _ : state)
  {
    for (int round = 0; round < kRounds; ++round)
    {
      auto const t0 = std::chrono::steady_clock::now();
      if (FetchThroughHandler(text) != kBodyBytes)
        state.SkipWithError("the handler fetched another size");
      // Ends our interval and starts that of the reference, so the check of the size is counted on
      // our side.
      auto const t1 = std::chrono::steady_clock::now();
      if (std::system(reference.c_str()) != 0)
        state.SkipWithError("the reference failed");
      auto const t2 = std::chrono::steady_clock::now();
      ours.push_back(Seconds(t0, t1) * 1000);
      theirs.push_back(Seconds(t1, t2) * 1000);
    }
  }
  // The server is given up to 5 seconds to end before the folder it serves is deleted.
  server.terminate();
  server.waitForFinished(5000);
  std::system(("rm -rf '" + folder.toStdString() + "'").c_str());
  bench::ReportAgainst(state, ours, haveCurl ? "curl" : "urllib", theirs);
}
BENCHMARK(HttpHandlerAgainstCurl)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
