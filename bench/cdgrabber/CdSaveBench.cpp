// A 10-minute track of a cue/bin image saved as a 16-bit WAV through the CD reader and the save
// operations, against sox converting the same raw bytes to a WAV, side by side in each round. The
// ratio of the medians is the figure (target: at most 2).
#include "bench/support/BenchStatistics.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/cdgrabber/CdImportSettings.h"
#include "source/cdgrabber/CdTrackReader.h"
#include "source/cdgrabber/CdTrackSaving.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
// Times the save of one track through the installed CD access functions and the same conversion by
// a sox process, one after the other in each round, so that a change in machine load touches both.
// MakeImage provides the bin and cue, the benchmark opens the cue as the current drive, and
// SaveOurs picks that drive up through CurrentCdDrive(), so it can't run before the image is
// installed. Both save functions return milliseconds, or -1 on failure.
constexpr int kSectors = 10 * 60 * kCdSectorsPerSecond;

QString Path(char const* name)
{
  return QDir(bench::Folder()).filePath(QString::fromLatin1(name));
}

// The image: sox makes the bin once.
bool MakeImage()
{
  // An image of exactly the expected size is used again. Any other size, such as that of a bin cut
  // short, has it made anew.
  if (QFile::exists(Path("CdSaveBench.bin")) &&
      QFile(Path("CdSaveBench.bin")).size() == qint64(kSectors) * kCdSectorBytes)
    return true;
  // The 600 seconds must match kSectors: 600 s of 44.1 kHz 16-bit stereo are 105,840,000 bytes,
  // which is 45,000 sectors of 2352 bytes.
  if (QProcess::execute("sox", {"-D",    "-R",    "-n",   "-t",     "raw",
                                "-r",    "44100", "-e",   "signed", "-b",
                                "16",    "-c",    "2",    "-L",     Path("CdSaveBench.bin"),
                                "synth", "600",   "sine", "440",    "sine",
                                "1000"}) != 0)
    return false;
  QFile cue(Path("CdSaveBench.cue"));
  if (!cue.open(QIODevice::WriteOnly))
    return false;
  // The cue names the bin without a path, so the two must stay in the same folder.
  cue.write("FILE \"CdSaveBench.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  return true;
}

// Table and context are set up afresh for each call, before the clock starts. The context keeps
// pointers to config and names, so both must outlive the call.
double SaveOurs(TAudioFileFormatConfig& config, QStringList const& names)
{
  TCdTrackTable table;
  TCdReadContext context;
  context.accessData = CurrentCdDrive();
  context.formatConfig = &config;
  context.trackNames = &names;
  context.trimSilence = 1;
  InstallCdSaveOperations(context);
  table.context = &context;
  QByteArray const folder = (bench::Folder() + QLatin1Char('/')).toUtf8();
  qstrncpy(table.destinationFolder, folder.constData(), sizeof table.destinationFolder);
  table.trackCount = 1;
  table.tracks[0].sectorCount = kSectors;
  table.tracks[0].isLastTrack = 1;
  auto const start = std::chrono::steady_clock::now();
  int const code = context.accessData.access->ReadTracks(&table, &context, nullptr);
  auto const end = std::chrono::steady_clock::now();
  return code == 0 ? std::chrono::duration<double, std::milli>(end - start).count() : -1;
}

double SaveSox()
{
  auto const start = std::chrono::steady_clock::now();
  int const code =
      QProcess::execute("sox", {"-D", "-R", "-t", "raw", "-r", "44100", "-e", "signed", "-b", "16", "-c", "2",
                                "-L", Path("CdSaveBench.bin"), Path("CdSaveBenchSox.wav")});
  auto const end = std::chrono::steady_clock::now();
  return code == 0 ? std::chrono::duration<double, std::milli>(end - start).count() : -1;
}

void BM_CdTrackSaveAgainstSox(benchmark::State& state)
{
  if (!MakeImage())
  {
    state.SkipWithError("sox could not make the image");
    return;
  }
  CdGrabbingSettings().createPeakFile = false;
  if (InstallCdAccessFunctions(&DiscCdAccessFunctions(), TFileName(Path("CdSaveBench.cue"))) != 0)
  {
    state.SkipWithError("the image does not open");
    return;
  }
  TAudioFileFormatConfig config;
  config.m_matchResolution = false;
  config.m_resolution = 16;
  config.m_channelMode = EChannelStereo;
  config.Refresh();
  QStringList const names{"CdSaveBenchOurs"};
  std::vector<double> ours, reference;
  // The benchmark is registered with a single iteration; the repeats are the rounds in here, whose
  // times are collected for the medians.
  for (auto _ : state)
    for (int round = 0; round < bench::Rounds(); ++round)
    {
      ours.push_back(SaveOurs(config, names));
      reference.push_back(SaveSox());
    }
  ShutDownCdAccess();
  if (bench::Median(ours) < 0 || bench::Median(reference) < 0)
  {
    state.SkipWithError("a save failed");
    return;
  }
  // The samples alone take this many bytes and a WAV adds its header, so a smaller file means that
  // the track was not saved whole. The check has to come before the files are removed.
  if (QFile(Path("CdSaveBenchOurs.wav")).size() < qint64(kSectors) * kCdSectorBytes)
    state.SkipWithError("our WAV is short");
  bench::ReportAgainst(state, ours, "sox", reference);
  QFile::remove(Path("CdSaveBenchOurs.wav"));
  QFile::remove(Path("CdSaveBenchSox.wav"));
}
} // namespace

BENCHMARK(BM_CdTrackSaveAgainstSox)->Iterations(1)->Unit(benchmark::kMillisecond);
